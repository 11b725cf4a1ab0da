/*
 * Serves the phone data of one list and puts off finding and reading the databases until
 * storeHolder() is called. That call locates the sources, keeps the store made over them and
 * publishes it, or null with a message. itemCount() can answer earlier with a plain SQL count, and
 * objectList() wraps contacts that are already loaded but starts no load itself. One mutex guards
 * the store, the message and the wrappers.
 */
#include "phonedata/phonedataprovider.h"

#include <QFile>

#include <vector>

#include "phonedata/devicecontact.h"
#include "phonedata/phonedataset.h"
#include "phonedata/phonedatastore.h"
#include "phonedata/sqlitedatabase.h"

struct PhoneDataProvider::Objects
{
    // -1 matches no load, as PhoneDataSet counts up from 0.
    int generation = -1;  // the load the objects were made over
    std::vector<std::unique_ptr<DeviceContact>> contacts;
    // Chained by pointers into this same vector, so it must not grow once they are set.
    std::vector<device_contact_node_st> nodes;
};

PhoneDataProvider::PhoneDataProvider(int kind, Locate locate, bool quickLocate)
    : m_kind(kind)
    , m_locate(std::move(locate))
    , m_quickLocate(quickLocate)
{
}

// Defined here, where Objects and PhoneDataStore are complete types. Members go in reverse order,
// so the wrappers are destroyed before the store they point into.
PhoneDataProvider::~PhoneDataProvider() = default;

int PhoneDataProvider::kind()
{
    return m_kind;
}

// For SMS the chats are counted, not the messages. An empty path, a file that does not open and a
// query without a row all give -1.
int PhoneDataProvider::countItems(int kind, const PhoneDataSources& sources)
{
    const QString path = kind == PhoneDataSms ? sources.sms
        : kind == PhoneDataContacts           ? sources.addressBook
                                              : sources.callHistory;
    SqliteDatabase db;
    if (path.isEmpty() || !db.open(path, SqliteDatabase::ReadOnly))
        return -1;
    SqliteQuery count(db,
                      kind == PhoneDataSms            ? "SELECT count(*) FROM chat"
                          : kind == PhoneDataContacts ? "SELECT count(*) FROM ABPerson"
                                                      : "SELECT count(*) FROM call");
    return count.next() ? int(count.integer(0)) : -1;
}

int PhoneDataProvider::itemCount()
{
    QMutexLocker locker(&m_mutex);
    if (m_ownedStore)
        return countItems(m_kind, m_ownedStore->set()->sources());
    PhoneDataSources sources;
    QString ignored;
    // Only sources at hand are counted: a real phone's need a backup first.
    return m_quickLocate && m_locate && m_locate(&sources, &ignored) ? countItems(m_kind, sources) : 0;
}

const char* PhoneDataProvider::message()
{
    QMutexLocker locker(&m_mutex);
    return m_message.constData();
}

// The returned address stays the same for the provider's life; only the pointer stored there
// changes. After a failed locate no store is kept, so the next call locates again.
phone_data_store** PhoneDataProvider::storeHolder()
{
    QMutexLocker locker(&m_mutex);
    if (!m_ownedStore) {
        PhoneDataSources sources;
        QString text;
        if (!m_locate || !m_locate(&sources, &text)) {
            m_message = text.toUtf8();
            m_store = nullptr;
            return &m_store;
        }
        m_ownedStore = std::make_unique<PhoneDataStore>(std::make_unique<PhoneDataSet>(m_kind, sources));
    }
    // A database that cannot be read leaves the lists empty with its reason.
    m_store = m_ownedStore->list() ? m_ownedStore.get() : nullptr;
    m_message = m_store ? QByteArray() : QByteArray(m_ownedStore->message());
    return &m_store;
}

device_contact_node_st* PhoneDataProvider::objectList()
{
    QMutexLocker locker(&m_mutex);
    if (m_kind != PhoneDataContacts || !m_ownedStore || !m_ownedStore->set()->isLoaded())
        return nullptr;
    void* list = m_ownedStore->list();
    const int generation = m_ownedStore->set()->generation();
    // Within one load the same wrappers are returned, so pointers handed out earlier stay good. A
    // new generation replaces them all, because their nodes belonged to the earlier load.
    if (m_objects && m_objects->generation == generation)
        return m_objects->nodes.empty() ? nullptr : m_objects->nodes.data();
    m_objects = std::make_unique<Objects>();
    m_objects->generation = generation;
    for (contact_node_st* node = static_cast<contact_list_st*>(list)->first; node; node = node->next) {
        if (node->record)
            m_objects->contacts.push_back(std::make_unique<DeviceContact>(node, m_ownedStore.get()));
    }
    // Sized before any address is taken. With two contacts, node 0 points to node 1 and node 1 to
    // null.
    m_objects->nodes.resize(m_objects->contacts.size());
    for (size_t i = 0; i < m_objects->nodes.size(); ++i) {
        m_objects->nodes[i].contact = m_objects->contacts[i].get();
        m_objects->nodes[i].next = i + 1 < m_objects->nodes.size() ? &m_objects->nodes[i + 1] : nullptr;
    }
    return m_objects->nodes.empty() ? nullptr : m_objects->nodes.data();
}
