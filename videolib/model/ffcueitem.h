#pragma once

#include "ffdisccontainer.h"

// A CUE sheet in the list, over its tracks.
class CLIPWRIGHT_EXPORT FfCUEItem : public FfDiscContainer
{
    Q_OBJECT
public:
    FfCUEItem(FfVideoModel* model, QObject* parent);
    ~FfCUEItem() override;

    ItemType itemType() const override;
};
