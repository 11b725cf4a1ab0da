#include "engineops.h"

// An engine module from another version of the table, which libCodecline
// must refuse before calling into it.
const CodeclineEngineOps* harborline_codecline_engine_ops()
{
    static const CodeclineEngineOps ops = [] {
        CodeclineEngineOps stale {};
        stale.size = sizeof(CodeclineEngineOps);
        stale.version = kCodeclineEngineOpsVersion + 1;
        return stale;
    }();
    return &ops;
}
