/*
 * Finds message and contact backups on a worker thread and reports them one by one through a
 * signal. The constructor prepares the two group rows, run() scans one subfolder for each of them,
 * and takeGroups() hands the rows over once the run has ended. Until then this object owns the
 * rows, and the worker passes their pointers on without touching them.
 */
#include "core/devices/findbackupfilesthread.h"

#include <QDir>
#include <QFileInfo>

#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "phonedata.h"

FindBackupFilesThread::FindBackupFilesThread(DeviceItem* backupRow, const QString& backupRoot)
    : QThread(nullptr)
    , m_device(backupRow ? qobject_cast<BackupDevice*>(backupRow->device()) : nullptr)
    , m_devicePointer(m_device.data())
    , m_backupRoot(backupRoot)
    , m_productType(ProductType)
    , m_hasRow(backupRow != nullptr)
    , m_smsGroup(nullptr)
    , m_contactsGroup(nullptr)
{
    if (!backupRow)
        return;
    backupRow->removeRows(0, backupRow->rowCount());
    // Made here rather than on the worker: a row reads its device for its
    // text. They stay out of the model until the discovery has ended.
    m_smsGroup = new DeviceItem(m_devicePointer, KindSMSBackupsGroup);
    m_contactsGroup = new DeviceItem(m_devicePointer, KindContactsBackupsGroup);
}

// The run must end before the rows go, since its signals carry their pointers. After takeGroups()
// both pointers are null and the deletes do nothing.
FindBackupFilesThread::~FindBackupFilesThread()
{
    wait();
    delete m_smsGroup;
    delete m_contactsGroup;
}

QList<DeviceItem*> FindBackupFilesThread::takeGroups()
{
    QList<DeviceItem*> groups;
    if (!m_smsGroup || !m_contactsGroup)
        return groups;
    // The product type picks which group comes first; the scan order in run() stays the same
    // either way.
    if (m_productType == ProductContactsTransfer)
        groups << m_contactsGroup << m_smsGroup;
    else
        groups << m_smsGroup << m_contactsGroup;
    // Clearing the pointers completes the handover: the destructor no longer frees the rows, and a
    // second call returns an empty list.
    m_smsGroup = nullptr;
    m_contactsGroup = nullptr;
    return groups;
}

BackupDevice* FindBackupFilesThread::device() const
{
    return m_device.data();
}

QString FindBackupFilesThread::backupDisplayName(const QString& folderName)
{
    QString name = folderName;
    for (int i = 0; i < 2; ++i) {
        // The underscore replaced in the first pass is now a colon, so the second pass finds the
        // next one to the left. "My_Home 10_00_00" becomes "My_Home 10:00:00".
        const int at = name.lastIndexOf(QLatin1Char('_'));
        if (at < 0)
            break;
        name[at] = QLatin1Char(':');
    }
    return name;
}

void FindBackupFilesThread::run()
{
    if (!m_hasRow)
        return;
    scanFolder(m_backupRoot + QStringLiteral("/SMS"), KindSMSBackup, m_smsGroup);
    scanFolder(m_backupRoot + QStringLiteral("/Contacts"), KindContactsBackup, m_contactsGroup);
}

void FindBackupFilesThread::scanFolder(const QString& folder, DeviceItemKind kind, DeviceItem* group)
{
    const QDir dir(folder);
    // With an empty root the path would be "/SMS" at the top of the file system, so the root is
    // checked as well as the folder.
    if (m_backupRoot.isEmpty() || !dir.exists())
        return;
    const QString database = kind == KindSMSBackup ? QStringLiteral("/sms.db") : QStringLiteral("/addressbook.db");
    // Unreadable entries and plain files are simply not listed.
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        // A folder without the expected database is passed over silently; the warning below is for
        // a database that is there but fails the check.
        if (!QFileInfo(path + database).isFile())
            continue;
        // A damaged or foreign file in the folder is no backup: it is left out with its reason.
        char reason[512] = {};
        if (!checkPhoneDataBackup(path.toUtf8().constData(), kind == KindSMSBackup ? PhoneDataSms : PhoneDataContacts,
                                  reason, sizeof reason)) {
            qWarning("backup %s skipped: %s", qUtf8Printable(path), reason);
            continue;
        }
        auto* params = new Bkplaylistparams;
        params->path = path;
        params->displayName = backupDisplayName(entry.fileName());
        params->kind = kind;
        // The params object is handed on with the signal and is not freed by this class.
        emit createBackupPlaylist(params, m_devicePointer, group);
    }
}
