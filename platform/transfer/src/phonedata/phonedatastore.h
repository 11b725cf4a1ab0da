/*
 * Puts a loaded PhoneDataSet behind the phone_data_store interface, so that callers need only the
 * abstract type. The store owns the set, and records reached through it depend on that set.
 */
#pragma once

#include <memory>

#include "phonedata.h"

class PhoneDataSet;

// The store of one device list: the loaded data and what is done to it.
class PhoneDataStore : public phone_data_store
{
public:
    explicit PhoneDataStore(std::unique_ptr<PhoneDataSet> set);
    ~PhoneDataStore() override;

    int kind() override;
    void* list() override;
    void release() override;
    bool deleteConversation(int conversationId, int flag) override;
    bool deleteMessages(int* ids, int* secondIds, int count) override;
    bool deleteContacts(const int32_t* ids, int count) override;
    bool changeContactValues(const int32_t* valueIds, const char* const* values, int count) override;
    bool editContact(int64_t contactId, const contact_edit_st* edits, int count) override;
    contact_photo_st* contactPhoto(int contactId) override;
    void releasePhoto(contact_photo_st* photo) override;
    bool backup(const char* folder) override;
    const char* message() override;

    // Lends the set without giving it away: the pointer is good only while the store lives.
    PhoneDataSet* set() const { return m_set.get(); }

private:
    // Sole owner of the set; the forward declaration above is enough because the destructor is
    // defined in the source file.
    std::unique_ptr<PhoneDataSet> m_set;
};
