#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "restoreitem.h"

class LayerDevice;

// The table between libtransfer and the transferdevice module, which holds
// all code that calls libgpod, GLib's object and picture libraries and
// libplist, and is loaded with the first device so that start-up maps none
// of them. Both sides are built from this header; a module whose table has
// another size or version was built from another one and is refused. The
// module takes libtransfer's own helpers from the process that loaded it.
constexpr std::uint32_t kTransferDeviceOpsVersion = 2;

struct TransferDeviceOps
{
    std::uint32_t size;     // sizeof(TransferDeviceOps)
    std::uint32_t version;  // kTransferDeviceOpsVersion
    // A device on the folder, its facts read; the caller deletes it.
    LayerDevice* (*openDevice)(const QString& root);
    // The repair scan of the folder: a new list (null when nothing was found); *stopped tells a stop apart.
    RestoreItemList* (*scanDevice)(const QString& root, RestoreProgressCallback callback, void* user, const int* stop,
                                   bool* stopped);
    // The repair's new database from the scan's records; *lost receives what it could not take over.
    bool (*rebuildDatabase)(const QString& root, const RestoreItemList* list, RestoreProgressCallback callback,
                            void* user, const int* stop, QStringList* lost);
    // evaluateSupportList, on libplist.
    bool (*evaluateSupportList)(const char* data, int length, const char* generation, const char* osVersion,
                                int permissions[2]);
    // A picture's size as the device side reads pictures (gdk-pixbuf); false when it cannot read it.
    bool (*pictureSize)(const char* path, int* width, int* height);
};

// The module's only exported symbol, looked up by this name.
extern "C" __attribute__((visibility("default"))) const TransferDeviceOps* harborline_transfer_device_ops();
