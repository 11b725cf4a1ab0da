#pragma once

#include <QString>

struct TransferPhoneOps;

// Loads the transferphone module, which holds every call into SQLite and
// libplist, from the folder of libtransfer itself the first time a phone
// database is opened: the process then maps neither library at start-up.
class PhoneModule
{
public:
    // The module's table; null when it could not be loaded or was refused,
    // which is reported once. Safe to call from any thread.
    static const TransferPhoneOps* ops();
    // Why phone data cannot be read without the module; empty while it is there.
    static QString unavailableReason();
};
