/*
 * Serves the saved backups as a device; callers get the lists by value but the id map by
 * reference, so their changes to it stay.
 */
#include "backupdevice.h"

BackupDevice::BackupDevice(QObject* parent)
    : AbstractDevice(parent)
{
}

BackupDevice::~BackupDevice() = default;

int BackupDevice::type() const
{
    return 23;
}

QString BackupDevice::displayName() const
{
    return tr("Backup");
}

QList<AbstractPlaylist*> BackupDevice::playlists() const
{
    return m_playlistList;
}

QMap<QString, int>& BackupDevice::backupIds()
{
    return m_backupIds;
}
