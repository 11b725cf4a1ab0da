/*
 * Passes check-box and title edits of a cell on to its track before the item stores them; cells
 * without a track behave as plain items.
 */
#include "core/library/abstracttrackitem.h"

#include "core/library/abstracttrack.h"

AbstractTrackItem::AbstractTrackItem(AbstractTrack* track)
    : m_track(track)
{
}

AbstractTrack* AbstractTrackItem::track() const
{
    return m_track;
}

void AbstractTrackItem::setData(const QVariant& value, int role)
{
    if (m_track) {
        if (role == Qt::CheckStateRole) {
            // Done before the base call, whose itemChanged listeners may read the track.
            m_track->setCheckState(value.toInt());
        } else if (role == Qt::EditRole && column() == 2 && m_track->isMediaTrack()) {
            // A refused rename keeps the old text and raises no itemChanged.
            if (!m_track->setTitle(value.toString()))
                return;
        }
    }
    QStandardItem::setData(value, role);
}
