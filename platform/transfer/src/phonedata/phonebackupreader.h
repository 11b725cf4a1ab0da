/*
 * Declares the reader that holds one open backup as a data set together with the list obtained
 * from it.
 */
#pragma once

#include <QByteArray>

#include <memory>

#include "phonedata.h"

class PhoneDataSet;

// Opens the program's phone-data backups, one at a time.
class PhoneBackupReader : public backup_reader
{
public:
    PhoneBackupReader();
    // Defined in the .cpp, where PhoneDataSet is a complete type, as unique_ptr needs to destroy
    // it.
    ~PhoneBackupReader() override;

    bool open(const char* path, void** list, int kind) override;
    void close() override;
    void currentList(void** list) override;
    bool deleteConversation(int conversationId, int flag) override;
    bool deleteMessages(int* ids, int* secondIds, int count) override;
    contact_photo_st* contactPhoto(int contactId) override;
    void releasePhoto(contact_photo_st* photo) override;
    const char* message() override;

private:
    std::unique_ptr<PhoneDataSet> m_set;
    // Belongs to m_set and is null whenever no backup is open.
    void* m_list = nullptr;
    QByteArray m_message;
};
