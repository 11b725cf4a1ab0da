/*
 * Carries out one device job per thread object: loading phone data, renaming a playlist or backing
 * up messages, contacts and calls. A setter picks the mode and stores the arguments, start() leads
 * to run(), and the results are left in members. Nothing locks these members, so the setters
 * belong before start() and the results may be read only after wait(). Pointers are borrowed and
 * must outlive the run.
 */
#include "core/devices/attachmentthread.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

#include "core/devices/appledevice.h"
#include "filenames.h"
#include "phonedata.h"

namespace {

// Works in a fixed buffer of 1024 bytes, passed with its size. A name that cannot be cleaned gives
// an empty string, which both callers test for.
QString cleanName(const QString& name, bool lastComponent)
{
    QByteArray out(1024, '\0');
    return cleanPhoneDataName(name.toUtf8().constData(), lastComponent, out.data(), int(out.size()))
        ? QString::fromUtf8(out.constData())
        : QString();
}

}  // namespace

AttachmentThread::AttachmentThread(QObject* parent)
    : QThread(parent)
{
}

// Joins the thread first, because destroying a QThread that is still running ends the program.
AttachmentThread::~AttachmentThread()
{
    wait();
}

void AttachmentThread::setLoadJob(phone_data_provider* provider)
{
    m_mode = LoadPhoneData;
    m_provider = provider;
}

void AttachmentThread::setRenameJob(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName)
{
    m_mode = RenamePlaylist;
    m_device = device;
    m_playlist = playlist;
    m_name = newName;
}

void AttachmentThread::setBackupJob(phone_data_store* sms, phone_data_store* contacts, phone_data_store* calls,
                                    void* smsList, const QString& deviceName, const QString& backupRoot)
{
    m_mode = BackupPhoneData;
    m_smsStore = sms;
    m_contactsStore = contacts;
    m_callStore = calls;
    m_smsList = smsList;
    m_name = deviceName;
    m_backupRoot = backupRoot;
}

int AttachmentThread::mode() const
{
    return m_mode;
}

bool AttachmentThread::result() const
{
    return m_result;
}

QStringList AttachmentThread::results() const
{
    return m_results;
}

void AttachmentThread::run()
{
    switch (m_mode) {
    case LoadPhoneData:
        if (m_provider) {
            // Both calls are made for the loading they cause; the returned values are not needed
            // here.
            m_provider->storeHolder();
            m_provider->objectList();
        }
        msleep(30);
        break;
    case RenamePlaylist:
        // A missing device or playlist gives false without a call.
        m_result = m_device && m_playlist && m_device->renamePlaylistOnDevice(m_playlist, m_name);
        break;
    case BackupPhoneData:
        runBackup();
        break;
    default:
        break;
    }
}

// The kinds are independent: one that fails leaves its marker empty and the others still run. If
// messages and contacts succeed but calls fail, the results are the Contacts folder, two markers
// and an empty string.
void AttachmentThread::runBackup()
{
    // One time for all three kinds, so their folders belong together.
    QString device = cleanName(m_name, false);
    if (device.isEmpty())
        device = QStringLiteral("Device");
    // The time is handed over separately from the device name as the ending of the folder name. It
    // has underscores because a colon is not allowed in Windows file names.
    const QString folderName =
        FileNames::fitName(device, QDateTime::currentDateTime().toString(QStringLiteral(" MM-dd-yyyy hh_mm_ss")));
    QString last;
    QString sms;
    QString contacts;
    QString calls;
    if (m_smsStore) {
        const QString folder = backupKind(m_smsStore, QStringLiteral("SMS"), folderName);
        if (!folder.isEmpty()) {
            // Attachments follow only after the message backup has succeeded, since they go into
            // the folder it made.
            writeAttachments(folder);
            last = folder;
            sms = QString::fromLatin1(smsMarker);
        }
    }
    if (m_contactsStore) {
        const QString folder = backupKind(m_contactsStore, QStringLiteral("Contacts"), folderName);
        if (!folder.isEmpty()) {
            last = folder;
            contacts = QString::fromLatin1(contactsMarker);
        }
    }
    if (m_callStore) {
        const QString folder = backupKind(m_callStore, QStringLiteral("Call List"), folderName);
        if (!folder.isEmpty()) {
            last = folder;
            calls = QString::fromLatin1(callListMarker);
        }
    }
    // The order is fixed: last folder, then the message, contact and call markers. Readers go by
    // position, so failed kinds keep their empty place.
    m_results = {last, sms, contacts, calls};
}

QString AttachmentThread::backupKind(phone_data_store* store, const QString& kindFolder, const QString& folderName)
{
    const QString folder = m_backupRoot + QLatin1Char('/') + kindFolder + QLatin1Char('/') + folderName;
    // mkpath() also succeeds when the folder already exists, so two backups within the same second
    // share one.
    if (!QDir().mkpath(folder))
        return {};
    if (store->backup(folder.toUtf8().constData()))
        return folder;
    // Only the empty folder made here goes; files of an earlier backup in the same second stay.
    QDir().rmdir(folder);
    return {};
}

// Walks every conversation and each of its attachments; a null list simply writes nothing. Entries
// without a file name, or with neither a source path nor data, are skipped.
void AttachmentThread::writeAttachments(const QString& folder) const
{
    auto* list = static_cast<sms_conversation_list_st*>(m_smsList);
    QSet<QString> written;
    for (sms_conversation_st* c = list ? list->first : nullptr; c; c = c->next) {
        for (sms_node_st* node = c->attachments; node; node = node->next) {
            auto* attachment = static_cast<sms_attachment_st*>(node->record);
            if (!attachment || !attachment->fileName || (!attachment->sourcePath && !attachment->data))
                continue;
            // The name comes from the phone: it never leads out of the folder and never
            // lands on a file this backup already wrote.
            QString name = cleanName(QString::fromUtf8(attachment->fileName), true);
            if (name.isEmpty())
                continue;
            const QString base = name;
            // Names are compared in lower case, as some file systems ignore case. After "a.jpg", a
            // second "A.JPG" becomes "A (2).JPG" and a third "A (3).JPG". Each try starts from
            // base, so the numbers do not pile up.
            for (int n = 2; written.contains(name.toLower()); ++n) {
                const int dot = base.lastIndexOf(QLatin1Char('.'));
                // The number goes before the extension so that the file type is kept. A dot in
                // first place does not count as one: ".cfg" becomes ".cfg (2)".
                name = dot > 0 ? QStringLiteral("%1 (%2)%3").arg(base.left(dot)).arg(n).arg(base.mid(dot))
                               : QStringLiteral("%1 (%2)").arg(base).arg(n);
            }
            written.insert(name.toLower());
            // Streamed from the phone's file, whatever its size.
            copySmsAttachment(attachment, QFile::encodeName(folder + QLatin1Char('/') + name).constData());
        }
    }
}
