#pragma once

#include "tracks/model/abstracttrackitem.h"

// A cell of the media track list.
class MediaTrackItem : public AbstractTrackItem
{
public:
    explicit MediaTrackItem(AbstractTrack* track);

    int type() const override;
};
