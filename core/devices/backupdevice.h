#pragma once

#include <QMap>

#include "core/devices/abstractdevice.h"

// The "Backup" pseudo-device under which SMS and contact backups are listed.
class BackupDevice : public AbstractDevice
{
    Q_OBJECT

public:
    explicit BackupDevice(QObject* parent = nullptr);
    ~BackupDevice() override;

    int type() const override;
    QString displayName() const override;
    QList<AbstractPlaylist*> playlists() const override;
    // Deletes the backup folder with everything in it, then the list object;
    // false (the list stays) for a null list or a folder that could not go.
    bool removePlaylist(AbstractPlaylist* playlist, int option) override;

    // Backup folder path -> the id given to the first list made for it.
    QMap<QString, int>& backupIds();

private:
    // Never filled: backups exist only as tree rows.
    QList<AbstractPlaylist*> m_playlistList;
    QMap<QString, int> m_backupIds;
};
