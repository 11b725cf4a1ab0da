/*
 * Times a plain sequential probe of a list of files with FFmpeg's libraries. probeSeconds runs one
 * clock over the whole list and gives up at the first file that fails, so a result covers either
 * all files or none. For each file probeOne opens the container, finds the best video stream,
 * decodes until one picture comes out and scales it to BGRA in memory, then releases everything it
 * allocated.
 */
#include "libavreference.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// The first picture of the first video stream scaled into `box`; true for
// a file without pictures too.
bool probeOne(const QString& file, QSize box)
{
    AVFormatContext* format = nullptr;
    // A failed open leaves format null, so there is nothing to close on this path.
    if (avformat_open_input(&format, QFile::encodeName(file).constData(), nullptr, nullptr) < 0)
        return false;
    bool ok = avformat_find_stream_info(format, nullptr) >= 0;
    const int index = ok ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    // Two cases meet here: unreadable stream information returns false, while a readable file
    // without video, such as a tone, returns true.
    if (index < 0) {
        avformat_close_input(&format);
        return ok;
    }
    const AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    ok = decoder && avcodec_parameters_to_context(decoder, stream->codecpar) >= 0
        && avcodec_open2(decoder, codec, nullptr) >= 0;
    bool decoded = false;
    // A decoder may need several packets before it gives its first picture, so a receive that
    // yields nothing just leads to the next packet.
    while (ok && !decoded) {
        const bool more = av_read_frame(format, packet) >= 0;
        if (more && packet->stream_index != index) {
            av_packet_unref(packet);
            continue;
        }
        // At the end of the file a null packet puts the decoder into draining, which lets out a
        // picture it still held back. One receive follows, then the loop ends.
        avcodec_send_packet(decoder, more ? packet : nullptr);
        av_packet_unref(packet);
        decoded = avcodec_receive_frame(decoder, frame) >= 0;
        if (!more)
            break;
    }
    if (decoded) {
        // Fits the picture inside the box without distortion: 1920x1080 in a 160x120 box becomes
        // 160x90.
        const QSize size = QSize(frame->width, frame->height).scaled(box, Qt::KeepAspectRatio);
        SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                            size.height(), AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        std::vector<uint8_t> pixels(size_t(size.width()) * size_t(size.height()) * 4);
        uint8_t* target[4] = {pixels.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {size.width() * 4, 0, 0, 0};
        ok = scaler && sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride) > 0;
        sws_freeContext(scaler);
    }
    // Reached on failures too. These calls accept pointers that are still null.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return ok && decoded;
}

}  // namespace

namespace libavreference {

double probeSeconds(const QStringList& files, QSize box)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString& file : files)
        if (!probeOne(file, box)) {
            std::printf("libavformat could not read %s\n", qPrintable(file));
            return -1;
        }
    return double(clock.nsecsElapsed()) / 1e9;
}

}  // namespace libavreference
