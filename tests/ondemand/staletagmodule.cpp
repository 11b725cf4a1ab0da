#include "pcfiles/tagops.h"

// A transfertags module from another version of the table, which libtransfer
// must refuse before calling into it.
const TransferTagOps* harborline_transfer_tag_ops()
{
    static const TransferTagOps ops = [] {
        TransferTagOps stale {};
        stale.size = sizeof(TransferTagOps);
        stale.version = kTransferTagOpsVersion + 1;
        return stale;
    }();
    return &ops;
}
