#pragma once

// Questions to the media engine that need no player or converter: what this
// machine can encode on, which formats and encoders FFmpeg has, and the facts
// of a media file. The engine is loaded with the first of them; without it
// every answer is the negative one.

#include "codeclineexport.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include "codeclinefacts.h"

class CODECLINE_EXPORT Codecline
{
public:
    // An NVIDIA card that FFmpeg opens as a CUDA device; asked once.
    static bool isCUDASystemSupported();
    // An AMD card that FFmpeg opens through VA-API; asked once.
    static bool isATISystemSupported();

    // Whether the engine could be loaded; when not, why was reported once.
    static bool isEngineAvailable();

    // The formats FFmpeg reads, in its own order.
    static QList<CodeclineReadableFormat> readableFormats();
    // A muxer of that short name ("mp4", "ipod").
    static bool hasMuxer(const QByteArray& name);
    // An encoder of that name ("libx264", "aac").
    static bool hasEncoder(const QByteArray& name);
    // The codec an encoder of that name makes, else the codec of that name;
    // 0 (AV_CODEC_ID_NONE) when FFmpeg knows neither.
    static int codecIdOfName(const QByteArray& name);
    // FFmpeg's long name of a codec ("H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10"); empty when unknown.
    static QString codecLongName(int codecId);

    // The facts of the file at `path` (its name as the file system has it).
    // False, with `facts` cleared, when FFmpeg cannot open it or finds no
    // audio or video stream it can describe; a still picture is no media.
    static bool readFileFacts(const QByteArray& path, CodeclineFileFacts* facts);
    // The picture a file carries as its cover, in its own encoding (JPEG,
    // PNG), with its size; false when it carries none.
    static bool attachedPicture(const QByteArray& path, QByteArray* bytes, QSize* size);
    // A frame of the file's first video stream, a tenth into it (at most ten
    // seconds) or its first when that seek fails, scaled to fit in `box` with
    // its aspect kept and never enlarged, as RGB888; null when there is none.
    static QImage videoFrame(const QByteArray& path, QSize box);
};
