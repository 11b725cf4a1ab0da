#pragma once

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class DeviceContext;
class DevicePlaylist;
class phone_data_provider;

// The SMS, Contacts and Call List lists of a device whose folder holds the
// phone's databases. The lists and their providers live as long as the
// device, so a page holding a store keeps it across the device's rebuilds.
class PhoneDataLists
{
public:
    explicit PhoneDataLists(DeviceContext* context);
    ~PhoneDataLists();

    // The lists whose database is in the device folder, in tree order. A real iPhone's
    // media partition (an iTunes_Control folder, mounted by ifuse) holds none: its lists
    // read a backup of the phone, whose UDID is the device id.
    QVector<DevicePlaylist*> lists(const QString& root, const QString& deviceId);

    // Library types of the lists.
    static int libraryTypeOf(int kind);

private:
    DevicePlaylist* listOf(int kind, const std::function<phone_data_provider*()>& make);

    DeviceContext* m_context;
    std::unique_ptr<phone_data_provider> m_providers[3];
    std::unique_ptr<DevicePlaylist> m_lists[3];
};
