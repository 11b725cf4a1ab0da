/*
 * Wraps the single cache list as a device: the constructor creates the list, the destructor
 * deletes it, and both accessors hand out the same pointer, which stays owned here.
 */
#include "core/devices/cachedevice.h"

#include "core/devices/deviceitemkind.h"
#include "core/library/cacheplaylist.h"

CacheDevice::CacheDevice(AbstractTrackModel* trackModel, QObject* parent)
    : AbstractDevice(parent)
    , m_cachePlaylist(new CachePlaylist(this, trackModel))
{
}

CacheDevice::~CacheDevice()
{
    delete m_cachePlaylist;
}

int CacheDevice::type() const
{
    return KindCacheDevice;
}

QList<AbstractPlaylist*> CacheDevice::playlists() const
{
    return QList<AbstractPlaylist*>() << m_cachePlaylist;
}

CachePlaylist* CacheDevice::cachePlaylist() const
{
    return m_cachePlaylist;
}
