/*
 * Finds the engine module in the library's own folder, maps it and hands out its table of
 * functions. EngineModule::ops() runs load() on its first call and returns the remembered result
 * afterwards. The table is passed on only once its size and version match and it has been given
 * the memory lookup.
 */
#include "enginemodule.h"

#include <QtDebug>

#include "codeclinememorysource.h"
#include "engineops.h"

#include <dlfcn.h>

#include <string>

namespace {

// The folder libCodecline was loaded from, with a trailing slash: the module
// is built and installed beside it.
std::string ownFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<const void*>(&EngineModule::ops), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const CodeclineEngineOps* load()
{
    const std::string path = ownFolder() + CODECLINE_ENGINE_MODULE;
    // Never closed: pictures the engine made may live until the process ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning("Media features are unavailable: %s", dlerror());
        return nullptr;
    }
    const auto entry =
        reinterpret_cast<decltype(&harborline_codecline_engine_ops)>(dlsym(module, "harborline_codecline_engine_ops"));
    if (!entry) {
        qWarning("Media features are unavailable: %s", dlerror());
        return nullptr;
    }
    const CodeclineEngineOps* ops = entry();
    // Size and version are the table's first two fields, so they can be read before the rest of
    // its layout is relied on.
    if (!ops || ops->size != sizeof(CodeclineEngineOps) || ops->version != kCodeclineEngineOpsVersion) {
        qWarning("Media features are unavailable: %s was built for another version of libCodecline", path.c_str());
        return nullptr;
    }
    ops->setMemoryLookup(&CodeclineMemorySource::lookup);
    return ops;
}

}  // namespace

const CodeclineEngineOps* EngineModule::ops()
{
    // A local static is initialised once even when threads race here; a null result is kept too,
    // so a failed load is not retried.
    static const CodeclineEngineOps* const loaded = load();
    return loaded;
}

QString EngineModule::unavailable()
{
    return QStringLiteral("the media engine is not available");
}
