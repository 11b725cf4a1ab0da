#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class AbstractDevice;
class AbstractPlaylist;
class AppleDevice;
class QWidget;
class phone_data_provider;
class phone_data_store;

// Runs a slow device job on a worker thread while a modal wait keeps the user
// from touching the device meanwhile: the first load of a device's phone data,
// a playlist rename and the backup of SMS, contacts and calls.
class Attachment : public QObject
{
    Q_OBJECT

public:
    explicit Attachment(QObject* owner = nullptr);

    // Loads the provider's data behind the wait, but only for the first phone-data page
    // opened since the current device was opened or refreshed.
    void loadDeviceData(phone_data_provider* provider);
    // The provider's store after loading its data as above (with owner as the wait's
    // owner); null when the provider is null or holds nothing.
    static phone_data_store* loadedDeviceStore(QObject* owner, phone_data_provider* provider);
    // Renames a device playlist or album on the device; true on success.
    bool renamePlaylist(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName);
    // Backs the stores up into dated folders below backupRoot ("SMS/<device> MM-dd-yyyy hh_mm_ss",
    // "Contacts/…", "Call List/…"): the last folder written and the three markers, or an empty
    // list when every store is null.
    QStringList backupPhoneData(phone_data_store* sms, phone_data_store* contacts, phone_data_store* calls,
                                void* smsList, const QString& deviceName, const QString& backupRoot);

    // The window the wait is shown over; the controller keeps it up to date.
    static void setWaitParent(QWidget* parent);
    // Where the current device comes from; the controller sets it.
    static void setCurrentDeviceSource(const std::function<AbstractDevice*()>& source);

public slots:
    void onBeginWait();
    void onEndWait();

private:
    QWidget* waitParent() const;

    bool m_waitShown = false;
};
