#pragma once

struct TransferTagOps;

// Loads the transfertags module, which holds all TagLib code, from the folder
// of libtransfer itself the first time a tag is read: TagLib's C++ API needs
// its data symbols, which the on-demand stubs cannot stand for, and binding it
// at process start would cost start-up time for tags read much later.
class TagModule
{
public:
    // The module's table; null when it could not be loaded or was refused,
    // which is reported once. Safe to call from any thread.
    static const TransferTagOps* ops();
};
