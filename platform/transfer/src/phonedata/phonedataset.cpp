/*
 * Loads the records of one kind into an arena and carries out edits, photo reads and backups on
 * the same sources. list() loads on first use and returns the kept result until release() drops it
 * together with the arena's memory. Edits go straight to the database files through PhoneDataEdit,
 * and photos are read from the file each time, so neither needs a loaded list. Failures that have
 * a reason leave it in the message.
 */
#include "phonedata/phonedataset.h"

#include <QFile>
#include <QSet>

#include <cstdlib>
#include <cstring>

#include "phonedata.h"
#include "phonedata/callloader.h"
#include "phonedata/contactloader.h"
#include "phonedata/phonebackupfile.h"
#include "phonedata/phonedataedit.h"
#include "phonedata/recordarena.h"
#include "phonedata/smsloader.h"
#include "phonedata/sqlitedatabase.h"

// Reads nothing yet; the first list() does.
PhoneDataSet::PhoneDataSet(int kind, const PhoneDataSources& sources)
    : m_kind(kind)
    , m_sources(sources)
    , m_arena(std::make_unique<RecordArena>())
{
}

PhoneDataSet::~PhoneDataSet() = default;

void PhoneDataSet::setMessage(const QString& text)
{
    m_message = text.toUtf8();
}

QString PhoneDataSet::databasePath() const
{
    switch (m_kind) {
    case PhoneDataSms:
        return m_sources.sms;
    case PhoneDataContacts:
        return m_sources.addressBook;
    default:
        return m_sources.callHistory;
    }
}

// The result is untyped: a conversation list for SMS, a contact list for contacts, otherwise what
// CallLoader returns. The caller casts by kind.
void* PhoneDataSet::list()
{
    if (m_list)
        return m_list;
    m_message.clear();
    // Counted before the outcome is known, so a failed load uses up a number too.
    ++m_generation;
    // Names of SMS participants and callers come from the address book, when there is one.
    m_contacts = std::make_unique<ContactLoader>(m_arena.get());
    // Stays null when there is no address book or it cannot be read. SMS and calls then load
    // without names; only for the contacts kind is that a failure.
    contact_list_st* contacts = nullptr;
    if (!m_sources.addressBook.isEmpty() && QFile::exists(m_sources.addressBook))
        contacts = m_contacts->load(m_sources.addressBook);
    switch (m_kind) {
    case PhoneDataSms: {
        SmsLoader loader(m_arena.get(), contacts ? m_contacts.get() : nullptr);
        m_list = loader.load(m_sources);
        if (!m_list)
            setMessage(loader.error());
        break;
    }
    // The loader's error is empty when the file was missing and load() never ran, hence the text
    // of its own. Only a list from a backup folder gets its source path filled in.
    case PhoneDataContacts:
        m_list = contacts;
        if (!m_list)
            setMessage(m_contacts->error().isEmpty() ? QStringLiteral("no address book") : m_contacts->error());
        else if (m_sources.backupFolder)
            static_cast<contact_list_st*>(m_list)->source = m_arena->text(m_sources.addressBook.toUtf8());
        break;
    default: {
        CallLoader loader(m_arena.get(), contacts ? m_contacts.get() : nullptr);
        m_list = loader.load(m_sources.callHistory);
        if (!m_list)
            setMessage(loader.error());
        break;
    }
    }
    // Drops what a half-finished load left behind, including contacts read for names, so the next
    // try starts with an empty arena.
    if (!m_list)
        m_arena->clear();
    return m_list;
}

// Every record handed out by list() becomes invalid here. The contact loader works on the arena,
// so it goes before the arena is cleared.
void PhoneDataSet::release()
{
    m_list = nullptr;
    m_contacts.reset();
    m_arena->clear();
}

// Like the other edits below, this changes the file and not the loaded records: list() returns the
// old ones until release() is called.
bool PhoneDataSet::deleteConversation(int conversationId)
{
    PhoneDataEdit edit;
    if (m_kind != PhoneDataSms || !edit.deleteConversation(m_sources.sms, conversationId)) {
        setMessage(edit.error());
        return false;
    }
    return true;
}

// The two arrays run in parallel. ids {5, 6} with secondIds {9, -1} removes attachment 9 of
// message 5 and the whole of message 6; without secondIds every entry gets -1, so whole messages
// go.
bool PhoneDataSet::deleteMessages(const int* ids, const int* secondIds, int count)
{
    if (m_kind != PhoneDataSms || !ids || count <= 0)
        return false;
    QVector<QPair<qint64, qint64>> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append({ids[i], secondIds ? secondIds[i] : -1});
    PhoneDataEdit edit;
    if (!edit.deleteMessages(m_sources.sms, items)) {
        setMessage(edit.error());
        return false;
    }
    return true;
}

bool PhoneDataSet::deleteContacts(const int32_t* ids, int count)
{
    if (m_kind != PhoneDataContacts || !ids || count <= 0)
        return false;
    QVector<qint64> list;
    for (int i = 0; i < count; ++i)
        list.append(ids[i]);
    PhoneDataEdit edit;
    if (!edit.deleteContacts(m_sources.addressBook, m_sources.addressImages, list)) {
        setMessage(edit.error());
        return false;
    }
    return true;
}

bool PhoneDataSet::changeContactValues(const int32_t* valueIds, const char* const* values, int count)
{
    if (m_kind != PhoneDataContacts || !valueIds || !values || count <= 0)
        return false;
    QVector<QPair<qint64, QByteArray>> changes;
    // A null text is written as an empty one, so one missing value does not stop the batch.
    for (int i = 0; i < count; ++i)
        changes.append({valueIds[i], QByteArray(values[i] ? values[i] : "")});
    PhoneDataEdit edit;
    if (!edit.changeContactValues(m_sources.addressBook, changes)) {
        setMessage(edit.error());
        return false;
    }
    return true;
}

// Refuses a backup folder as source: contacts are edited only in a device's own address book.
bool PhoneDataSet::editContact(int64_t contactId, const contact_edit_st* edits, int count)
{
    if (m_kind != PhoneDataContacts || m_sources.backupFolder || !edits || count <= 0) {
        setMessage(QStringLiteral("nothing to write"));
        return false;
    }
    PhoneDataEdit edit;
    if (!edit.editContact(m_sources.addressBook, contactId, edits, count)) {
        setMessage(edit.error());
        return false;
    }
    return true;
}

// Needs no loaded list. Sources made by ofBackup() have no images path, so the address book file
// itself is searched. A missing table, row or picture gives null without a message.
contact_photo_st* PhoneDataSet::contactPhoto(int contactId)
{
    const QString path = m_sources.addressImages.isEmpty() ? m_sources.addressBook : m_sources.addressImages;
    SqliteDatabase db;
    if (path.isEmpty() || !db.open(path, SqliteDatabase::ReadOnly) || !db.hasTable("ABFullSizeImage"))
        return nullptr;
    SqliteQuery query(db, "SELECT data FROM ABFullSizeImage WHERE record_id = ?1 LIMIT 1");
    if (!query.bind(1, contactId).next())
        return nullptr;
    const QByteArray bytes = query.blob(0);
    if (bytes.isEmpty())
        return nullptr;
    // Lent out on the C heap: the photo outlives nothing of the set and is given back alone.
    auto* photo = static_cast<contact_photo_st*>(std::calloc(1, sizeof(contact_photo_st)));
    // Struct and bytes are two separate allocations; releasePhoto() frees both, so a caller must
    // not free the struct alone.
    photo->data = static_cast<uint8_t*>(std::malloc(size_t(bytes.size())));
    if (!photo->data) {
        std::free(photo);
        return nullptr;
    }
    std::memcpy(photo->data, bytes.constData(), size_t(bytes.size()));
    photo->size = int32_t(bytes.size());
    photo->contactId = contactId;
    return photo;
}

void PhoneDataSet::releasePhoto(contact_photo_st* photo)
{
    if (!photo)
        return;
    std::free(photo->data);
    std::free(photo);
}

// For SMS the attachment names come from the loaded records, so this loads the list when needed
// and fails if that fails, with the message list() has set. Other kinds are written without
// loading, with an empty name table.
bool PhoneDataSet::backup(const QString& folder)
{
    QHash<qint64, QString> names;
    if (m_kind == PhoneDataSms) {
        auto* conversations = static_cast<sms_conversation_list_st*>(list());
        if (!conversations)
            return false;
        for (sms_conversation_st* c = conversations->first; c; c = c->next) {
            for (sms_node_st* node = c->attachments; node; node = node->next) {
                // Nodes without a record and attachments without a file name are passed over and
                // get no entry in names.
                auto* attachment = static_cast<sms_attachment_st*>(node->record);
                if (attachment && attachment->fileName)
                    names.insert(attachment->id, QString::fromUtf8(attachment->fileName));
            }
        }
    }
    PhoneBackupFile file;
    if (!file.write(m_kind, m_sources, folder, names)) {
        setMessage(file.error());
        return false;
    }
    return true;
}

// Includes the contacts loaded only to supply names, since they share the arena.
size_t PhoneDataSet::memoryUsed() const
{
    return m_arena->used();
}
