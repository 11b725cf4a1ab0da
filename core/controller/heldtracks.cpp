/*
 * Notes tracks by list, kind and id, then finds them again through one table per distinct list;
 * lookUp() keeps a place for each held track, and tracks() drops the null places.
 */
#include "core/controller/heldtracks.h"

#include <QHash>
#include <QPair>

#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"

HeldTracks::HeldTracks(const QList<AbstractTrack*>& tracks)
{
    m_tracks.reserve(tracks.size());
    for (AbstractTrack* track : tracks) {
        if (!track)
            continue;
        Track held;
        held.list = HeldList(track->playlist());
        held.trackKind = track->trackKind();
        held.id = track->id();
        held.title = track->title();
        m_tracks.append(held);
    }
}

QList<AbstractTrack*> HeldTracks::lookUp() const
{
    using Key = QPair<int, qint64>;
    // Each list is searched once, however many of its tracks are held.
    QList<HeldList> lists;
    QList<QHash<Key, AbstractTrack*>> tracksOfList;
    QList<AbstractTrack*> found;
    found.reserve(m_tracks.size());
    for (const Track& held : m_tracks) {
        qsizetype list = lists.indexOf(held.list);
        if (list < 0) {
            QHash<Key, AbstractTrack*> byId;
            if (AbstractPlaylist* playlist = held.list.playlist()) {
                for (AbstractTrack* track : playlist->tracks(false)) {
                    // If a list holds the same track twice, the first occurrence wins.
                    if (track && !byId.contains(Key(track->trackKind(), track->id())))
                        byId.insert(Key(track->trackKind(), track->id()), track);
                }
            }
            // The size before the append is the new entry's index in both parallel lists. A list
            // that has gone gets an empty table, so its other tracks give null without a second
            // search.
            list = lists.size();
            lists.append(held.list);
            tracksOfList.append(byId);
        }
        found.append(tracksOfList.at(list).value(Key(held.trackKind, held.id), nullptr));
    }
    return found;
}

QList<AbstractTrack*> HeldTracks::tracks() const
{
    QList<AbstractTrack*> present = lookUp();
    present.removeAll(nullptr);
    return present;
}
