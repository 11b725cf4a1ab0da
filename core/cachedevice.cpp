/*
 * Presents the media cache as a device with one fixed list, made in the constructor and deleted in
 * the destructor, so pointers handed out end with the device.
 */
#include "core/cachedevice.h"

#include "core/cacheplaylist.h"
#include "core/deviceitemkind.h"

CacheDevice::CacheDevice(MediaTrackModel* trackModel, QObject* parent)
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
