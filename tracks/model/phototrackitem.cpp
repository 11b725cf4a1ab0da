/*
 * Gives photo cells their own item type number, UserType + 2.
 */
#include "tracks/model/phototrackitem.h"

PhotoTrackItem::PhotoTrackItem(AbstractTrack* track)
    : AbstractTrackItem(track)
{
}

int PhotoTrackItem::type() const
{
    return QStandardItem::UserType + 2;
}
