#include "device/deviceops.h"

// A transferdevice module from another version of the table, which libtransfer
// must refuse before calling into it.
const TransferDeviceOps* harborline_transfer_device_ops()
{
    static const TransferDeviceOps ops = [] {
        TransferDeviceOps stale {};
        stale.size = sizeof(TransferDeviceOps);
        stale.version = kTransferDeviceOpsVersion + 1;
        return stale;
    }();
    return &ops;
}
