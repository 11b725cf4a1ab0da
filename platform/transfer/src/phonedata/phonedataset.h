#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "phonedata/phonedatasources.h"
#include "phonerecords.h"

class ContactLoader;
struct contact_edit_st;
class RecordArena;

// The loaded phone data of one kind from one source, with what can be done
// to it: photos, deletes and the backup. Used by the device's store and by
// the backup reader alike.
class PhoneDataSet
{
public:
    PhoneDataSet(int kind, const PhoneDataSources& sources);
    ~PhoneDataSet();

    int kind() const { return m_kind; }
    const PhoneDataSources& sources() const { return m_sources; }
    // Loads when nothing is loaded; null (with message()) when the source cannot be read.
    void* list();
    bool isLoaded() const { return m_list != nullptr; }
    // Counts the loads: records of an earlier load are gone.
    int generation() const { return m_generation; }
    void release();
    const char* message() const { return m_message.constData(); }
    void setMessage(const QString& text);

    bool deleteConversation(int conversationId);
    bool deleteMessages(const int* ids, const int* secondIds, int count);
    bool deleteContacts(const int32_t* ids, int count);
    bool changeContactValues(const int32_t* valueIds, const char* const* values, int count);
    bool editContact(int64_t contactId, const contact_edit_st* edits, int count);
    contact_photo_st* contactPhoto(int contactId);
    static void releasePhoto(contact_photo_st* photo);
    bool backup(const QString& folder);
    // Bytes the loaded records take.
    size_t memoryUsed() const;

private:
    QString databasePath() const;

    int m_kind;
    PhoneDataSources m_sources;
    std::unique_ptr<RecordArena> m_arena;
    std::unique_ptr<ContactLoader> m_contacts;
    void* m_list = nullptr;
    int m_generation = 0;
    QByteArray m_message;
};
