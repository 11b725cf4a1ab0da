#pragma once

#include "abstracttrackitem.h"

// A cell of the media track list.
class MediaTrackItem : public AbstractTrackItem
{
public:
    explicit MediaTrackItem(AbstractTrack* track);

    int type() const override;
};
