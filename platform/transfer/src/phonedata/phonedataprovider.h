#pragma once

#include <QByteArray>
#include <QMutex>

#include <functional>
#include <memory>

#include "phonedata.h"
#include "phonedata/phonedatasources.h"

class PhoneDataStore;

// The phone data behind one device list. Where the databases are is found
// on the first load (for a real phone that makes a backup first), so opening
// a device never waits for it.
class PhoneDataProvider : public phone_data_provider
{
public:
    // Finds the sources; false with a message when the phone's data cannot be had.
    using Locate = std::function<bool(PhoneDataSources* sources, QString* message)>;

    // quickLocate: finding the sources is cheap, so the items can be counted before a load.
    PhoneDataProvider(int kind, Locate locate, bool quickLocate = true);
    ~PhoneDataProvider() override;

    int kind() override;
    int itemCount() override;
    const char* message() override;
    phone_data_store** storeHolder() override;
    device_contact_node_st* objectList() override;

    // Counts the items in the databases without loading them; -1 when they cannot be read.
    static int countItems(int kind, const PhoneDataSources& sources);

private:
    int m_kind;
    Locate m_locate;
    bool m_quickLocate;
    QMutex m_mutex;
    phone_data_store* m_store = nullptr;
    std::unique_ptr<PhoneDataStore> m_ownedStore;
    QByteArray m_message;
    struct Objects;
    std::unique_ptr<Objects> m_objects;
};
