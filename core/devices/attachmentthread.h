#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

class AbstractPlaylist;
class AppleDevice;
class phone_data_provider;
class phone_data_store;

// Worker of the slow device jobs that run behind a modal wait: the first load
// of a device's phone data, a playlist rename and the backup of SMS, contacts
// and calls. It holds the job's arguments itself, set before it starts; the
// GUI side reads the result only once the thread has finished, and the GUI
// thread stays in the modal wait, away from the device, while the job runs.
class AttachmentThread : public QThread
{
    Q_OBJECT

public:
    enum Mode {
        LoadPhoneData = 0,
        RenamePlaylist = 1,
        BackupPhoneData = 2
    };

    explicit AttachmentThread(QObject* parent = nullptr);
    // Joins the job: it uses the caller's device and playlist.
    ~AttachmentThread() override;

    void setLoadJob(phone_data_provider* provider);
    void setRenameJob(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName);
    // Any store may be null; smsList is what the SMS store's list() gave.
    void setBackupJob(phone_data_store* sms, phone_data_store* contacts, phone_data_store* calls, void* smsList,
                      const QString& deviceName, const QString& backupRoot);
    int mode() const;
    bool result() const;
    // Backup: the last folder written, then the SMS, contacts and call-list markers (empty when not done).
    QStringList results() const;

    static constexpr const char* smsMarker = "S-M-S";
    static constexpr const char* contactsMarker = "C-O-N-T-A-C-T";
    static constexpr const char* callListMarker = "C-A-L-L-L-I-S-T";

protected:
    void run() override;

private:
    void runBackup();
    // Writes one kind's backup into root/kindFolder/folderName; the folder written, or empty.
    QString backupKind(phone_data_store* store, const QString& kindFolder, const QString& folderName);
    void writeAttachments(const QString& folder) const;

    int m_mode = LoadPhoneData;
    phone_data_provider* m_provider = nullptr;
    AppleDevice* m_device = nullptr;
    AbstractPlaylist* m_playlist = nullptr;
    QString m_name;
    bool m_result = false;
    phone_data_store* m_smsStore = nullptr;
    phone_data_store* m_contactsStore = nullptr;
    phone_data_store* m_callStore = nullptr;
    void* m_smsList = nullptr;
    QString m_backupRoot;
    QStringList m_results;
};
