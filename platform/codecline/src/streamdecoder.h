#pragma once

// One opened decoder on a stream of a MediaSource, and the frame holder both
// the player and the converter use.

#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

struct AVCodecContext;
struct AVStream;

struct FrameDeleter
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

class StreamDecoder
{
public:
    StreamDecoder() = default;
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // 0 threads: as many as FFmpeg finds fit.
    bool open(AVStream* s, int threads);

    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    bool drained = false;
};
