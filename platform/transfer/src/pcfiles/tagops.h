#pragma once

#include "pcfiles/tagvalues.h"

#include <QByteArray>

#include <cstdint>
#include <string>

// The table between TagFile in libtransfer and the TagLib code in the
// transfertags module, which is loaded on the first tag read so that the
// process does not bind TagLib's symbols at start-up. Both sides are built
// from this header; a module whose table has another size or version was built
// from another one and is refused.
struct TransferTagFile;

constexpr std::uint32_t kTransferTagOpsVersion = 1;

struct TransferTagOps
{
    std::uint32_t size;     // sizeof(TransferTagOps)
    std::uint32_t version;  // kTransferTagOpsVersion
    // Never null; a file TagLib cannot open gives a handle that is not valid.
    TransferTagFile* (*open)(const char* path);
    void (*close)(TransferTagFile* file);
    bool (*isValid)(const TransferTagFile* file);
    void (*read)(const TransferTagFile* file, TagValues* values);
    QByteArray (*picture)(const TransferTagFile* file);
    std::string (*id3Version)(const TransferTagFile* file);
    bool (*apply)(TransferTagFile* file, const TagValues& values, const TagChanges& changes);
    bool (*save)(TransferTagFile* file);
};

// The module's only exported symbol, looked up by this name.
extern "C" __attribute__((visibility("default"))) const TransferTagOps* harborline_transfer_tag_ops();
