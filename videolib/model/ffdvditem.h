#pragma once

#include "ffdisccontainer.h"

// A DVD in the list, over its titles.
class CLIPWRIGHT_EXPORT FfDVDItem : public FfDiscContainer
{
    Q_OBJECT
public:
    FfDVDItem(FfVideoModel* model, QObject* parent);
    ~FfDVDItem() override;

    ItemType itemType() const override;
};
