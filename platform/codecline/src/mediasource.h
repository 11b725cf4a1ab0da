#pragma once

// One opened source: a demuxer on a file or on registered memory. Each probe
// and each player opens its own, so threads share no FFmpeg state.

#include <QByteArray>
#include <QString>

#include <deque>
#include <memory>

extern "C" {
#include <libavutil/rational.h>
}

#include "discstream.h"

struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;

class MediaSource
{
public:
    MediaSource() = default;
    ~MediaSource();
    MediaSource(const MediaSource&) = delete;
    MediaSource& operator=(const MediaSource&) = delete;

    bool open(const QString& sourceName, QString* reason);
    AVFormatContext* format() const { return m_format; }

    // The id a stream is known by: the container's own (MPEG program and
    // transport streams, as disc readers report them), else its index.
    int streamId(const AVStream* stream) const;
    AVStream* streamById(int id, int mediaType) const;

    // Seconds of the container's first timestamp; the engine's times count from there.
    double startTime() const;

    // Starts reading at `seconds` (from startTime()) or before it. Demuxers
    // without a key-frame index (MPEG-TS, MPEG-PS) land on any packet, so the
    // first key frame of a stream read may come after the target: the seek is
    // then made again further back until every stream read (those not
    // discarded) starts at the target or before it. False when the source
    // cannot seek.
    bool seekBefore(double seconds);
    // The next packet, those read ahead by seekBefore first; false at the end
    // or on a read error.
    bool read(AVPacket* packet);

    // Quarter turns counter-clockwise (0..3) the stream's display matrix asks
    // for: a phone held upright writes its landscape pictures with one.
    static int quarterTurns(const AVStream* stream);
    // The shape of the stream's pixels (of `frame` where the stream says
    // nothing), 1:1 where unknown.
    AVRational pixelAspect(AVStream* stream, AVFrame* frame = nullptr) const;

private:
    static int readMemory(void* opaque, unsigned char* buffer, int size);
    static int64_t seekMemory(void* opaque, int64_t offset, int whence);
    static int readDisc(void* opaque, unsigned char* buffer, int size);
    static int64_t seekDisc(void* opaque, int64_t offset, int whence);
    bool openCustom(int (*read)(void*, unsigned char*, int), int64_t (*seek)(void*, int64_t, int), QString* reason);
    // The chapters and length the disc's tables give, where the demuxer knows none.
    void takeDiscFacts();

    AVFormatContext* m_format = nullptr;
    AVIOContext* m_io = nullptr;
    QByteArray m_memory;
    int64_t m_memoryPos = 0;
    std::deque<AVPacket*> m_ahead;
    std::unique_ptr<DiscStream> m_disc;

    void dropAhead();
};
