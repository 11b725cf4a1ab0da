/*
 * Builds a playlist from fields in memory; loadTracks() appends new track objects and counts its
 * calls, so a test can tell a reload from reuse.
 */
#include "dataplaylist.h"

DataPlaylist::DataPlaylist(AbstractDevice* device, const QList<TrackFields>& fields, int pictures,
                           AbstractTrackModel* trackModel)
    : AbstractPlaylist(device, trackModel)
    , m_fields(fields)
    , m_pictures(pictures)
    , m_loadCount(0)
{
}

int DataPlaylist::type() const
{
    return 12;  // a user playlist
}

qint64 DataPlaylist::id() const
{
    return 100;
}

bool DataPlaylist::addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets)
{
    Q_UNUSED(tracks);
    Q_UNUSED(targets);
    return false;  // no library to add to
}

int DataPlaylist::loadCount() const
{
    return m_loadCount;
}

void DataPlaylist::loadTracks()
{
    ++m_loadCount;
    // Ids run on through both loops: two fields and one picture give 1, 2 and 3.
    qint64 id = 1;
    for (const TrackFields& f : std::as_const(m_fields))
        m_tracks.append(new DataTrack(this, id++, f));
    for (int i = 0; i < m_pictures; ++i)
        m_tracks.append(new PictureTrack(this, id++));
}
