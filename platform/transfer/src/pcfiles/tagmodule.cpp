#include "pcfiles/tagmodule.h"

#include <QtDebug>

#include "pcfiles/tagops.h"

#include <dlfcn.h>

#include <string>

namespace {

// The folder libtransfer was loaded from, with a trailing slash: the module is
// built and installed beside it.
std::string ownFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<const void*>(&TagModule::ops), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const TransferTagOps* load()
{
    const std::string path = ownFolder() + TRANSFER_TAGS_MODULE;
    // Never closed: handles of the module may live until the process ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning("Tags cannot be read or written: %s", dlerror());
        return nullptr;
    }
    const auto entry =
        reinterpret_cast<decltype(&harborline_transfer_tag_ops)>(dlsym(module, "harborline_transfer_tag_ops"));
    if (!entry) {
        qWarning("Tags cannot be read or written: %s", dlerror());
        return nullptr;
    }
    const TransferTagOps* ops = entry();
    if (!ops || ops->size != sizeof(TransferTagOps) || ops->version != kTransferTagOpsVersion) {
        qWarning("Tags cannot be read or written: %s was built for another version of libtransfer", path.c_str());
        return nullptr;
    }
    return ops;
}

}  // namespace

const TransferTagOps* TagModule::ops()
{
    static const TransferTagOps* const loaded = load();
    return loaded;
}
