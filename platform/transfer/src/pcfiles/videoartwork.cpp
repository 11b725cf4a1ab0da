#include "id3info.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kMaxWidth = 320;
constexpr int kMaxHeight = 240;
constexpr int64_t kLatestGrabUs = 10 * int64_t(AV_TIME_BASE);

void clearOutputs(unsigned char** data, int* size, int* width, int* height)
{
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}

struct Input
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    ~Input()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    bool open(const char* path)
    {
        if (!path || !*path || avformat_open_input(&format, path, nullptr, nullptr) < 0)
            return false;
        return avformat_find_stream_info(format, nullptr) >= 0;
    }
};

// The first decoded frame at or after the seek point.
bool grabFrame(Input* in, int streamIndex)
{
    AVStream* stream = in->format->streams[streamIndex];
    for (int packets = 0; packets < 2000; ++packets) {
        const int rc = av_read_frame(in->format, in->packet);
        if (rc < 0) {
            avcodec_send_packet(in->codec, nullptr);
            return avcodec_receive_frame(in->codec, in->frame) >= 0;
        }
        if (in->packet->stream_index != stream->index) {
            av_packet_unref(in->packet);
            continue;
        }
        const int sent = avcodec_send_packet(in->codec, in->packet);
        av_packet_unref(in->packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            continue;
        if (avcodec_receive_frame(in->codec, in->frame) >= 0)
            return true;
    }
    return false;
}

}  // namespace

int getArtworkForVideo(const char* utf8Path, unsigned char** data, int* size, int* width, int* height)
{
    clearOutputs(data, size, width, height);
    if (!data || !size)
        return 0;
    Input in;
    if (!in.open(utf8Path))
        return 0;
    for (unsigned i = 0; i < in.format->nb_streams; ++i) {
        const AVStream* s = in.format->streams[i];
        if (!(s->disposition & AV_DISPOSITION_ATTACHED_PIC) || s->attached_pic.size <= 0)
            continue;
        auto* copy = static_cast<unsigned char*>(std::malloc(size_t(s->attached_pic.size)));
        if (!copy)
            return 0;
        std::memcpy(copy, s->attached_pic.data, size_t(s->attached_pic.size));
        *data = copy;
        *size = s->attached_pic.size;
        if (width)
            *width = s->codecpar->width;
        if (height)
            *height = s->codecpar->height;
        return 1;
    }
    return 0;
}

int getartworkForVideoMeta(const char* utf8Path, unsigned char** data, int* size, int* width, int* height)
{
    clearOutputs(data, size, width, height);
    if (!data || !size)
        return 0;
    Input in;
    if (!in.open(utf8Path))
        return 0;
    int index = -1;
    for (unsigned i = 0; i < in.format->nb_streams; ++i) {
        const AVStream* s = in.format->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)
            && s->codecpar->width > 0 && s->codecpar->height > 0) {
            index = int(i);
            break;
        }
    }
    if (index < 0)
        return 0;
    AVStream* stream = in.format->streams[index];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return 0;
    in.codec = avcodec_alloc_context3(decoder);
    in.frame = av_frame_alloc();
    in.packet = av_packet_alloc();
    if (!in.codec || !in.frame || !in.packet || avcodec_parameters_to_context(in.codec, stream->codecpar) < 0
        || avcodec_open2(in.codec, decoder, nullptr) < 0)
        return 0;

    // A tenth into the video shows more than its (often black) first frame.
    if (in.format->duration > 0) {
        const int64_t at = std::min(in.format->duration / 10, kLatestGrabUs);
        if (at > 0 && av_seek_frame(in.format, -1, at, AVSEEK_FLAG_BACKWARD) >= 0)
            avcodec_flush_buffers(in.codec);
    }
    if (!grabFrame(&in, index)) {
        // Seeking can land badly in short or damaged files; the start still has a picture.
        if (av_seek_frame(in.format, index, 0, AVSEEK_FLAG_BACKWARD) < 0)
            return 0;
        avcodec_flush_buffers(in.codec);
        if (!grabFrame(&in, index))
            return 0;
    }
    const int srcW = in.frame->width;
    const int srcH = in.frame->height;
    if (srcW <= 0 || srcH <= 0)
        return 0;
    const double scale = std::min({1.0, double(kMaxWidth) / srcW, double(kMaxHeight) / srcH});
    const int outW = std::max(1, int(srcW * scale));
    const int outH = std::max(1, int(srcH * scale));
    in.scaler = sws_getContext(srcW, srcH, AVPixelFormat(in.frame->format), outW, outH, AV_PIX_FMT_RGB24, SWS_BILINEAR,
                               nullptr, nullptr, nullptr);
    if (!in.scaler)
        return 0;
    const size_t bytes = size_t(outW) * size_t(outH) * 3;
    auto* pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (!pixels)
        return 0;
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    int dstStride[4] = {outW * 3, 0, 0, 0};
    if (sws_scale(in.scaler, in.frame->data, in.frame->linesize, 0, srcH, dst, dstStride) != outH) {
        std::free(pixels);
        return 0;
    }
    *data = pixels;
    *size = int(bytes);
    if (width)
        *width = outW;
    if (height)
        *height = outH;
    return 1;
}

void freeVideoArtwork(unsigned char* data)
{
    std::free(data);
}
