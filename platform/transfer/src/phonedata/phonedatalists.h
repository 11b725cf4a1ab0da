#pragma once

#include <QString>
#include <QVector>

#include <memory>

class DeviceContext;
class DevicePlaylist;
class PhoneDataProvider;

// The SMS, Contacts and Call List lists of a device whose folder holds the
// phone's databases. The lists and their providers live as long as the
// device, so a page holding a store keeps it across the device's rebuilds.
class PhoneDataLists
{
public:
    explicit PhoneDataLists(DeviceContext* context);
    ~PhoneDataLists();

    // The lists whose database is in the device folder, in tree order.
    QVector<DevicePlaylist*> lists(const QString& root);

    // Library types of the lists.
    static int libraryTypeOf(int kind);

private:
    DeviceContext* m_context;
    std::unique_ptr<PhoneDataProvider> m_providers[3];
    std::unique_ptr<DevicePlaylist> m_lists[3];
};
