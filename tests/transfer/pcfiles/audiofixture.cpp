/*
 * Encodes a 440 Hz sine tone at 44100 Hz into a file, with the encoder and muxer the caller names.
 * writeCodecTone opens the encoder, copies its parameters to the stream, opens the file and writes
 * the header. It then fills frames through putSample, sends them and lets drain move finished
 * packets to the muxer. Once the contexts are allocated, steps are chained on one ok flag, so a
 * failure skips the rest and still reaches the shared cleanup.
 */
#include "audiofixture.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

// Returns false so that a caller can report and leave in one statement. A null error pointer is
// allowed.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The codec's own list decides the order: its first format that is also in wanted wins. A format
// added to wanted needs a case in putSample too, or its samples would never be written.
AVSampleFormat pickFormat(const AVCodec* codec)
{
    const AVSampleFormat wanted[] = {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_FLTP,
                                     AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S32,  AV_SAMPLE_FMT_S32P};
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        for (AVSampleFormat w : wanted)
            if (*f == w)
                return w;
    return AV_SAMPLE_FMT_NONE;
}

// Expects a value from -1 to 1; the factors 30000 and 2e9 keep the result inside 16 and 32 bits.
// Interleaved formats share one plane, so in stereo channel 1 of sample 3 is element 7; planar
// ones have a plane per channel.
void putSample(AVFrame* frame, AVSampleFormat fmt, int channel, int index, double value)
{
    const int channels = frame->ch_layout.nb_channels;
    switch (fmt) {
    case AV_SAMPLE_FMT_S16:
        reinterpret_cast<int16_t*>(frame->data[0])[index * channels + channel] = int16_t(value * 30000);
        break;
    case AV_SAMPLE_FMT_S16P:
        reinterpret_cast<int16_t*>(frame->data[channel])[index] = int16_t(value * 30000);
        break;
    case AV_SAMPLE_FMT_FLT:
        reinterpret_cast<float*>(frame->data[0])[index * channels + channel] = float(value * 0.9);
        break;
    case AV_SAMPLE_FMT_FLTP:
        reinterpret_cast<float*>(frame->data[channel])[index] = float(value * 0.9);
        break;
    case AV_SAMPLE_FMT_S32:
        reinterpret_cast<int32_t*>(frame->data[0])[index * channels + channel] = int32_t(value * 2e9);
        break;
    case AV_SAMPLE_FMT_S32P:
        reinterpret_cast<int32_t*>(frame->data[channel])[index] = int32_t(value * 2e9);
        break;
    default:
        break;
    }
}

bool drain(AVFormatContext* fmt, AVCodecContext* codec, AVStream* stream, AVPacket* packet)
{
    for (;;) {
        const int rc = avcodec_receive_packet(codec, packet);
        // Both codes are normal ends: the encoder wants more input, or it has been flushed and is
        // empty.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return false;
        // The muxer may replace the stream's time base when the header is written. In a base of
        // 1/1000, a timestamp of 44100 samples becomes 1000.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(fmt, packet) < 0)
            return false;
    }
}

}  // namespace

bool writeCodecTone(const QString& path, const char* encoder, const char* muxer, int durationMs, int channels,
                    QString* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    if (!codec)
        return fail(error, QStringLiteral("no encoder %1").arg(QString::fromUtf8(encoder)));
    const AVSampleFormat sampleFormat = pickFormat(codec);
    if (sampleFormat == AV_SAMPLE_FMT_NONE)
        return fail(error, QStringLiteral("no usable sample format"));
    const QByteArray file = path.toUtf8();
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, muxer, file.constData()) < 0 || !fmt)
        return fail(error, QStringLiteral("no muxer %1").arg(QString::fromUtf8(muxer)));
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVStream* stream = avformat_new_stream(fmt, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // No early return from here to the cleanup, or the objects allocated above would leak.
    bool ok = ctx && stream && frame && packet;
    if (ok) {
        ctx->sample_fmt = sampleFormat;
        ctx->sample_rate = 44100;
        av_channel_layout_default(&ctx->ch_layout, channels);
        ctx->bit_rate = 128000;
        ctx->time_base = AVRational {1, 44100};
        // Such muxers store the codec headers once for the whole file, so the flag has to be set
        // before the encoder is opened.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
        stream->time_base = ctx->time_base;
    }
    ok = ok && avio_open(&fmt->pb, file.constData(), AVIO_FLAG_WRITE) >= 0;
    // Kept apart from ok, which may turn false later while the file still has to be closed.
    const bool ioOpen = ok;
    ok = ok && avformat_write_header(fmt, nullptr) >= 0;
    if (ok) {
        frame->format = sampleFormat;
        frame->sample_rate = 44100;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        // Encoders that take frames of any length, such as PCM, report a frame size of 0.
        frame->nb_samples = ctx->frame_size > 0 ? ctx->frame_size : 1024;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    // 800 ms gives 35280 samples. The product is 64-bit because an int would overflow beyond about
    // 48 seconds.
    const int64_t total = int64_t(durationMs) * 44100 / 1000;
    int64_t pts = 0;
    while (ok && pts < total) {
        // The encoder may still hold a reference to the last frame's buffer; this makes a copy
        // then instead of overwriting it.
        ok = av_frame_make_writable(frame) >= 0;
        const bool variable = codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME);
        // With 35280 samples and frames of 1024, a flexible encoder gets a last frame of 464. A
        // fixed one gets 35 full frames, so its tone runs on to 35840.
        const int n = variable ? int(std::min<int64_t>(frame->nb_samples, total - pts)) : frame->nb_samples;
        frame->nb_samples = n;
        for (int i = 0; i < n; ++i) {
            // The phase comes from the absolute position, so the wave has no jump between frames.
            const double v = std::sin(2 * M_PI * 440.0 * double(pts + i) / 44100.0);
            for (int c = 0; c < channels; ++c)
                putSample(frame, sampleFormat, c, i, v);
        }
        frame->pts = pts;
        pts += n;
        ok = ok && avcodec_send_frame(ctx, frame) >= 0 && drain(fmt, ctx, stream, packet);
    }
    // A null frame flushes the packets the encoder still holds, which must be written before the
    // trailer.
    ok = ok && avcodec_send_frame(ctx, nullptr) >= 0 && drain(fmt, ctx, stream, packet);
    ok = ok && av_write_trailer(fmt) >= 0;
    if (ioOpen)
        avio_closep(&fmt->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    avformat_free_context(fmt);
    return ok || fail(error, QStringLiteral("encoding %1 failed").arg(path));
}
