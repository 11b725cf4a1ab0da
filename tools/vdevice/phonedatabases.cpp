/*
 * Fills a folder with generated SQLite databases of contacts, contact photos, calls and messages,
 * and counts what it wrote for later checks. writePhoneDatabases runs three writers in turn and
 * stops at the first failure. Each file goes through a Writer, which creates the tables, holds the
 * inserts in one transaction and reports errors with the file's path. Values derive from loop
 * indexes, with no random source, so the same content gives the same rows. contactNumber and
 * contactMail tie the databases together: calls and chats refer to a contact by rebuilding its
 * number or address from its index.
 */
#include "phonedatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace vdevice {

namespace {

// Subtracting this from a Unix time counts from 1 January 2001 instead: kNewest becomes 352548000.
// Message dates use that epoch, while call dates stay in Unix seconds.
constexpr qint64 kSecondsFrom1970To2001 = 978307200;
// 4 March 2012 10:00 UTC, the time the newest generated item has.
constexpr qint64 kNewest = 1330855200;

// Both lists hold twelve UTF-8 names, and writeContacts indexes them with a literal 12, so a
// shorter list would be read past its end.
const char* const kFirstNames[] = {"Ann",   "Ben",  "Chloé", "Dmitri", "Eve",  "Farid",
                                   "Grace", "Hiro", "Inés",  "Jonas",  "Kaja", "Liam"};
const char* const kLastNames[] = {"Lee",   "Okafor", "Müller",   "Ivanova", "Santos", "Nakamura",
                                  "Smith", "Haddad", "Kowalski", "Dubois",  "Larsen", "Chen"};

// Messages reach their chat and attachments through the join tables. A handle is unique by address
// and service together, so one number can own both an iMessage row and an SMS row; the INSERT OR
// IGNORE in writeMessages relies on that constraint.
const char* const kSmsSchema = R"(
CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));
CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL, country TEXT,
    service TEXT NOT NULL, uncanonicalized_id TEXT, UNIQUE (id, service));
CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, style INTEGER,
    state INTEGER, account_id TEXT, properties BLOB, chat_identifier TEXT, service_name TEXT, room_name TEXT,
    account_login TEXT, is_archived INTEGER DEFAULT 0, last_addressed_handle TEXT, display_name TEXT,
    group_id TEXT);
CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, text TEXT,
    replace INTEGER DEFAULT 0, service_center TEXT, handle_id INTEGER DEFAULT 0, subject TEXT, country TEXT,
    attributedBody BLOB, version INTEGER DEFAULT 0, type INTEGER DEFAULT 0, service TEXT, account TEXT,
    account_guid TEXT, error INTEGER DEFAULT 0, date INTEGER, date_read INTEGER, date_delivered INTEGER,
    is_delivered INTEGER DEFAULT 0, is_finished INTEGER DEFAULT 0, is_from_me INTEGER DEFAULT 0,
    is_read INTEGER DEFAULT 0, is_sent INTEGER DEFAULT 0, cache_has_attachments INTEGER DEFAULT 0,
    item_type INTEGER DEFAULT 0, group_title TEXT);
CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL,
    created_date INTEGER DEFAULT 0, start_date INTEGER DEFAULT 0, filename TEXT, uti TEXT, mime_type TEXT,
    transfer_state INTEGER DEFAULT 0, is_outgoing INTEGER DEFAULT 0, user_info BLOB, transfer_name TEXT,
    total_bytes INTEGER DEFAULT 0);
CREATE TABLE chat_handle_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE,
    handle_id INTEGER REFERENCES handle (ROWID) ON DELETE CASCADE, UNIQUE(chat_id, handle_id));
CREATE TABLE chat_message_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE,
    message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE, PRIMARY KEY (chat_id, message_id));
CREATE TABLE message_attachment_join (message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE,
    attachment_id INTEGER REFERENCES attachment (ROWID) ON DELETE CASCADE, UNIQUE(message_id, attachment_id));
CREATE INDEX chat_message_join_idx_message_id ON chat_message_join(message_id);
CREATE INDEX message_attachment_join_idx_message_id ON message_attachment_join(message_id);
)";

// ABMultiValue holds phone numbers, mail addresses and the like, told apart by property. Its label
// is a row number in ABMultiValueLabel, and ABMultiValueEntry.key is one in ABMultiValueEntryKey.
// A value with several parts, such as a postal address, keeps them in ABMultiValueEntry under its
// UID.
const char* const kAddressSchema = R"(
CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));
CREATE TABLE ABPerson (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, First TEXT, Last TEXT, Middle TEXT,
    FirstPhonetic TEXT, MiddlePhonetic TEXT, LastPhonetic TEXT, Organization TEXT, Department TEXT, Note TEXT,
    Kind INTEGER, Birthday TEXT, JobTitle TEXT, Nickname TEXT, Prefix TEXT, Suffix TEXT, FirstSort TEXT,
    LastSort TEXT, CreationDate INTEGER, ModificationDate INTEGER, CompositeNameFallback TEXT,
    ExternalIdentifier TEXT, StoreID INTEGER, DisplayName TEXT);
CREATE TABLE ABMultiValue (UID INTEGER PRIMARY KEY, record_id INTEGER, property INTEGER, identifier INTEGER,
    label INTEGER, value TEXT);
CREATE TABLE ABMultiValueLabel (value TEXT, UNIQUE(value));
CREATE TABLE ABMultiValueEntryKey (value TEXT, UNIQUE(value));
CREATE TABLE ABMultiValueEntry (parent_id INTEGER, key INTEGER, value TEXT, UNIQUE(parent_id, key));
CREATE INDEX ABMultiValueRecordIDIndex ON ABMultiValue(record_id);
)";

// These tables live in a separate file, so record_id refers to ABPerson.ROWID in the other
// database and SQLite cannot check it. The thumbnail table stays empty.
const char* const kImagesSchema = R"(
CREATE TABLE ABFullSizeImage (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, record_id INTEGER, crop_x INTEGER,
    crop_y INTEGER, crop_width INTEGER, crop_height INTEGER, data BLOB, UNIQUE(record_id));
CREATE TABLE ABThumbnailImage (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, record_id INTEGER, format INTEGER,
    derived_from_format INTEGER, data BLOB, UNIQUE(record_id, format));
)";

// writeCalls leaves the name column NULL, so a call can be matched to a contact only through its
// address.
const char* const kCallSchema = R"(
CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));
CREATE TABLE call (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date INTEGER, duration INTEGER,
    flags INTEGER, id INTEGER, name TEXT, country_code TEXT, network_code TEXT, read INTEGER, assisted INTEGER,
    face_time_data BLOB, originalAddress TEXT);
)";

// A database being written; every value goes in through a bound statement.
class Writer
{
public:
    // Statements go first, because sqlite3_close refuses a connection that still has unfinalized
    // ones. Closing without commit() rolls the transaction back, so a writer that returns early
    // leaves tables without rows.
    ~Writer()
    {
        for (sqlite3_stmt* s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }

    // Starts from an empty file and leaves a transaction open for commit() to end. error may be
    // null; otherwise it must outlive the Writer, since fail() writes to it later.
    bool open(const QString& path, const char* schema, QString* error)
    {
        QFile::remove(path);
        m_path = path;
        m_error = error;
        if (!QDir().mkpath(QFileInfo(path).path()))
            return fail("cannot create the folder");
        // SQLite normally hands back a connection even when opening fails, so the message can be
        // read from it and the destructor closes it.
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            return fail(sqlite3_errmsg(m_db));
        // The schema runs before BEGIN and is stored at once. The rows that follow share one
        // transaction, which spares a disk sync for each insert.
        return exec(schema) && exec("BEGIN");
    }

    bool exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        // Copied before sqlite3_free releases SQLite's buffer, because fail() still has to read
        // the text.
        const QByteArray text = message ? message : "error";
        sqlite3_free(message);
        return fail(text.constData());
    }

    // The Writer keeps ownership and finalizes the statement itself. A failure yields null, which
    // run() turns into false, so callers can prepare several statements without testing each.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            fail(sqlite3_errmsg(m_db));
            return nullptr;
        }
        m_statements.push_back(statement);
        return statement;
    }

    // Binds text, integers, blobs and nulls (an invalid QVariant) in order and runs the statement.
    bool run(sqlite3_stmt* statement, std::initializer_list<QVariant> values)
    {
        if (!statement)
            return false;
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(statement);
        int index = 1;
        for (const QVariant& value : values) {
            if (!value.isValid()) {
                sqlite3_bind_null(statement, index);
            } else if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the data, since bytes is gone before
                // sqlite3_step runs.
                sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::QString) {
                const QByteArray text = value.toString().toUtf8();
                // The length counts UTF-8 bytes, not characters: "Chloé" has five characters but
                // six bytes.
                sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(statement, index, value.toLongLong());
            }
            ++index;
        }
        // An insert ends with SQLITE_DONE, also when IGNORE skips it. A SELECT that finds a row
        // returns SQLITE_ROW and would count as a failure here.
        if (sqlite3_step(statement) != SQLITE_DONE)
            return fail(sqlite3_errmsg(m_db));
        return true;
    }

    // Covers the last insert into whatever table on this connection, so it must be read before the
    // next one. A skipped INSERT OR IGNORE leaves it unchanged.
    qint64 lastId() const { return sqlite3_last_insert_rowid(m_db); }
    bool commit() { return exec("COMMIT"); }

private:
    bool fail(const char* text)
    {
        if (m_error)
            *m_error = QStringLiteral("%1: %2").arg(m_path, QString::fromUtf8(text));
        return false;
    }

    sqlite3* m_db = nullptr;
    QString m_path;
    QString* m_error = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

// Expects the twelve characters that contactNumber gives for indexes of up to seven digits, since
// it cuts at fixed positions.
QString formatted(const QString& digits)
{
    // "+15550000007" -> "+1 (555) 000-0007"
    return QStringLiteral("+1 (%1) %2-%3").arg(digits.mid(2, 3), digits.mid(5, 3), digits.mid(8, 4));
}

// Contact i gets row id i + 1, and remainders of i decide its optional fields, so readers meet
// many mixes of present and NULL values. The address book is committed before the image database
// opens and stays complete if that one fails.
bool writeContacts(const QString& root, const PhoneContent& content, PhoneFacts* facts, QString* error)
{
    Writer book;
    if (!book.open(root + QStringLiteral("/Library/AddressBook/AddressBook.sqlitedb"), kAddressSchema, error))
        return false;
    sqlite3_stmt* person = book.prepare("INSERT INTO ABPerson (ROWID, First, Last, Middle, Organization, Note, Kind, "
                                        "Birthday, JobTitle, Nickname, Prefix, Suffix) "
                                        "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)");
    sqlite3_stmt* value = book.prepare("INSERT INTO ABMultiValue (UID, record_id, property, identifier, label, value) "
                                       "VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* entry = book.prepare("INSERT INTO ABMultiValueEntry (parent_id, key, value) VALUES (?, ?, ?)");
    // The insert order matters: these rows get the numbers 1 to 5 and 1 to 7, which the code below
    // uses directly. Label 1 is mobile, 2 home, 3 work and 5 anniversary; key 1 is the street and
    // 7 the user name.
    bool ok = book.exec("INSERT INTO ABMultiValueLabel (value) VALUES ('_$!<Mobile>!$_'), ('_$!<Home>!$_'), "
                        "('_$!<Work>!$_'), ('iPhone'), ('_$!<Anniversary>!$_')")
        && book.exec("INSERT INTO ABMultiValueEntryKey (value) VALUES ('Street'), ('City'), ('State'), "
                     "('ZIP'), ('Country'), ('service'), ('username')");
    // Assigned here rather than by SQLite, so a value's UID is at hand for its entries without
    // asking lastId().
    qint64 uid = 0;
    for (int i = 0; ok && i < content.contacts; ++i) {
        const int id = i + 1;
        // The two lists give 144 pairs before a number is added. Contact 150 takes first name 150
        // % 12 = 6, last name 150 / 12 % 12 = 0 and suffix 150 / 144 = 1: "Grace Lee 1".
        const QString last =
            QString::fromUtf8(kLastNames[(i / 12) % 12]) + (i >= 144 ? QStringLiteral(" %1").arg(i / 144) : QString());
        // Birthdays in seconds since 2001, as the phone keeps them.
        const QVariant birthday =
            i % 2 == 0 ? QVariant(QString::number(-315619200 + qint64(i) * 86400 * 37)) : QVariant();
        // Values must follow the column order of the person statement. The birthday base of
        // -315619200 seconds is 3653 days before 2001, so contact 0 gets 1 January 1991 and
        // contact 2 a date 74 days later.
        ok = book.run(person,
                      {id, QString::fromUtf8(kFirstNames[i % 12]), last,
                       i % 5 == 0 ? QVariant(QStringLiteral("J.")) : QVariant(),
                       i % 4 == 0 ? QVariant(QStringLiteral("Harbour Works")) : QVariant(),
                       i % 6 == 0 ? QVariant(QStringLiteral("Met at the café")) : QVariant(), birthday,
                       i % 4 == 0 ? QVariant(QStringLiteral("Engineer")) : QVariant(),
                       i % 7 == 0 ? QVariant(QStringLiteral("Nick")) : QVariant(),
                       i % 9 == 0 ? QVariant(QStringLiteral("Dr.")) : QVariant(),
                       i % 11 == 0 ? QVariant(QStringLiteral("Jr.")) : QVariant()});
        // Property 3 stands for phone numbers, 4 for mail, 5 for postal addresses, 12 for dates
        // and 13 for messenger accounts. identifier counts from 0 within a property, so the second
        // number below has 1.
        ok = ok && book.run(value, {++uid, id, 3, 0, 1, formatted(contactNumber(i))});
        // The offset keeps second numbers apart from first ones in a book of up to 100000
        // contacts.
        if (ok && i % 3 == 0)
            ok = book.run(value, {++uid, id, 3, 1, 3, formatted(contactNumber(i + 100000))});
        // mailContact depends on this rule: it picks even contacts because those have an address.
        if (ok && i % 2 == 0)
            ok = book.run(value, {++uid, id, 4, 0, 2, contactMail(i)});
        if (ok && i % 4 == 1) {
            // The row itself holds NULL; the parts follow as entries with this UID as their
            // parent.
            ok = book.run(value, {++uid, id, 5, 0, 2, QVariant()});
            const qint64 parent = uid;
            const QString streets[] = {QStringLiteral("%1 Quay Street").arg(i + 1), QStringLiteral("Harbourtown"),
                                       QStringLiteral("CA"), QStringLiteral("9%1").arg(1000 + i),
                                       QStringLiteral("United States")};
            // k + 1 is the key's row number, so streets must keep the order of the keys inserted
            // above. Contact 1 gets "2 Quay Street" and ZIP 91001.
            for (int k = 0; ok && k < 5; ++k)
                ok = book.run(entry, {parent, k + 1, streets[k]});
        }
        if (ok && i % 5 == 2) {
            ok = book.run(value, {++uid, id, 13, 0, 3, QVariant()});
            const qint64 parent = uid;
            ok = ok && book.run(entry, {parent, 6, QStringLiteral("aim")})
                && book.run(entry, {parent, 7, QStringLiteral("harbor%1").arg(i)});
        }
        // The date is text in seconds since 2001, like a birthday: contact 3 gets 7776000, which
        // is 90 days.
        if (ok && i % 6 == 3)
            ok = book.run(value, {++uid, id, 12, 0, 5, QString::number(qint64(i) * 86400 * 30)});
    }
    if (!ok || !book.commit())
        return false;

    Writer images;
    if (!images.open(root + QStringLiteral("/Library/AddressBook/AddressBookImages.sqlitedb"), kImagesSchema, error))
        return false;
    sqlite3_stmt* full = images.prepare("INSERT INTO ABFullSizeImage (record_id, crop_x, crop_y, crop_width, "
                                        "crop_height, data) VALUES (?, 0, 0, 0, 0, ?)");
    // Every third contact makes 8 photos for 24 contacts. With an empty photo the database is
    // still created, without rows.
    for (int i = 0; ok && !content.photo.isEmpty() && i < content.contacts; i += 3) {
        ok = images.run(full, {i + 1, content.photo});
        facts->photos += ok ? 1 : 0;
    }
    return ok && images.commit();
}

// Writes the newest call first, at kNewest, and each further one 90 minutes earlier.
bool writeCalls(const QString& root, const PhoneContent& content, PhoneFacts* facts, QString* error)
{
    Writer calls;
    if (!calls.open(root + QStringLiteral("/Library/CallHistory/call_history.db"), kCallSchema, error))
        return false;
    sqlite3_stmt* call = calls.prepare("INSERT INTO call (address, date, duration, flags, id, read) "
                                       "VALUES (?, ?, ?, ?, -1, 1)");
    bool ok = true;
    for (int i = 0; ok && i < content.calls; ++i) {
        int flags = 0;
        int duration = 0;
        callShape(i, &flags, &duration);
        // Every fifth caller is in no address book.
        const bool known = content.contacts > 0 && i % 5 != 4;
        // Unknown callers are numbered from 900000, away from the contacts of an ordinary book.
        // With 24 contacts and 12 calls, calls 4 and 9 are unknown, so matchedCalls ends at 10.
        const QString number = known ? contactNumber(i % content.contacts) : contactNumber(900000 + i);
        ok = calls.run(call, {number, kNewest - qint64(i) * 5400, duration, flags});
        facts->matchedCalls += known ? 1 : 0;
        // A missed call has no duration and lacks at least one of the bits in 5: {4, 0} and {0, 0}
        // count, {5, 0} does not. Twelve calls give three, at indexes 3, 6 and 11.
        facts->missedCalls += (flags & 5) != 5 && duration == 0 ? 1 : 0;
    }
    return ok && calls.commit();
}

// Copies source below root and returns the path in the "~/" form that the filename column takes.
// index is the message's row id and picks two folder levels: 300 gives 300 % 256 = 44, hex 2c, and
// 300 % 100 = 0, so "2c/00".
bool copyAttachment(const QString& root, const QString& source, int index, QString* stored, QString* error)
{
    const QString relative = QStringLiteral("Library/SMS/Attachments/%1/%2/%3")
                                 .arg(index % 256, 2, 16, QLatin1Char('0'))
                                 .arg(index % 100, 2, 10, QLatin1Char('0'))
                                 .arg(QFileInfo(source).fileName());
    const QString target = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy refuses to replace a file, so a copy from an earlier run has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(source, target);
        return false;
    }
    *stored = QStringLiteral("~/") + relative;
    return true;
}

// Goes by the suffix alone, in any letter case; mp4 and m4v share the QuickTime type.
QString mimeOf(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (suffix == QLatin1String("mov") || suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v"))
        return QStringLiteral("video/quicktime");
    return QStringLiteral("application/octet-stream");
}

// Builds a chat in dependency order: handles, chat, members, then messages with their links and
// attachments, each step using row ids from earlier ones. A failure clears ok, which ends the
// loops. The rows are then rolled back, but attachment files already copied stay.
bool writeMessages(const QString& root, const PhoneContent& content, PhoneFacts* facts, QString* error)
{
    Writer sms;
    if (!sms.open(root + QStringLiteral("/Library/SMS/sms.db"), kSmsSchema, error))
        return false;
    sqlite3_stmt* handle = sms.prepare("INSERT OR IGNORE INTO handle (id, country, service) VALUES (?, 'us', ?)");
    // Needed because lastId() says nothing about a handle that INSERT OR IGNORE found already
    // there.
    sqlite3_stmt* handleId = sms.prepare("SELECT ROWID FROM handle WHERE id = ? AND service = ?");
    sqlite3_stmt* chat = sms.prepare("INSERT INTO chat (guid, style, chat_identifier, service_name, display_name) "
                                     "VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* member = sms.prepare("INSERT INTO chat_handle_join (chat_id, handle_id) VALUES (?, ?)");
    sqlite3_stmt* message = sms.prepare("INSERT INTO message (guid, text, handle_id, service, error, date, "
                                        "is_from_me, is_sent, is_delivered, cache_has_attachments) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* link = sms.prepare("INSERT INTO chat_message_join (chat_id, message_id) VALUES (?, ?)");
    sqlite3_stmt* attachment = sms.prepare("INSERT INTO attachment (guid, filename, mime_type, transfer_name, "
                                           "total_bytes, is_outgoing) VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* part = sms.prepare("INSERT INTO message_attachment_join (message_id, attachment_id) VALUES (?, ?)");
    bool ok = true;
    qint64 messageNumber = 0;
    for (int c = 0; ok && c < content.conversations; ++c) {
        // Groups are conversations 3, 7, 11 and so on. These numbers are odd, so groups are SMS
        // chats, while mail chats are iMessage whatever their number.
        const bool group = c % 4 == 3;
        const bool mail = content.mailHandles && !group && content.contacts > 0;
        const QString service = c % 2 == 0 || mail ? QStringLiteral("iMessage") : QStringLiteral("SMS");
        QList<qint64> handles;
        const int people = group ? 3 : 1;
        for (int p = 0; ok && p < people; ++p) {
            // Steps of 7 spread a group over the book: with 24 contacts, conversation 3 gets
            // contacts 3, 10 and 17. chat_handle_join accepts a pair once, so the members have to
            // differ.
            QString number = contactNumber(content.contacts > 0 ? (c + p * 7) % content.contacts : 500000 + c);
            if (mail) {
                const QString address = contactMail(mailContact(c, content.contacts));
                number = c % 3 == 1 ? address.toUpper() : address;
                ++facts->mailHandles;
            }
            ok = sms.run(handle, {number, service});
            // The lookup is stepped by hand because run() rejects rows. The reset also ends the
            // previous lookup, which stopped on its row.
            sqlite3_reset(handleId);
            const QByteArray n = number.toUtf8();
            const QByteArray s = service.toUtf8();
            sqlite3_bind_text(handleId, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(handleId, 2, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(handleId) == SQLITE_ROW;
            if (ok)
                handles << sqlite3_column_int64(handleId, 0);
        }
        const QString identifier = group ? QStringLiteral("chat%1").arg(100000 + c)
            : mail                       ? contactMail(mailContact(c, content.contacts))
                                         : contactNumber(c);
        // The trailing conversation number keeps guid unique when chats share an identifier, as
        // mail chats 0 and 12 do with 24 contacts. Conversation 3 gets "SMS;+;chat100003;3".
        ok = ok
            && sms.run(chat,
                       {QStringLiteral("%1;%2;%3;%4").arg(service, group ? "+" : "-", identifier).arg(c),
                        group ? 43 : 45, identifier, service,
                        group ? QVariant(QStringLiteral("Harbour crew %1").arg(c)) : QVariant()});
        // Read before the member inserts, which move the last row id on.
        const qint64 chatId = sms.lastId();
        facts->groupChats += group ? 1 : 0;
        for (qint64 h : std::as_const(handles))
            ok = ok && sms.run(member, {chatId, h});
        // Messages are a minute apart in rising order, and each conversation lies a day before the
        // previous one. The last message of conversation 0 is a minute older than kNewest.
        for (int m = 0; ok && m < content.messagesPerConversation; ++m) {
            // Outgoing messages have odd numbers, so a failed send needs an even message count.
            // With six messages, m = 5 qualifies, and conversations 0, 3 and 6 of the default
            // eight end in one.
            const bool fromMe = m % 2 == 1;
            // The last message of every third conversation could not be sent.
            const bool failed = fromMe && c % 3 == 0 && m == content.messagesPerConversation - 1;
            // A picture needs at least two messages in the conversation and the video four. Both
            // positions are odd, so attachments are outgoing.
            const bool picture = m == 1 && c < content.pictures.size();
            const bool video = m == 3 && c == 0 && !content.video.isEmpty();
            const QVariant text =
                picture || video ? QVariant() : QVariant(QStringLiteral("Message %1 in chat %2 ✓").arg(m).arg(c));
            // Nanoseconds since 2001, as the phone has written them since iOS 11.
            const qint64 date = (kNewest - kSecondsFrom1970To2001 - qint64(c) * 86400
                                 - qint64(content.messagesPerConversation - m) * 60)
                * 1000000000LL;
            // Group members take turns: messages 0, 2 and 4 come from handles 0, 2 and 1.
            const qint64 sender = handles.isEmpty() ? 0 : handles.at(m % handles.size());
            // An outgoing message carries handle 0. A failed one gets error 4 and counts as
            // neither sent nor delivered.
            ok = sms.run(message,
                         {QStringLiteral("msg-%1").arg(++messageNumber), text, fromMe ? 0 : sender, service,
                          failed ? 4 : 0, date, fromMe ? 1 : 0, fromMe && !failed ? 1 : 0, fromMe && !failed ? 1 : 0,
                          picture || video ? 1 : 0});
            const qint64 messageId = sms.lastId();
            ok = ok && sms.run(link, {chatId, messageId});
            facts->messages += ok ? 1 : 0;
            facts->failedSends += failed ? 1 : 0;
            if (ok && (picture || video)) {
                const QString file = picture ? content.pictures.at(c) : content.video;
                QString stored;
                // The order matters: the file is in place before a row names it, and lastId() is
                // read right after the attachment insert, so it gives that row's id.
                ok = copyAttachment(root, file, int(messageId), &stored, error)
                    && sms.run(attachment,
                               {QStringLiteral("att-%1").arg(messageId), stored, mimeOf(file),
                                QFileInfo(file).fileName(), QFileInfo(file).size(), fromMe ? 1 : 0})
                    && sms.run(part, {messageId, sms.lastId()});
                facts->attachments += ok ? 1 : 0;
            }
        }
    }
    return ok && sms.commit();
}

}  // namespace

QString contactNumber(int index)
{
    return QStringLiteral("+1555%1").arg(index, 7, 10, QLatin1Char('0'));
}

QString contactMail(int index)
{
    return QStringLiteral("%1.contact@example.org").arg(index);
}

// The product is taken in 64 bits, as an int would overflow beyond about 135000 conversations.
// Conversation 1 with 25 contacts gives 15838 % 25 = 13, lowered to 12; with no contacts the
// result is 0.
int mailContact(int conversation, int contacts)
{
    // Spread over the whole book, always an even contact, which has an address.
    const int index = contacts > 0 ? int(qint64(conversation) * 15838 % contacts) : 0;
    return index - index % 2;
}

void callShape(int index, int* flags, int* duration)
{
    static const int shapes[][2] = {{5, 59}, {4, 3600}, {5, 3725}, {4, 0}, {5, 0}, {4, 42}, {0, 0}, {5, 7}};
    // The cycle restarts after eight calls, so index 11 has the shape of index 3. The index must
    // not be negative.
    const auto& shape = shapes[index % 8];
    *flags = shape[0];
    *duration = shape[1];
}

// facts may be null. Counts are reset first, so a reused struct does not add up over runs.
// Databases finished before a failure stay on disk.
bool writePhoneDatabases(const QString& root, const PhoneContent& content, PhoneFacts* facts, QString* error)
{
    PhoneFacts ignored;
    PhoneFacts* out = facts ? facts : &ignored;
    *out = PhoneFacts();
    return writeContacts(root, content, out, error) && writeCalls(root, content, out, error)
        && writeMessages(root, content, out, error);
}

}  // namespace vdevice
