// The libgpod side of the device layer, built as the transferdevice module and
// loaded by DeviceModule with the first device: only the operations table is
// exported.
// glib declares a member named "signals"; it must be read before Qt defines that word.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "deviceops.h"

#include "gpoddevice.h"
#include "librarymessages.h"
#include "pcfiles/supportlistreader.h"
#include "repair/databaserebuild.h"
#include "repair/devicescan.h"
#include "repair/restoreprogress.h"

namespace {

LayerDevice* openDevice(const QString& root)
{
    return new GpodDevice(root);
}

RestoreItemList* scanDevice(const QString& root, RestoreProgressCallback callback, void* user, const int* stop,
                            bool* stopped)
{
    DeviceScan scan(root, RestoreProgress(callback, user), stop);
    RestoreItemList* list = scan.run();
    *stopped = scan.stopped();
    return list;
}

bool rebuildDatabase(const QString& root, const RestoreItemList* list, RestoreProgressCallback callback, void* user,
                     const int* stop, QStringList* lost)
{
    DatabaseRebuild rebuild(root, RestoreProgress(callback, user), stop);
    const bool rebuilt = rebuild.run(list);
    *lost = rebuild.lost();
    return rebuilt;
}

bool pictureSize(const char* path, int* width, int* height)
{
    return path && gdk_pixbuf_get_file_info(path, width, height) != nullptr;
}

}  // namespace

const TransferDeviceOps* harborline_transfer_device_ops()
{
    static const TransferDeviceOps ops = [] {
        // Before anything here calls libgpod: its messages go to the layer's log from the first.
        LibraryMessages::route();
        TransferDeviceOps table {};
        table.size = sizeof(TransferDeviceOps);
        table.version = kTransferDeviceOpsVersion;
        table.openDevice = &openDevice;
        table.scanDevice = &scanDevice;
        table.rebuildDatabase = &rebuildDatabase;
        table.evaluateSupportList = &SupportListReader::evaluate;
        table.pictureSize = &pictureSize;
        return table;
    }();
    return &ops;
}
