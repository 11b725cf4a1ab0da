/*
 * Passes the calls of the phone_data_store interface on to the one PhoneDataSet that the store
 * owns. The set holds the data, carries out the changes and keeps the message; only backup() adds
 * a check of its own. The methods use m_set without a null test, so the store must be built with a
 * set.
 */
#include "phonedata/phonedatastore.h"

#include <QDir>
#include <QFileInfo>

#include "phonedata/phonedataset.h"

PhoneDataStore::PhoneDataStore(std::unique_ptr<PhoneDataSet> set)
    : m_set(std::move(set))
{
}

// Defaulted here and not in the header, because unique_ptr can delete a PhoneDataSet only where
// that type is complete.
PhoneDataStore::~PhoneDataStore() = default;

int PhoneDataStore::kind()
{
    return m_set->kind();
}

void* PhoneDataStore::list()
{
    return m_set->list();
}

void PhoneDataStore::release()
{
    m_set->release();
}

// The second argument has no effect: the conversation id alone chooses what is deleted.
bool PhoneDataStore::deleteConversation(int conversationId, int)
{
    return m_set->deleteConversation(conversationId);
}

bool PhoneDataStore::deleteMessages(int* ids, int* secondIds, int count)
{
    return m_set->deleteMessages(ids, secondIds, count);
}

bool PhoneDataStore::deleteContacts(const int32_t* ids, int count)
{
    return m_set->deleteContacts(ids, count);
}

bool PhoneDataStore::changeContactValues(const int32_t* valueIds, const char* const* values, int count)
{
    return m_set->changeContactValues(valueIds, values, count);
}

bool PhoneDataStore::editContact(int64_t contactId, const contact_edit_st* edits, int count)
{
    return m_set->editContact(contactId, edits, count);
}

contact_photo_st* PhoneDataStore::contactPhoto(int contactId)
{
    return m_set->contactPhoto(contactId);
}

void PhoneDataStore::releasePhoto(contact_photo_st* photo)
{
    PhoneDataSet::releasePhoto(photo);
}

bool PhoneDataStore::backup(const char* folder)
{
    // A null folder becomes an empty path and is refused like a missing folder or a plain file;
    // the reason goes into the set, where message() reads it.
    const QString path = folder ? QString::fromUtf8(folder) : QString();
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        m_set->setMessage(QStringLiteral("the backup folder does not exist"));
        return false;
    }
    return m_set->backup(path);
}

const char* PhoneDataStore::message()
{
    return m_set->message();
}
