#pragma once

#include "core/devices/abstractdevice.h"

class CachePlaylist;
class AbstractTrackModel;

// The My Cache folder as a device with a single list; it has no tree row.
class CacheDevice : public AbstractDevice
{
    Q_OBJECT

public:
    explicit CacheDevice(AbstractTrackModel* trackModel, QObject* parent = nullptr);
    ~CacheDevice() override;

    int type() const override;
    QList<AbstractPlaylist*> playlists() const override;

    CachePlaylist* cachePlaylist() const;

private:
    CachePlaylist* m_cachePlaylist;
};
