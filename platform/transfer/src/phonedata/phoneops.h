#pragma once

#include <cstdint>
#include <string>

// The table between the phone-data code of libtransfer and the transferphone
// module, which holds every call into SQLite and libplist and is loaded on the
// first database opened, so that the process maps neither at start-up. Both
// sides are built from this header; a module whose table has another size or
// version was built from another one and is refused.
struct PhoneDatabase;
struct PhoneStatement;

constexpr std::uint32_t kTransferPhoneOpsVersion = 1;

enum PhoneOpenMode : int {
    PhoneOpenReadOnly = 0,
    PhoneOpenReadWrite = 1,
    PhoneOpenCreate = 2
};

enum PhoneStep : int {
    PhoneStepRow = 0,
    PhoneStepDone = 1,
    PhoneStepError = 2
};

struct TransferPhoneOps
{
    std::uint32_t size;     // sizeof(TransferPhoneOps)
    std::uint32_t version;  // kTransferPhoneOpsVersion
    // A connection of this thread's (PhoneOpenMode), waiting up to two seconds
    // for a lock; null with SQLite's reason when the file cannot be opened.
    PhoneDatabase* (*open)(const char* path, int mode, std::string* error);
    void (*close)(PhoneDatabase* db);
    // The reason of the connection's last failure.
    std::string (*errorMessage)(PhoneDatabase* db);
    // Runs SQL that takes no values; false with SQLite's reason.
    bool (*exec)(PhoneDatabase* db, const char* sql, std::string* error);
    std::int64_t (*lastInsertRowid)(PhoneDatabase* db);
    int (*changes)(PhoneDatabase* db);

    // Null when the SQL does not compile (errorMessage tells why).
    PhoneStatement* (*prepare)(PhoneDatabase* db, const char* sql);
    void (*finalize)(PhoneStatement* statement);
    // Back to before the first step, with no values bound.
    void (*reset)(PhoneStatement* statement);
    void (*bindInteger)(PhoneStatement* statement, int index, std::int64_t value);
    // Copied at once; a null text binds NULL.
    void (*bindText)(PhoneStatement* statement, int index, const char* text, int size);
    void (*bindBlob)(PhoneStatement* statement, int index, const void* bytes, int size);
    int (*step)(PhoneStatement* statement);  // PhoneStep
    bool (*isNull)(PhoneStatement* statement, int column);
    std::int64_t (*integer)(PhoneStatement* statement, int column);
    double (*real)(PhoneStatement* statement, int column);
    // The column's bytes in the row (text converted to UTF-8), valid until the
    // next step, reset or finalize; *size is their count.
    const char* (*text)(PhoneStatement* statement, int column, int* size);
    const char* (*blob)(PhoneStatement* statement, int column, int* size);

    // Whether the property list (a backup's Manifest.plist) says IsEncrypted.
    bool (*plistSaysEncrypted)(const char* bytes, std::uint32_t size);
};

// The module's only exported symbol, looked up by this name.
extern "C" __attribute__((visibility("default"))) const TransferPhoneOps* harborline_transfer_phone_ops();
