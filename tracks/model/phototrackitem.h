#pragma once

#include "core/library/abstracttrackitem.h"

// A cell of the photo grid.
class PhotoTrackItem : public AbstractTrackItem
{
public:
    explicit PhotoTrackItem(AbstractTrack* track);

    int type() const override;
};
