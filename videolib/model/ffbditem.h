#pragma once

#include "ffdisccontainer.h"

// A Blu-ray disc in the list, over its playlists or stream files.
class CLIPWRIGHT_EXPORT FfBDItem : public FfDiscContainer
{
    Q_OBJECT
public:
    FfBDItem(FfVideoModel* model, QObject* parent);
    ~FfBDItem() override;

    ItemType itemType() const override;
};
