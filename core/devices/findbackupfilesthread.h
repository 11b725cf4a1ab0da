#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

#include "core/devices/backupdevice.h"
#include "core/devices/bkplaylistparams.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"

// Lists the SMS and contact backups below the backup folder off the GUI
// thread; a folder whose database is damaged or no backup of the program is
// left out with a warning that gives the reason. It copies what it needs when made and only reads the file system;
// the group rows travel in its signals and are filled on the GUI thread.
class FindBackupFilesThread : public QThread
{
    Q_OBJECT

public:
    // GUI thread: clears the Backup row's children, makes the two group rows
    // and copies the device and the product type.
    FindBackupFilesThread(DeviceItem* backupRow, const QString& backupRoot);
    // Joins the run before the group rows it hands out are freed.
    ~FindBackupFilesThread() override;

    // GUI thread, after finished(): the group rows in the order they go
    // under the Backup row; the caller owns them.
    QList<DeviceItem*> takeGroups();
    // The device the discovery is for; null once it was deleted.
    BackupDevice* device() const;

    // "Home 01-02-2013 10_00_00" -> "Home 01-02-2013 10:00:00": the last two
    // underscores become colons.
    static QString backupDisplayName(const QString& folderName);

signals:
    void createBackupPlaylist(Bkplaylistparams* params, BackupDevice* device, DeviceItem* group);

protected:
    void run() override;

private:
    void scanFolder(const QString& folder, DeviceItemKind kind, DeviceItem* group);

    QPointer<BackupDevice> m_device;
    // Only handed back through the signal, never dereferenced here.
    BackupDevice* m_devicePointer;
    QString m_backupRoot;
    int m_productType;
    bool m_hasRow;
    DeviceItem* m_smsGroup;
    DeviceItem* m_contactsGroup;
};
