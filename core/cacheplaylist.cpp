/*
 * Holds the tracks of the cache folder as a list that cannot be copied or moved to other lists.
 */
#include "cacheplaylist.h"

#include "mediatrackmodel.h"

CachePlaylist::CachePlaylist(AbstractDevice* device, MediaTrackModel* trackModel)
    : AbstractPlaylist(device, trackModel)
{
}

CachePlaylist::~CachePlaylist() = default;

int CachePlaylist::type() const
{
    return 33;
}

qint64 CachePlaylist::id() const
{
    return -1;
}

// The reload flag is ignored: the caller gets the member list itself, and asking for a reload does
// not empty or refill it.
QList<AbstractTrack*>& CachePlaylist::tracks(bool)
{
    return m_tracks;
}

bool CachePlaylist::addTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&)
{
    return false;
}

bool CachePlaylist::moveTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&)
{
    return false;
}

QString CachePlaylist::folder() const
{
    return m_folder;
}

void CachePlaylist::loadTracks()
{
    // Tracks are added by the folder scan; a load starts from an empty list.
    clearTracks();
}
