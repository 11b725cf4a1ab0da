/*
 * Converts one or several inputs into a single output file. Pipeline::run opens the output from
 * the first input, sends each input through convertInput and closes the file in finish. Packets go
 * from the demuxer through decoders and filter graphs to the encoders and the muxer, with sound
 * waiting in a FIFO to be cut into encoder frames. The counts of frames and samples run on across
 * inputs and give the output its timestamps. Everything is written to a temporary file that takes
 * the target's name at the very end, so a failed or stopped job leaves no partial target.
 */
#include "convertjob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "filtergraph.h"
#include "mediasource.h"
#include "outputoptions.h"
#include "previewfilters.h"
#include "previewsettings.h"
#include "sourcename.h"
#include "streamdecoder.h"

namespace {

constexpr double kEpsilon = 1e-3;
// Sound that strays this far from its timestamps is put back in its place
// with silence or a cut; less is the jitter of coarse container clocks.
constexpr double kResyncSeconds = 0.04;
// Sound held back for pictures that have not come yet, at most.
constexpr double kHeldSoundSeconds = 10.0;
// Audio frames of encoders that take any size.
constexpr int kVariableFrameSamples = 1152;

// A record's field may be filled to its last byte without a NUL, so the length is bounded by the
// field's size. A field of blanks counts as empty.
QByteArray fieldText(const char* field, size_t size)
{
    return QByteArray(field, int(qstrnlen(field, uint(size)))).trimmed();
}

QString errorText(int rc)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    return QString::fromUtf8(text);
}

// Encoders of 4:2:0 pictures need even sides: 719 becomes 718, and 0 or 1 becomes 2.
int even(int value)
{
    return std::max(2, value / 2 * 2);
}

// The muxers of Apple's players: their index goes first, so a device can play
// the file while it is still being copied.
bool isMovFamily(const AVOutputFormat* format)
{
    const QByteArray name = format->name;
    return name == "mp4" || name == "ipod" || name == "mov" || name == "3gp";
}

// Stream tags that describe the stream's own coding or muxing, not the work.
bool isTechnicalTag(const char* key)
{
    static const char* const technical[] = {"encoder",     "handler_name",  "vendor_id",        "language",
                                            "duration",    "creation_time", "rotate",           "timecode",
                                            "major_brand", "minor_version", "compatible_brands"};
    for (const char* t : technical)
        if (av_strcasecmp(key, t) == 0)
            return true;
    // Matroska's statistics: BPS-eng, NUMBER_OF_FRAMES, _STATISTICS_WRITING_APP and the like.
    return av_strncasecmp(key, "BPS", 3) == 0 || av_strncasecmp(key, "NUMBER_OF_", 10) == 0
        || av_strncasecmp(key, "_STATISTICS", 11) == 0;
}

// The tags of `from` that `to` does not have yet.
void copyTags(const AVDictionary* from, AVDictionary** to)
{
    for (const AVDictionaryEntry* e = av_dict_get(from, "", nullptr, AV_DICT_IGNORE_SUFFIX); e;
         e = av_dict_get(from, "", e, AV_DICT_IGNORE_SUFFIX))
        if (!isTechnicalTag(e->key))
            av_dict_set(to, e->key, e->value, AV_DICT_DONT_OVERWRITE);
}

// The layout of `channels` channels an encoder takes: the source's own when
// it has as many, else the usual one of that many; false when the encoder
// takes none of that many.
bool chooseLayout(const AVCodec* codec, const AVChannelLayout& source, int channels, AVChannelLayout* layout)
{
    AVChannelLayout wanted = {};
    // Only a layout in native order can be compared with the encoder's list by its channels'
    // places; any other is replaced by the default layout of that count.
    if (source.nb_channels == channels && source.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&wanted, &source);
    else
        av_channel_layout_default(&wanted, channels);
    const AVChannelLayout* fallback = nullptr;
    // An encoder without a list takes the wanted layout as it is.
    bool taken = !codec->ch_layouts;
    for (const AVChannelLayout* l = codec->ch_layouts; l && l->nb_channels; ++l) {
        // The whole list is searched for an exact match, and the first entry with the right count
        // is remembered in case there is none. A source in 5.1 with side speakers thus becomes 5.1
        // with back speakers when the encoder lists only that one.
        if (av_channel_layout_compare(l, &wanted) == 0)
            taken = true;
        else if (!fallback && l->nb_channels == channels)
            fallback = l;
    }
    av_channel_layout_uninit(layout);
    if (taken)
        av_channel_layout_copy(layout, &wanted);
    else if (fallback)
        av_channel_layout_copy(layout, fallback);
    av_channel_layout_uninit(&wanted);
    return taken || fallback;
}

// Owns the codec context only. The stream belongs to the output's format context and is freed with
// it.
struct Encoder
{
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&codec); }
};

struct PacketDeleter
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

struct FifoDeleter
{
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

}  // namespace

double ConvertTask::length() const
{
    double sum = 0;
    for (double part : lengths)
        sum += part;
    return sum;
}

// Runs a single conversion. The task and the hooks are held by reference and must outlive the
// object, and the counters over the whole output are not reset, so a pipeline is run once.
class ConvertJob::Pipeline
{
public:
    Pipeline(const ConvertTask& task, int threads, const ConvertHooks& hooks)
        : task(task)
        , threads(std::max(1, threads))
        , hooks(hooks)
    {
    }
    ~Pipeline();

    bool run();

    QString error;
    // Set when the proceed hook answers no, which tells a cancelled job from a failed one.
    bool stopped = false;

private:
    bool fail(const QString& why)
    {
        // The first reason is kept, because later failures tend to follow from it. The result is
        // false in any case, so callers can return it directly.
        if (error.isEmpty())
            error = why;
        return false;
    }
    bool openOutput();
    bool openVideoEncoder(const MediaSource& media, AVStream* source, const OutputOptions& options);
    bool openAudioEncoder(AVStream* source, const OutputOptions& options);
    bool convertInput(size_t index);
    bool videoFrame(AVFrame* frame, const CIInput& input, double start, double length);
    bool audioFrame(AVFrame* frame, const CIInput& input, double start, double length);
    bool pullVideo(double length);
    bool pullAudio();
    bool padAudioTo(int64_t samples);
    bool cutAudioTo(int64_t samples);
    bool queueAudio(const AVFrame* frame, int skip);
    bool encodeAudioFrames(bool last);
    bool encode(Encoder& encoder, AVFrame* frame);
    bool finish();
    double timeOf(const AVFrame* frame, const AVStream* stream) const;

    const ConvertTask& task;
    const int threads;
    const ConvertHooks& hooks;

    // While this is not empty the destructor removes the file it names; finish clears it after the
    // rename.
    QString tempPath;
    AVFormatContext* output = nullptr;
    bool headerWritten = false;
    Encoder video;
    Encoder audio;
    // Stays at 25 frames a second when neither the profile nor the source gives a usable rate.
    AVRational rate {25, 1};
    QSize frameSize;
    // One packet serves both for reading the source and for collecting encoded data. That works
    // because the decoder holds its own reference to the data by the time encode receives into the
    // packet.
    std::unique_ptr<AVPacket, PacketDeleter> packet {av_packet_alloc()};
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
    int audioFrameSize = kVariableFrameSamples;

    // Per input.
    const MediaSource* mediaIn = nullptr;
    // The two decoders are locals of convertInput, so these are null outside it, and also while an
    // input lacks the stream.
    StreamDecoder* videoIn = nullptr;
    StreamDecoder* audioIn = nullptr;
    FilterGraph videoGraph;
    FilterGraph audioGraph;
    double startOffset = 0;
    double jobOffset = 0;  // where the input begins in the output, seconds
    int64_t inputFrames = 0;
    int64_t inputSoundStart = 0;  // where the input's sound begins in the output, samples
    bool inputSoundPlaced = false;
    bool holdSound = false;  // another input follows
    double videoEnd = 0;     // where the input's last picture pushed ends, seconds
    // The number of output frames the input may give; pullVideo drops the ones past it.
    int64_t inputFrameLimit = 0;
    // True from the beginning when the input has no pictures, so that the reading loop does not
    // wait for them. The same goes for audioDone.
    bool videoDone = false;
    bool audioDone = false;

    // Over the whole output.
    int64_t framesWritten = 0;
    // Counts every sample put in, including those already encoded, so it is also the place in the
    // output where the next sample goes. cutAudioTo lowers it again.
    int64_t samplesQueued = 0;  // into the FIFO
    int64_t samplesWritten = 0;
};

ConvertJob::Pipeline::~Pipeline()
{
    // Runs after success, failure and stop alike. The file is closed before it is removed; after a
    // finished job pb is null and tempPath is empty, so only the context is left to free.
    if (output) {
        if (output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
    }
    if (!tempPath.isEmpty())
        QFile::remove(tempPath);
}

double ConvertJob::Pipeline::timeOf(const AVFrame* frame, const AVStream* stream) const
{
    const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    // Without any timestamp the answer is -1. Otherwise the time counts from the source's start:
    // 183600 ticks of 1/90000 are 2.04 seconds, and with a start offset of 1.4 the frame is at
    // 0.64.
    if (ts == AV_NOPTS_VALUE)
        return -1;
    return double(ts) * av_q2d(stream->time_base) - startOffset;
}

bool ConvertJob::Pipeline::openOutput()
{
    const COOutput& out = task.output;
    const QByteArray formatName = fieldText(out.formatName, sizeof out.formatName);
    const QByteArray target = QFile::encodeName(task.outputPath);
    // A format name in the record decides alone; the target's extension is asked only when there
    // is none.
    const AVOutputFormat* format = av_guess_format(formatName.isEmpty() ? nullptr : formatName.constData(),
                                                   formatName.isEmpty() ? target.constData() : nullptr, nullptr);
    if (!format)
        return fail(QStringLiteral("no muxer for %1").arg(formatName.isEmpty() ? task.outputPath : formatName));

    // The first input decides what the output carries and, where the
    // record leaves them open, its frame size and rates.
    MediaSource first;
    QString name;
    QString why;
    // fromField gives no reason of its own, so an empty text here means that the name did not fit.
    if (!SourceName::fromField(task.inputs[0].sourceName, sizeof task.inputs[0].sourceName, &name)
        || !first.open(name, &why))
        return fail(why.isEmpty() ? QStringLiteral("the source name does not fit its field") : why);
    AVStream* sourceVideo = first.streamById(task.inputs[0].selectedVideoId, AVMEDIA_TYPE_VIDEO);
    AVStream* sourceAudio = first.streamById(task.inputs[0].selectedAudioId, AVMEDIA_TYPE_AUDIO);
    // A stream is made only when the record names a codec for it and the source has such a stream.
    // audioOnly set to 1 leaves the pictures out even with a video codec named.
    const bool wantVideo = out.audioOnly != 1 && !fieldText(out.videoCodec, sizeof out.videoCodec).isEmpty();
    const bool wantAudio = !fieldText(out.audioCodec, sizeof out.audioCodec).isEmpty();
    if (!(wantVideo && sourceVideo) && !(wantAudio && sourceAudio))
        return fail(QStringLiteral("the source has nothing the output takes"));

    QFileInfo info(task.outputPath);
    // The temporary file sits in the target's folder because a rename works only within one file
    // system.
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(info.fileName())));
    // The object goes away at the end of this method while the file is still needed, so the
    // pipeline's destructor takes over removing it.
    temp.setAutoRemove(false);
    if (!temp.open())
        return fail(QStringLiteral("cannot write in %1").arg(info.absolutePath()));
    tempPath = temp.fileName();
    temp.close();

    if (avformat_alloc_output_context2(&output, format, nullptr, nullptr) < 0 || !output)
        return fail(QStringLiteral("cannot make the %1 muxer").arg(QString::fromUtf8(format->name)));
    // Titles and the like go with the converted file, so the device shows
    // them: the container's, and those of the streams taken, which is where
    // Ogg and Matroska keep a song's.
    av_dict_copy(&output->metadata, first.format()->metadata, 0);
    // copyTags does not overwrite, so the order decides: the container's tags win, then those of
    // the sound, then those of the pictures.
    for (const AVStream* taken : {wantAudio ? sourceAudio : nullptr, wantVideo ? sourceVideo : nullptr})
        if (taken)
            copyTags(taken->metadata, &output->metadata);
    // The task's own tags come last and replace what the source had. An empty value leaves the
    // source's tag standing.
    for (auto tag = task.inputs[0].tags.cbegin(); tag != task.inputs[0].tags.cend(); ++tag)
        if (!tag.value().isEmpty())
            av_dict_set(&output->metadata, tag.key().toUtf8().constData(), tag.value().toUtf8().constData(), 0);
    const OutputOptions options =
        OutputOptions::parse(QString::fromUtf8(fieldText(out.extraOptions, sizeof out.extraOptions)), format);
    for (const QString& word : options.stray())
        hooks.log(QStringLiteral("Ignored option text: %1").arg(word));
    if (wantVideo && sourceVideo && !openVideoEncoder(first, sourceVideo, options))
        return false;
    if (wantAudio && sourceAudio && !openAudioEncoder(sourceAudio, options))
        return false;
    // copyTags leaves the language out, since it describes one stream and not the file. It goes
    // onto the stream itself, which exists only after the encoders were opened and must have it
    // before the header is written.
    for (const auto& [encoder, taken] : {std::pair(&video, sourceVideo), std::pair(&audio, sourceAudio)})
        if (encoder->stream && taken)
            if (const AVDictionaryEntry* language = av_dict_get(taken->metadata, "language", nullptr, 0))
                av_dict_set(&encoder->stream->metadata, "language", language->value, 0);

    // The prefix keeps FFmpeg from taking a colon in the path for the end of a protocol name.
    const QByteArray url = "file:" + QFile::encodeName(tempPath);
    // The muxer opens the file again by this name to move its index forward.
    av_freep(&output->url);
    // avformat_free_context frees this string, so it has to come from FFmpeg's allocator.
    output->url = av_strdup(url.constData());
    const int rc = avio_open(&output->pb, url.constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(tempPath, errorText(rc)));
    AVDictionary* muxerOptions = options.muxer();
    // A movflags option given in the record is left as it is.
    if (isMovFamily(format) && !options.hasMuxerOption("movflags"))
        av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    // The muxer may change the streams' time bases here, which is why encode rescales every packet
    // to the stream's value at that moment.
    const int header = avformat_write_header(output, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (header < 0)
        return fail(
            QStringLiteral("cannot start the %1 file: %2").arg(QString::fromUtf8(format->name), errorText(header)));
    headerWritten = true;
    hooks.log(QStringLiteral("Output: %1 (%2%3%4)")
                  .arg(task.outputPath, QString::fromUtf8(format->name),
                       video.codec ? QStringLiteral(", ") + QString::fromUtf8(video.codec->codec->name) : QString(),
                       audio.codec ? QStringLiteral(", ") + QString::fromUtf8(audio.codec->codec->name) : QString()));
    return true;
}

bool ConvertJob::Pipeline::openVideoEncoder(const MediaSource& media, AVStream* source, const OutputOptions& options)
{
    const COOutput& out = task.output;
    const QByteArray name = fieldText(out.videoCodec, sizeof out.videoCodec);
    const AVCodec* codec = avcodec_find_encoder_by_name(name.constData());
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO)
        return fail(QStringLiteral("no video encoder %1").arg(QString::fromUtf8(name)));
    video.codec = avcodec_alloc_context3(codec);
    video.stream = avformat_new_stream(output, nullptr);
    if (!video.codec || !video.stream)
        return fail(QStringLiteral("out of memory"));

    // The source's rate, up to the profile's: a profile names the highest
    // rate its device plays, and more frames than the source has would only
    // repeat its pictures.
    const AVRational sourceRate = source->avg_frame_rate.num > 0 ? source->avg_frame_rate : source->r_frame_rate;
    // A rate above 240 is taken as a container's clock tick and not as a real frame rate.
    const bool knownRate = sourceRate.num > 0 && sourceRate.den > 0 && av_q2d(sourceRate) <= 240;
    if (out.frameRate > 0) {
        AVRational cap {25, 1};
        // The profile's rate is in thousandths, so 29970 becomes 2997/100. A source of 25 frames a
        // second stays at 25 and one of 60 drops to 29.97. The margin of a thousandth is narrow
        // enough that a true 30 is lowered too.
        av_reduce(&cap.num, &cap.den, out.frameRate, 1000, 1 << 20);
        // 30000/1001 under a cap of 29.970 keeps its own exact rate.
        rate = knownRate && av_q2d(sourceRate) <= av_q2d(cap) * 1.001 ? sourceRate : cap;
    } else if (knownRate) {
        rate = sourceRate;
    }
    const CICrop& crop = task.inputs[0].crop;
    QSize size(out.width, out.height);
    const QSize coded(source->codecpar->width, source->codecpar->height);
    // If either side is left open, the crop's size is used, or else the source's with its sides
    // swapped for a quarter turn: 1920 x 1080 turned once gives 1080 x 1920.
    if (size.width() <= 0 || size.height() <= 0)
        size = crop.width > 0 && crop.height > 0    ? QSize(crop.width, crop.height)
            : MediaSource::quarterTurns(source) % 2 ? coded.transposed()
                                                    : coded;
    frameSize = QSize(even(size.width()), even(size.height()));

    AVCodecContext* c = video.codec;
    c->width = frameSize.width();
    c->height = frameSize.height();
    // One tick per frame, so that a plain frame count serves as the timestamp in pullVideo.
    c->time_base = av_inv_q(rate);
    c->framerate = rate;
    c->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    // 4:2:0 with 8 bits is preferred wherever the encoder lists it; otherwise its first format
    // stands.
    for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f)
        if (*f == AV_PIX_FMT_YUV420P)
            c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->sample_aspect_ratio = {1, 1};
    if (out.aspectNumerator > 0 && out.aspectDenominator > 0) {
        // Works out the shape of a pixel from the shape of the shown picture. For 16:9 at 720 x
        // 576 it is 16 * 576 to 9 * 720, which reduces to 64:45.
        av_reduce(&c->sample_aspect_ratio.num, &c->sample_aspect_ratio.den, int64_t(out.aspectNumerator) * c->height,
                  int64_t(out.aspectDenominator) * c->width, 1 << 16);
    } else if (out.width <= 0 || out.height <= 0) {
        // The source's own frame size keeps its pixels' shape, so that the
        // picture is shown as wide as it was.
        const AVRational pixel = media.pixelAspect(source);
        // A quarter turn swaps a pixel's width and height as it does the picture's.
        c->sample_aspect_ratio = MediaSource::quarterTurns(source) % 2 ? av_inv_q(pixel) : pixel;
    }
    if (out.videoValue > 0)
        c->gop_size = out.videoValue;
    if (out.videoBitRate > 0)
        c->bit_rate = out.videoBitRate;
    // A device plays H.264 only within its level: the rate and the decoder's
    // buffer stay inside what the level allows, whatever the picture holds.
    qint64 maxRate = 0;
    qint64 bufferSize = 0;
    if (codec->id == AV_CODEC_ID_H264 && options.h264LevelLimits(&maxRate, &bufferSize)) {
        // With a level limit of 14000 kb/s a profile's 20000 becomes 14000, while 8000 stays and
        // only gets the limit as its peak rate.
        if (c->bit_rate > maxRate) {
            hooks.log(QStringLiteral("Video bit rate %1 kb/s lowered to its level's %2 kb/s")
                          .arg(c->bit_rate / 1000)
                          .arg(maxRate / 1000));
            c->bit_rate = maxRate;
        }
        c->rc_max_rate = maxRate;
        // The codec's field is an int, so a larger buffer is held at INT_MAX.
        c->rc_buffer_size = int(std::min<qint64>(bufferSize, INT_MAX));
    }
    c->thread_count = threads;
    // Formats with this flag keep the codec's headers in the container and not in the stream. The
    // encoder must know before it is opened.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A tag of any length but four is ignored and the muxer picks its own.
    if (!options.videoTag().isEmpty() && options.videoTag().size() == 4)
        c->codec_tag =
            MKTAG(options.videoTag()[0], options.videoTag()[1], options.videoTag()[2], options.videoTag()[3]);

    AVDictionary* settings = options.video();
    const int rc = avcodec_open2(c, codec, &settings);
    // avcodec_open2 removes the options it used, so those left over are the ones the encoder did
    // not know. They are logged even when opening failed.
    for (const AVDictionaryEntry* e = av_dict_get(settings, "", nullptr, AV_DICT_IGNORE_SUFFIX); e;
         e = av_dict_get(settings, "", e, AV_DICT_IGNORE_SUFFIX))
        hooks.log(QStringLiteral("Video option not used: %1").arg(QString::fromUtf8(e->key)));
    av_dict_free(&settings);
    if (rc < 0)
        return fail(QStringLiteral("cannot open the video encoder %1: %2").arg(QString::fromUtf8(name), errorText(rc)));
    video.stream->time_base = c->time_base;
    video.stream->avg_frame_rate = rate;
    video.stream->sample_aspect_ratio = c->sample_aspect_ratio;
    // Has to follow avcodec_open2, because the encoder fills in its header data there.
    return avcodec_parameters_from_context(video.stream->codecpar, c) >= 0 || fail(QStringLiteral("out of memory"));
}

bool ConvertJob::Pipeline::openAudioEncoder(AVStream* source, const OutputOptions& options)
{
    const COOutput& out = task.output;
    QByteArray name = fieldText(out.audioCodec, sizeof out.audioCodec);
    // FFmpeg has no encoder called plain "pcm"; 16-bit little-endian samples stand for it.
    if (name == "pcm")
        name = "pcm_s16le";
    const AVCodec* codec = avcodec_find_encoder_by_name(name.constData());
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
        return fail(QStringLiteral("no audio encoder %1").arg(QString::fromUtf8(name)));
    audio.codec = avcodec_alloc_context3(codec);
    audio.stream = avformat_new_stream(output, nullptr);
    if (!audio.codec || !audio.stream)
        return fail(QStringLiteral("out of memory"));
    AVCodecContext* c = audio.codec;

    int sampleRate = out.audioValue1 > 0 ? out.audioValue1 : source->codecpar->sample_rate;
    if (codec->supported_samplerates) {
        // The nearest rate the encoder takes.
        int best = codec->supported_samplerates[0];
        // The list ends with 0. For a wanted 48000 and a list of 44100 and 22050 the result is
        // 44100; at equal distance the earlier entry stays.
        for (const int* r = codec->supported_samplerates; *r; ++r)
            if (std::abs(*r - sampleRate) < std::abs(best - sampleRate))
                best = *r;
        sampleRate = best;
    }
    // One or two channels as the profile says (the source's, at most two,
    // where it says nothing); a profile of more keeps as many of the
    // source's as it names, 5.1 sound as 5.1.
    const int sourceChannels = std::max(1, source->codecpar->ch_layout.nb_channels);
    // A profile of 6 gives 6 for a 5.1 source but 2 for a stereo one. A profile of 0 gives 2 for a
    // 5.1 source and 1 for a mono one.
    const int channels = out.audioChannels > 2
        ? std::min(out.audioChannels, sourceChannels)
        : std::clamp(out.audioChannels > 0 ? out.audioChannels : sourceChannels, 1, 2);
    c->sample_rate = sampleRate > 0 ? sampleRate : 44100;
    if (!chooseLayout(codec, source->codecpar->ch_layout, channels, &c->ch_layout))
        return fail(
            QStringLiteral("the audio encoder %1 takes no %2 channels").arg(QString::fromUtf8(name)).arg(channels));
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // One tick per sample, so that samplesWritten can be the timestamp.
    c->time_base = {1, c->sample_rate};
    if (out.audioValue2 > 0)
        c->bit_rate = out.audioValue2;
    c->thread_count = 1;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (!options.audioTag().isEmpty() && options.audioTag().size() == 4)
        c->codec_tag =
            MKTAG(options.audioTag()[0], options.audioTag()[1], options.audioTag()[2], options.audioTag()[3]);

    AVDictionary* settings = options.audio();
    const int rc = avcodec_open2(c, codec, &settings);
    av_dict_free(&settings);
    if (rc < 0)
        return fail(QStringLiteral("cannot open the audio encoder %1: %2").arg(QString::fromUtf8(name), errorText(rc)));
    audio.stream->time_base = c->time_base;
    if (avcodec_parameters_from_context(audio.stream->codecpar, c) < 0)
        return fail(QStringLiteral("out of memory"));
    // Most encoders of compressed sound want frames of one exact size. The others keep the default
    // set with the field.
    if (c->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        audioFrameSize = c->frame_size;
    // Four frames are only the first allocation; av_audio_fifo_write enlarges the queue when more
    // sound is held back.
    fifo.reset(av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, audioFrameSize * 4));
    return fifo || fail(QStringLiteral("out of memory"));
}

bool ConvertJob::Pipeline::encode(Encoder& encoder, AVFrame* frame)
{
    // A null frame tells the encoder that no more will come, and the loop below then collects what
    // it still holds. EOF means that it was told before, which is no failure.
    int rc = avcodec_send_frame(encoder.codec, frame);
    if (rc < 0 && rc != AVERROR_EOF)
        return fail(QStringLiteral("encoding failed: %1").arg(errorText(rc)));
    for (;;) {
        rc = avcodec_receive_packet(encoder.codec, packet.get());
        // EAGAIN asks for another frame and EOF ends a flush. Draining down to one of them each
        // time keeps the encoder ready to accept the next frame.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return fail(QStringLiteral("encoding failed: %1").arg(errorText(rc)));
        av_packet_rescale_ts(packet.get(), encoder.codec->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        // The muxer takes over the packet's data and leaves it blank, ready for the next round. It
        // may hold packets back to order the streams by time.
        rc = av_interleaved_write_frame(output, packet.get());
        if (rc < 0)
            return fail(QStringLiteral("cannot write %1: %2").arg(tempPath, errorText(rc)));
    }
}

bool ConvertJob::Pipeline::pullVideo(double length)
{
    for (;;) {
        FramePtr out(av_frame_alloc());
        if (!out)
            return fail(QStringLiteral("out of memory"));
        // False means that the graph has nothing ready for now, so the caller goes on feeding it.
        if (!videoGraph.pull(out.get()))
            return true;
        // The rate filter makes frames from the input's start at a steady
        // pace; counting them gives the output's times across joined inputs.
        if (inputFrames >= inputFrameLimit)
            continue;
        ++inputFrames;
        out->pts = framesWritten++;
        // Forgets whether the source's picture was a key frame, so that the encoder places its
        // own.
        out->pict_type = AV_PICTURE_TYPE_NONE;
        if (hooks.picture)
            hooks.picture(out.get());
        if (!encode(video, out.get()))
            return false;
        hooks.progress(jobOffset + std::min(length, double(inputFrames) / av_q2d(rate)));
    }
}

bool ConvertJob::Pipeline::videoFrame(AVFrame* frame, const CIInput& input, double start, double length)
{
    const double t = timeOf(frame, videoIn->stream);
    // Drops pictures without a time or from before the source's start. Here and below, true means
    // that the job goes on, whether or not the frame was used.
    if (t < 0)
        return true;
    const double at = t - start;
    // A picture that begins before the start is kept if it is still showing then. At 25 frames a
    // second one at -0.03 lasts until 0.01 and stays, while one at -0.05 has ended and goes.
    if (at < -kEpsilon && at + 1.0 / av_q2d(rate) < 0)
        return true;
    if (at >= length) {
        videoDone = true;
        return true;
    }
    // Times are moved so that the trimmed start is 0 for the filters.
    frame->pts = std::llround(at / av_q2d(videoIn->stream->time_base));
    // The graph waits for the first frame, because the decoded size and pixel format are certain
    // only then.
    if (!videoGraph.isOpen()) {
        const AVRational sar = video.codec->sample_aspect_ratio;
        const QStringList tail = previewfilters::conversionVideoTail(
            input.fadeIn, input.fadeOut, length, QStringLiteral("%1/%2").arg(rate.num).arg(rate.den),
            QStringLiteral("%1/%2").arg(sar.num).arg(sar.den),
            QString::fromUtf8(av_get_pix_fmt_name(video.codec->pix_fmt)));
        const PreviewPicture picture = previewfilters::pictureOf(input);
        previewfilters::SourcePicture shape;
        shape.size = QSize(frame->width, frame->height);
        const AVRational pixel = mediaIn->pixelAspect(videoIn->stream, frame);
        shape.pixelAspectNum = pixel.num;
        shape.pixelAspectDen = pixel.den;
        shape.quarterTurns = MediaSource::quarterTurns(videoIn->stream);
        const QString description = previewfilters::render(picture, shape, frameSize, av_q2d(sar), tail);
        if (!videoGraph.openVideo(FilterGraph::videoSourceArgs(frame, videoIn->stream->time_base), description,
                                  previewfilters::watermarkPicture(picture.watermark), threads, false))
            return fail(QStringLiteral("cannot set up the picture filters: %1").arg(description));
    }
    if (!videoGraph.push(frame))
        return fail(QStringLiteral("the picture filters refused a frame"));
    const AVRational own = videoIn->stream->avg_frame_rate;
    // Remembers when the last picture stops showing, by the source's own rate if known.
    // convertInput ends the graph at that time, so that the last picture is not cut short.
    videoEnd = std::max(videoEnd, at + (own.num > 0 && own.den > 0 ? 1.0 / av_q2d(own) : 1.0 / av_q2d(rate)));
    return pullVideo(length);
}

bool ConvertJob::Pipeline::audioFrame(AVFrame* frame, const CIInput& input, double start, double length)
{
    const double t = timeOf(frame, audioIn->stream);
    if (t < 0 && frame->pts == AV_NOPTS_VALUE)
        return true;
    const double at = t - start;
    // Drops only sound that has ended by the start. A frame of 1024 samples at 48000 lasts 0.021
    // seconds: at -0.03 it goes, at -0.01 it stays, and pullAudio skips the samples before the
    // start.
    if (at + double(frame->nb_samples) / std::max(1, frame->sample_rate) <= 0)
        return true;
    if (at >= length) {
        audioDone = true;
        return true;
    }
    frame->pts = std::llround(at / av_q2d(audioIn->stream->time_base));
    if (!audioGraph.isOpen()) {
        char layout[64] = {};
        av_channel_layout_describe(&audio.codec->ch_layout, layout, sizeof layout);
        // The description names the encoder's rate, sample format and layout, since the FIFO takes
        // samples only in the form it was made for.
        const QString description = previewfilters::conversionAudio(
            input.volume, input.fadeIn, input.fadeOut, length, audio.codec->sample_rate,
            QString::fromUtf8(av_get_sample_fmt_name(audio.codec->sample_fmt)), QString::fromUtf8(layout));
        if (!audioGraph.openAudio(FilterGraph::audioSourceArgs(frame, audioIn->stream->time_base), description))
            return fail(QStringLiteral("cannot set up the sound filters: %1").arg(description));
    }
    if (!audioGraph.push(frame))
        return fail(QStringLiteral("the sound filters refused a frame"));
    return pullAudio();
}

bool ConvertJob::Pipeline::pullAudio()
{
    for (;;) {
        FramePtr out(av_frame_alloc());
        if (!out)
            return fail(QStringLiteral("out of memory"));
        if (!audioGraph.pull(out.get()))
            return encodeAudioFrames(false);
        // The sound keeps its offset from the pictures: a stream that starts
        // late, or skips, gets silence before it; one that overlaps itself
        // loses the overlap.
        int skip = 0;
        if (out->pts != AV_NOPTS_VALUE) {
            // The chunk's place in the whole output. With the input's sound starting at sample
            // 480000 and a time of 0.5 seconds at 48000, it is 504000.
            const int64_t at = inputSoundStart
                + av_rescale_q(out->pts, audioGraph.timeBase(), AVRational {1, audio.codec->sample_rate});
            const int64_t drift = at - samplesQueued;
            const bool strayed = std::abs(drift) > kResyncSeconds * audio.codec->sample_rate;
            // The first chunk of an input is always put exactly in place, later ones only past the
            // threshold, which is 1920 samples at 48000. A drift of 500 is then left alone, 4800
            // puts in a tenth of a second of silence, and -4800 skips that many samples, or the
            // whole chunk if it is shorter.
            if (!inputSoundPlaced || strayed) {
                if (drift > 0 && !padAudioTo(at))
                    return false;
                skip = int(std::clamp<int64_t>(-drift, 0, out->nb_samples));
            }
            inputSoundPlaced = true;
        }
        if (!queueAudio(out.get(), skip))
            return false;
        // Without pictures the sound drives the progress. samplesQueued already includes earlier
        // inputs, so jobOffset is not added.
        if (!video.codec)
            hooks.progress(double(samplesQueued) / audio.codec->sample_rate);
    }
}

// The frame's samples from `skip` on into the queue.
bool ConvertJob::Pipeline::queueAudio(const AVFrame* frame, int skip)
{
    const int count = frame->nb_samples - skip;
    if (count <= 0)
        return true;
    const AVSampleFormat format = AVSampleFormat(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    // Bytes from one sample to the next within a plane: with 16-bit stereo, 2 when each channel
    // has its own plane and 4 when they are interleaved.
    const int step = av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    std::vector<void*> planes(size_t(planar ? channels : 1));
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i] = frame->extended_data[i] + size_t(skip) * size_t(step);
    if (av_audio_fifo_write(fifo.get(), planes.data(), count) < count)
        return fail(QStringLiteral("out of memory"));
    samplesQueued += count;
    return true;
}

// Silence up to `samples` in all, so that sound and pictures of joined
// inputs stay together when an input's sound is short or missing.
bool ConvertJob::Pipeline::padAudioTo(int64_t samples)
{
    if (!audio.codec || samples <= samplesQueued)
        return true;
    FramePtr silence(av_frame_alloc());
    if (!silence)
        return fail(QStringLiteral("out of memory"));
    while (samplesQueued < samples) {
        // Long gaps are filled in pieces of at most one encoder frame, so the silent buffer stays
        // small.
        const int count = int(std::min<int64_t>(samples - samplesQueued, audioFrameSize));
        silence->nb_samples = count;
        silence->format = audio.codec->sample_fmt;
        av_channel_layout_copy(&silence->ch_layout, &audio.codec->ch_layout);
        if (av_frame_get_buffer(silence.get(), 0) < 0)
            return fail(QStringLiteral("out of memory"));
        av_samples_set_silence(silence->extended_data, 0, count, silence->ch_layout.nb_channels,
                               audio.codec->sample_fmt);
        if (av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(silence->extended_data), count) < count)
            return fail(QStringLiteral("out of memory"));
        samplesQueued += count;
        // The frame must give up its buffer before av_frame_get_buffer is called on it again, or
        // the old one would leak.
        av_frame_unref(silence.get());
    }
    return encodeAudioFrames(false);
}

// Drops queued samples past `samples` in all.
bool ConvertJob::Pipeline::cutAudioTo(int64_t samples)
{
    const int queued = av_audio_fifo_size(fifo.get());
    // Only what still waits in the FIFO can be dropped; encoded sound stays. With 50000 samples in
    // all, 3000 of them waiting, a cut to 48000 drops 2000 and keeps 1000.
    const int cut = int(std::clamp<int64_t>(samplesQueued - samples, 0, queued));
    if (cut == 0)
        return true;
    const int keep = queued - cut;
    FramePtr held(av_frame_alloc());
    if (!held)
        return fail(QStringLiteral("out of memory"));
    // The FIFO gives up samples from its front only, but the cut is at its end. So the part to
    // keep is read out, the queue emptied and that part written back.
    if (keep > 0) {
        held->nb_samples = keep;
        held->format = audio.codec->sample_fmt;
        av_channel_layout_copy(&held->ch_layout, &audio.codec->ch_layout);
        if (av_frame_get_buffer(held.get(), 0) < 0
            || av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(held->extended_data), keep) < keep)
            return fail(QStringLiteral("out of memory"));
    }
    av_audio_fifo_reset(fifo.get());
    if (keep > 0 && av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(held->extended_data), keep) < keep)
        return fail(QStringLiteral("out of memory"));
    samplesQueued -= cut;
    return true;
}

bool ConvertJob::Pipeline::encodeAudioFrames(bool last)
{
    // While an input with pictures and another input after it runs, its
    // sound is encoded no further than its pictures: what goes past them
    // stays queued, to be cut should the input's pictures end first. Pictures
    // that stall do not hold more than a few seconds of sound.
    const int64_t allowed = !last && holdSound && videoIn && video.codec
        ? std::max(std::llround(double(framesWritten) / av_q2d(rate) * audio.codec->sample_rate),
                   samplesQueued - std::llround(kHeldSoundSeconds * audio.codec->sample_rate))
        : INT64_MAX;
    // At 25 frames a second and 48000 samples, 50 written pictures allow 96000 samples. If the
    // queue's end gets more than 480000 samples ahead of that, the sound behind those ten seconds
    // is let through anyway.
    while (av_audio_fifo_size(fifo.get()) >= (last ? 1 : audioFrameSize)
           && (last || samplesWritten + audioFrameSize <= allowed)) {
        FramePtr frame(av_frame_alloc());
        if (!frame)
            return fail(QStringLiteral("out of memory"));
        int count = std::min(av_audio_fifo_size(fifo.get()), audioFrameSize);
        const bool smallLast =
            audio.codec->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        // Encoders that take no short frame get the last one filled up with silence: 300 samples
        // left of 1024 are followed by 724 silent ones.
        frame->nb_samples = count < audioFrameSize && !smallLast ? audioFrameSize : count;
        frame->format = audio.codec->sample_fmt;
        frame->sample_rate = audio.codec->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &audio.codec->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return fail(QStringLiteral("out of memory"));
        if (frame->nb_samples > count)
            av_samples_set_silence(frame->extended_data, count, frame->nb_samples - count, frame->ch_layout.nb_channels,
                                   audio.codec->sample_fmt);
        if (av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->extended_data), count) < count)
            return fail(QStringLiteral("the sound queue failed"));
        frame->pts = samplesWritten;
        samplesWritten += frame->nb_samples;
        if (!encode(audio, frame.get()))
            return false;
    }
    return true;
}

bool ConvertJob::Pipeline::convertInput(size_t index)
{
    const CIInput& input = task.inputs[index];
    const double length = task.lengths[index];
    QString name;
    QString why;
    // Declared before the decoders and so destroyed after them, since they point to its streams.
    MediaSource media;
    if (!SourceName::fromField(input.sourceName, sizeof input.sourceName, &name) || !media.open(name, &why))
        return fail(why.isEmpty() ? QStringLiteral("the source name does not fit its field") : why);
    hooks.log(QStringLiteral("Input #%1: %2").arg(index).arg(name));
    StreamDecoder videoDecoder;
    StreamDecoder audioDecoder;
    // A later input may lack a stream that the first one had. That is no failure: its decoder
    // stays closed, and missing sound is made up with silence at the end.
    if (video.codec)
        if (AVStream* s = media.streamById(input.selectedVideoId, AVMEDIA_TYPE_VIDEO))
            if (!videoDecoder.open(s, threads))
                return fail(QStringLiteral("cannot decode the pictures of %1").arg(name));
    if (audio.codec)
        if (AVStream* s = media.streamById(input.selectedAudioId, AVMEDIA_TYPE_AUDIO))
            if (!audioDecoder.open(s, 1))
                return fail(QStringLiteral("cannot decode the sound of %1").arg(name));
    AVFormatContext* format = media.format();
    // Tells the demuxer to drop packets of streams nobody decodes.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i] != videoDecoder.stream && format->streams[i] != audioDecoder.stream)
            format->streams[i]->discard = AVDISCARD_ALL;

    mediaIn = &media;
    videoIn = videoDecoder.codec ? &videoDecoder : nullptr;
    audioIn = audioDecoder.codec ? &audioDecoder : nullptr;
    // The graphs are built for one source's size and format, so each input gets new ones.
    videoGraph.close();
    audioGraph.close();
    startOffset = media.startTime();
    inputFrames = 0;
    // Ten seconds at 25 frames a second allow 250 frames.
    inputFrameLimit = video.codec ? std::llround(length * av_q2d(rate)) : 0;
    videoDone = !videoIn;
    audioDone = !audioIn;
    const int64_t samplesBefore = samplesQueued;
    inputSoundStart = samplesBefore;
    inputSoundPlaced = false;
    holdSound = index + 1 < task.inputs.size();
    videoEnd = 0;

    const double start = input.trimTimeOffset + std::max(0.0, input.trimStart);
    // What the seek gives before the start is decoded and dropped.
    if (start > 0)
        media.seekBefore(start);

    bool ok = true;
    // Takes out every frame the decoder has ready, since it may refuse further packets otherwise.
    // A decoding error ends the round like a lack of data does, so one damaged frame does not fail
    // the job; false comes only from a failure further on.
    const auto receive = [&](StreamDecoder* decoder) {
        FramePtr frame(av_frame_alloc());
        for (;;) {
            const int rc = avcodec_receive_frame(decoder->codec, frame.get());
            if (rc == AVERROR_EOF) {
                decoder->drained = true;
                return true;
            }
            if (rc < 0)
                return true;
            const bool taken = decoder == videoIn ? videoDone || videoFrame(frame.get(), input, start, length)
                                                  : audioDone || audioFrame(frame.get(), input, start, length);
            av_frame_unref(frame.get());
            if (!taken)
                return false;
        }
    };
    while (ok && !(videoDone && audioDone)) {
        // Asked before each packet, which makes this the point where a running job can be stopped.
        if (!hooks.proceed()) {
            stopped = true;
            break;
        }
        // The end of the source and a read that fails look the same here: both end the input with
        // what was read so far.
        if (!media.read(packet.get()))
            break;
        StreamDecoder* decoder = videoIn && packet->stream_index == videoIn->stream->index ? videoIn
            : audioIn && packet->stream_index == audioIn->stream->index                    ? audioIn
                                                                                           : nullptr;
        // A packet the decoder refuses is skipped, and a side that is done gets no more packets.
        if (decoder && !(decoder == videoIn ? videoDone : audioDone)
            && avcodec_send_packet(decoder->codec, packet.get()) >= 0)
            ok = receive(decoder);
        av_packet_unref(packet.get());
    }
    // What the decoders and filters still hold belongs to this input.
    for (StreamDecoder* decoder : {videoIn, audioIn})
        if (ok && !stopped && decoder) {
            // A null packet makes the decoder hand out the frames it kept back for reordering.
            avcodec_send_packet(decoder->codec, nullptr);
            ok = receive(decoder);
        }
    // The pictures end where the last one ends, so that the rate filter
    // shows it for its whole time.
    if (ok && !stopped && videoGraph.isOpen())
        ok = videoGraph.finish(std::llround(std::min(length, videoEnd) / av_q2d(videoIn->stream->time_base)))
            && pullVideo(length);
    // Comes after the pictures are complete, because encodeAudioFrames measures how far the sound
    // may go by the frames written.
    if (ok && !stopped && audioGraph.isOpen())
        ok = audioGraph.push(nullptr) && pullAudio();
    if (ok && !stopped && audio.codec) {
        // The input's part of the output: its pictures when it has them, else its length.
        const double taken = video.codec && inputFrames > 0 ? double(inputFrames) / av_q2d(rate)
            : audioIn && samplesQueued > samplesBefore
            ? double(samplesQueued - samplesBefore) / audio.codec->sample_rate
            : length;
        // 250 frames at 25 a second take 10 seconds, or 480000 samples at 48000. An input with
        // 470000 samples gets 10000 of silence, and one with 485000 loses the last 5000 if another
        // input follows.
        const int64_t end = samplesBefore + std::llround(taken * audio.codec->sample_rate);
        // An input followed by another ends its sound with its pictures, so
        // that the next one's sound starts with the next one's pictures.
        ok = padAudioTo(end) && (index + 1 == task.inputs.size() || cutAudioTo(end));
    }
    if (ok && !stopped) {
        hooks.progress(jobOffset + length);
        // Moves on by what the input really gave, which can be less than the length asked for.
        jobOffset += video.codec && inputFrames > 0 ? double(inputFrames) / av_q2d(rate)
            : audio.codec                           ? double(samplesQueued - samplesBefore) / audio.codec->sample_rate
                                                    : length;
    }
    videoGraph.close();
    audioGraph.close();
    // The decoders and the source end with this call, so no pointer to them may remain.
    videoIn = audioIn = nullptr;
    mediaIn = nullptr;
    // A stop counts as false too, so run skips finish and the destructor removes the unfinished
    // file.
    return ok && !stopped;
}

bool ConvertJob::Pipeline::finish()
{
    // The FIFO's rest must reach the encoder before its flush, and both encoders must be flushed
    // before the trailer, after which the muxer accepts no packets.
    if (audio.codec && !(encodeAudioFrames(true) && encode(audio, nullptr)))
        return false;
    if (video.codec && !encode(video, nullptr))
        return false;
    const int rc = av_write_trailer(output);
    if (rc < 0)
        return fail(QStringLiteral("cannot finish %1: %2").arg(tempPath, errorText(rc)));
    // Closing writes out the last buffered bytes, so a full disk may show only here. The rename
    // has to wait for it; until then an older file of the target's name is untouched.
    if (avio_closep(&output->pb) < 0)
        return fail(QStringLiteral("cannot write %1").arg(tempPath));
    // The whole file takes the target's name in one step.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(task.outputPath).constData()) != 0)
        return fail(QStringLiteral("cannot name the output %1").arg(task.outputPath));
    tempPath.clear();
    return true;
}

bool ConvertJob::Pipeline::run()
{
    // The lengths go with the inputs by index, so the two lists must be equally long.
    if (task.inputs.empty() || task.inputs.size() != task.lengths.size())
        return fail(QStringLiteral("the job has no input"));
    if (!packet || !openOutput())
        return false;
    for (size_t i = 0; i < task.inputs.size(); ++i)
        if (!convertInput(i))
            return false;
    return finish();
}

ConvertJob::ConvertJob(const ConvertTask& task, int threads, const ConvertHooks& hooks)
    : m_pipeline(std::make_unique<Pipeline>(task, threads, hooks))
{
}

ConvertJob::~ConvertJob() = default;

bool ConvertJob::run(QString* error)
{
    const bool ok = m_pipeline->run();
    // A stopped job gives false with an empty text, which lets the caller tell it from a failure
    // that left its reason.
    if (error)
        *error = m_pipeline->stopped ? QString() : m_pipeline->error;
    return ok && !m_pipeline->stopped;
}
