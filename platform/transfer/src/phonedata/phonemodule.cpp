/*
 * Finds the module beside the library that holds this code, loads it and checks its function table
 * before handing it out. Both public methods go through loaded(), so whichever is called first
 * does the loading and the other sees the same result. A failure is kept as well: it is logged
 * once and not tried again in this process.
 */
#include "phonedata/phonemodule.h"

#include <QtDebug>

#include "phonedata/phoneops.h"

#include <dlfcn.h>

#include <string>

namespace {

struct Loaded
{
    const TransferPhoneOps* ops = nullptr;
    QString reason;
};

// The folder libtransfer was loaded from, with a trailing slash: the module is
// built and installed beside it.
std::string ownFolder()
{
    // The address of a function of our own tells dladdr which library to name. With
    // "/opt/app/libtransfer.so" the result is "/opt/app/"; a name without a slash gives an empty
    // folder.
    Dl_info info {};
    if (!dladdr(reinterpret_cast<const void*>(&PhoneModule::ops), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Loaded refuse(const QString& reason)
{
    qWarning("Phone data cannot be read: %s", qPrintable(reason));
    return {nullptr, reason};
}

Loaded load()
{
    const std::string path = ownFolder() + TRANSFER_PHONE_MODULE;
    // Never closed: statements of the module may live until the process ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes a symbol that cannot be resolved fail here, with a reason to show, and not at
    // some later call.
    if (!module)
        return refuse(QString::fromLocal8Bit(dlerror()));
    const auto entry =
        reinterpret_cast<decltype(&harborline_transfer_phone_ops)>(dlsym(module, "harborline_transfer_phone_ops"));
    if (!entry)
        return refuse(QString::fromLocal8Bit(dlerror()));
    const TransferPhoneOps* ops = entry();
    // The size is compared before the version, and both before any function pointer is used: a
    // table of another layout would send calls to the wrong entries.
    if (!ops || ops->size != sizeof(TransferPhoneOps) || ops->version != kTransferPhoneOpsVersion)
        return refuse(
            QStringLiteral("%1 was built for another version of libtransfer").arg(QString::fromStdString(path)));
    return {ops, QString()};
}

const Loaded& loaded()
{
    // A local static is initialised once even when several threads arrive together; the others
    // wait for load() to finish.
    static const Loaded once = load();
    return once;
}

}  // namespace

const TransferPhoneOps* PhoneModule::ops()
{
    return loaded().ops;
}

QString PhoneModule::unavailableReason()
{
    return loaded().reason;
}
