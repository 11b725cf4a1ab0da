/*
 * Presents backup folders on disk as one device. Removal works from the folder to the list: the
 * folder must be gone from disk before the list object is freed, and the path-to-id map is shared
 * with callers by reference.
 */
#include "core/devices/backupdevice.h"

#include <QFileInfo>

#include "core/devices/deviceitemkind.h"
#include "core/library/backupplaylist.h"
#include "core/services/sharedhelpers.h"

BackupDevice::BackupDevice(QObject* parent)
    : AbstractDevice(parent)
{
}

BackupDevice::~BackupDevice() = default;

int BackupDevice::type() const
{
    return KindBackupDevice;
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

bool BackupDevice::removePlaylist(AbstractPlaylist* playlist, int)
{
    // A null list or one of another class gives null here and is refused before anything is
    // deleted.
    auto* backup = qobject_cast<BackupPlaylist*>(playlist);
    if (!backup)
        return false;
    const QString path = backup->path();
    removeRecursively(QFileInfo(path));
    // A folder that survived would come back at the next discovery; say so now.
    if (QFileInfo::exists(path))
        return false;
    delete backup;
    return true;
}
