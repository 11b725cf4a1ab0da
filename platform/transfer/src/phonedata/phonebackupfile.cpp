#include "phonedata/phonebackupfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "phonedata.h"
#include "phonedata/phonedataedit.h"
#include "phonedata/sqlitedatabase.h"

namespace {

constexpr int kFormat = 1;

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

const char* const kAddressTables[] = {"ABPerson",          "ABMultiValue",         "ABMultiValueLabel",
                                      "ABMultiValueEntry", "ABMultiValueEntryKey", nullptr};
const char* const kImageTables[] = {"ABFullSizeImage", nullptr};

}  // namespace

bool PhoneBackupFile::copyTables(SqliteDatabase& db, const QString& from, const char* const* tables)
{
    SqliteQuery attach(db, "ATTACH DATABASE ?1 AS source");
    if (!attach.bind(1, QFile::encodeName(from)).run()) {
        m_error = db.error();
        return false;
    }
    bool ok = true;
    for (const char* const* table = tables; ok && *table; ++table) {
        SqliteQuery present(db, "SELECT 1 FROM source.sqlite_master WHERE type = 'table' AND name = ?1");
        if (!present.bind(1, QByteArray(*table)).next() || db.hasTable(*table))
            continue;
        // Table names are the program's own constants, never outside text.
        const QByteArray sql = QByteArray("CREATE TABLE main.") + *table + " AS SELECT * FROM source." + *table;
        ok = db.exec(sql.constData());
    }
    if (!ok)
        m_error = db.error();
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
    if (!PhoneDataEdit::copyTo(from, target, &m_error))
        return false;
    from.close();

    SqliteDatabase db;
    if (!db.open(target, SqliteDatabase::ReadWrite)) {
        m_error = db.error();
        return false;
    }
    bool ok = db.exec("BEGIN");
    if (ok && kind == PhoneDataSms) {
        SqliteQuery rename(db, "UPDATE attachment SET filename = ?1 WHERE ROWID = ?2");
        for (auto it = attachmentNames.cbegin(); ok && it != attachmentNames.cend(); ++it) {
            rename.reset();
            ok = rename.bind(1, it.value().toUtf8()).bind(2, it.key()).run();
        }
    }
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
    if (!ok) {
        m_error = db.error();
        db.close();
        QFile::remove(target);
    }
    return ok;
}

bool PhoneBackupFile::check(const QString& folder, int kind, QString* reason)
{
    const QString file = QDir(folder).filePath(PhoneDataNames::backupFileName(kind));
    SqliteDatabase db;
    if (!db.open(file, SqliteDatabase::ReadOnly)) {
        *reason = db.error();
        return false;
    }
    SqliteQuery mark(db, "SELECT kind, format FROM harborline_backup LIMIT 1");
    if (!mark.isValid() || !mark.next()) {
        *reason = QStringLiteral("%1 is no backup of this program").arg(PhoneDataNames::backupFileName(kind));
        return false;
    }
    if (mark.text(0) != kindName(kind) || mark.integer(1) > kFormat) {
        *reason = QStringLiteral("%1 holds a backup of another kind or a newer format")
                      .arg(PhoneDataNames::backupFileName(kind));
        return false;
    }
    SqliteQuery sound(db, "PRAGMA quick_check(1)");
    if (!sound.next() || sound.text(0) != "ok") {
        *reason =
            sound.failed() ? db.error() : QStringLiteral("%1 is damaged").arg(PhoneDataNames::backupFileName(kind));
        return false;
    }
    return true;
}
