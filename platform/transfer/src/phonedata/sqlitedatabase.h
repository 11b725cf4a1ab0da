#pragma once

#include <QByteArray>
#include <QString>

struct PhoneDatabase;
struct PhoneStatement;
struct TransferPhoneOps;

class SqliteQuery;

// One SQLite connection, reached through the transferphone module: without
// the module no database opens and error() says why. Every statement binds
// its values: no outside text is ever part of the SQL.
class SqliteDatabase
{
public:
    enum Mode {
        ReadOnly,
        ReadWrite,
        Create
    };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool open(const QString& path, Mode mode);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Runs SQL of the program's own that takes no values.
    bool exec(const char* sql);
    bool hasTable(const char* name);
    // The row of the last insert and the rows the last statement changed.
    qint64 lastInsertId() const;
    int changes() const;
    // "file is not a database" and the like, with the file's name.
    QString error() const;

private:
    friend class SqliteQuery;
    void remember(const char* what);

    const TransferPhoneOps* m_ops = nullptr;
    PhoneDatabase* m_db = nullptr;
    QString m_path;
    QString m_error;
};

// A prepared statement; next() steps it. The column readers copy what they
// return: SQLite reuses a row's buffer with the next step, so nothing read from
// a row may point into it once the row is gone.
class SqliteQuery
{
public:
    SqliteQuery(SqliteDatabase& db, const char* sql);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    SqliteQuery& bind(int index, qint64 value);
    SqliteQuery& bind(int index, const QByteArray& text);
    SqliteQuery& bindBlob(int index, const QByteArray& bytes);
    // True while a row is there; false at the end or on an error (failed() tells).
    bool next();
    // Runs a statement without rows; false on an error.
    bool run();
    bool failed() const { return m_failed; }
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // A copy of the column's bytes; null for NULL.
    QByteArray text(int column) const;
    QByteArray blob(int column) const;
    // The column's bytes inside SQLite's row buffer, gone with the next step,
    // reset or the statement: only for a caller that copies them at once.
    QByteArray textView(int column) const;

private:
    QByteArray view(int column, bool text) const;

    SqliteDatabase& m_db;
    PhoneStatement* m_stmt = nullptr;
    bool m_failed = false;
};
