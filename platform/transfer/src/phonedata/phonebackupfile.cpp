/*
 * Writes a phone-data backup as a single SQLite file per kind and later tells whether such a file
 * is one of its own. Writing counts the source's rows, lets PhoneDataEdit::copyTo make the copy,
 * strips triggers and views, adds tables from a companion database where the kind has one, and
 * sets the mark in the same transaction. The rows are then counted again, and the target is
 * removed if anything failed or a count differs. Checking opens the file read-only, reads the mark
 * first and runs SQLite's own check last. The reason for a failed write is kept in m_error.
 */
#include "phonedata/phonebackupfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include "phonedata.h"
#include "phonedata/phonedataedit.h"
#include "phonedata/sqlitedatabase.h"

namespace {

// Written into the mark of a new backup and the highest value check() accepts: a file marked 1
// passes, one marked 2 is refused as newer.
constexpr int kFormat = 1;

// The name is stored in the mark and compared again by check(), so changing a spelling makes
// existing backups fail. Any value other than the two named kinds gives "calls".
const char* kindName(int kind)
{
    switch (kind) {
    case PhoneDataSms:
        return "sms";
    case PhoneDataContacts:
        return "contacts";
    default:
        return "calls";
    }
}

// Copied into a calls backup from the address book. The list ends with nullptr because the loops
// over it stop there and know no length.
const char* const kAddressTables[] = {"ABPerson",          "ABMultiValue",         "ABMultiValueLabel",
                                      "ABMultiValueEntry", "ABMultiValueEntryKey", nullptr};
const char* const kImageTables[] = {"ABFullSizeImage", nullptr};

// What a backup of the kind holds, counted in the source and in the backup.
const char* const kSmsTables[] = {
    "message", "chat", "handle", "attachment", "chat_message_join", "chat_handle_join", "message_attachment_join",
    nullptr};
// A table named here may be missing from the source: countRows() then leaves it out and it is not
// compared.
const char* const kContactTables[] = {"ABPerson", "ABMultiValue", "ABMultiValueEntry", nullptr};
const char* const kCallTables[] = {"call", nullptr};

// Reads up to the closing nullptr; a list without one would be read past its end.
QList<QByteArray> namesOf(const char* const* tables)
{
    QList<QByteArray> names;
    for (const char* const* table = tables; *table; ++table)
        names.append(*table);
    return names;
}

QList<QByteArray> countedTables(int kind)
{
    switch (kind) {
    case PhoneDataSms:
        return namesOf(kSmsTables);
    case PhoneDataContacts:
        return namesOf(kContactTables);
    default:
        return namesOf(kCallTables);
    }
}

// Rows of each of the tables the database has (schema is "main" or an attached one).
bool countRows(SqliteDatabase& db, const char* schema, const QList<QByteArray>& tables,
               QHash<QByteArray, qint64>* counts)
{
    for (const QByteArray& table : tables) {
        // Schema and table names are the program's own constants, never outside text.
        const QByteArray present =
            QByteArray("SELECT 1 FROM ") + schema + ".sqlite_master WHERE type = 'table' AND name = ?1";
        SqliteQuery has(db, present.constData());
        if (!has.bind(1, table).next()) {
            // next() gives false both for no row and for an error, so failed() tells them apart: a
            // missing table is skipped without an entry in counts, an error ends the count.
            if (has.failed())
                return false;
            continue;
        }
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + schema + '.' + table;
        SqliteQuery count(db, sql.constData());
        // A count yields a row even for an empty table, so no row here can only mean an error.
        if (!count.next())
            return false;
        counts->insert(table, count.integer(0));
    }
    return true;
}

// The copy keeps the device's tables, but none of its triggers may run on the
// program's own statements, and no view of the device's is read: both go
// before anything else is done to the copy.
bool dropTriggersAndViews(SqliteDatabase& db)
{
    // The names are collected first and dropped afterwards, so that the schema is not changed
    // while the query over it is still being read.
    QList<QPair<QByteArray, QByteArray>> items;
    SqliteQuery list(db, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view')");
    while (list.next())
        items.append({list.text(0), list.text(1)});
    if (list.failed())
        return false;
    for (const auto& [type, name] : std::as_const(items)) {
        // The statement is passed on as a C string, which a zero byte in the name would cut short.
        if (name.contains('\0'))
            return false;
        // The name is the database's text: it goes in only as a quoted identifier.
        QByteArray quoted = name;
        // Doubling the quotes keeps the name inside its identifier: a"b becomes "a""b" in the
        // statement.
        quoted.replace('"', "\"\"");
        const QByteArray sql =
            (type == "view" ? QByteArray("DROP VIEW \"") : QByteArray("DROP TRIGGER \"")) + quoted + '"';
        if (!db.exec(sql.constData()))
            return false;
    }
    return true;
}

// Returns an empty text when the counts agree. Only the tables counted in the source are compared,
// so tables added to the backup do not matter.
QString countMismatch(const QHash<QByteArray, qint64>& source, const QHash<QByteArray, qint64>& copy)
{
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        // The default of -1 makes a table missing from the copy differ even from an empty one: a
        // source count of 0 is compared with -1 and reported as 0 of 0 rows.
        if (copy.value(it.key(), -1) != it.value())
            return QStringLiteral("the backup holds %1 of %2 rows of %3")
                .arg(copy.value(it.key(), 0))
                .arg(it.value())
                .arg(QString::fromLatin1(it.key()));
    }
    return {};
}

}  // namespace

// Copies the listed tables from another database file into db and compares their row counts; on
// failure the reason is in m_error.
bool PhoneBackupFile::copyTables(SqliteDatabase& db, const QString& from, const char* const* tables)
{
    SqliteQuery attach(db, "ATTACH DATABASE ?1 AS source");
    if (!attach.bind(1, QFile::encodeName(from)).run()) {
        m_error = db.error();
        return false;
    }
    bool ok = true;
    QList<QByteArray> copied;
    for (const char* const* table = tables; ok && *table; ++table) {
        SqliteQuery present(db, "SELECT 1 FROM source.sqlite_master WHERE type = 'table' AND name = ?1");
        // A table the source lacks is skipped, and so is one that db already has, since CREATE
        // TABLE would fail on it. Neither enters copied, so their counts are not compared.
        if (!present.bind(1, QByteArray(*table)).next() || db.hasTable(*table))
            continue;
        // Table names are the program's own constants, never outside text.
        const QByteArray sql = QByteArray("CREATE TABLE main.") + *table + " AS SELECT * FROM source." + *table;
        // CREATE TABLE AS takes over the column names and rows, but no keys, constraints or
        // indexes.
        ok = db.exec(sql.constData());
        copied.append(*table);
    }
    if (!ok)
        m_error = db.error();
    QHash<QByteArray, qint64> source;
    QHash<QByteArray, qint64> copy;
    if (ok && (!countRows(db, "source", copied, &source) || !countRows(db, "main", copied, &copy))) {
        m_error = db.error();
        ok = false;
    }
    // The assignment is also the test: an empty text means that the counts agree and leaves
    // m_error empty.
    if (ok && !(m_error = countMismatch(source, copy)).isEmpty())
        ok = false;
    db.exec("DETACH DATABASE source");
    return ok;
}

bool PhoneBackupFile::write(int kind, const PhoneDataSources& sources, const QString& folder,
                            const QHash<qint64, QString>& attachmentNames)
{
    const QString source = kind == PhoneDataSms ? sources.sms
        : kind == PhoneDataContacts             ? sources.addressBook
                                                : sources.callHistory;
    const QString target = QDir(folder).filePath(PhoneDataNames::backupFileName(kind));
    SqliteDatabase from;
    if (!from.open(source, SqliteDatabase::ReadOnly)) {
        m_error = from.error();
        return false;
    }
    // Counted before copying, as the measure the finished backup is held against at the end.
    QHash<QByteArray, qint64> sourceCounts;
    if (!countRows(from, "main", countedTables(kind), &sourceCounts)) {
        m_error = from.error();
        return false;
    }
    if (!PhoneDataEdit::copyTo(from, target, &m_error))
        return false;
    from.close();

    SqliteDatabase db;
    if (!db.open(target, SqliteDatabase::ReadWrite)) {
        m_error = db.error();
        QFile::remove(target);
        return false;
    }
    // A source that already carries a mark would pass it on to the copy, and check() reads just
    // one row of it, so the old table goes first. BEGIN comes last, and everything from here to
    // COMMIT takes effect together or not at all.
    bool ok = dropTriggersAndViews(db) && db.exec("DROP TABLE IF EXISTS harborline_backup") && db.exec("BEGIN");
    if (ok && kind == PhoneDataSms) {
        SqliteQuery rename(db, "UPDATE attachment SET filename = ?1 WHERE ROWID = ?2");
        for (auto it = attachmentNames.cbegin(); ok && it != attachmentNames.cend(); ++it) {
            // The prepared statement is reused for every attachment and has to be reset before it
            // can take new values.
            rename.reset();
            ok = rename.bind(1, it.value().toUtf8()).bind(2, it.key()).run();
        }
    }
    // The companion database is optional: without a path or a file the backup is written without
    // its tables.
    if (ok && kind == PhoneDataContacts && !sources.addressImages.isEmpty() && QFile::exists(sources.addressImages))
        ok = copyTables(db, sources.addressImages, kImageTables);
    if (ok && kind == PhoneDataCallList && !sources.addressBook.isEmpty() && QFile::exists(sources.addressBook))
        ok = copyTables(db, sources.addressBook, kAddressTables);
    ok = ok
        && db.exec("CREATE TABLE IF NOT EXISTS harborline_backup (kind TEXT NOT NULL, format INTEGER NOT NULL, "
                   "created INTEGER NOT NULL)");
    SqliteQuery mark(db, "INSERT INTO harborline_backup (kind, format, created) VALUES (?1, ?2, ?3)");
    ok = ok
        && mark.bind(1, QByteArray(kindName(kind))).bind(2, kFormat).bind(3, QDateTime::currentSecsSinceEpoch()).run();
    ok = ok && db.exec("COMMIT");
    // copyTables() may have left a more exact reason, which is kept.
    if (!ok && m_error.isEmpty())
        m_error = db.error();
    // Only a backup that holds what the source held is one.
    QHash<QByteArray, qint64> backupCounts;
    // Runs after COMMIT, on the stored state. The address and image tables are not counted here,
    // as copyTables() has already compared them.
    if (ok && !countRows(db, "main", countedTables(kind), &backupCounts)) {
        m_error = db.error();
        ok = false;
    }
    if (ok && !(m_error = countMismatch(sourceCounts, backupCounts)).isEmpty())
        ok = false;
    if (!ok) {
        // The database is closed first, because some systems do not remove a file that is still
        // open.
        db.close();
        QFile::remove(target);
    }
    return ok;
}

// Changes nothing in the file; reason is written only when the result is false.
bool PhoneBackupFile::check(const QString& folder, int kind, QString* reason)
{
    const QString file = QDir(folder).filePath(PhoneDataNames::backupFileName(kind));
    SqliteDatabase db;
    if (!db.open(file, SqliteDatabase::ReadOnly)) {
        *reason = db.error();
        return false;
    }
    SqliteQuery mark(db, "SELECT kind, format FROM harborline_backup LIMIT 1");
    // In a foreign database the mark's table does not exist, so the query is not even valid; an
    // empty table gives no row. Both mean that this is no backup.
    if (!mark.isValid() || !mark.next()) {
        *reason = QStringLiteral("%1 is no backup of this program").arg(PhoneDataNames::backupFileName(kind));
        return false;
    }
    if (mark.text(0) != kindName(kind) || mark.integer(1) > kFormat) {
        *reason = QStringLiteral("%1 holds a backup of another kind or a newer format")
                      .arg(PhoneDataNames::backupFileName(kind));
        return false;
    }
    // Left to the end because it reads through the whole database. With a limit of 1 it stops at
    // the first problem, and it gives the single row "ok" when there is none.
    SqliteQuery sound(db, "PRAGMA quick_check(1)");
    if (!sound.next() || sound.text(0) != "ok") {
        *reason =
            sound.failed() ? db.error() : QStringLiteral("%1 is damaged").arg(PhoneDataNames::backupFileName(kind));
        return false;
    }
    return true;
}
