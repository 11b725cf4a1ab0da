/*
 * Reads the facts of an opened media source and makes a thumbnail from its video.
 * MediaProbe::fill() sorts the container's streams into the video, audio and subtitle records by
 * their codec parameters alone, without decoding. MediaProbe::thumbnail() decodes one video stream
 * up to the wanted time and hands the chosen picture to toImage() for scaling and turning. Both
 * report shapes as the viewer sees them, with pixel aspect and rotation applied. The thumbnail
 * moves the source's read position and leaves its other streams discarded.
 */
#include "mediaprobe.h"

#include <QTransform>

#include <algorithm>
#include <cstring>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "codeclinerecords.h"
#include "mediasource.h"
#include "previewfilters.h"
#include "streamdecoder.h"

namespace {

// Packets of the picture read at most for a thumbnail.
constexpr int kThumbnailPackets = 2000;

// Capacity must be at least 1. The text is cut to leave room for the final zero, so "english" in 4
// bytes becomes "eng"; a null text gives an empty one.
void copyText(char* target, size_t capacity, const char* text)
{
    std::memset(target, 0, capacity);
    if (text)
        std::memcpy(target, text, strnlen(text, capacity - 1));
}

// A rate of 3000000000 becomes 2147483647 instead of wrapping to a negative number, and negative
// rates become 0.
int32_t clampRate(int64_t bitsPerSecond)
{
    return int32_t(std::clamp<int64_t>(bitsPerSecond, 0, INT32_MAX));
}

// "und" is the code for an undetermined language and is treated like a missing tag. The returned
// text belongs to the stream's metadata, so it has to be copied before the source goes.
const char* language(const AVStream* s)
{
    const AVDictionaryEntry* e = av_dict_get(s->metadata, "language", nullptr, 0);
    return e && std::strcmp(e->value, "und") != 0 ? e->value : "";
}

// An unknown field order counts as progressive.
bool isInterlaced(const AVCodecParameters* p)
{
    return p->field_order != AV_FIELD_UNKNOWN && p->field_order != AV_FIELD_PROGRESSIVE;
}

// Cover art and zero-sized pictures are not video: a size of 0 would be divided by.
bool usableVideo(const AVStream* s)
{
    const AVCodecParameters* p = s->codecpar;
    return p->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)
        && p->codec_id != AV_CODEC_ID_NONE && p->width > 0 && p->height > 0;
}

bool usableAudio(const AVStream* s)
{
    const AVCodecParameters* p = s->codecpar;
    return p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_NONE && p->sample_rate > 0
        && p->ch_layout.nb_channels > 0;
}

// The size and aspect reported are the picture's as shown, after the turn
// its display matrix asks for.
void fillVideo(AVFormatContext* format, AVStream* s, int id, AVVideoInfo* v)
{
    const AVCodecParameters* p = s->codecpar;
    v->streamId = id;
    v->width = p->width;
    v->height = p->height;
    AVRational sar = av_guess_sample_aspect_ratio(format, s, nullptr);
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational {1, 1};
    // The products are formed in 64 bits and then reduced: 720x576 with a pixel aspect of 64:45
    // gives 46080:25920, stored as 16:9.
    av_reduce(&v->aspectNum, &v->aspectDen, int64_t(p->width) * sar.num, int64_t(p->height) * sar.den, 1 << 16);
    // An odd number of quarter turns exchanges the sides, so 1920x1080 is reported as 1080x1920
    // and 16:9 as 9:16; a half turn changes neither.
    if (MediaSource::quarterTurns(s) % 2) {
        std::swap(v->width, v->height);
        std::swap(v->aspectNum, v->aspectDen);
    }
    // The average rate is preferred, with r_frame_rate as the fallback. If neither is usable, the
    // record keeps the values it was reset to.
    const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        v->frameRateNum = rate.num;
        v->frameRateDen = rate.den;
    }
    copyText(v->codecName, sizeof v->codecName, avcodec_get_name(p->codec_id));
    v->bitRate = clampRate(p->bit_rate);
    v->interlaced = isInterlaced(p) ? 1 : 0;
}

void fillAudio(AVStream* s, int id, AVAudioInfo* a)
{
    const AVCodecParameters* p = s->codecpar;
    a->streamId = id;
    a->sampleRate = p->sample_rate;
    a->channels = p->ch_layout.nb_channels;
    // Containers such as WAV leave the order open; name the usual layout of that many channels.
    AVChannelLayout named = {};
    if (p->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&named, p->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&named, &p->ch_layout);
    char layout[64] = {};
    av_channel_layout_describe(&named, layout, sizeof layout);
    av_channel_layout_uninit(&named);
    copyText(a->channelText, sizeof a->channelText, layout);
    copyText(a->codecName, sizeof a->codecName, avcodec_get_name(p->codec_id));
    a->bitRate = clampRate(p->bit_rate);
    copyText(a->language, sizeof a->language, language(s));
}

// The container's own duration comes first, in microseconds: 90500000 is 90.5 seconds. Without it
// the longest stream counts, so 450000 ticks of 1/90000 give 5 seconds. The result is 0 when no
// duration is known.
double durationOf(AVFormatContext* format)
{
    if (format->duration > 0 && format->duration != AV_NOPTS_VALUE)
        return double(format->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* s = format->streams[i];
        if (s->duration > 0 && s->duration != AV_NOPTS_VALUE)
            longest = std::max(longest, double(s->duration) * av_q2d(s->time_base));
    }
    return longest;
}

// The frame as shown, fitted into `box` by its display aspect: scaled first, then turned, so the
// turn moves only the small picture.
QImage toImage(const AVFrame* frame, AVRational pixelAspect, int quarterTurns, QSize box)
{
    previewfilters::SourcePicture source;
    source.size = QSize(frame->width, frame->height);
    source.pixelAspectNum = pixelAspect.num;
    source.pixelAspectDen = pixelAspect.den;
    source.quarterTurns = quarterTurns;
    const QSize shown = previewfilters::fittedSize(source, box);
    // The scaler works before the turn, so its target has the sides exchanged: for a shown size of
    // 90x160 and one quarter turn it produces 160x90.
    const QSize size = quarterTurns % 2 ? shown.transposed() : shown;
    SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                        size.height(), AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler)
        return {};
    QImage image(size, QImage::Format_RGB32);
    uint8_t* target[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
    sws_freeContext(scaler);
    // Qt turns clockwise for positive angles, the display matrix the other way.
    return quarterTurns ? image.transformed(QTransform().rotate(-90.0 * quarterTurns)) : image;
}

}  // namespace

// Streams beyond kCodeclineMaxStreams of their kind are left out, which keeps the writes inside
// the record's arrays. Records follow the container's stream order.
bool MediaProbe::fill(const MediaSource& source, AVFileMediaInfo* info)
{
    *info = AVFileMediaInfo();
    AVFormatContext* format = source.format();
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* s = format->streams[i];
        const int id = source.streamId(s);
        if (usableVideo(s) && info->videoCount < kCodeclineMaxStreams)
            fillVideo(format, s, id, &info->video[info->videoCount++]);
        else if (usableAudio(s) && info->audioCount < kCodeclineMaxStreams)
            fillAudio(s, id, &info->audio[info->audioCount++]);
        else if (s->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && info->subtitleCount < kCodeclineMaxStreams) {
            AVSubtitleInfo* t = &info->subtitle[info->subtitleCount++];
            t->streamId = id;
            copyText(t->language, sizeof t->language, language(s));
        }
    }
    // Subtitles alone do not make a media file, so the record is blanked again before failing.
    if (info->videoCount == 0 && info->audioCount == 0) {
        *info = AVFileMediaInfo();
        return false;
    }
    info->duration = durationOf(format);
    return true;
}

QImage MediaProbe::thumbnail(MediaSource& source, QSize box, double seconds)
{
    if (box.width() <= 0 || box.height() <= 0)
        return {};
    AVFormatContext* format = source.format();
    AVStream* stream = source.streamById(-1, AVMEDIA_TYPE_VIDEO);
    if (!stream)
        return {};
    // Discarding the other streams lets the demuxer drop their packets instead of returning them
    // here.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i] != stream)
            format->streams[i]->discard = AVDISCARD_ALL;
    if (seconds > 0)
        source.seekBefore(seconds);
    const double start = source.startTime();
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    FramePtr frame(av_frame_alloc());
    FramePtr chosen(av_frame_alloc());
    bool found = false;
    if (decoder && packet && frame && chosen && avcodec_parameters_to_context(decoder, stream->codecpar) >= 0) {
        decoder->pkt_timebase = stream->time_base;
        // A decoder that fails to open marks the run as ended, so the loop is skipped and the
        // common cleanup below still runs.
        bool flushing = avcodec_open2(decoder, codec, nullptr) < 0;
        bool ended = flushing;
        // A bounded read: a damaged file must not keep the prober reading forever.
        for (int packets = 0; !found && !ended && packets < kThumbnailPackets;) {
            // At the end of the file a null packet drains the decoder, which may still hold back
            // pictures. The loop then makes one last pass to collect them.
            if (!flushing && !source.read(packet)) {
                flushing = true;
                avcodec_send_packet(decoder, nullptr);
            } else if (!flushing) {
                // Only packets of the chosen stream count towards the limit.
                if (packet->stream_index == stream->index) {
                    ++packets;
                    avcodec_send_packet(decoder, packet);
                }
                av_packet_unref(packet);
            }
            // The first picture from the time on; the last one where the file ends before it.
            while (!found && avcodec_receive_frame(decoder, frame.get()) >= 0) {
                if (frame->width <= 0 || frame->height <= 0) {
                    av_frame_unref(frame.get());
                    continue;
                }
                const int64_t ts = frame->best_effort_timestamp;
                // Timestamps are counted from the source's start: 135000 ticks of 1/90000 are 1.5
                // seconds, or 1.0 in a source starting at 0.5. A picture without a timestamp is
                // taken to be at the wanted time and so is accepted.
                const double t = ts == AV_NOPTS_VALUE ? seconds : double(ts) * av_q2d(stream->time_base) - start;
                // Each decoded picture replaces the one before, so the latest is at hand if the
                // file or the packet limit ends the search. The target must be released first,
                // because moving a reference overwrites it.
                av_frame_unref(chosen.get());
                av_frame_move_ref(chosen.get(), frame.get());
                // The millisecond of tolerance absorbs rounding: for 10 seconds a picture at
                // 9.9995 is accepted and one at 9.998 is passed over. A time of 0 takes the first
                // picture.
                found = seconds <= 0 || t >= seconds - 1e-3;
            }
            ended = flushing;
        }
    }
    QImage image;
    // A freshly allocated frame has a width of 0, so this also tells whether a picture was ever
    // decoded; if not, the null image is returned.
    if (chosen && chosen->width > 0)
        image = toImage(chosen.get(), source.pixelAspect(stream, chosen.get()), MediaSource::quarterTurns(stream), box);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return image;
}
