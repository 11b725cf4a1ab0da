// The engine module's table, loaded by EngineModule in libCodecline: only the
// table's function is exported.
#include "engineops.h"

#include <atomic>

#include "bddiscreader.h"
#include "codeclinememorysource.h"
#include "convertqueue.h"
#include "cuesheetreader.h"
#include "dvddiscreader.h"
#include "enginefacts.h"
#include "previewcontrol.h"

namespace {

std::atomic<bool (*)(quint64, QByteArray*)> s_memoryLookup {nullptr};

void setMemoryLookup(bool (*lookup)(quint64, QByteArray*))
{
    s_memoryLookup = lookup;
}

EnginePlayer* createPlayer(EnginePlayer::Listener* listener)
{
    return new PreviewControl(listener);
}

EngineConverter* createConverter(EngineConverter::Listener* listener)
{
    return new ConvertQueue(listener);
}

EngineDvdReader* createDvdReader(const std::atomic<bool>* canceled, void (*menuProgress)(void*, int, int),
                                 void* context)
{
    return new DvdDiscReader(canceled, menuProgress, context);
}

EngineBdReader* createBdReader()
{
    return new BdDiscReader;
}

}  // namespace

// The engine's source names reach registered memory through this; the
// registry itself stays in libCodecline, which registers buffers without
// loading the engine.
bool CodeclineMemorySource::lookup(quint64 handle, QByteArray* bytes)
{
    const auto lookup = s_memoryLookup.load();
    return lookup && lookup(handle, bytes);
}

const CodeclineEngineOps* harborline_codecline_engine_ops()
{
    static const CodeclineEngineOps ops = {
        sizeof(CodeclineEngineOps),
        kCodeclineEngineOpsVersion,
        setMemoryLookup,
        enginefacts::probe,
        enginefacts::probeWithThumbnail,
        createPlayer,
        createConverter,
        CueSheetReader::read,
        enginefacts::cudaDevice,
        enginefacts::amdDevice,
        enginefacts::readableFormats,
        enginefacts::hasMuxer,
        enginefacts::hasEncoder,
        enginefacts::codecIdOfName,
        enginefacts::codecLongName,
        enginefacts::readFileFacts,
        enginefacts::attachedPicture,
        enginefacts::videoFrame,
        createDvdReader,
        createBdReader,
    };
    return &ops;
}
