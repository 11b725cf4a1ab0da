/*
 * Passes check marks and title edits to the track before the item stores them, so that receivers
 * of the model's change signal already find the track up to date.
 */
#include "repair/model/drtrackitem.h"

#include "repair/model/drtrack.h"

DRTrackItem::DRTrackItem(DRTrack* track)
    : m_track(track)
{
}

DRTrackItem::~DRTrackItem() = default;

void DRTrackItem::setData(const QVariant& value, int role)
{
    if (m_track) {
        if (role == Qt::CheckStateRole)
            m_track->setCheckState(value.toInt());
        else if (role == Qt::EditRole && column() >= 2 && column() <= 5)
            m_track->setTitle(value.toString().trimmed());
    }
    QStandardItem::setData(value, role);
}
