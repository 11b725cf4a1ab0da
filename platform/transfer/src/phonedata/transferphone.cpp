// The transferphone module: every call of the phone-data code into SQLite and
// libplist, behind the table of phoneops.h.

#include "phonedata/phoneops.h"

#include <plist/plist.h>
#include <sqlite3.h>

#include <memory>

namespace {

// PhoneDatabase and PhoneStatement are only names for SQLite's own objects: the pointers are cast
// back and forth and nothing is allocated for them. The types keep sqlite3.h out of the shared
// header.
sqlite3* handle(PhoneDatabase* db)
{
    return reinterpret_cast<sqlite3*>(db);
}

sqlite3_stmt* handle(PhoneStatement* statement)
{
    return reinterpret_cast<sqlite3_stmt*>(statement);
}

PhoneDatabase* open(const char* path, int mode, std::string* error)
{
    // Only PhoneOpenCreate may make a new file; a mode that is none of the three opens for reading
    // and writing.
    const int access = mode == PhoneOpenReadOnly ? SQLITE_OPEN_READONLY
        : mode == PhoneOpenCreate                ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                 : SQLITE_OPEN_READWRITE;
    sqlite3* db = nullptr;
    // A connection never leaves the thread that opened it.
    if (sqlite3_open_v2(path, &db, access | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        *error = db ? sqlite3_errmsg(db) : "out of memory";
        // SQLite usually hands back a connection even when opening fails. It carries the error
        // text and has to be closed, so the message is copied first; closing null does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // In milliseconds: a call that meets a lock retries for up to this time before it reports
    // busy.
    sqlite3_busy_timeout(db, 2000);
    return reinterpret_cast<PhoneDatabase*>(db);
}

void close(PhoneDatabase* db)
{
    // The v2 form accepts statements that are not finalized yet and frees the connection after the
    // last of them.
    sqlite3_close_v2(handle(db));
}

std::string errorMessage(PhoneDatabase* db)
{
    return db ? sqlite3_errmsg(handle(db)) : "out of memory";
}

bool exec(PhoneDatabase* db, const char* sql, std::string* error)
{
    // Stays null when SQLite has no text to give, for which the plain "error" stands in.
    char* message = nullptr;
    if (sqlite3_exec(handle(db), sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = message ? message : "error";
    // The text was allocated by SQLite and must go back to it, after the copy into error.
    sqlite3_free(message);
    return false;
}

std::int64_t lastInsertRowid(PhoneDatabase* db)
{
    // Belongs to the connection and not to a statement; 0 while nothing has been inserted through
    // it.
    return sqlite3_last_insert_rowid(handle(db));
}

int changes(PhoneDatabase* db)
{
    // Counts the rows of the last INSERT, UPDATE or DELETE; a SELECT in between leaves the number
    // as it was.
    return sqlite3_changes(handle(db));
}

PhoneStatement* prepare(PhoneDatabase* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // With -1 the SQL is read up to its NUL. Only the first statement in it is compiled, as the
    // pointer to the rest is not asked for.
    if (sqlite3_prepare_v2(handle(db), sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return reinterpret_cast<PhoneStatement*>(statement);
}

void finalize(PhoneStatement* statement)
{
    // Null is allowed and does nothing.
    sqlite3_finalize(handle(statement));
}

void reset(PhoneStatement* statement)
{
    // Both calls are needed: sqlite3_reset() alone keeps the bound values, and a parameter left
    // out in the next run would silently reuse the old one. Their results are not looked at, since
    // sqlite3_reset() only repeats the error of the last step.
    sqlite3_reset(handle(statement));
    sqlite3_clear_bindings(handle(statement));
}

void bindInteger(PhoneStatement* statement, int index, std::int64_t value)
{
    sqlite3_bind_int64(handle(statement), index, value);
}

void bindText(PhoneStatement* statement, int index, const char* text, int size)
{
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
    // at once.
    if (!text)
        sqlite3_bind_null(handle(statement), index);
    else
        sqlite3_bind_text(handle(statement), index, text, size, SQLITE_TRANSIENT);
}

void bindBlob(PhoneStatement* statement, int index, const void* bytes, int size)
{
    // Copied like a text. A null pointer binds NULL whatever the size.
    sqlite3_bind_blob(handle(statement), index, bytes, size, SQLITE_TRANSIENT);
}

int step(PhoneStatement* statement)
{
    const int rc = sqlite3_step(handle(statement));
    // Everything but a row or the end becomes PhoneStepError, a lock that outlasts the busy
    // timeout included; errorMessage() tells which it was.
    return rc == SQLITE_ROW ? PhoneStepRow : rc == SQLITE_DONE ? PhoneStepDone : PhoneStepError;
}

bool isNull(PhoneStatement* statement, int column)
{
    // SQLite leaves the type undefined once a value has been converted, so this is to be asked
    // before the column is read as another type.
    return sqlite3_column_type(handle(statement), column) == SQLITE_NULL;
}

std::int64_t integer(PhoneStatement* statement, int column)
{
    // SQLite converts what is stored: a NULL reads as 0, and a text such as "42" as 42.
    return sqlite3_column_int64(handle(statement), column);
}

double real(PhoneStatement* statement, int column)
{
    return sqlite3_column_double(handle(statement), column);
}

const char* text(PhoneStatement* statement, int column, int* size)
{
    // Asking for the pointer first makes SQLite convert the value; the size is then the converted one.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(handle(statement), column));
    *size = sqlite3_column_bytes(handle(statement), column);
    return data;
}

const char* blob(PhoneStatement* statement, int column, int* size)
{
    // Pointer before size, as in text(). A blob of no bytes gives a null pointer with size 0, so
    // null alone does not mean NULL.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(handle(statement), column));
    *size = sqlite3_column_bytes(handle(statement), column);
    return data;
}

bool plistSaysEncrypted(const char* bytes, std::uint32_t size)
{
    // Stays null when the bytes cannot be parsed as a property list, and the answer is then false.
    plist_t root = nullptr;
    plist_from_memory(bytes, size, &root);
    if (!root)
        return false;
    // The guard frees the whole tree on return. The node found below is part of that tree and must
    // not be freed by itself.
    std::unique_ptr<void, void (*)(plist_t)> guard(root, plist_free);
    // The type is checked first, because a property list may have an array or a single value at
    // its root.
    plist_t node = plist_get_node_type(root) == PLIST_DICT ? plist_dict_get_item(root, "IsEncrypted") : nullptr;
    uint8_t encrypted = 0;
    // Only a real boolean counts: a missing key, or a number or string under it, leaves the 0 set
    // above.
    if (node && plist_get_node_type(node) == PLIST_BOOLEAN)
        plist_get_bool_val(node, &encrypted);
    return encrypted != 0;
}

}  // namespace

const TransferPhoneOps* harborline_transfer_phone_ops()
{
    // The entries are matched to the fields of TransferPhoneOps by position, so a change of order
    // there must be made here too. Entries of the same signature, such as finalize and reset,
    // would be swapped without a compile error. The table is static, so the returned pointer stays
    // good while the module is loaded.
    static const TransferPhoneOps ops = {sizeof(TransferPhoneOps),
                                         kTransferPhoneOpsVersion,
                                         open,
                                         close,
                                         errorMessage,
                                         exec,
                                         lastInsertRowid,
                                         changes,
                                         prepare,
                                         finalize,
                                         reset,
                                         bindInteger,
                                         bindText,
                                         bindBlob,
                                         step,
                                         isNull,
                                         integer,
                                         real,
                                         text,
                                         blob,
                                         plistSaysEncrypted};
    return &ops;
}
