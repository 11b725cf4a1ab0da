#include "phonedata/sqlitedatabase.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString& path, Mode mode)
{
    close();
    m_path = path;
    m_error.clear();
    if (mode != Create && !QFileInfo(path).isFile()) {
        m_error = QStringLiteral("%1: no such database").arg(QFileInfo(path).fileName());
        return false;
    }
    const int flags =
        mode == ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | (mode == Create ? SQLITE_OPEN_CREATE : 0));
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        remember("open");
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    // SQLite opens lazily: reading the schema now tells a foreign or damaged file at once.
    if (!exec("SELECT count(*) FROM sqlite_master")) {
        close();
        return false;
    }
    return true;
}

void SqliteDatabase::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqliteDatabase::exec(const char* sql)
{
    if (!m_db)
        return false;
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        m_error =
            QStringLiteral("%1: %2").arg(QFileInfo(m_path).fileName(), QString::fromUtf8(message ? message : "error"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqliteDatabase::hasTable(const char* name)
{
    SqliteQuery query(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    return query.bind(1, QByteArray(name)).next();
}

QString SqliteDatabase::error() const
{
    return m_error;
}

void SqliteDatabase::remember(const char* what)
{
    const char* text = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    m_error = QStringLiteral("%1: %2 (%3)")
                  .arg(QFileInfo(m_path).fileName(), QString::fromUtf8(text), QString::fromLatin1(what));
}

SqliteQuery::SqliteQuery(SqliteDatabase& db, const char* sql)
    : m_db(db)
{
    if (!db.m_db || sqlite3_prepare_v2(db.m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        if (db.m_db)
            db.remember("prepare");
        m_stmt = nullptr;
        m_failed = true;
    }
}

SqliteQuery::~SqliteQuery()
{
    sqlite3_finalize(m_stmt);
}

SqliteQuery& SqliteQuery::bind(int index, qint64 value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

SqliteQuery& SqliteQuery::bind(int index, const QByteArray& text)
{
    if (m_stmt) {
        if (text.isNull())
            sqlite3_bind_null(m_stmt, index);
        else
            sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

SqliteQuery& SqliteQuery::bindBlob(int index, const QByteArray& bytes)
{
    if (m_stmt)
        sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

bool SqliteQuery::next()
{
    if (!m_stmt || m_failed)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_db.remember("step");
        m_failed = true;
    }
    return false;
}

bool SqliteQuery::run()
{
    next();
    return !m_failed;
}

void SqliteQuery::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

bool SqliteQuery::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteQuery::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteQuery::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArray SqliteQuery::view(int column, bool text) const
{
    if (isNull(column))
        return QByteArray();
    // Asking for the pointer first makes SQLite convert the value; the size is then the converted one.
    const auto* data = text ? reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column))
                            : static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    // The length SQLite reports is what the row holds; nothing past it is read.
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? QByteArray::fromRawData(data, size) : QByteArray("");
}

QByteArray SqliteQuery::text(int column) const
{
    const QByteArray bytes = view(column, true);
    return bytes.isNull() ? QByteArray() : QByteArray(bytes.constData(), bytes.size());
}

QByteArray SqliteQuery::blob(int column) const
{
    const QByteArray bytes = view(column, false);
    return bytes.isNull() ? QByteArray() : QByteArray(bytes.constData(), bytes.size());
}

QByteArray SqliteQuery::textView(int column) const
{
    return view(column, true);
}
