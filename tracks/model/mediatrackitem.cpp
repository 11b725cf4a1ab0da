#include "tracks/model/mediatrackitem.h"

MediaTrackItem::MediaTrackItem(AbstractTrack* track)
    : AbstractTrackItem(track)
{
}

int MediaTrackItem::type() const
{
    return QStandardItem::UserType + 1;
}
