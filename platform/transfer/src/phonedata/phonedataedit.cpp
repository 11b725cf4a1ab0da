#include "phonedata/phonedataedit.h"

#include <QFile>

#include <sqlite3.h>

#include "phonedata/sqlitedatabase.h"

namespace {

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

bool deleteAttachment(SqliteDatabase& db, qint64 message, qint64 attachment)
{
    SqliteQuery link(db, "DELETE FROM message_attachment_join WHERE message_id = ?1 AND attachment_id = ?2");
    SqliteQuery row(db,
                    "DELETE FROM attachment WHERE ROWID = ?1 AND ROWID NOT IN "
                    "(SELECT attachment_id FROM message_attachment_join)");
    return link.bind(1, message).bind(2, attachment).run() && row.bind(1, attachment).run();
}

}  // namespace

QString PhoneDataEdit::copyPathOf(const QString& path)
{
    return path + QStringLiteral(".harborline-backup");
}

bool PhoneDataEdit::copyTo(SqliteDatabase& db, const QString& path, QString* error)
{
    QFile::remove(path);
    SqliteQuery vacuum(db, "VACUUM INTO ?1");
    if (!vacuum.bind(1, QFile::encodeName(path)).run()) {
        *error = db.error();
        return false;
    }
    return true;
}

bool PhoneDataEdit::begin(SqliteDatabase& db, const QString& path)
{
    if (!db.open(path, SqliteDatabase::ReadWrite) || !copyTo(db, copyPathOf(path), &m_error)) {
        if (m_error.isEmpty())
            m_error = db.error();
        return false;
    }
    if (!db.exec("BEGIN IMMEDIATE")) {
        m_error = db.error();
        return false;
    }
    return true;
}

bool PhoneDataEdit::finish(SqliteDatabase& db, bool ok)
{
    if (ok && db.exec("COMMIT"))
        return true;
    m_error = db.error();
    db.exec("ROLLBACK");
    return false;
}

bool PhoneDataEdit::deleteConversation(const QString& smsPath, qint64 chatId)
{
    SqliteDatabase db;
    if (!begin(db, smsPath))
        return false;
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

bool PhoneDataEdit::deleteContacts(const QString& addressBook, const QString& images, const QVector<qint64>& ids)
{
    SqliteDatabase db;
    if (!begin(db, addressBook))
        return false;
    const bool entries = db.hasTable("ABMultiValueEntry");
    const bool ownImages = db.hasTable("ABFullSizeImage");
    bool ok = true;
    for (qint64 id : ids) {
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
    if (images.isEmpty() || ownImages)
        return true;
    // The pictures live in a database of their own: a picture left behind is harmless, so the
    // contacts' deletion stands even when this one fails.
    SqliteDatabase pictures;
    if (!pictures.open(images, SqliteDatabase::ReadWrite))
        return true;
    QString ignored;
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
        ok = ok && value.bind(1, id).bind(2, text).run() && sqlite3_changes(db.handle()) == 1;
    }
    return finish(db, ok);
}
