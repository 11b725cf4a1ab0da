#pragma once

#include "tracks/model/abstracttrackitem.h"

// A cell of the photo grid.
class PhotoTrackItem : public AbstractTrackItem
{
public:
    explicit PhotoTrackItem(AbstractTrack* track);

    int type() const override;
};
