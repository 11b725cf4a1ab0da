/*
 * Gives the phone-data code a connection and prepared statements over the module's function table.
 * SqliteDatabase gets the table in open() and lends it to its queries, which hold a reference to
 * the database and must not outlive it. Failures are not thrown: a query notes that it failed and
 * writes the text into the database's error(), where the next failure replaces it. A query whose
 * SQL did not compile can still be used; its binds do nothing and next() returns false.
 */
#include "phonedata/sqlitedatabase.h"

#include <QFile>
#include <QFileInfo>

#include <string>

#include "phonedata/phonemodule.h"
#include "phonedata/phoneops.h"

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString& path, Mode mode)
{
    // An object can be opened again: the old connection goes first, and with it the old error.
    close();
    m_path = path;
    m_error.clear();
    if (mode != Create && !QFileInfo(path).isFile()) {
        m_error = QStringLiteral("%1: no such database").arg(QFileInfo(path).fileName());
        return false;
    }
    m_ops = PhoneModule::ops();
    if (!m_ops) {
        m_error = QStringLiteral("phone data cannot be read: %1").arg(PhoneModule::unavailableReason());
        return false;
    }
    const int access = mode == ReadOnly ? PhoneOpenReadOnly : mode == Create ? PhoneOpenCreate : PhoneOpenReadWrite;
    std::string reason;
    m_db = m_ops->open(QFile::encodeName(path).constData(), access, &reason);
    if (!m_db) {
        m_error = QStringLiteral("%1: %2 (open)").arg(QFileInfo(path).fileName(), QString::fromStdString(reason));
        return false;
    }
    // SQLite opens lazily: reading the schema now tells a foreign or damaged file at once.
    if (!exec("SELECT count(*) FROM sqlite_master")) {
        close();
        return false;
    }
    return true;
}

// m_ops is kept, since a query that is still alive needs it to finalize its statement. A second
// call does nothing.
void SqliteDatabase::close()
{
    if (m_db)
        m_ops->close(m_db);
    m_db = nullptr;
}

// On a closed database this returns false and leaves error() as it was.
bool SqliteDatabase::exec(const char* sql)
{
    if (!m_db)
        return false;
    std::string message;
    if (!m_ops->exec(m_db, sql, &message)) {
        m_error = QStringLiteral("%1: %2").arg(QFileInfo(m_path).fileName(), QString::fromStdString(message));
        return false;
    }
    return true;
}

// False also when the query itself fails; error() is then set.
bool SqliteDatabase::hasTable(const char* name)
{
    SqliteQuery query(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    return query.bind(1, QByteArray(name)).next();
}

qint64 SqliteDatabase::lastInsertId() const
{
    return m_db ? m_ops->lastInsertRowid(m_db) : 0;
}

int SqliteDatabase::changes() const
{
    return m_db ? m_ops->changes(m_db) : 0;
}

QString SqliteDatabase::error() const
{
    return m_error;
}

void SqliteDatabase::remember(const char* what)
{
    // Must run straight after the failing call, because SQLite keeps only the message of the
    // connection's latest one.
    const std::string text = m_db ? m_ops->errorMessage(m_db) : std::string("out of memory");
    m_error = QStringLiteral("%1: %2 (%3)")
                  .arg(QFileInfo(m_path).fileName(), QString::fromStdString(text), QString::fromLatin1(what));
}

SqliteQuery::SqliteQuery(SqliteDatabase& db, const char* sql)
    : m_db(db)
{
    // A closed database gives no statement; the query is marked failed but nothing is written to
    // error(), which may still tell why the open failed.
    m_stmt = db.m_db ? db.m_ops->prepare(db.m_db, sql) : nullptr;
    if (!m_stmt) {
        if (db.m_db)
            db.remember("prepare");
        m_failed = true;
    }
}

SqliteQuery::~SqliteQuery()
{
    if (m_stmt)
        m_db.m_ops->finalize(m_stmt);
}

// Indexes start at 1, as in ?1. The query is returned so that calls can be chained, as hasTable()
// does.
SqliteQuery& SqliteQuery::bind(int index, qint64 value)
{
    if (m_stmt)
        m_db.m_ops->bindInteger(m_stmt, index, value);
    return *this;
}

SqliteQuery& SqliteQuery::bind(int index, const QByteArray& text)
{
    // A null array binds NULL and an empty one an empty text, which SQL tells apart.
    if (m_stmt)
        m_db.m_ops->bindText(m_stmt, index, text.isNull() ? nullptr : text.constData(), int(text.size()));
    return *this;
}

SqliteQuery& SqliteQuery::bindBlob(int index, const QByteArray& bytes)
{
    if (m_stmt)
        m_db.m_ops->bindBlob(m_stmt, index, bytes.constData(), int(bytes.size()));
    return *this;
}

bool SqliteQuery::next()
{
    // After an error the statement is not stepped again, so failed() stays true and the caller's
    // loop ends.
    if (!m_stmt || m_failed)
        return false;
    const int result = m_db.m_ops->step(m_stmt);
    if (result == PhoneStepRow)
        return true;
    if (result != PhoneStepDone) {
        m_db.remember("step");
        m_failed = true;
    }
    return false;
}

bool SqliteQuery::run()
{
    // A row, should there be one, is not an error; the statement is stepped once only.
    next();
    return !m_failed;
}

// Clears the bound values too, so all of them must be bound again before the next run. It does not
// clear m_failed: a query that failed once stays failed.
void SqliteQuery::reset()
{
    if (m_stmt)
        m_db.m_ops->reset(m_stmt);
}

bool SqliteQuery::isNull(int column) const
{
    // Without a statement every column counts as NULL, which also keeps view() from using a null
    // statement.
    return !m_stmt || m_db.m_ops->isNull(m_stmt, column);
}

qint64 SqliteQuery::integer(int column) const
{
    return m_stmt ? m_db.m_ops->integer(m_stmt, column) : 0;
}

double SqliteQuery::real(int column) const
{
    return m_stmt ? m_db.m_ops->real(m_stmt, column) : 0.0;
}

// Keeps NULL and empty apart: NULL gives a null array, an empty value one that is not null. SQLite
// returns a null pointer for a blob of no bytes, hence the QByteArray("") at the end.
QByteArray SqliteQuery::view(int column, bool text) const
{
    if (isNull(column))
        return QByteArray();
    int size = 0;
    const char* data = text ? m_db.m_ops->text(m_stmt, column, &size) : m_db.m_ops->blob(m_stmt, column, &size);
    // The length SQLite reports is what the row holds; nothing past it is read.
    return data ? QByteArray::fromRawData(data, size) : QByteArray("");
}

QByteArray SqliteQuery::text(int column) const
{
    const QByteArray bytes = view(column, true);
    // Built from pointer and size, which makes a deep copy; returning bytes itself would share
    // SQLite's row buffer.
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
