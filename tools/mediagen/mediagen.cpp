/*
 * Makes small media files out of nothing: sine tones, clips with a moving pattern, disc-like
 * streams and plain pictures. The media writers check their arguments, pick encoders, reserve a
 * temporary file, open a muxer, add all streams, write the header, feed frames, flush the encoders
 * and finish. That order matters: streams must exist before the header, and each encoder must be
 * flushed before the trailer. Owning structs clean up on every early return, so a failed call
 * leaves no file under the temporary name. Errors come back as false with a text in an optional
 * string.
 */
#include "mediagen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace mediagen {
namespace {

// The rate asked for unless a caller names another one; an encoder that does not list it gets a
// different rate. Half of it is the upper limit for the frequency in writeTone().
constexpr int kSampleRate = 44100;

// Returns false in every case so that a caller can report and leave in one statement. The error
// pointer may be null, and then the text is dropped.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString avText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// A file is written under a temporary name in the target folder and renamed
// into place only when complete, so a failure never leaves a partial file.
struct TargetFile
{
    // Where the finished file goes; error messages name this path rather than the temporary one.
    QString finalPath;
    QString tempPath;
    bool committed = false;

    // Runs on every early return of a writer. The writers declare the target before the muxer or
    // the open file, and locals are destroyed in reverse order, so the file is closed before it is
    // removed. An empty tempPath means that reserve() made nothing to remove.
    ~TargetFile()
    {
        if (!committed && !tempPath.isEmpty())
            QFile::remove(tempPath);
    }

    // Creates an empty file that holds the name until the writer opens it again. It lies in the
    // target folder because a rename cannot cross file systems. The suffix is kept: for "a.mp3"
    // the name is ".mediagen-", six random characters and ".mp3".
    bool reserve(const QString& path, QString* error)
    {
        finalPath = path;
        const QFileInfo info(path);
        if (!info.absoluteDir().exists())
            return fail(error, QStringLiteral("folder does not exist: %1").arg(info.absolutePath()));
        QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".mediagen-XXXXXX.") + info.suffix()));
        // The QTemporaryFile goes out of scope at the end of this method; with automatic removal
        // on, it would take the reserved file with it.
        temp.setAutoRemove(false);
        if (!temp.open())
            return fail(error,
                        QStringLiteral("cannot create a file in %1: %2").arg(info.absolutePath(), temp.errorString()));
        tempPath = temp.fileName();
        return true;
    }

    // Must come after the file is closed, so that the name appears with its full content.
    bool commit(QString* error)
    {
        // rename(2) replaces an existing file atomically, which QFile::rename does not.
        if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(finalPath).constData()) != 0)
            return fail(error,
                        QStringLiteral("cannot move the finished file to %1: %2")
                            .arg(finalPath, QString::fromLocal8Bit(std::strerror(errno))));
        // Set only after the rename went well; after a failed one the destructor still removes the
        // temporary file.
        committed = true;
        // the temporary file was private to us; the finished one is an ordinary file
        QFile::setPermissions(finalPath,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                  | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return true;
    }
};

// Owns the format context, and with it every stream made in it. The output is closed separately
// because avformat_free_context() does not close pb. finishWriting() clears ioOpen after closing,
// so the destructor does not close it a second time.
struct Muxer
{
    AVFormatContext* format = nullptr;
    bool ioOpen = false;

    ~Muxer()
    {
        if (format) {
            if (ioOpen)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

// Holds what one output stream needs, for sound and picture alike. The struct frees its pointers,
// so it must not be copied; the writers with several tracks keep each one behind a unique_ptr.
struct StreamEncoder
{
    AVCodecContext* codec = nullptr;
    // Belongs to the format context and is therefore not freed by the destructor below.
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // The time stamp of the next frame in units of the encoder's time base: frames for a picture,
    // samples for sound. The loops compare it across streams to decide which one to feed.
    int64_t nextPts = 0;
    // Set once the encoder has been flushed, or up front for a file without a picture; a finished
    // stream is passed over when the next one is chosen.
    bool finished = false;
    bool shortLastFrame = false;  // the encoder takes a final frame with fewer samples

    // The free functions accept null, so an encoder that was opened halfway or not used at all is
    // released the same way.
    ~StreamEncoder()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }
};

// Lower case lets "Song.MP3" match "mp3". A name without a dot gives an empty text, which every
// writer turns down.
QString suffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

// An empty value leaves the key out of the file instead of writing an empty tag. The dictionary
// makes its own copy, so the temporary UTF-8 bytes may go away after the call.
void setTag(AVDictionary** dict, const char* key, const QString& value)
{
    if (!value.isEmpty())
        av_dict_set(dict, key, value.toUtf8().constData(), 0);
}

void setTags(AVFormatContext* format, const Tags& tags)
{
    setTag(&format->metadata, "title", tags.title);
    setTag(&format->metadata, "artist", tags.artist);
    setTag(&format->metadata, "album", tags.album);
    setTag(&format->metadata, "genre", tags.genre);
    setTag(&format->metadata, "comment", tags.comment);
    // Year and track are numbers, so 0 or less stands for "not given" here, as an empty text does
    // for the other tags.
    if (tags.year > 0)
        setTag(&format->metadata, "date", QString::number(tags.year));
    if (tags.track > 0)
        setTag(&format->metadata, "track", QString::number(tags.track));
}

bool isOgg(const QByteArray& formatName)
{
    return formatName == "ogg" || formatName == "oga" || formatName == "ogv" || formatName == "opus";
}

// An Ogg file keeps its tags in the comment header of each stream.
void setStreamTags(AVStream* stream, const Tags& tags)
{
    setTag(&stream->metadata, "title", tags.title);
    setTag(&stream->metadata, "artist", tags.artist);
    setTag(&stream->metadata, "album", tags.album);
}

// writeTone() asks this before adding a cover; for the other formats, such as wav or flac, the
// cover is left out without an error. writeVideoAs() has its own test and leaves it out for Ogg
// alone.
bool containerTakesCover(const char* formatName)
{
    const QByteArray name(formatName);
    return name == "mp3" || name == "ipod" || name == "mp4" || name == "mov";
}

// Tries JPEG first and falls back to PNG if that cannot be saved, and tells the caller which one
// it was. The conversion to RGB32 drops transparency, which JPEG cannot hold. An empty result
// means that both failed, and then codecId is unchanged.
QByteArray encodeCover(const QImage& image, AVCodecID* codecId)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90)) {
        *codecId = AV_CODEC_ID_MJPEG;
        return bytes;
    }
    // The failed attempt may have left bytes behind; without clearing and going back to the start,
    // the PNG would follow them.
    bytes.clear();
    buffer.seek(0);
    if (image.save(&buffer, "PNG")) {
        *codecId = AV_CODEC_ID_PNG;
        return bytes;
    }
    return {};
}

// Has to run before startWriting(), since the header lists the streams. The picture is already
// encoded, so there is no encoder to take the parameters from and they are filled in by hand. The
// bytes go back to the caller, who writes them with writeCoverPacket() after the header.
bool addCoverStream(AVFormatContext* format, const QImage& cover, QByteArray* bytes, AVStream** stream, QString* error)
{
    AVCodecID codecId = AV_CODEC_ID_NONE;
    *bytes = encodeCover(cover, &codecId);
    if (bytes->isEmpty())
        return fail(error, QStringLiteral("cannot encode the cover picture"));
    AVStream* st = avformat_new_stream(format, nullptr);
    if (!st)
        return fail(error, QStringLiteral("out of memory adding the cover stream"));
    // Tells the muxer that this is a still picture attached to the file and not a video track.
    st->disposition = AV_DISPOSITION_ATTACHED_PIC;
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = codecId;
    st->codecpar->width = cover.width();
    st->codecpar->height = cover.height();
    st->time_base = AVRational {1, 90000};
    // For MP3, FFmpeg takes the picture type from "comment" and the description from "title", so
    // the wording here decides that the picture counts as the front cover.
    av_dict_set(&st->metadata, "comment", "Cover (front)", 0);
    av_dict_set(&st->metadata, "title", "cover", 0);
    *stream = st;
    return true;
}

// Writes the one packet of the cover stream. The writers call it right after the header and before
// any sound or video, with time stamp 0 to match.
bool writeCoverPacket(AVFormatContext* format, AVStream* stream, const QByteArray& bytes, QString* error)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet || av_new_packet(packet, int(bytes.size())) < 0) {
        av_packet_free(&packet);
        return fail(error, QStringLiteral("out of memory for the cover picture"));
    }
    memcpy(packet->data, bytes.constData(), size_t(bytes.size()));
    packet->stream_index = stream->index;
    packet->flags |= AV_PKT_FLAG_KEY;
    packet->pts = packet->dts = 0;
    // The call takes over the packet's data even when it fails, so only the empty packet itself
    // remains to be freed, before the result is looked at.
    const int rc = av_interleaved_write_frame(format, packet);
    av_packet_free(&packet);
    if (rc < 0)
        return fail(error, QStringLiteral("cannot write the cover picture: %1").arg(avText(rc)));
    return true;
}

// Has to agree with the switch in fillToneFrame(): a format allowed here but without a case there
// would be written as float.
bool isSupportedSampleFormat(AVSampleFormat f)
{
    switch (f) {
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
        return true;
    default:
        return false;
    }
}

// Opens the encoder, describes its stream and prepares one frame that is used again for the whole
// tone. A failure may leave parts allocated; they are stored in enc or in the format context,
// whose destructors free them.
bool openAudioEncoder(AVFormatContext* format, const AVCodec* codec, StreamEncoder* enc, QString* error,
                      int channels = 2, int preferredRate = kSampleRate)
{
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    // Takes the first format in the encoder's own order that the tone generator can write. An
    // encoder that lists no formats ends up in the error below.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (isSupportedSampleFormat(*f)) {
            sampleFormat = *f;
            break;
        }
    }
    if (sampleFormat == AV_SAMPLE_FMT_NONE)
        return fail(
            error,
            QStringLiteral("encoder %1 takes no sample format this tool makes").arg(QString::fromUtf8(codec->name)));
    int sampleRate = preferredRate;
    // Uses the preferred rate if the encoder lists it and otherwise the first rate in the list,
    // which ends with 0. Asking an encoder that lists 48000 first and no 44100 for 44100 therefore
    // gives 48000. Callers must work out sample counts from codec->sample_rate and not from what
    // they asked for.
    if (codec->supported_samplerates) {
        sampleRate = codec->supported_samplerates[0];
        for (const int* r = codec->supported_samplerates; *r; ++r)
            if (*r == preferredRate)
                sampleRate = *r;
    }

    enc->codec = avcodec_alloc_context3(codec);
    enc->stream = avformat_new_stream(format, nullptr);
    enc->packet = av_packet_alloc();
    enc->frame = av_frame_alloc();
    if (!enc->codec || !enc->stream || !enc->packet || !enc->frame)
        return fail(error, QStringLiteral("out of memory for the audio encoder"));
    enc->codec->sample_fmt = sampleFormat;
    enc->codec->sample_rate = sampleRate;
    av_channel_layout_default(&enc->codec->ch_layout, channels);
    enc->codec->bit_rate = 128000;
    enc->codec->time_base = AVRational {1, sampleRate};
    // Formats such as MP4 keep the codec's setup data in the file header. The flag has to be set
    // before the encoder is opened, since that is when the data is made.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        enc->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(enc->codec, codec, nullptr);
    if (rc < 0)
        return fail(error,
                    QStringLiteral("cannot open encoder %1: %2").arg(QString::fromUtf8(codec->name), avText(rc)));
    rc = avcodec_parameters_from_context(enc->stream->codecpar, enc->codec);
    if (rc < 0)
        return fail(error, QStringLiteral("cannot set the audio stream up: %1").arg(avText(rc)));
    // This is a wish: writing the header may change the stream's time base, which is why
    // encodeAndWrite() converts every packet.
    enc->stream->time_base = enc->codec->time_base;

    enc->frame->format = sampleFormat;
    enc->frame->sample_rate = sampleRate;
    av_channel_layout_copy(&enc->frame->ch_layout, &enc->codec->ch_layout);
    // Encoders with a fixed frame size, such as MP3 or AAC, must get exactly that many samples.
    // PCM reports 0 and takes any number, so 1024 is used.
    enc->frame->nb_samples = enc->codec->frame_size > 0 ? enc->codec->frame_size : 1024;
    rc = av_frame_get_buffer(enc->frame, 0);
    if (rc < 0)
        return fail(error, QStringLiteral("out of memory for audio frames: %1").arg(avText(rc)));
    enc->shortLastFrame = codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    return true;
}

// Sends one frame (or the flush when frame is null) and writes what the encoder returns.
bool encodeAndWrite(AVFormatContext* format, StreamEncoder* enc, AVFrame* frame, QString* error)
{
    // An encoder may hold frames back and return several packets at once, so one call in can mean
    // none, one or many out. The loop collects until the encoder has nothing more to give.
    int rc = avcodec_send_frame(enc->codec, frame);
    if (rc < 0)
        return fail(error, QStringLiteral("encoding failed: %1").arg(avText(rc)));
    for (;;) {
        rc = avcodec_receive_packet(enc->codec, enc->packet);
        // Not an error: the encoder wants another frame before it can return more.
        if (rc == AVERROR(EAGAIN))
            return true;
        // Comes only after the flush, when the last packet is out; the encoder takes no further
        // frames from then on.
        if (rc == AVERROR_EOF) {
            enc->finished = true;
            return true;
        }
        if (rc < 0)
            return fail(error, QStringLiteral("encoding failed: %1").arg(avText(rc)));
        // Encoder and stream may count time differently. Frame 5 at 25 frames a second has time
        // stamp 5 in 1/25 s; in a stream that counts 1/90000 s it becomes 18000.
        av_packet_rescale_ts(enc->packet, enc->codec->time_base, enc->stream->time_base);
        enc->packet->stream_index = enc->stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one can
        // be filled again in the next round.
        rc = av_interleaved_write_frame(format, enc->packet);
        if (rc < 0)
            return fail(error, QStringLiteral("writing failed: %1").arg(avText(rc)));
    }
}

// Fills the next frame of a sine tone; returns false once the tone is complete.
bool fillToneFrame(StreamEncoder* enc, int64_t totalSamples, int frequencyHz)
{
    if (enc->nextPts >= totalSamples)
        return false;
    AVFrame* frame = enc->frame;
    // The encoder may still refer to the samples of the previous frame. In that case this gives
    // the frame a buffer of its own, so the older samples are not overwritten.
    if (av_frame_make_writable(frame) < 0)
        return false;
    // The samples of the tone that are left for this frame. A tone of 100 ms at 44100 Hz has 4410
    // samples: with frames of 1024 the fifth has 314. An encoder that takes a short last frame
    // gets just those; for others the frame stays full and the rest is silence.
    const int count = int(std::min<int64_t>(frame->nb_samples, totalSamples - enc->nextPts));
    if (count < frame->nb_samples && enc->shortLastFrame)
        frame->nb_samples = count;
    const int channels = frame->ch_layout.nb_channels;
    const auto format = AVSampleFormat(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const double rate = frame->sample_rate;
    // Fades in and out over a tenth of the tone or 20 ms, whichever is shorter, to avoid clicks:
    // 441 samples for 4410 in total, 882 for a full second at 44100 Hz. At least 1, because it is
    // a divisor.
    const int64_t fade = std::max<int64_t>(1, std::min<int64_t>(totalSamples / 10, int64_t(rate / 50)));
    for (int i = 0; i < frame->nb_samples; ++i) {
        const int64_t n = enc->nextPts + i;
        double value = 0.0;
        if (i < count) {
            // The smallest of the three wins: the rise from the start, the fall towards the end,
            // or 1 in between. The factor 0.3 below keeps the peak well inside the range, so the
            // conversions to integers cannot overflow.
            const double envelope = std::min({1.0, double(n) / fade, double(totalSamples - n) / fade});
            value = 0.3 * envelope * std::sin(2.0 * M_PI * frequencyHz * double(n) / rate);
        }
        for (int c = 0; c < channels; ++c) {
            // Planar formats have a buffer for each channel, packed ones mix the channels in the
            // first buffer. Sample 5 of the second of two channels is data[1][5] in the one and
            // data[0][11] in the other. data has room for 8 planes, which the limit of 8 channels
            // in writeMultiTrack() keeps to.
            const int index = planar ? i : i * channels + c;
            uint8_t* base = frame->data[planar ? c : 0];
            switch (format) {
            case AV_SAMPLE_FMT_S16:
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<int16_t*>(base)[index] = int16_t(value * 32767.0);
                break;
            case AV_SAMPLE_FMT_S32:
            case AV_SAMPLE_FMT_S32P:
                reinterpret_cast<int32_t*>(base)[index] = int32_t(value * 2147483647.0);
                break;
            default:
                reinterpret_cast<float*>(base)[index] = float(value);
                break;
            }
        }
    }
    frame->pts = enc->nextPts;
    enc->nextPts += frame->nb_samples;
    return true;
}

// Maps the name of a container to a sound encoder; a name without a case of its own, such as
// "ipod", "mp4" or "adts", gets AAC. Returns null with the error filled in when this build of
// FFmpeg lacks the encoder. Callers use it before reserving a file, so a missing encoder touches
// nothing on disk.
const AVCodec* audioCodecFor(const QByteArray& formatName, QString* error)
{
    if (formatName == "mp3") {
        const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
        if (!codec)
            codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
        if (!codec)
            fail(error, QStringLiteral("this FFmpeg build has no MP3 encoder"));
        return codec;
    }
    if (formatName == "flac") {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
        if (!codec)
            fail(error, QStringLiteral("this FFmpeg build has no FLAC encoder"));
        return codec;
    }
    if (formatName == "wav") {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!codec)
            fail(error, QStringLiteral("this FFmpeg build has no PCM encoder"));
        return codec;
    }
    if (formatName == "ogg" || formatName == "oga" || formatName == "ogv") {
        // FFmpeg's own Vorbis encoder is experimental; libvorbis is what such files are made with.
        const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
        if (!codec)
            fail(error, QStringLiteral("this FFmpeg build has no Vorbis encoder (libvorbis)"));
        return codec;
    }
    if (formatName == "opus") {
        const AVCodec* codec = avcodec_find_encoder_by_name("libopus");
        if (!codec)
            fail(error, QStringLiteral("this FFmpeg build has no Opus encoder (libopus)"));
        return codec;
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        fail(error, QStringLiteral("this FFmpeg build has no AAC encoder"));
    return codec;
}

bool openOutput(Muxer* mux, const char* formatName, const TargetFile& target, QString* error)
{
    const QByteArray temp = QFile::encodeName(target.tempPath);
    int rc = avformat_alloc_output_context2(&mux->format, nullptr, formatName, temp.constData());
    if (rc < 0 || !mux->format)
        return fail(error, QStringLiteral("no %1 muxer: %2").arg(QString::fromUtf8(formatName), avText(rc)));
    return true;
}

// Call this after all streams are added and set up. The header call takes the options it knows out
// of the dictionary and leaves the rest, so the caller still has to free it. The options may be
// null.
bool startWriting(Muxer* mux, const TargetFile& target, AVDictionary** options, QString* error)
{
    const QByteArray temp = QFile::encodeName(target.tempPath);
    int rc = avio_open(&mux->format->pb, temp.constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return fail(error, QStringLiteral("cannot write %1: %2").arg(target.finalPath, avText(rc)));
    // Set before the header is written, so that the muxer's destructor closes the file if the
    // header fails.
    mux->ioOpen = true;
    rc = avformat_write_header(mux->format, options);
    if (rc < 0)
        return fail(error, QStringLiteral("cannot start %1: %2").arg(target.finalPath, avText(rc)));
    return true;
}

// The last step of every muxed file, after all encoders are flushed. The trailer completes the
// file, closing brings out write errors that were still buffered, and only then does the rename
// put it in place.
bool finishWriting(Muxer* mux, TargetFile* target, QString* error)
{
    int rc = av_write_trailer(mux->format);
    if (rc < 0)
        return fail(error, QStringLiteral("cannot finish %1: %2").arg(target->finalPath, avText(rc)));
    rc = avio_closep(&mux->format->pb);
    // Cleared even when closing reported an error, because avio_closep() has released the handle
    // either way.
    mux->ioOpen = false;
    if (rc < 0)
        return fail(error, QStringLiteral("cannot close %1: %2").arg(target->finalPath, avText(rc)));
    return target->commit(error);
}

// The picture depends on nothing but size, index and rate, so the same call gives the same frame
// every time. The background hue moves 4 degrees a frame and repeats after 90 frames, a white bar
// moves sideways and a black one downwards.
QImage patternFrame(QSize size, int index, int fps)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 4) % 360, 120, 200));
    QPainter painter(&image);
    const int bar = std::max(4, size.width() / 8);
    // The bar crosses the picture in about a second: at 640 wide and 25 frames a second it moves
    // 25 pixels a frame, and frame 26 is at 650 % 640 = 10. The lower bounds of 1 keep a tiny size
    // from making the step or a divisor 0.
    const int x = (index * std::max(1, size.width() / std::max(1, fps))) % std::max(1, size.width());
    painter.fillRect(x, 0, bar, size.height(), Qt::white);
    painter.fillRect(0, (index * 3) % std::max(1, size.height()), size.width(), std::max(2, size.height() / 16),
                     Qt::black);
    return image;
}

// The context, stream, packet and frame of a video encoder writing into `format`.
bool allocateVideoEncoder(AVFormatContext* format, const AVCodec* codec, StreamEncoder* enc, QString* error)
{
    enc->codec = avcodec_alloc_context3(codec);
    enc->stream = avformat_new_stream(format, nullptr);
    enc->packet = av_packet_alloc();
    enc->frame = av_frame_alloc();
    if (!enc->codec || !enc->stream || !enc->packet || !enc->frame)
        return fail(error, QStringLiteral("out of memory for the video encoder"));
    return true;
}

// The stream takes the opened encoder's parameters and its frame rate.
bool describeVideoStream(StreamEncoder* enc, int fps, QString* error)
{
    // Call this after avcodec_open2(), because opening the encoder fills in parameters, such as
    // the setup data, that the stream needs.
    const int rc = avcodec_parameters_from_context(enc->stream->codecpar, enc->codec);
    if (rc < 0)
        return fail(error, QStringLiteral("cannot set the video stream up: %1").arg(avText(rc)));
    enc->stream->time_base = enc->codec->time_base;
    enc->stream->avg_frame_rate = AVRational {fps, 1};
    return true;
}

// Theora for Ogg, otherwise H.264 if allowed and present, otherwise MPEG-4. The fallback makes the
// codec of an MP4 depend on the FFmpeg build; hasH264Encoder() tells which it will be. The size
// must be even, since YUV 4:2:0 stores colour at half the width and height.
bool openVideoEncoder(AVFormatContext* format, QSize size, int fps, StreamEncoder* enc, QString* error,
                      bool allowH264 = true)
{
    const bool theora = QByteArray(format->oformat->name) == "ogv";
    const AVCodec* codec = theora ? avcodec_find_encoder_by_name("libtheora")
        : allowH264               ? avcodec_find_encoder_by_name("libx264")
                                  : nullptr;
    // Worked out before the fallback to MPEG-4 below, so that the x264 options are not given to
    // another encoder.
    const bool h264 = codec != nullptr && !theora;
    if (theora && !codec)
        return fail(error, QStringLiteral("this FFmpeg build has no Theora encoder (libtheora)"));
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return fail(error, QStringLiteral("this FFmpeg build has neither an H.264 nor an MPEG-4 encoder"));
    if (!allocateVideoEncoder(format, codec, enc, error))
        return false;
    enc->codec->width = size.width();
    enc->codec->height = size.height();
    enc->codec->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->codec->time_base = AVRational {1, fps};
    enc->codec->framerate = AVRational {fps, 1};
    enc->codec->gop_size = fps;
    // Without B-frames packets leave the encoder in display order. The group size above puts key
    // frames at most a second apart.
    enc->codec->max_b_frames = 0;
    enc->codec->bit_rate = 500000;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        enc->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (h264) {
        // Baseline profile is what the older video iPods play.
        av_dict_set(&options, "preset", "ultrafast", 0);
        av_dict_set(&options, "profile", "baseline", 0);
    }
    int rc = avcodec_open2(enc->codec, codec, &options);
    // Freed before the result is checked, since opening leaves unknown options in the dictionary
    // on success and on failure.
    av_dict_free(&options);
    if (rc < 0)
        return fail(error,
                    QStringLiteral("cannot open encoder %1: %2").arg(QString::fromUtf8(codec->name), avText(rc)));
    if (!describeVideoStream(enc, fps, error))
        return false;
    enc->frame->format = AV_PIX_FMT_YUV420P;
    enc->frame->width = size.width();
    enc->frame->height = size.height();
    rc = av_frame_get_buffer(enc->frame, 0);
    if (rc < 0)
        return fail(error, QStringLiteral("out of memory for video frames: %1").arg(avText(rc)));
    return true;
}

}  // namespace

// Makes the same two lookups as audioCodecFor(), so true means that the encoder writeTone() needs
// for .mp3 is there.
bool hasMp3Encoder()
{
    return avcodec_find_encoder_by_name("libmp3lame") || avcodec_find_encoder(AV_CODEC_ID_MP3);
}

// Looks for libx264 by name, as openVideoEncoder() does. With false, writeVideo() can still make
// an .mp4, with MPEG-4 video in it.
bool hasH264Encoder()
{
    return avcodec_find_encoder_by_name("libx264") != nullptr;
}

// Writes a sound file whose container and codec follow from the suffix. Arguments and encoder are
// checked before anything is created on disk.
bool writeTone(const QString& path, int durationMs, int frequencyHz, const Tags& tags, QString* error)
{
    const QString suffix = suffixOf(path);
    QByteArray formatName;
    // Several suffixes can share a container: .m4a, .m4b and .m4r are all "ipod". The Ogg suffixes
    // are muxer names themselves and are passed on as they are.
    if (suffix == QLatin1String("mp3"))
        formatName = "mp3";
    else if (suffix == QLatin1String("m4a") || suffix == QLatin1String("m4b") || suffix == QLatin1String("m4r"))
        formatName = "ipod";
    else if (suffix == QLatin1String("mp4"))
        formatName = "mp4";
    else if (suffix == QLatin1String("wav"))
        formatName = "wav";
    else if (suffix == QLatin1String("aac"))
        formatName = "adts";
    else if (suffix == QLatin1String("flac"))
        formatName = "flac";
    else if (suffix == QLatin1String("ogg") || suffix == QLatin1String("oga") || suffix == QLatin1String("opus"))
        formatName = suffix.toLatin1();
    else
        return fail(error, QStringLiteral("no tone format for the suffix \"%1\"").arg(suffix));
    if (durationMs <= 0)
        return fail(error, QStringLiteral("the duration must be positive"));
    // A tone needs more than two samples for each wave, so the limit is half of 44100: 22049 Hz is
    // the highest allowed.
    if (frequencyHz <= 0 || frequencyHz >= kSampleRate / 2)
        return fail(error, QStringLiteral("the frequency must be between 1 and %1 Hz").arg(kSampleRate / 2 - 1));

    const AVCodec* codec = audioCodecFor(formatName, error);
    if (!codec)
        return false;
    // Target, muxer and encoder are declared in this order so that they are destroyed the other
    // way round: the encoder goes first, then the output is closed, then an unfinished file is
    // removed.
    TargetFile target;
    if (!target.reserve(path, error))
        return false;
    Muxer mux;
    if (!openOutput(&mux, formatName.constData(), target, error))
        return false;
    StreamEncoder audio;
    if (!openAudioEncoder(mux.format, codec, &audio, error))
        return false;
    setTag(&audio.stream->metadata, "language", tags.language);
    if (isOgg(formatName))
        setStreamTags(audio.stream, tags);
    // Filled before the header and written after it, so the bytes have to live across both steps.
    QByteArray coverBytes;
    AVStream* coverStream = nullptr;
    if (!tags.cover.isNull() && containerTakesCover(formatName.constData())
        && !addCoverStream(mux.format, tags.cover, &coverBytes, &coverStream, error))
        return false;
    setTags(mux.format, tags);

    AVDictionary* options = nullptr;
    if (formatName == "mp3")
        av_dict_set(&options, "id3v2_version", "3", 0);  // the version iPods read
    // The result is kept so that the options can be freed on both paths.
    const bool started = startWriting(&mux, target, &options, error);
    av_dict_free(&options);
    if (!started)
        return false;
    if (coverStream && !writeCoverPacket(mux.format, coverStream, coverBytes, error))
        return false;

    // Uses the rate the encoder really got: 1500 ms at 44100 Hz are 66150 samples, at 48000 Hz
    // 72000. The multiplication is done in 64 bits because it would overflow an int after about 48
    // seconds.
    const int64_t totalSamples = int64_t(durationMs) * audio.codec->sample_rate / 1000;
    while (fillToneFrame(&audio, std::max<int64_t>(1, totalSamples), frequencyHz)) {
        if (!encodeAndWrite(mux.format, &audio, audio.frame, error))
            return false;
    }
    // The null frame flushes the encoder. Without it, the packets still held back would be missing
    // at the end of the tone.
    if (!encodeAndWrite(mux.format, &audio, nullptr, error))
        return false;
    return finishWriting(&mux, &target, error);
}

namespace {

// The common path of writeVideo() and writeAviVideo(), with one picture and one sound stream. The
// caller has already matched the suffix to the format name.
bool writeVideoAs(const QByteArray& formatName, const QString& path, int durationMs, QSize frameSize, int fps,
                  const Tags& tags, QString* error)
{
    if (durationMs <= 0)
        return fail(error, QStringLiteral("the duration must be positive"));
    if (fps <= 0 || fps > 120)
        return fail(error, QStringLiteral("the frame rate must be between 1 and 120"));
    // Rounds up to even numbers, as 4:2:0 video needs: 321 becomes 322 and 320 stays. The limits
    // are checked afterwards, so 15 passes as 16. A file can therefore be one pixel larger each
    // way than was asked for.
    const QSize size((frameSize.width() + 1) & ~1, (frameSize.height() + 1) & ~1);
    if (size.width() < 16 || size.height() < 16 || size.width() > 4096 || size.height() > 4096)
        return fail(error, QStringLiteral("the frame size must be between 16x16 and 4096x4096"));

    const bool avi = formatName == "avi";
    // AVI gets MP3 sound, and H.264 is ruled out for it when the video encoder is opened below.
    // Ogg gets Vorbis, and the other containers get AAC.
    const AVCodec* audioCodec = audioCodecFor(avi ? "mp3" : isOgg(formatName) ? formatName : "ipod", error);
    if (!audioCodec)
        return false;
    TargetFile target;
    if (!target.reserve(path, error))
        return false;
    Muxer mux;
    if (!openOutput(&mux, formatName.constData(), target, error))
        return false;
    StreamEncoder video;
    if (!openVideoEncoder(mux.format, size, fps, &video, error, !avi))
        return false;
    StreamEncoder audio;
    if (!openAudioEncoder(mux.format, audioCodec, &audio, error))
        return false;
    setTag(&audio.stream->metadata, "language", tags.language);
    if (isOgg(formatName))
        setStreamTags(video.stream, tags);
    QByteArray coverBytes;
    AVStream* coverStream = nullptr;
    if (!tags.cover.isNull() && !isOgg(formatName)
        && !addCoverStream(mux.format, tags.cover, &coverBytes, &coverStream, error))
        return false;
    setTags(mux.format, tags);
    if (!startWriting(&mux, target, nullptr, error))
        return false;
    if (coverStream && !writeCoverPacket(mux.format, coverStream, coverBytes, error))
        return false;

    // Both sides have the same size, so this only changes the colour layout. QImage's RGB32 has
    // the byte order B, G, R, unused on little-endian machines, which is what BGRA describes.
    SwsContext* scaler = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return fail(error, QStringLiteral("cannot convert frames to YUV"));
    // Whole frames are counted: 1500 ms at 25 frames a second give 37. A duration shorter than one
    // frame would give 0 and is raised to 1, so the file has a picture in any case.
    const int64_t totalFrames = std::max<int64_t>(1, int64_t(durationMs) * fps / 1000);
    const int64_t totalSamples = std::max<int64_t>(1, int64_t(durationMs) * audio.codec->sample_rate / 1000);
    // Errors inside the loop end it through this flag instead of returning, because the scaler is
    // a plain pointer and has to be freed after the loop.
    bool ok = true;
    while (ok && !(video.finished && audio.finished)) {
        // Feed whichever stream is behind so the muxer can interleave.
        const bool videoNext = !video.finished
            && (audio.finished
                || av_compare_ts(video.nextPts, video.codec->time_base, audio.nextPts, audio.codec->time_base) <= 0);
        // The comparison works on time, not on counts: video frame 10 at 25 a second is at 0.4 s,
        // sound sample 16384 at 44100 Hz at about 0.37 s, so sound goes next. On a tie the picture
        // goes first. Once one stream is finished, the other gets every turn.
        if (videoNext) {
            if (video.nextPts >= totalFrames) {
                ok = encodeAndWrite(mux.format, &video, nullptr, error);
                video.finished = true;
                continue;
            }
            // The encoder may still be reading the previous picture; this keeps sws_scale() from
            // painting over it.
            if (av_frame_make_writable(video.frame) < 0) {
                ok = fail(error, QStringLiteral("out of memory for video frames"));
                break;
            }
            const QImage image = patternFrame(size, int(video.nextPts), fps);
            const uint8_t* src[1] = {image.constBits()};
            const int srcStride[1] = {int(image.bytesPerLine())};
            sws_scale(scaler, src, srcStride, 0, size.height(), video.frame->data, video.frame->linesize);
            video.frame->pts = video.nextPts++;
            ok = encodeAndWrite(mux.format, &video, video.frame, error);
        } else {
            if (fillToneFrame(&audio, totalSamples, 440)) {
                ok = encodeAndWrite(mux.format, &audio, audio.frame, error);
            } else {
                ok = encodeAndWrite(mux.format, &audio, nullptr, error);
                audio.finished = true;
            }
        }
    }
    sws_freeContext(scaler);
    if (!ok)
        return false;
    return finishWriting(&mux, &target, error);
}

}  // namespace

// Picks the container by suffix and leaves all other checks to writeVideoAs(). AVI is turned down
// here and has its own function, since it needs other codecs.
bool writeVideo(const QString& path, int durationMs, QSize frameSize, int fps, const Tags& tags, QString* error)
{
    const QString suffix = suffixOf(path);
    QByteArray formatName;
    if (suffix == QLatin1String("mp4"))
        formatName = "mp4";
    else if (suffix == QLatin1String("m4v"))
        formatName = "ipod";
    else if (suffix == QLatin1String("mov"))
        formatName = "mov";
    else if (suffix == QLatin1String("ogv"))
        formatName = "ogv";
    else
        return fail(error, QStringLiteral("no video format for the suffix \"%1\"").arg(suffix));
    return writeVideoAs(formatName, path, durationMs, frameSize, fps, tags, error);
}

bool writeAviVideo(const QString& path, int durationMs, QSize frameSize, int fps, const Tags& tags, QString* error)
{
    if (suffixOf(path) != QLatin1String("avi"))
        return fail(error, QStringLiteral("an AVI file ends in .avi"));
    return writeVideoAs("avi", path, durationMs, frameSize, fps, tags, error);
}

// Writes a Matroska file with any number of FLAC tracks and, if frameSize is not empty, an FFV1
// picture. Each entry of audioChannels makes one track with that many channels. Both codecs are
// lossless.
bool writeMultiTrack(const QString& path, int durationMs, QSize frameSize, int fps, const QList<int>& audioChannels,
                     QString* error)
{
    if (suffixOf(path) != QLatin1String("mkv"))
        return fail(error, QStringLiteral("a multi-track file ends in .mkv"));
    if (durationMs <= 0)
        return fail(error, QStringLiteral("the duration must be positive"));
    // An empty size is the way to ask for a file with sound only; fps is then neither checked nor
    // used.
    const bool hasVideo = !frameSize.isEmpty();
    if (hasVideo && (fps <= 0 || fps > 120))
        return fail(error, QStringLiteral("the frame rate must be between 1 and 120"));
    if (hasVideo && (frameSize.width() > 4096 || frameSize.height() > 4096))
        return fail(error, QStringLiteral("the frame size must be at most 4096x4096"));
    if (!hasVideo && audioChannels.isEmpty())
        return fail(error, QStringLiteral("a file needs a picture or a sound track"));
    for (const int channels : audioChannels) {
        if (channels < 1 || channels > 8)
            return fail(error, QStringLiteral("a sound track has 1 to 8 channels"));
    }
    const AVCodec* videoCodec = hasVideo ? avcodec_find_encoder(AV_CODEC_ID_FFV1) : nullptr;
    if (hasVideo && !videoCodec)
        return fail(error, QStringLiteral("this FFmpeg build has no FFV1 encoder"));
    const AVCodec* audioCodec = audioCodecFor("flac", error);
    if (!audioChannels.isEmpty() && !audioCodec)
        return false;

    TargetFile target;
    if (!target.reserve(path, error))
        return false;
    Muxer mux;
    if (!openOutput(&mux, "matroska", target, error))
        return false;
    StreamEncoder video;
    if (hasVideo) {
        // FFV1 keeps every pixel, so odd frame sizes stay as they are.
        if (!allocateVideoEncoder(mux.format, videoCodec, &video, error))
            return false;
        video.codec->width = frameSize.width();
        video.codec->height = frameSize.height();
        // The same layout as QImage's RGB32 on little-endian machines, so rows can be copied below
        // without a scaler.
        video.codec->pix_fmt = AV_PIX_FMT_BGR0;
        video.codec->time_base = AVRational {1, fps};
        video.codec->framerate = AVRational {fps, 1};
        if (mux.format->oformat->flags & AVFMT_GLOBALHEADER)
            video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int rc = avcodec_open2(video.codec, videoCodec, nullptr);
        if (rc < 0)
            return fail(error, QStringLiteral("cannot open the FFV1 encoder: %1").arg(avText(rc)));
        if (!describeVideoStream(&video, fps, error))
            return false;
        video.frame->format = AV_PIX_FMT_BGR0;
        video.frame->width = frameSize.width();
        video.frame->height = frameSize.height();
        rc = av_frame_get_buffer(video.frame, 0);
        if (rc < 0)
            return fail(error, QStringLiteral("out of memory for video frames: %1").arg(avText(rc)));
    } else {
        // No encoder was made, so video.codec is null. Marking it finished keeps the loop from
        // choosing it or comparing its time.
        video.finished = true;
    }
    // Each encoder has its own allocation, so the pointers stay good while the vector grows and
    // nothing that owns FFmpeg objects is copied.
    std::vector<std::unique_ptr<StreamEncoder>> tracks;
    for (const int channels : audioChannels) {
        tracks.push_back(std::make_unique<StreamEncoder>());
        if (!openAudioEncoder(mux.format, audioCodec, tracks.back().get(), error, channels))
            return false;
    }
    if (!startWriting(&mux, target, nullptr, error))
        return false;

    const int64_t totalFrames = hasVideo ? std::max<int64_t>(1, int64_t(durationMs) * fps / 1000) : 0;
    for (;;) {
        // Feed whichever stream is furthest behind so the muxer can interleave.
        StreamEncoder* next = video.finished ? nullptr : &video;
        for (const auto& track : tracks) {
            if (!track->finished
                && (!next
                    || av_compare_ts(track->nextPts, track->codec->time_base, next->nextPts, next->codec->time_base)
                        < 0))
                next = track.get();
        }
        // Null means that every stream is finished. Since a track replaces the candidate only when
        // it is strictly earlier, ties go to the picture first and then to the track added first.
        if (!next)
            break;
        if (next == &video) {
            if (video.nextPts >= totalFrames) {
                if (!encodeAndWrite(mux.format, &video, nullptr, error))
                    return false;
                video.finished = true;
                continue;
            }
            if (av_frame_make_writable(video.frame) < 0)
                return fail(error, QStringLiteral("out of memory for video frames"));
            const QImage image = patternFrame(frameSize, int(video.nextPts), fps);
            // Copied row by row because the frame's rows may be padded: a width of 321 needs 1284
            // bytes, but linesize can be larger.
            const int rowBytes = frameSize.width() * 4;
            for (int y = 0; y < frameSize.height(); ++y)
                memcpy(video.frame->data[0] + y * video.frame->linesize[0], image.constScanLine(y), size_t(rowBytes));
            video.frame->pts = video.nextPts++;
            if (!encodeAndWrite(mux.format, &video, video.frame, error))
                return false;
            continue;
        }
        const int64_t totalSamples = std::max<int64_t>(1, int64_t(durationMs) * next->codec->sample_rate / 1000);
        if (fillToneFrame(next, totalSamples, 440)) {
            if (!encodeAndWrite(mux.format, next, next->frame, error))
                return false;
        } else {
            if (!encodeAndWrite(mux.format, next, nullptr, error))
                return false;
            next->finished = true;
        }
    }
    return finishWriting(&mux, &target, error);
}

namespace {

// A two-line white bar on black edges, the subtitle of disc fixtures.
bool encodeSubtitle(AVCodecContext* codec, AVPacket* packet, int64_t startMs, int lengthMs, QString* error)
{
    // Builds the bitmap subtitle in local memory, encodes it and copies the result into the
    // packet. The caller sets the packet's stream and times, and frees it even when this fails.
    const int w = 160;
    const int h = 32;
    AVSubtitleRect rect {};
    rect.type = SUBTITLE_BITMAP;
    // Centred, and 40 lines above the bottom edge: in a 720x576 picture the 160x32 box is at x =
    // 280, y = 504.
    rect.x = (codec->width - w) / 2;
    rect.y = codec->height - h - 40;
    rect.w = w;
    rect.h = h;
    rect.nb_colors = 4;
    // The pixels are palette indexes. Index 0, transparent, stays in a margin of 4; the outline at
    // rows 4 and 27 and columns 4 and 155 gets 2, black, and the inside 1, white.
    std::vector<uint8_t> pixels(size_t(w * h), 0);
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            pixels[size_t(y * w + x)] = (y == 4 || y == h - 5 || x == 4 || x == w - 5) ? 2 : 1;
    uint32_t palette[256] = {0x00000000u, 0xffffffffu, 0xff000000u, 0xff808080u};
    rect.data[0] = pixels.data();
    rect.linesize[0] = w;
    rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    // Everything the subtitle points to is a local of this function, so it is not released with
    // avsubtitle_free(), which would try to free that memory.
    AVSubtitleRect* rects[1] = {&rect};
    AVSubtitle subtitle {};
    subtitle.start_display_time = 0;
    subtitle.end_display_time = uint32_t(lengthMs);
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    // AVSubtitle counts in microseconds: 500 ms become 500000. The display times above are
    // milliseconds relative to that.
    subtitle.pts = startMs * 1000;
    std::vector<uint8_t> buffer(1024 * 1024);
    const int size = avcodec_encode_subtitle(codec, buffer.data(), int(buffer.size()), &subtitle);
    if (size <= 0)
        return fail(error, QStringLiteral("cannot encode the subtitle: %1").arg(avText(size)));
    if (av_new_packet(packet, size) < 0)
        return fail(error, QStringLiteral("out of memory for the subtitle"));
    std::memcpy(packet->data, buffer.data(), size_t(size));
    return true;
}

}  // namespace

// Writes MPEG-2 video with AC-3 sound the way discs carry it: .mpg gives a DVD program stream,
// .m2ts a transport stream. The rate is fixed at 25 frames a second, and each entry of
// audioLanguages adds one stereo track. All streams are set up before the header, then fed in
// order of time.
bool writeDiscVideo(const QString& path, int durationMs, const DiscVideo& spec, QString* error)
{
    const QString suffix = suffixOf(path);
    const bool program = suffix == QLatin1String("mpg");
    if (!program && suffix != QLatin1String("m2ts"))
        return fail(error, QStringLiteral("a disc video ends in .mpg or .m2ts"));
    if (durationMs <= 0)
        return fail(error, QStringLiteral("the duration must be positive"));
    const QSize size((spec.frameSize.width() + 1) & ~1, (spec.frameSize.height() + 1) & ~1);
    if (size.width() < 16 || size.height() < 16 || size.width() > 1920 || size.height() > 1080)
        return fail(error, QStringLiteral("the frame size must be between 16x16 and 1920x1080"));
    if (spec.audioLanguages.size() > 8)
        return fail(error, QStringLiteral("a disc video has at most 8 sound tracks"));
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AC3);
    // A subtitle is written to the .mpg form alone; for .m2ts the request has no effect, and a
    // missing subtitle encoder does not matter there.
    const AVCodec* subtitleCodec = spec.subtitle && program ? avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE) : nullptr;
    if (!videoCodec || !audioCodec || (spec.subtitle && program && !subtitleCodec))
        return fail(error, QStringLiteral("this FFmpeg build lacks the MPEG-2, AC-3 or DVD subtitle encoder"));
    constexpr int fps = 25;

    TargetFile target;
    if (!target.reserve(path, error))
        return false;
    Muxer mux;
    if (!openOutput(&mux, program ? "dvd" : "mpegts", target, error))
        return false;

    StreamEncoder video;
    if (!allocateVideoEncoder(mux.format, videoCodec, &video, error))
        return false;
    video.codec->width = size.width();
    video.codec->height = size.height();
    video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    video.codec->time_base = AVRational {1, fps};
    video.codec->framerate = AVRational {fps, 1};
    // A key frame every fifth of a second lets chapter marks land close to where they are asked for.
    video.codec->gop_size = 5;
    video.codec->max_b_frames = 0;
    video.codec->bit_rate = 1500000;
    video.codec->rc_max_rate = 9000000;
    video.codec->rc_buffer_size = 1835008;
    // The pixel shape is worked out from the display shape and the frame size. For 720x576 shown
    // at 16:9 that is 16 * 576 to 9 * 720, reduced to 64:45; at 4:3 it is 16:15.
    const AVRational display = spec.wide ? AVRational {16, 9} : AVRational {4, 3};
    av_reduce(&video.codec->sample_aspect_ratio.num, &video.codec->sample_aspect_ratio.den,
              int64_t(display.num) * size.height(), int64_t(display.den) * size.width(), 1 << 16);
    int rc = avcodec_open2(video.codec, videoCodec, nullptr);
    if (rc < 0)
        return fail(error, QStringLiteral("cannot open the MPEG-2 encoder: %1").arg(avText(rc)));
    if (!describeVideoStream(&video, fps, error))
        return false;
    video.stream->sample_aspect_ratio = video.codec->sample_aspect_ratio;
    // The buffer size the program-stream muxer checks its packets against.
    for (int i = 0; i < video.codec->nb_coded_side_data; ++i) {
        // The data is copied in both branches because the encoder keeps its own and frees it,
        // while the stream frees what it is given.
        const AVPacketSideData& data = video.codec->coded_side_data[i];
#if LIBAVFORMAT_VERSION_MAJOR >= 61
        if (!av_packet_side_data_add(&video.stream->codecpar->coded_side_data,
                                     &video.stream->codecpar->nb_coded_side_data, data.type,
                                     av_memdup(data.data, data.size), data.size, 0))
            return fail(error, QStringLiteral("out of memory for the video stream"));
#else
        uint8_t* copy = av_stream_new_side_data(video.stream, data.type, data.size);
        if (!copy)
            return fail(error, QStringLiteral("out of memory for the video stream"));
        std::memcpy(copy, data.data, data.size);
#endif
    }
    // In a transport stream the muxer uses the stream id as the packet id. The sound tracks below
    // count up from 0x1100, so the second one is 0x1101.
    if (!program)
        video.stream->id = 0x1011;
    video.frame->format = AV_PIX_FMT_YUV420P;
    video.frame->width = size.width();
    video.frame->height = size.height();
    if (av_frame_get_buffer(video.frame, 0) < 0)
        return fail(error, QStringLiteral("out of memory for video frames"));

    std::vector<std::unique_ptr<StreamEncoder>> tracks;
    for (int i = 0; i < spec.audioLanguages.size(); ++i) {
        tracks.push_back(std::make_unique<StreamEncoder>());
        if (!openAudioEncoder(mux.format, audioCodec, tracks.back().get(), error, 2, 48000))
            return false;
        tracks.back()->codec->bit_rate = 192000;
        setTag(&tracks.back()->stream->metadata, "language", spec.audioLanguages.at(i));
        if (!program)
            tracks.back()->stream->id = 0x1100 + i;
    }

    // A plain pointer until subtitleOwner takes over below, so the failures in this block have to
    // free it themselves.
    AVCodecContext* subtitles = nullptr;
    AVStream* subtitleStream = nullptr;
    if (subtitleCodec) {
        subtitles = avcodec_alloc_context3(subtitleCodec);
        subtitleStream = avformat_new_stream(mux.format, nullptr);
        if (!subtitles || !subtitleStream) {
            avcodec_free_context(&subtitles);
            return fail(error, QStringLiteral("out of memory for the subtitle encoder"));
        }
        subtitles->width = size.width();
        subtitles->height = size.height();
        subtitles->time_base = AVRational {1, 90000};
        rc = avcodec_open2(subtitles, subtitleCodec, nullptr);
        if (rc >= 0)
            rc = avcodec_parameters_from_context(subtitleStream->codecpar, subtitles);
        if (rc < 0) {
            avcodec_free_context(&subtitles);
            return fail(error, QStringLiteral("cannot open the DVD subtitle encoder: %1").arg(avText(rc)));
        }
        subtitleStream->time_base = AVRational {1, 90000};
    }
    // From here on any return frees the encoder. Without a subtitle the pointer is null, and a
    // unique_ptr does not call its deleter for null.
    const std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> subtitleOwner(
        subtitles, [](AVCodecContext* c) { avcodec_free_context(&c); });

    AVDictionary* options = nullptr;
    if (program) {
        mux.format->packet_size = 2048;
        av_dict_set(&options, "muxrate", "10080000", 0);
    } else {
        av_dict_set(&options, "mpegts_m2ts_mode", "1", 0);
    }
    const bool started = startWriting(&mux, target, &options, error);
    av_dict_free(&options);
    if (!started)
        return false;

    SwsContext* scaler = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return fail(error, QStringLiteral("cannot convert frames to YUV"));
    // With an owner for the scaler, the loop can return straight away on an error.
    const std::unique_ptr<SwsContext, void (*)(SwsContext*)> scalerOwner(scaler, sws_freeContext);
    const int64_t totalFrames = std::max<int64_t>(1, int64_t(durationMs) * fps / 1000);
    // Starts as true when there is no subtitle stream, which turns off the block in the loop that
    // would write it.
    bool subtitleWritten = subtitleStream == nullptr;
    for (;;) {
        StreamEncoder* next = video.finished ? nullptr : &video;
        // The number of the chosen sound track, which sets its pitch below; it stays -1 when the
        // picture is next.
        int nextTrack = -1;
        for (size_t i = 0; i < tracks.size(); ++i) {
            StreamEncoder* track = tracks[i].get();
            if (!track->finished
                && (!next
                    || av_compare_ts(track->nextPts, track->codec->time_base, next->nextPts, next->codec->time_base)
                        < 0)) {
                next = track;
                nextTrack = int(i);
            }
        }
        if (!next)
            break;
        // The chosen stream is the one furthest behind, so once it reaches 500 ms all unfinished
        // streams have, and the subtitle goes in at its proper place. With the picture next, that
        // is frame 13 at 520 ms, as frame 12 is at 480 ms. If the streams finish before that
        // point, no subtitle is written.
        if (!subtitleWritten && av_compare_ts(next->nextPts, next->codec->time_base, 500, AVRational {1, 1000}) >= 0) {
            AVPacket* packet = av_packet_alloc();
            // Lasts a second or until the end of the clip: 1000 ms for a clip of 3000 ms, 700 ms
            // for one of 1200 ms, and at least 1 ms.
            const int lengthMs = std::min(1000, std::max(1, durationMs - 500));
            const bool made = packet && encodeSubtitle(subtitles, packet, 500, lengthMs, error);
            if (made) {
                packet->stream_index = subtitleStream->index;
                // The times are converted to the stream's time base, which the header call may
                // have changed; in units of 1/90000 s, 500 ms are 45000.
                packet->pts = packet->dts = av_rescale_q(500, AVRational {1, 1000}, subtitleStream->time_base);
                packet->duration = av_rescale_q(lengthMs, AVRational {1, 1000}, subtitleStream->time_base);
                rc = av_interleaved_write_frame(mux.format, packet);
            }
            av_packet_free(&packet);
            if (!made)
                return false;
            if (rc < 0)
                return fail(error, QStringLiteral("writing the subtitle failed: %1").arg(avText(rc)));
            subtitleWritten = true;
        }
        if (next == &video) {
            if (video.nextPts >= totalFrames) {
                if (!encodeAndWrite(mux.format, &video, nullptr, error))
                    return false;
                video.finished = true;
                continue;
            }
            if (av_frame_make_writable(video.frame) < 0)
                return fail(error, QStringLiteral("out of memory for video frames"));
            const QImage image = patternFrame(size, int(video.nextPts), fps);
            const uint8_t* src[1] = {image.constBits()};
            const int srcStride[1] = {int(image.bytesPerLine())};
            sws_scale(scaler, src, srcStride, 0, size.height(), video.frame->data, video.frame->linesize);
            video.frame->pts = video.nextPts++;
            if (!encodeAndWrite(mux.format, &video, video.frame, error))
                return false;
            continue;
        }
        const int64_t totalSamples = std::max<int64_t>(1, int64_t(durationMs) * next->codec->sample_rate / 1000);
        // Each track has its own pitch, so they can be told apart by ear or by measurement: 440 Hz
        // for the first, 880 Hz for the second, 3520 Hz for the eighth.
        if (fillToneFrame(next, totalSamples, 440 * (nextTrack + 1))) {
            if (!encodeAndWrite(mux.format, next, next->frame, error))
                return false;
        } else {
            if (!encodeAndWrite(mux.format, next, nullptr, error))
                return false;
            next->finished = true;
        }
    }
    return finishWriting(&mux, &target, error);
}

// Draws a test picture with a border, an ellipse and an optional text, then saves it by way of the
// same temporary file and rename as the media files. The target is reserved after drawing, so a
// bad argument touches nothing on disk.
bool writePicture(const QString& path, QSize size, const QColor& color, const QString& text, QString* error)
{
    const QString suffix = suffixOf(path);
    const char* format = nullptr;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        format = "JPG";
    else if (suffix == QLatin1String("png"))
        format = "PNG";
    else
        return fail(error, QStringLiteral("no picture format for the suffix \"%1\"").arg(suffix));
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 8192 || size.height() > 8192)
        return fail(error, QStringLiteral("the picture size must be between 1x1 and 8192x8192"));
    if (!color.isValid())
        return fail(error, QStringLiteral("the picture colour is not valid"));
    // Fonts need a running QGuiApplication. A picture without text can be drawn without one.
    if (!text.isEmpty() && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fail(error, QStringLiteral("drawing text needs a QGuiApplication"));

    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    {
        // The block around the painter ends it before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Black on light colours and white on dark ones, so that the drawing stands out from any
        // background.
        const QColor ink = color.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
        // A twentieth of the shorter side but at least one pixel: 5 for a picture of 200x100.
        const int border = std::max(1, std::min(size.width(), size.height()) / 20);
        painter.setPen(QPen(ink, border));
        // A pen paints to both sides of its line, so the rectangle is moved in by half the border.
        // The extra 1 is needed because drawRect() reaches one pixel beyond the rectangle's width
        // and height.
        painter.drawRect(QRect(QPoint(0, 0), size).adjusted(border / 2, border / 2, -border / 2 - 1, -border / 2 - 1));
        painter.drawEllipse(QRect(QPoint(0, 0), size)
                                .adjusted(size.width() / 4, size.height() / 4, -size.width() / 4, -size.height() / 4));
        if (!text.isEmpty()) {
            QFont font = painter.font();
            font.setPixelSize(std::max(6, size.height() / 8));
            painter.setFont(font);
            painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap, text);
        }
    }

    TargetFile target;
    if (!target.reserve(path, error))
        return false;
    // Opens the name that reserve() holds. The file object is declared after the target, so on an
    // error it is closed before the target removes the file.
    QFile file(target.tempPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (!image.save(&file, format, 90))
        return fail(error, QStringLiteral("cannot encode %1 as %2").arg(path, QString::fromLatin1(format)));
    // Flushing brings out write errors, such as a full disk, while the file still has its
    // temporary name; after the rename it would be too late to keep an incomplete picture away.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.close();
    return target.commit(error);
}

}  // namespace mediagen
