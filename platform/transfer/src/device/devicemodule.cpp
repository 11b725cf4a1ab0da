/*
 * Finds the device module beside this library, loads it on first use and hands out its function
 * table after checking that both sides agree on the layout. Callers get null when any step fails.
 */
#include "devicemodule.h"

#include <QtDebug>

#include "deviceops.h"

#include <dlfcn.h>

#include <string>

namespace {

// The folder libtransfer was loaded from, with a trailing slash: the module is built and installed beside it.
std::string ownFolder()
{
    // The address of a function in this library makes dladdr name the library's own file;
    // "/opt/app/libx.so" yields "/opt/app/".
    Dl_info info {};
    if (!dladdr(reinterpret_cast<const void*>(&DeviceModule::ops), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const TransferDeviceOps* load()
{
    const std::string path = ownFolder() + TRANSFER_DEVICE_MODULE;
    // Never closed: device objects of the module may live until the process ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning("Devices cannot be opened: %s", dlerror());
        return nullptr;
    }
    const auto entry =
        reinterpret_cast<decltype(&harborline_transfer_device_ops)>(dlsym(module, "harborline_transfer_device_ops"));
    if (!entry) {
        qWarning("Devices cannot be opened: %s", dlerror());
        return nullptr;
    }
    const TransferDeviceOps* ops = entry();
    if (!ops || ops->size != sizeof(TransferDeviceOps) || ops->version != kTransferDeviceOpsVersion) {
        qWarning("Devices cannot be opened: %s was built for another version of libtransfer", path.c_str());
        return nullptr;
    }
    return ops;
}

}  // namespace

const TransferDeviceOps* DeviceModule::ops()
{
    // Initialised once, even with threads racing; a failed load is kept as null and not retried.
    static const TransferDeviceOps* const loaded = load();
    return loaded;
}

bool DeviceModule::pictureSize(const char* path, int* width, int* height)
{
    const TransferDeviceOps* table = ops();
    return table && table->pictureSize(path, width, height);
}
