/*
 * Answers separate questions through FFmpeg: what a media source holds, which hardware devices
 * open, which formats and encoders the library offers, and which picture stands for a file. The
 * two probe functions work through MediaSource and MediaProbe, while readFileFacts(),
 * attachedPicture() and videoFrame() open the path with libavformat themselves. No function needs
 * another to be called first, and the FFmpeg objects opened here are released before the function
 * returns. Failure shows as false, a null image, an empty string or AV_CODEC_ID_NONE.
 */
#include "enginefacts.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/dict.h>
#include <libavutil/hwcontext.h>
#include <libswscale/swscale.h>
}

#include "codeclinerecords.h"
#include "ffmpeglogcapture.h"
#include "mediaprobe.h"
#include "mediasource.h"

namespace {

// A frame grab looks at most this far into a video.
constexpr int64_t kLatestGrabUs = 10 * int64_t(AV_TIME_BASE);

// Creating the device context is the whole test; the context is dropped at once. A null device
// lets FFmpeg choose the default one.
bool opens(AVHWDeviceType type, const char* device)
{
    FfmpegLogCapture::install();
    AVBufferRef* context = nullptr;
    if (av_hwdevice_ctx_create(&context, type, device, nullptr, 0) < 0)
        return false;
    av_buffer_unref(&context);
    return true;
}

// 0 stands for unknown, and rates below 1000 bits per second also end as 0. Larger values are cut
// to whole thousands, 128500 to 128, and capped to fit an int.
int kbps(int64_t bitsPerSecond)
{
    return bitsPerSecond > 0 ? int(std::min<int64_t>(bitsPerSecond / 1000, INT32_MAX)) : 0;
}

// A stream is usable when libavformat could tell what it is; random bytes that a
// demuxer accepted by suffix give codec "none" or zero parameters.
bool usableAudio(const AVCodecParameters* p)
{
    return p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_NONE && p->sample_rate > 0
        && p->ch_layout.nb_channels > 0;
}

bool usableVideo(const AVStream* s)
{
    const AVCodecParameters* p = s->codecpar;
    return p->codec_type == AVMEDIA_TYPE_VIDEO && p->codec_id != AV_CODEC_ID_NONE && p->width > 0 && p->height > 0;
}

// A lone stream of PCM samples whose header told rate, channels, bit rate and length: everything is known
// after the header, and reading the stream info would only scan the samples for other formats.
bool knownFromHeader(const AVFormatContext* format)
{
    if (format->nb_streams != 1)
        return false;
    const AVStream* s = format->streams[0];
    const AVCodecParameters* p = s->codecpar;
    // In FFmpeg's codec numbering the PCM formats fill the range from the first audio id up to the
    // first ADPCM id.
    const bool pcm = p->codec_id >= AV_CODEC_ID_FIRST_AUDIO && p->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
    return pcm && usableAudio(p) && p->bit_rate > 0 && s->duration > 0 && s->duration != AV_NOPTS_VALUE
        && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// A file opened with its stream info read, and what decoding a frame of it takes.
struct Input
{
    // Owned here and released by the destructor, so a caller may return at any step. The free
    // functions accept the null pointers of steps not reached.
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
    bool open(const QByteArray& path)
    {
        // A failed open leaves the format null. When reading the stream info fails, the format
        // stays set and the destructor closes it.
        if (path.isEmpty() || avformat_open_input(&format, path.constData(), nullptr, nullptr) < 0)
            return false;
        return avformat_find_stream_info(format, nullptr) >= 0;
    }
};

// The first decoded frame at or after the seek point.
bool grabFrame(Input* in, int streamIndex)
{
    // Needs an opened decoder and an allocated frame and packet; reading goes on from the file's
    // current position. The limit of 2000 counts packets of other streams too, which bounds the
    // work on a file whose video never decodes.
    AVStream* stream = in->format->streams[streamIndex];
    for (int packets = 0; packets < 2000; ++packets) {
        const int rc = av_read_frame(in->format, in->packet);
        if (rc < 0) {
            // A null packet tells the decoder that the input has ended, so it hands out frames it
            // was holding back for reordering. Without it a very short video could give no
            // picture.
            avcodec_send_packet(in->codec, nullptr);
            return avcodec_receive_frame(in->codec, in->frame) >= 0;
        }
        if (in->packet->stream_index != stream->index) {
            av_packet_unref(in->packet);
            continue;
        }
        const int sent = avcodec_send_packet(in->codec, in->packet);
        av_packet_unref(in->packet);
        // A rejected packet is skipped, so one damaged packet does not end the search. EAGAIN is
        // no rejection: the decoder has a frame waiting, which the next call takes.
        if (sent < 0 && sent != AVERROR(EAGAIN))
            continue;
        if (avcodec_receive_frame(in->codec, in->frame) >= 0)
            return true;
    }
    return false;
}

}  // namespace

namespace enginefacts {

bool probe(const QString& source, AVFileMediaInfo* info, QString* reason)
{
    *info = AVFileMediaInfo();
    MediaSource media;
    QString why;
    // fill() runs only on a source that opened. If it fails with no text in `why`, the general
    // reason below is used.
    const bool ok = media.open(source, &why) && MediaProbe::fill(media, info);
    if (reason)
        *reason = ok ? QString() : why.isEmpty() ? QStringLiteral("no audio or video stream") : why;
    return ok;
}

bool probeWithThumbnail(const QString& source, AVFileMediaInfo* info, QSize box, double seconds, QImage* thumbnail)
{
    *info = AVFileMediaInfo();
    *thumbnail = QImage();
    MediaSource media;
    QString why;
    if (!media.open(source, &why) || !MediaProbe::fill(media, info))
        return false;
    // A source without video still succeeds, so true does not promise a thumbnail.
    if (info->videoCount > 0)
        *thumbnail = MediaProbe::thumbnail(media, box, seconds);
    return true;
}

bool cudaDevice()
{
    return opens(AV_HWDEVICE_TYPE_CUDA, nullptr);
}

// VA-API opens on any vendor's card; only AMD's render nodes count.
bool amdDevice()
{
    const QDir nodes(QStringLiteral("/sys/class/drm"));
    for (const QString& node : nodes.entryList({QStringLiteral("renderD*")}, QDir::Dirs | QDir::System)) {
        QFile vendor(nodes.filePath(node + QStringLiteral("/device/vendor")));
        // The kernel ends the vendor id with a newline, which would spoil the comparison if it
        // were not trimmed.
        if (!vendor.open(QIODevice::ReadOnly) || vendor.readAll().trimmed() != "0x1002")
            continue;
        // The sysfs entry and the device node share their name, so renderD128 is opened as
        // /dev/dri/renderD128. If it does not open, the next card gets its turn.
        if (opens(AV_HWDEVICE_TYPE_VAAPI, QFile::encodeName(QStringLiteral("/dev/dri/") + node).constData()))
            return true;
    }
    return false;
}

QList<CodeclineReadableFormat> readableFormats()
{
    QList<CodeclineReadableFormat> formats;
    void* state = nullptr;
    // FFmpeg keeps its place in `state`, which must start as null. A demuxer without a list of
    // extensions gives an empty string.
    while (const AVInputFormat* demuxer = av_demuxer_iterate(&state))
        formats.append({QString::fromLatin1(demuxer->name), QString::fromLatin1(demuxer->extensions)});
    return formats;
}

bool hasMuxer(const QByteArray& name)
{
    // Only the short name is passed, so a file name or MIME type plays no part in the match.
    return !name.isEmpty() && av_guess_format(name.constData(), nullptr, nullptr) != nullptr;
}

bool hasEncoder(const QByteArray& name)
{
    return !name.isEmpty() && avcodec_find_encoder_by_name(name.constData()) != nullptr;
}

int codecIdOfName(const QByteArray& name)
{
    if (name.isEmpty())
        return AV_CODEC_ID_NONE;
    // Encoder names go first, then codec names: "libx264" is found here when that encoder is built
    // in, while "h264" can be found through its descriptor even without an encoder.
    if (const AVCodec* codec = avcodec_find_encoder_by_name(name.constData()))
        return codec->id;
    if (const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(name.constData()))
        return d->id;
    return AV_CODEC_ID_NONE;
}

QString codecLongName(int codecId)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(AVCodecID(codecId));
    return d && d->long_name ? QString::fromUtf8(d->long_name) : QString();
}

bool readFileFacts(const QByteArray& path, CodeclineFileFacts* facts)
{
    *facts = CodeclineFileFacts();
    AVFormatContext* format = nullptr;
    if (path.isEmpty() || avformat_open_input(&format, path.constData(), nullptr, nullptr) < 0)
        return false;
    // Must be decided before the stream info is read, since avoiding that scan is its purpose.
    // True also means that the one stream passes usableAudio() and is no cover, so `audio` is set
    // by the loop below and its bit rate can be used.
    const bool headerOnly = knownFromHeader(format);
    if (!headerOnly && avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return false;
    }

    const AVStream* audio = nullptr;
    const AVStream* video = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* s = format->streams[i];
        // Covers are stored as video streams; without this an audio file with artwork would count
        // as a video.
        if (s->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            facts->hasCoverPicture = true;
            continue;
        }
        // The first usable stream of each kind is described; further ones are passed over.
        if (!audio && usableAudio(s->codecpar))
            audio = s;
        else if (!video && usableVideo(s))
            video = s;
    }
    // A still picture read by one of the image demuxers is not media.
    const char* demuxer = format->iformat ? format->iformat->name : "";
    // The names meant are those such as "image2" and "png_pipe".
    if (std::strstr(demuxer, "image2") || std::strstr(demuxer, "_pipe"))
        video = nullptr;
    if (!audio && !video) {
        // The facts are cleared again because hasCoverPicture may already be set.
        avformat_close_input(&format);
        *facts = CodeclineFileFacts();
        return false;
    }

    // The container's duration is in microseconds: 90500000 becomes 90500 ms.
    if (format->duration > 0 && format->duration != AV_NOPTS_VALUE)
        facts->durationMs = format->duration / (AV_TIME_BASE / 1000);
    // Without the stream info the container has no bit rate of its own: the samples' is the file's.
    facts->totalBitRate = kbps(headerOnly ? audio->codecpar->bit_rate : format->bit_rate);
    facts->container = demuxer;
    if (const AVDictionaryEntry* e = av_dict_get(format->metadata, "encoder", nullptr, 0))
        facts->encoder = e->value;

    if (audio) {
        const AVCodecParameters* p = audio->codecpar;
        facts->hasAudio = true;
        facts->audioCodec = p->codec_id;
        facts->audioProfile = p->profile;
        facts->audioCodecName = avcodec_get_name(p->codec_id);
        facts->audioBitRate = kbps(p->bit_rate);
        // With no video the container's rate is close to the audio's own. With video it would
        // include the picture data, so the rate then stays 0.
        if (facts->audioBitRate == 0 && !video)
            facts->audioBitRate = facts->totalBitRate;
        facts->sampleRate = p->sample_rate;
        facts->channels = p->ch_layout.nb_channels;
        // The stream's duration counts in its own time base: 441000 ticks of 1/44100 second are
        // 10000 ms.
        if (facts->durationMs == 0 && audio->duration > 0 && audio->duration != AV_NOPTS_VALUE)
            facts->durationMs = av_rescale_q(audio->duration, audio->time_base, AVRational {1, 1000});
    }
    if (video) {
        const AVCodecParameters* p = video->codecpar;
        facts->hasVideo = true;
        facts->videoCodec = p->codec_id;
        facts->videoProfile = p->profile;
        facts->videoLevel = p->level;
        facts->videoCodecName = avcodec_get_name(p->codec_id);
        facts->videoBitRate = kbps(p->bit_rate);
        facts->width = p->width;
        facts->height = p->height;
        // The average rate is preferred; r_frame_rate steps in when the average is unknown. The
        // result is in thousandths, so 30000/1001 becomes 29970.
        const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            facts->frameRateMilli = int(av_rescale(rate.num, 1000, rate.den));
    }
    // This frees the streams that `audio` and `video` point to, so it has to follow their last
    // use.
    avformat_close_input(&format);
    return true;
}

bool attachedPicture(const QByteArray& path, QByteArray* bytes, QSize* size)
{
    *bytes = QByteArray();
    *size = QSize();
    Input in;
    if (!in.open(path))
        return false;
    // The first cover with data wins. Its bytes are copied still encoded, because the packet is
    // freed with `in`; the size comes from the stream's parameters and nothing is decoded.
    for (unsigned i = 0; i < in.format->nb_streams; ++i) {
        const AVStream* s = in.format->streams[i];
        if (!(s->disposition & AV_DISPOSITION_ATTACHED_PIC) || s->attached_pic.size <= 0)
            continue;
        *bytes = QByteArray(reinterpret_cast<const char*>(s->attached_pic.data), s->attached_pic.size);
        *size = QSize(s->codecpar->width, s->codecpar->height);
        return true;
    }
    return false;
}

QImage videoFrame(const QByteArray& path, QSize box)
{
    if (box.isEmpty())
        return QImage();
    Input in;
    if (!in.open(path))
        return QImage();
    int index = -1;
    for (unsigned i = 0; i < in.format->nb_streams; ++i) {
        const AVStream* s = in.format->streams[i];
        // Covers are left out here; attachedPicture() serves those.
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)
            && s->codecpar->width > 0 && s->codecpar->height > 0) {
            index = int(i);
            break;
        }
    }
    if (index < 0)
        return QImage();
    AVStream* stream = in.format->streams[index];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return QImage();
    in.codec = avcodec_alloc_context3(decoder);
    in.frame = av_frame_alloc();
    in.packet = av_packet_alloc();
    if (!in.codec || !in.frame || !in.packet || avcodec_parameters_to_context(in.codec, stream->codecpar) < 0
        || avcodec_open2(in.codec, decoder, nullptr) < 0)
        return QImage();

    // A tenth into the video shows more than its (often black) first frame.
    if (in.format->duration > 0) {
        // A video of 60 seconds is sought to 6 seconds, one of 5 minutes to 10. Seeking backward
        // lands on a key frame at or before that time, where decoding can begin.
        const int64_t at = std::min(in.format->duration / 10, kLatestGrabUs);
        if (at > 0 && av_seek_frame(in.format, -1, at, AVSEEK_FLAG_BACKWARD) >= 0)
            avcodec_flush_buffers(in.codec);
    }
    if (!grabFrame(&in, index)) {
        // Seeking can land badly in short or damaged files; the start still has a picture.
        if (av_seek_frame(in.format, index, 0, AVSEEK_FLAG_BACKWARD) < 0)
            return QImage();
        // The first attempt may have put the decoder into its end-of-input state, in which it
        // takes no more packets until it is flushed.
        avcodec_flush_buffers(in.codec);
        if (!grabFrame(&in, index))
            return QImage();
    }
    // Taken from the decoded frame, which is what the scaler reads, not from the stream's
    // parameters.
    const int srcW = in.frame->width;
    const int srcH = in.frame->height;
    if (srcW <= 0 || srcH <= 0)
        return QImage();
    // The factor 1.0 keeps small pictures from being enlarged. In a 320x320 box, 1280x720 is
    // scaled by 0.25 to 320x180, while 160x120 stays as it is.
    const double scale = std::min({1.0, double(box.width()) / srcW, double(box.height()) / srcH});
    const int outW = std::max(1, int(srcW * scale));
    // A very flat picture could round down to 0 rows: 4000x2 in a 100x100 box gives 0.05, which is
    // raised to 1.
    const int outH = std::max(1, int(srcH * scale));
    in.scaler = sws_getContext(srcW, srcH, AVPixelFormat(in.frame->format), outW, outH, AV_PIX_FMT_RGB24, SWS_BILINEAR,
                               nullptr, nullptr, nullptr);
    if (!in.scaler)
        return QImage();
    QImage picture(outW, outH, QImage::Format_RGB888);
    if (picture.isNull())
        return QImage();
    // RGB24 is packed into one plane, so the other entries stay empty. The stride must be
    // bytesPerLine(), as QImage pads its rows to 4 bytes.
    uint8_t* dst[4] = {picture.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    // sws_scale returns the number of rows written; anything but the full height would leave part
    // of the image unset.
    if (sws_scale(in.scaler, in.frame->data, in.frame->linesize, 0, srcH, dst, dstStride) != outH)
        return QImage();
    return picture;
}

}  // namespace enginefacts
