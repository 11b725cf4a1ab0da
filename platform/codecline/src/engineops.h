#pragma once

// The table between libCodecline and the engine module, which holds every
// call into FFmpeg, Qt's sound output and libcue and is loaded with the first
// use of any of them, so that a process that only starts up maps none of
// those libraries. Both sides are built from this header; a module whose
// table has another size or version was built from another one and is
// refused before anything in it is called.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>

#include "codeclinefacts.h"
#include "codeclinerecords.h"
#include "engineconverter.h"
#include "engineplayer.h"

struct EngineCueSheet;
class EngineBdReader;
class EngineDvdReader;

constexpr std::uint32_t kCodeclineEngineOpsVersion = 3;

struct CodeclineEngineOps
{
    std::uint32_t size;     // sizeof(CodeclineEngineOps)
    std::uint32_t version;  // kCodeclineEngineOpsVersion

    // Called once, before anything else: how the engine reads the memory
    // sources registered with libCodecline.
    void (*setMemoryLookup)(bool (*lookup)(quint64 handle, QByteArray* bytes));

    bool (*probe)(const QString& source, AVFileMediaInfo* info, QString* reason);
    // The probe, and for a source with video a thumbnail fitting in `box`, of
    // the picture shown at `seconds` (the first one for 0).
    bool (*probeWithThumbnail)(const QString& source, AVFileMediaInfo* info, QSize box, double seconds,
                               QImage* thumbnail);
    // Owned by the caller; the listener outlives the object.
    EnginePlayer* (*createPlayer)(EnginePlayer::Listener* listener);
    EngineConverter* (*createConverter)(EngineConverter::Listener* listener);
    void (*readCueSheet)(const QString& path, EngineCueSheet* sheet);

    bool (*cudaDevice)();
    bool (*amdDevice)();
    QList<CodeclineReadableFormat> (*readableFormats)();
    bool (*hasMuxer)(const QByteArray& name);
    bool (*hasEncoder)(const QByteArray& name);
    int (*codecIdOfName)(const QByteArray& name);
    QString (*codecLongName)(int codecId);
    bool (*readFileFacts)(const QByteArray& path, CodeclineFileFacts* facts);
    bool (*attachedPicture)(const QByteArray& path, QByteArray* bytes, QSize* size);
    QImage (*videoFrame)(const QByteArray& path, QSize box);

    // Disc readers, owned by the caller. The DVD reader gives up a call as
    // soon as it can once `canceled` turns true, and reports the menus it
    // looks at through `menuProgress(context, current, total)`.
    EngineDvdReader* (*createDvdReader)(const std::atomic<bool>* canceled,
                                        void (*menuProgress)(void* context, int current, int total), void* context);
    EngineBdReader* (*createBdReader)();
};

// The module's only exported symbol, looked up by this name.
extern "C" __attribute__((visibility("default"))) const CodeclineEngineOps* harborline_codecline_engine_ops();
