/*
 * Gives access to one phone-data backup at a time through the backup_reader interface, with C
 * functions to create and destroy a reader, check a backup and clean names. Opening first lets
 * PhoneBackupFile check the folder and then builds a PhoneDataSet on it, which supplies the list
 * and carries out deletions and photo requests. Without an open backup the deletions return false
 * and the photo is null.
 */
#include "phonedata/phonebackupreader.h"

#include <QString>

#include <cstring>

#include "phonedata/phonebackupfile.h"
#include "phonedata/phonedataset.h"

PhoneBackupReader::PhoneBackupReader() = default;

PhoneBackupReader::~PhoneBackupReader() = default;

bool PhoneBackupReader::open(const char* path, void** list, int kind)
{
    // Whatever was open goes first, so a failed open leaves the reader closed and not on the
    // earlier backup.
    close();
    if (list)
        *list = nullptr;
    const QString folder = path ? QString::fromUtf8(path) : QString();
    QString reason;
    if (folder.isEmpty() || kind < PhoneDataSms || kind > PhoneDataCallList) {
        m_message = "no backup folder";
        return false;
    }
    if (!PhoneBackupFile::check(folder, kind, &reason)) {
        m_message = reason.toUtf8();
        return false;
    }
    m_set = std::make_unique<PhoneDataSet>(kind, PhoneDataSources::ofBackup(folder, kind));
    m_list = m_set->list();
    if (!m_list) {
        // The message is taken before the set that supplies it is destroyed.
        m_message = m_set->message();
        m_set.reset();
        return false;
    }
    m_message.clear();
    if (list)
        *list = m_list;
    return true;
}

// The list comes from the set, so both are given up together; closing twice does no harm.
void PhoneBackupReader::close()
{
    m_list = nullptr;
    m_set.reset();
}

void PhoneBackupReader::currentList(void** list)
{
    if (list)
        *list = m_list;
}

bool PhoneBackupReader::deleteConversation(int conversationId, int)
{
    return m_set && m_set->deleteConversation(conversationId);
}

bool PhoneBackupReader::deleteMessages(int* ids, int* secondIds, int count)
{
    return m_set && m_set->deleteMessages(ids, secondIds, count);
}

contact_photo_st* PhoneBackupReader::contactPhoto(int contactId)
{
    return m_set ? m_set->contactPhoto(contactId) : nullptr;
}

void PhoneBackupReader::releasePhoto(contact_photo_st* photo)
{
    PhoneDataSet::releasePhoto(photo);
}

// The pointer leads into m_message and holds only until the next open() changes it.
const char* PhoneBackupReader::message()
{
    return m_message.constData();
}

extern "C" {

void InitBackupContact(backup_reader** reader)
{
    if (reader)
        *reader = new PhoneBackupReader;
}

void UninitBackupContact(backup_reader** reader)
{
    if (!reader)
        return;
    delete *reader;
    *reader = nullptr;
}

bool checkPhoneDataBackup(const char* folder, int kind, char* reason, int capacity)
{
    QString why;
    const bool sound = folder && PhoneBackupFile::check(QString::fromUtf8(folder), kind, &why);
    if (reason && capacity > 0) {
        const QByteArray text = why.toUtf8();
        // The text is cut to leave room for the closing zero: a capacity of 8 takes at most 7
        // bytes.
        const int length = std::min(int(text.size()), capacity - 1);
        std::memcpy(reason, text.constData(), size_t(length));
        reason[length] = '\0';
    }
    return sound;
}

// The result is false, with out untouched, when the cleaned name does not fit. A name of 5 bytes
// needs a capacity of at least 6 for its closing zero.
bool cleanPhoneDataName(const char* name, bool lastComponent, char* out, int capacity)
{
    const QString text = QString::fromUtf8(name ? name : "");
    const QByteArray clean =
        (lastComponent ? PhoneDataNames::cleanFileName(text) : PhoneDataNames::cleanFolderName(text)).toUtf8();
    if (!out || capacity <= clean.size())
        return false;
    std::memcpy(out, clean.constData(), size_t(clean.size()));
    out[clean.size()] = '\0';
    return true;
}

}  // extern "C"
