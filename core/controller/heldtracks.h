#pragma once

#include <QList>
#include <QString>

#include "core/controller/heldlist.h"

class AbstractTrack;

// The tracks a command acts on, kept across a modal wait without a pointer
// into the device's objects: a list re-read for the view, a rebuild of the
// device's rows or the device leaving deletes the track objects while the
// wait runs. Each track is kept by its list and its id, with its title as it
// was; lookUp() finds the tracks again after the wait.
class HeldTracks
{
public:
    HeldTracks() = default;
    explicit HeldTracks(const QList<AbstractTrack*>& tracks);

    int size() const { return int(m_tracks.size()); }
    bool isEmpty() const { return m_tracks.isEmpty(); }
    const QString& title(int index) const { return m_tracks.at(index).title; }
    const HeldList& list(int index) const { return m_tracks.at(index).list; }

    // The tracks as they are now, one for each held track in its order, null
    // for one that has gone.
    QList<AbstractTrack*> lookUp() const;
    // Those still there, in order.
    QList<AbstractTrack*> tracks() const;

private:
    struct Track
    {
        HeldList list;
        int trackKind = 0;
        qint64 id = 0;
        QString title;
    };
    QList<Track> m_tracks;
};
