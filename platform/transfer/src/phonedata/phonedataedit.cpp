/*
 * Changes the phone's message and address book databases in place. Each public edit goes through
 * begin(), which opens the file, keeps a checked copy beside it and starts a transaction, and
 * through finish(), which commits or rolls back, so an edit takes effect as a whole or not at all.
 * The steps in between carry an ok flag that stops further work after the first failure. Contact
 * pictures may live in a second database, which is changed after the contacts are committed and
 * whose failure does not undo them.
 */
#include "phonedata/phonedataedit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>

#include "phonedata.h"
#include "phonedata/safefile.h"
#include "phonedata/sqlitedatabase.h"

namespace {

// Removes the message with its links to chats and attachments. The attachments have to go first,
// because their statement finds them through the links that the next one deletes. An attachment
// that another message also links to stays.
bool deleteMessage(SqliteDatabase& db, qint64 message)
{
    SqliteQuery attachments(db,
                            "DELETE FROM attachment WHERE ROWID IN (SELECT attachment_id FROM "
                            "message_attachment_join WHERE message_id = ?1) AND ROWID NOT IN (SELECT "
                            "attachment_id FROM message_attachment_join WHERE message_id <> ?1)");
    SqliteQuery links(db, "DELETE FROM message_attachment_join WHERE message_id = ?1");
    SqliteQuery chats(db, "DELETE FROM chat_message_join WHERE message_id = ?1");
    SqliteQuery row(db, "DELETE FROM message WHERE ROWID = ?1");
    return attachments.bind(1, message).run() && links.bind(1, message).run() && chats.bind(1, message).run()
        && row.bind(1, message).run();
}

// Here the link goes first, so that the second statement sees only the links that remain. If
// messages 1 and 2 both link to attachment 7, removing it from message 1 keeps row 7; removing it
// from message 2 as well deletes the row.
bool deleteAttachment(SqliteDatabase& db, qint64 message, qint64 attachment)
{
    SqliteQuery link(db, "DELETE FROM message_attachment_join WHERE message_id = ?1 AND attachment_id = ?2");
    SqliteQuery row(db,
                    "DELETE FROM attachment WHERE ROWID = ?1 AND ROWID NOT IN "
                    "(SELECT attachment_id FROM message_attachment_join)");
    return link.bind(1, message).bind(2, attachment).run() && row.bind(1, attachment).run();
}

// Row ids of labels and part keys, added to their tables when missing.
class NameIds
{
public:
    // The table is chosen by its text: ABMultiValueLabel selects the labels, any other name the
    // part keys. Both statements are prepared once and reused for every lookup.
    NameIds(SqliteDatabase& db, const char* table)
        : m_db(db)
        , m_find(db,
                 table == QByteArrayLiteral("ABMultiValueLabel")
                     ? "SELECT ROWID FROM ABMultiValueLabel WHERE value = ?1"
                     : "SELECT ROWID FROM ABMultiValueEntryKey WHERE value = ?1")
        , m_add(db,
                table == QByteArrayLiteral("ABMultiValueLabel")
                    ? "INSERT INTO ABMultiValueLabel (value) VALUES (?1)"
                    : "INSERT INTO ABMultiValueEntryKey (value) VALUES (?1)")
    {
    }

    // -1 on an error.
    qint64 idOf(const QString& name)
    {
        const QByteArray text = name.toUtf8();
        // A statement that has been stepped must be reset before it takes a new value.
        m_find.reset();
        if (m_find.bind(1, text).next())
            return m_find.integer(0);
        // No row without an error means that the name is new, and only then is it added.
        if (m_find.failed())
            return -1;
        m_add.reset();
        if (!m_add.bind(1, text).run())
            return -1;
        return m_db.lastInsertId();
    }

private:
    SqliteDatabase& m_db;
    SqliteQuery m_find;
    SqliteQuery m_add;
};

// Gives a null QByteArray for every empty text, so an empty string and a null one are treated
// alike.
QByteArray textOrNull(const QString& text)
{
    return text.isEmpty() ? QByteArray() : text.toUtf8();
}

// keys is null when the part keys are texts of their own (no key table).
bool insertPart(SqliteDatabase& db, NameIds* keys, qint64 parent, const QString& key, const QString& text)
{
    // The key is bound below, either as the id of its row in the key table or as the text itself,
    // depending on how this database stores part keys.
    SqliteQuery part(db, "INSERT OR REPLACE INTO ABMultiValueEntry (parent_id, key, value) VALUES (?1, ?2, ?3)");
    part.bind(1, parent).bind(3, text.toUtf8());
    if (keys) {
        const qint64 keyId = keys->idOf(key);
        if (keyId < 0)
            return false;
        part.bind(2, keyId);
    } else {
        part.bind(2, key.toUtf8());
    }
    return part.run();
}

// Adds one ABMultiValue row and, when entries is set, its parts. The optional uid receives the id
// of the new row.
bool insertValue(SqliteDatabase& db, NameIds& labels, NameIds* keys, bool entries, qint64 record, int identifier,
                 const ContactData::Value& value, qint64* uid = nullptr)
{
    // 0 stands for a value without a label; a negative id is the error result of idOf().
    const qint64 label = value.label.isEmpty() ? 0 : labels.idOf(value.label);
    if (label < 0)
        return false;
    SqliteQuery row(db,
                    "INSERT INTO ABMultiValue (record_id, property, identifier, label, value) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)");
    row.bind(1, record).bind(2, value.property).bind(3, identifier);
    // Without a label the parameter stays unbound, which SQLite stores as NULL.
    if (label > 0)
        row.bind(4, label);
    // A value made of parts gets no text of its own; its content goes into the ABMultiValueEntry
    // rows below.
    if (!row.bind(5, value.parts.isEmpty() ? textOrNull(value.value) : QByteArray()).run())
        return false;
    // Read before any part is inserted, since each insert, even of a new part key, changes the
    // last insert id.
    const qint64 parent = db.lastInsertId();
    if (uid)
        *uid = parent;
    for (const auto& [key, text] : value.parts) {
        if (entries && !insertPart(db, keys, parent, key, text))
            return false;
    }
    return true;
}

// Adds the person and then its values, writing the new row id to id. It must run inside a
// transaction, as a failure halfway leaves the rows already inserted for the caller to roll back.
bool insertContact(SqliteDatabase& db, NameIds& labels, NameIds* keys, bool entries, const ContactData& contact,
                   qint64* id)
{
    SqliteQuery person(db,
                       "INSERT INTO ABPerson (First, Last, Middle, Organization, Department, Note, Kind, Birthday, "
                       "JobTitle, Nickname, Prefix, Suffix) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9, ?10, ?11)");
    // The order has to match the parameters above. Kind is a fixed 0 and takes no parameter, so
    // birthday at index 6 goes to ?7, the Birthday column.
    const QString fields[] = {contact.first,      contact.last,   contact.middle,   contact.organization,
                              contact.department, contact.note,   contact.birthday, contact.jobTitle,
                              contact.nickname,   contact.prefix, contact.suffix};
    for (int i = 0; i < int(std::size(fields)); ++i)
        person.bind(i + 1, textOrNull(fields[i]));
    if (!person.run())
        return false;
    *id = db.lastInsertId();
    // Numbers the values separately for each property, from 0: values of the properties 3, 3 and 4
    // get the identifiers 0, 1 and 0.
    QHash<int, int> identifiers;
    for (const ContactData::Value& value : contact.values) {
        if (!insertValue(db, labels, keys, entries, *id, identifiers[value.property]++, value))
            return false;
    }
    return true;
}

QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The person's columns of ContactEditField, in its order.
const char* const kPersonUpdates[ContactFieldCount] = {
    "UPDATE ABPerson SET First = ?2 WHERE ROWID = ?1",        "UPDATE ABPerson SET Last = ?2 WHERE ROWID = ?1",
    "UPDATE ABPerson SET Middle = ?2 WHERE ROWID = ?1",       "UPDATE ABPerson SET Nickname = ?2 WHERE ROWID = ?1",
    "UPDATE ABPerson SET Organization = ?2 WHERE ROWID = ?1", "UPDATE ABPerson SET Department = ?2 WHERE ROWID = ?1",
    "UPDATE ABPerson SET JobTitle = ?2 WHERE ROWID = ?1",     "UPDATE ABPerson SET Note = ?2 WHERE ROWID = ?1",
};

// Applies the changes of one contact inside the open transaction.
class ContactEditor
{
public:
    ContactEditor(SqliteDatabase& db, qint64 contact)
        : m_db(db)
        , m_contact(contact)
        , m_entries(db.hasTable("ABMultiValueEntry"))
        , m_labels(db, "ABMultiValueLabel")
    {
        // m_keys stays null when the database has no key table; part keys are then written as
        // plain text.
        if (m_entries && db.hasTable("ABMultiValueEntryKey"))
            m_keys = std::make_unique<NameIds>(db, "ABMultiValueEntryKey");
    }

    // Carries out one change and returns false if it failed or found nothing to change. Changes to
    // existing values are tied to both the value's id and this contact, so an id belonging to
    // another contact changes nothing.
    bool apply(const contact_edit_st& edit)
    {
        switch (edit.kind) {
        case ContactEditPerson: {
            // The field is an index into kPersonUpdates and must be within it.
            if (edit.field < 0 || edit.field >= ContactFieldCount)
                return false;
            SqliteQuery person(m_db, kPersonUpdates[edit.field]);
            return person.bind(1, m_contact).bind(2, textOrNull(utf8(edit.text))).run() && changedOne();
        }
        case ContactEditValue: {
            SqliteQuery value(m_db, "UPDATE ABMultiValue SET value = ?3 WHERE UID = ?1 AND record_id = ?2");
            return value.bind(1, edit.valueId).bind(2, m_contact).bind(3, textOrNull(utf8(edit.text))).run()
                && changedOne();
        }
        case ContactEditPart:
            // The part's table knows only the parent value and not the contact, so ownership is
            // checked before anything is written.
            return ownsValue(edit.valueId) && setPart(edit.valueId, utf8(edit.key), utf8(edit.text));
        case ContactEditRemoveValue: {
            // The parts are found through their value's row and therefore must be deleted before
            // it.
            SqliteQuery parts(m_db,
                              "DELETE FROM ABMultiValueEntry WHERE parent_id IN "
                              "(SELECT UID FROM ABMultiValue WHERE UID = ?1 AND record_id = ?2)");
            SqliteQuery value(m_db, "DELETE FROM ABMultiValue WHERE UID = ?1 AND record_id = ?2");
            // The value's deletion runs last, so the count that changedOne() reads is that of the
            // value and not of its parts.
            return (!m_entries || parts.bind(1, edit.valueId).bind(2, m_contact).run())
                && value.bind(1, edit.valueId).bind(2, m_contact).run() && changedOne();
        }
        case ContactEditAddValue:
            return addValue(edit);
        default:
            m_reason = QStringLiteral("an unknown change");
            return false;
        }
    }

    // Why a change found nothing to change; empty when the database failed.
    QString reason() const { return m_reason; }

private:
    // An UPDATE or DELETE that matches no row still succeeds in SQLite, so the number of changed
    // rows has to be checked. It reflects the latest statement and must be read before another one
    // writes.
    bool changedOne()
    {
        if (m_db.changes() == 1)
            return true;
        m_reason = QStringLiteral("the contact or its entry is not in the address book any more");
        return false;
    }

    bool ownsValue(qint64 uid)
    {
        SqliteQuery owner(m_db, "SELECT 1 FROM ABMultiValue WHERE UID = ?1 AND record_id = ?2");
        if (owner.bind(1, uid).bind(2, m_contact).next())
            return true;
        // The reason is set only when the entry is really missing; after a database error the
        // database's own message is used.
        if (!owner.failed())
            m_reason = QStringLiteral("the contact or its entry is not in the address book any more");
        return false;
    }

    // Sets one part of a value, adds it if it is missing, or removes it when the text is empty.
    // The caller must already know that the value belongs to this contact.
    bool setPart(qint64 parent, const QString& key, const QString& text)
    {
        if (!m_entries)
            return false;
        // Stays at -1 when there is no key table, which makes bindKey bind the key's text instead
        // of an id.
        qint64 keyId = -1;
        if (m_keys && (keyId = m_keys->idOf(key)) < 0)
            return false;
        const auto bindKey = [&](SqliteQuery& query) -> SqliteQuery& {
            return keyId >= 0 ? query.bind(2, keyId) : query.bind(2, key.toUtf8());
        };
        if (text.isEmpty()) {
            SqliteQuery remove(m_db, "DELETE FROM ABMultiValueEntry WHERE parent_id = ?1 AND key = ?2");
            // Only the statement's success counts here: removing a part that does not exist is no
            // failure.
            return bindKey(remove.bind(1, parent)).run();
        }
        SqliteQuery update(m_db, "UPDATE ABMultiValueEntry SET value = ?3 WHERE parent_id = ?1 AND key = ?2");
        if (!bindKey(update.bind(1, parent)).bind(3, text.toUtf8()).run())
            return false;
        // An update that met no row means that the value does not have this part yet, so it is
        // inserted.
        return changedOne() || insertPart(m_db, m_keys.get(), parent, key, text);
    }

    // Adds a value, or a further part to one added earlier in the same edit. Entries that belong
    // together share a negative id: the first with -1 creates the row, say with UID 57, and
    // records it; the next with -1 finds 57 and only sets its own part.
    bool addValue(const contact_edit_st& edit)
    {
        // Ids from 0 up are those of existing rows and cannot name a new value.
        if (edit.valueId >= 0)
            return false;
        auto found = m_added.constFind(edit.valueId);
        if (found == m_added.constEnd()) {
            // Takes the next free number after the highest in use for this property: after 0 and 2
            // comes 3, and with no rows COALESCE turns the missing maximum into -1, which gives 0.
            SqliteQuery next(m_db,
                             "SELECT COALESCE(MAX(identifier), -1) + 1 FROM ABMultiValue "
                             "WHERE record_id = ?1 AND property = ?2");
            if (!next.bind(1, m_contact).bind(2, edit.field).next())
                return false;
            ContactData::Value value;
            value.property = edit.field;
            value.label = utf8(edit.label);
            // With a key, the text belongs to a part and is written by setPart() at the end.
            if (!edit.key)
                value.value = utf8(edit.text);
            qint64 uid = 0;
            if (!insertValue(m_db, m_labels, m_keys.get(), m_entries, m_contact, int(next.integer(0)), value, &uid))
                return false;
            found = m_added.insert(edit.valueId, uid);
        }
        return !edit.key || setPart(*found, utf8(edit.key), utf8(edit.text));
    }

    SqliteDatabase& m_db;
    qint64 m_contact;
    bool m_entries;
    NameIds m_labels;
    // Null when the part keys are stored as texts.
    std::unique_ptr<NameIds> m_keys;
    // The entries made so far, by the caller's grouping id.
    QHash<qint64, qint64> m_added;
    QString m_reason;
};

}  // namespace

QString PhoneDataEdit::copyPathOf(const QString& path)
{
    return path + QStringLiteral(".harborline-backup");
}

// Writes a compact copy of the open database to path. It must be called outside a transaction,
// because VACUUM cannot run within one.
bool PhoneDataEdit::copyTo(SqliteDatabase& db, const QString& path, QString* error)
{
    // The copy is made beside its place and put there only when it is whole: a copy
    // cut off halfway must never take the place of the one that was there.
    const QString partial = path + QStringLiteral(".partial");
    // VACUUM INTO refuses a target that already has content, such as one left by an interrupted
    // run.
    QFile::remove(partial);
    SqliteQuery vacuum(db, "VACUUM INTO ?1");
    if (!vacuum.bind(1, QFile::encodeName(partial)).run()) {
        *error = db.error();
        QFile::remove(partial);
        return false;
    }
    QString reason;
    // The order matters: the copy is checked, then synced, and only then put in place. The first
    // step that fails ends the chain and supplies the reason.
    if (!isSound(partial, &reason) || !SafeFile::syncFile(partial, &reason)
        || !SafeFile::replace(partial, path, &reason)) {
        *error = QStringLiteral("%1: the copy could not be kept (%2)").arg(QFileInfo(path).fileName(), reason);
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool PhoneDataEdit::isSound(const QString& path, QString* reason)
{
    SqliteDatabase copy;
    if (!copy.open(path, SqliteDatabase::ReadOnly)) {
        *reason = copy.error();
        return false;
    }
    // A sound database answers with the single row "ok". quick_check leaves out comparing the
    // indexes with their tables, which makes it faster than a full integrity check.
    SqliteQuery check(copy, "PRAGMA quick_check(1)");
    if (!check.next() || check.text(0) != "ok") {
        *reason = check.failed() ? copy.error() : QStringLiteral("damaged");
        return false;
    }
    return true;
}

// Opens the database, refreshes its backup copy and starts the transaction. Without a good copy no
// edit begins.
bool PhoneDataEdit::begin(SqliteDatabase& db, const QString& path)
{
    if (!db.open(path, SqliteDatabase::ReadWrite) || !copyTo(db, copyPathOf(path), &m_error)) {
        // copyTo() has already set m_error if it failed; it is still empty when the opening
        // failed.
        if (m_error.isEmpty())
            m_error = db.error();
        return false;
    }
    // IMMEDIATE takes the write lock now, so a database that another program is writing to fails
    // here and not halfway through the edit. It follows the copy, which cannot be made inside a
    // transaction.
    if (!db.exec("BEGIN IMMEDIATE")) {
        m_error = db.error();
        return false;
    }
    return true;
}

// Ends the transaction that begin() started: commits if ok is set, and otherwise, or if the commit
// fails, rolls back and returns false.
bool PhoneDataEdit::finish(SqliteDatabase& db, bool ok)
{
    if (ok && db.exec("COMMIT"))
        return true;
    // Read before ROLLBACK, whose own result would replace the error.
    m_error = db.error();
    db.exec("ROLLBACK");
    return false;
}

bool PhoneDataEdit::deleteConversation(const QString& smsPath, qint64 chatId)
{
    SqliteDatabase db;
    if (!begin(db, smsPath))
        return false;
    // The ids are gathered first, because deleteMessage() removes rows from the very table this
    // query reads.
    QVector<qint64> messages;
    SqliteQuery list(db, "SELECT message_id FROM chat_message_join WHERE chat_id = ?1");
    list.bind(1, chatId);
    while (list.next())
        messages.append(list.integer(0));
    bool ok = !list.failed();
    for (qint64 message : std::as_const(messages))
        ok = ok && deleteMessage(db, message);
    SqliteQuery members(db, "DELETE FROM chat_handle_join WHERE chat_id = ?1");
    SqliteQuery chat(db, "DELETE FROM chat WHERE ROWID = ?1");
    ok = ok && members.bind(1, chatId).run() && chat.bind(1, chatId).run();
    return finish(db, ok);
}

// Each item pairs a message with an attachment, and a negative second number means the whole
// message: (12, -1) deletes message 12, while (12, 5) takes only attachment 5 from it.
bool PhoneDataEdit::deleteMessages(const QString& smsPath, const QVector<QPair<qint64, qint64>>& items)
{
    SqliteDatabase db;
    if (!begin(db, smsPath))
        return false;
    bool ok = true;
    for (const auto& item : items)
        ok = ok && (item.second < 0 ? deleteMessage(db, item.first) : deleteAttachment(db, item.first, item.second));
    return finish(db, ok);
}

// Deletes the contacts with their values, parts and pictures. An id that is no longer there does
// not count as a failure, as only the statements' success is checked.
bool PhoneDataEdit::deleteContacts(const QString& addressBook, const QString& images, const QVector<qint64>& ids)
{
    SqliteDatabase db;
    if (!begin(db, addressBook))
        return false;
    // Not every address book has these tables, and a statement on a missing one would fail the
    // whole edit.
    const bool entries = db.hasTable("ABMultiValueEntry");
    const bool ownImages = db.hasTable("ABFullSizeImage");
    bool ok = true;
    for (qint64 id : ids) {
        // Parts go before values, since they are found only through the ABMultiValue rows of the
        // contact.
        SqliteQuery parts(db,
                          "DELETE FROM ABMultiValueEntry WHERE parent_id IN "
                          "(SELECT UID FROM ABMultiValue WHERE record_id = ?1)");
        SqliteQuery values(db, "DELETE FROM ABMultiValue WHERE record_id = ?1");
        SqliteQuery person(db, "DELETE FROM ABPerson WHERE ROWID = ?1");
        ok = ok && (!entries || parts.bind(1, id).run()) && values.bind(1, id).run() && person.bind(1, id).run();
        if (ownImages) {
            SqliteQuery picture(db, "DELETE FROM ABFullSizeImage WHERE record_id = ?1");
            ok = ok && picture.bind(1, id).run();
        }
    }
    if (!finish(db, ok))
        return false;
    // There is no second database to clean, or the pictures were in the address book and went with
    // the same transaction.
    if (images.isEmpty() || ownImages)
        return true;
    // The pictures live in a database of their own: a picture left behind is harmless, so the
    // contacts' deletion stands even when this one fails.
    SqliteDatabase pictures;
    if (!pictures.open(images, SqliteDatabase::ReadWrite))
        return true;
    QString ignored;
    // The pictures get a backup copy of their own before they are changed, as the address book did
    // in begin().
    if (!copyTo(pictures, copyPathOf(images), &ignored) || !pictures.exec("BEGIN IMMEDIATE"))
        return true;
    bool removed = true;
    for (qint64 id : ids) {
        SqliteQuery full(pictures, "DELETE FROM ABFullSizeImage WHERE record_id = ?1");
        removed = removed && full.bind(1, id).run();
        if (pictures.hasTable("ABThumbnailImage")) {
            SqliteQuery thumb(pictures, "DELETE FROM ABThumbnailImage WHERE record_id = ?1");
            removed = removed && thumb.bind(1, id).run();
        }
    }
    // Full images and thumbnails are removed together or both kept.
    pictures.exec(removed ? "COMMIT" : "ROLLBACK");
    return true;
}

bool PhoneDataEdit::changeContactValues(const QString& addressBook, const QVector<QPair<qint64, QByteArray>>& changes)
{
    SqliteDatabase db;
    if (!begin(db, addressBook))
        return false;
    bool ok = true;
    for (const auto& [id, text] : changes) {
        SqliteQuery value(db, "UPDATE ABMultiValue SET value = ?2 WHERE UID = ?1");
        // An id that matches no row fails the whole set, so either every value is changed or none
        // is.
        ok = ok && value.bind(1, id).bind(2, text).run() && db.changes() == 1;
    }
    return finish(db, ok);
}

// Applies a list of changes to one contact in order, within one transaction. A negative contactId
// makes a new contact first, and the changes then apply to that one.
bool PhoneDataEdit::editContact(const QString& addressBook, qint64 contactId, const contact_edit_st* edits, int count)
{
    SqliteDatabase db;
    if (!begin(db, addressBook))
        return false;
    bool ok = true;
    if (contactId < 0) {
        NameIds labels(db, "ABMultiValueLabel");
        // The new row's id replaces the negative contactId, which the editor below then uses.
        ok = insertContact(db, labels, nullptr, false, ContactData(), &contactId);
    }
    QString reason;
    {
        // The inner block ends the editor, and the prepared statements it holds, before finish()
        // closes the transaction; its reason is therefore copied out first.
        ContactEditor editor(db, contactId);
        for (int i = 0; ok && i < count; ++i)
            ok = editor.apply(edits[i]);
        reason = editor.reason();
    }
    if (!finish(db, ok)) {
        // The editor's reason says more than the database's message, which knows nothing of a row
        // that was not found.
        if (!reason.isEmpty())
            m_error = reason;
        return false;
    }
    return true;
}

bool PhoneDataEdit::addContacts(const QString& addressBook, const QString& images, const QList<ContactData>& contacts)
{
    return writeContacts(addressBook, images, contacts, false);
}

bool PhoneDataEdit::replaceContacts(const QString& addressBook, const QString& images,
                                    const QList<ContactData>& contacts)
{
    return writeContacts(addressBook, images, contacts, true);
}

// Shared by adding and replacing. Replacing empties the tables in the same transaction that fills
// them, so a failure brings the earlier contacts back.
bool PhoneDataEdit::writeContacts(const QString& addressBook, const QString& images, const QList<ContactData>& contacts,
                                  bool replace)
{
    SqliteDatabase db;
    if (!begin(db, addressBook))
        return false;
    const bool entries = db.hasTable("ABMultiValueEntry");
    const bool keyTable = db.hasTable("ABMultiValueEntryKey");
    const bool ownImages = db.hasTable("ABFullSizeImage");
    bool ok = true;
    if (replace) {
        ok = (!entries || db.exec("DELETE FROM ABMultiValueEntry")) && db.exec("DELETE FROM ABMultiValue")
            && db.exec("DELETE FROM ABPerson") && (!ownImages || db.exec("DELETE FROM ABFullSizeImage"));
    }
    // Keeps the photos with their contacts' new row ids, which are known only after the insert.
    // They are needed again after the commit if the pictures are in a separate database.
    QList<QPair<qint64, QByteArray>> photos;
    {
        NameIds labels(db, "ABMultiValueLabel");
        std::unique_ptr<NameIds> keys;
        // Without a key table keys stays null, and insertPart() then stores the part keys as
        // texts.
        if (entries && keyTable)
            keys = std::make_unique<NameIds>(db, "ABMultiValueEntryKey");
        for (const ContactData& contact : contacts) {
            qint64 id = 0;
            ok = ok && insertContact(db, labels, keys.get(), entries, contact, &id);
            if (ok && !contact.photo.isEmpty())
                photos.append({id, contact.photo});
        }
        // Pictures kept in the address book are part of its transaction, so here a failing picture
        // undoes the contacts too.
        if (ok && ownImages) {
            for (const auto& [id, bytes] : std::as_const(photos)) {
                SqliteQuery picture(db, "INSERT OR REPLACE INTO ABFullSizeImage (record_id, data) VALUES (?1, ?2)");
                ok = ok && picture.bind(1, id).bindBlob(2, bytes).run();
            }
        }
    }
    if (!finish(db, ok))
        return false;
    // When replacing, the picture database is opened even without new photos, because the old
    // contacts' pictures still have to go.
    if (images.isEmpty() || ownImages || (!replace && photos.isEmpty()))
        return true;
    // The pictures live in a database of their own: the contacts stand even when their pictures fail.
    SqliteDatabase pictures;
    QString ignored;
    if (!pictures.open(images, SqliteDatabase::ReadWrite) || !copyTo(pictures, copyPathOf(images), &ignored)
        || !pictures.exec("BEGIN IMMEDIATE"))
        return true;
    const bool thumbnails = pictures.hasTable("ABThumbnailImage");
    // Old pictures are cleared only when replacing. They belong to row ids that no longer stand
    // for the same contacts.
    bool written = !replace
        || (pictures.exec("DELETE FROM ABFullSizeImage")
            && (!thumbnails || pictures.exec("DELETE FROM ABThumbnailImage")));
    for (const auto& [id, bytes] : std::as_const(photos)) {
        SqliteQuery picture(pictures, "INSERT OR REPLACE INTO ABFullSizeImage (record_id, data) VALUES (?1, ?2)");
        written = written && picture.bind(1, id).bindBlob(2, bytes).run();
    }
    // If any step failed, the picture database goes back to its earlier state, while the contacts
    // stay as committed.
    pictures.exec(written ? "COMMIT" : "ROLLBACK");
    return true;
}
