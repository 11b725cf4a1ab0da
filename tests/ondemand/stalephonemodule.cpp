#include "phonedata/phoneops.h"

// A transferphone module from another version of the table, which libtransfer
// must refuse before calling into it.
const TransferPhoneOps* harborline_transfer_phone_ops()
{
    static const TransferPhoneOps ops = [] {
        TransferPhoneOps stale {};
        stale.size = sizeof(TransferPhoneOps);
        stale.version = kTransferPhoneOpsVersion + 1;
        return stale;
    }();
    return &ops;
}
