/*
 * Opens a source through FFmpeg and hands out its packets from any chosen time. open() turns the
 * source name into a file URL, a registered memory block or a disc stream; the last two reach the
 * demuxer through the read and seek callbacks set up by openCustom(). seekBefore() has to read
 * packets to judge where a seek landed, and it keeps them in m_ahead. read() empties that queue
 * before it asks the demuxer for more, so callers see an unbroken sequence. Apart from
 * startTime(), the methods that use the demuxer need a successful open() first.
 */
#include "mediasource.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/mem.h>
}

#include "bdplayliststream.h"
#include "dvdtitlestream.h"
#include "ffmpeglogcapture.h"
#include "sourcename.h"

namespace {

constexpr int kMemoryBlock = 64 * 1024;
// Packet times are exact to a millisecond in the coarsest containers.
constexpr double kSeekTolerance = 1e-3;
// A stream that shows nothing this far past the target has nothing there.
constexpr double kSeekHorizon = 2.0;
// Seeks go back at most this far before the target; further back the start is read.
constexpr double kLongestPreroll = 32.0;

// Gives the packet's time in seconds from `start`, or NAN when it has neither timestamp. With a
// time base of 1/90000, a pts of 900000 and a start of 1.4, the result is 10 - 1.4 = 8.6. NAN
// compares false with everything, so callers test for it explicitly.
double packetTime(const AVPacket* p, const AVStream* s, double start)
{
    const int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
    return ts == AV_NOPTS_VALUE ? NAN : double(ts) * av_q2d(s->time_base) - start;
}

}  // namespace

// The order matters: the demuxer goes first because it may still use m_io, and m_disc goes last
// because the callbacks read through it. Closing the demuxer leaves a custom I/O context alone, so
// that is freed here. Its buffer is freed through m_io because FFmpeg may have replaced the one
// allocated in openCustom().
MediaSource::~MediaSource()
{
    dropAhead();
    avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    m_disc.reset();
}

int MediaSource::readDisc(void* opaque, unsigned char* buffer, int size)
{
    auto* self = static_cast<MediaSource*>(opaque);
    const int got = self->m_disc->read(buffer, size);
    // FFmpeg expects an error code at the end of the data, not 0, so an empty read becomes
    // AVERROR_EOF and a negative one an I/O error.
    return got > 0 ? got : got == 0 ? AVERROR_EOF : AVERROR(EIO);
}

int64_t MediaSource::seekDisc(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<MediaSource*>(opaque);
    DiscStream* disc = self->m_disc.get();
    int64_t target = 0;
    // AVSEEK_FORCE is a flag FFmpeg may add to any whence value, so it is masked off before the
    // comparison. AVSEEK_SIZE only asks for the length and must not move the position.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return disc->size();
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = disc->position() + offset;
        break;
    case SEEK_END:
        target = disc->size() + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    return disc->seek(target) ? target : AVERROR(EINVAL);
}

// Prepares m_io and m_format so that avformat_open_input() reads through the callbacks, which get
// `this` as their opaque pointer. On failure, whatever was already stored in the members is left
// for the destructor to free.
bool MediaSource::openCustom(int (*read)(void*, unsigned char*, int), int64_t (*seek)(void*, int64_t, int),
                             QString* reason)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kMemoryBlock));
    m_io = buffer ? avio_alloc_context(buffer, kMemoryBlock, 0, this, read, nullptr, seek) : nullptr;
    if (!m_io) {
        // The context did not take the buffer over, so it is still ours to free; av_free() accepts
        // null.
        av_free(buffer);
        *reason = QStringLiteral("out of memory");
        return false;
    }
    m_format = avformat_alloc_context();
    if (!m_format) {
        *reason = QStringLiteral("out of memory");
        return false;
    }
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

// Runs after avformat_find_stream_info(), which may have put its own estimate in the duration; the
// disc's length replaces it. Chapters the demuxer found itself are kept.
void MediaSource::takeDiscFacts()
{
    if (!m_disc)
        return;
    if (m_disc->seconds() > 0)
        m_format->duration = int64_t(m_disc->seconds() * AV_TIME_BASE);
    if (m_format->nb_chapters > 0)
        return;
    int count = 0;
    const QList<DiscStream::Chapter> chapters = m_disc->chapters();
    for (const DiscStream::Chapter& c : chapters) {
        auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!chapter)
            break;
        chapter->id = count + 1;
        chapter->time_base = AVRational {1, 1000};
        // Chapter times are stored in milliseconds to match the time base of 1/1000: a start of
        // 61.5 seconds becomes 61500.
        chapter->start = int64_t(c.start * 1000.0);
        chapter->end = int64_t((c.start + c.seconds) * 1000.0);
        av_dynarray_add(&m_format->chapters, &count, chapter);
        // When the array cannot grow, av_dynarray_add() frees it and sets the pointer to null, so
        // the loop must stop and the chapter count must end up as 0.
        if (!m_format->chapters)
            break;
    }
    m_format->nb_chapters = unsigned(m_format->chapters ? count : 0);
}

int MediaSource::readMemory(void* opaque, unsigned char* buffer, int size)
{
    auto* self = static_cast<MediaSource*>(opaque);
    const int64_t left = self->m_memory.size() - self->m_memoryPos;
    if (left <= 0)
        return AVERROR_EOF;
    // The smaller of the two bounds applies: with 100 bytes left and 65536 asked for, 100 are
    // copied and the next call reports the end.
    const int count = int(std::min<int64_t>(left, size));
    std::memcpy(buffer, self->m_memory.constData() + self->m_memoryPos, size_t(count));
    self->m_memoryPos += count;
    return count;
}

int64_t MediaSource::seekMemory(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<MediaSource*>(opaque);
    const int64_t size = self->m_memory.size();
    int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = self->m_memoryPos + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A target equal to the size is allowed and makes the next read report the end. This keeps
    // m_memoryPos between 0 and the size, which readMemory() relies on.
    if (target < 0 || target > size)
        return AVERROR(EINVAL);
    self->m_memoryPos = target;
    return target;
}

bool MediaSource::open(const QString& sourceName, QString* reason)
{
    FfmpegLogCapture::install();
    SourceName source = SourceName::parse(sourceName);
    if (source.kind == SourceName::BluRayFile) {
        // A stream file is an M2TS file of the disc's STREAM folder.
        source.kind = SourceName::File;
        // The number is padded with zeros to five digits, so 7 gives 00007.m2ts. From here on the
        // source is opened like any other file.
        source.path = source.path + QStringLiteral("/BDMV/STREAM/%1.m2ts").arg(source.number, 5, 10, QLatin1Char('0'));
    }
    if (source.kind == SourceName::Invalid) {
        *reason = source.reason;
        return false;
    }
    QByteArray url;
    const AVInputFormat* demuxer = nullptr;
    if (source.kind == SourceName::Memory) {
        // The bytes are held in a member because the demuxer reads them through the callbacks for
        // as long as the source is open.
        m_memory = source.memory;
        if (!openCustom(&MediaSource::readMemory, &MediaSource::seekMemory, reason))
            return false;
    } else if (source.kind == SourceName::DvdTitle || source.kind == SourceName::BluRayPlaylist) {
        if (source.kind == SourceName::DvdTitle) {
            auto title = std::make_unique<DvdTitleStream>();
            if (!title->open(source.path, source.number, source.chapter, reason))
                return false;
            m_disc = std::move(title);
        } else {
            auto playlist = std::make_unique<BdPlaylistStream>();
            if (!playlist->open(source.path, source.number, reason))
                return false;
            m_disc = std::move(playlist);
        }
        // The disc stream names its own format, so the demuxer is fixed rather than probed. m_disc
        // must be set by now, since opening the format already calls readDisc().
        demuxer = av_find_input_format(m_disc->formatName());
        if (!openCustom(&MediaSource::readDisc, &MediaSource::seekDisc, reason))
            return false;
    } else {
        // The file protocol only: a source name must not reach the network or a pipe.
        url = "file:" + QFile::encodeName(source.path);
    }
    AVDictionary* options = nullptr;
    if (source.kind == SourceName::File)
        av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int rc = avformat_open_input(&m_format, url.constData(), demuxer, &options);
    // avformat_open_input() leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (rc < 0) {
        *reason = QStringLiteral("cannot open %1").arg(sourceName);
        return false;  // avformat_open_input freed the context
    }
    // The disc's tables tell the length: the demuxer need not read the end of
    // the title for its timestamps.
    if (m_disc && m_disc->seconds() > 0)
        m_format->duration = int64_t(m_disc->seconds() * AV_TIME_BASE);
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        *reason = QStringLiteral("cannot read the streams of %1").arg(sourceName);
        return false;
    }
    takeDiscFacts();
    return true;
}

int MediaSource::streamId(const AVStream* stream) const
{
    if (m_format->iformat && (m_format->iformat->flags & AVFMT_SHOW_IDS))
        return stream->id;
    return stream->index;
}

// Returns the stream of that type with the given id, else the first usable one, else null. Cover
// pictures and video streams without a size do not count as usable, even when their id matches.
AVStream* MediaSource::streamById(int id, int mediaType) const
{
    AVStream* first = nullptr;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream* s = m_format->streams[i];
        if (s->codecpar->codec_type != mediaType || (s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (mediaType == AVMEDIA_TYPE_VIDEO && (s->codecpar->width <= 0 || s->codecpar->height <= 0))
            continue;
        if (streamId(s) == id)
            return s;
        if (!first)
            first = s;
    }
    return first;
}

int MediaSource::quarterTurns(const AVStream* stream)
{
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    const AVPacketSideData* data = av_packet_side_data_get(
        stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    const uint8_t* matrix = data ? data->data : nullptr;
    const size_t size = data ? data->size : 0;
#else
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
#endif
    // A display matrix is nine 32-bit values; anything shorter cannot be read as one and counts as
    // no rotation.
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    const double degrees = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(degrees))
        return 0;
    // The angle may be negative, so the remainder is moved into 0..3: -90 degrees gives -1 and
    // then 3, and -180 gives -2 and then 2.
    const long turns = std::lround(degrees / 90.0) % 4;
    return int(turns < 0 ? turns + 4 : turns);
}

AVRational MediaSource::pixelAspect(AVStream* stream, AVFrame* frame) const
{
    const AVRational sar = av_guess_sample_aspect_ratio(m_format, stream, frame);
    return sar.num > 0 && sar.den > 0 ? sar : AVRational {1, 1};
}

double MediaSource::startTime() const
{
    return m_format && m_format->start_time != AV_NOPTS_VALUE ? double(m_format->start_time) / AV_TIME_BASE : 0;
}

void MediaSource::dropAhead()
{
    for (AVPacket* p : m_ahead)
        av_packet_free(&p);
    m_ahead.clear();
}

// The packet must come in blank, because av_packet_move_ref() overwrites it without releasing what
// it held. Afterwards the caller owns the data and only the empty shell of the queued packet is
// freed here.
bool MediaSource::read(AVPacket* packet)
{
    if (m_ahead.empty())
        return av_read_frame(m_format, packet) >= 0;
    AVPacket* next = m_ahead.front();
    m_ahead.pop_front();
    av_packet_move_ref(packet, next);
    av_packet_free(&next);
    return true;
}

// Packets still queued belong to the old position and are dropped first. Each round seeks, reads
// until every watched stream has shown a usable start, and goes further back if one turned out
// late.
bool MediaSource::seekBefore(double seconds)
{
    dropAhead();
    const double start = startTime();
    std::vector<const AVStream*> watched;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream* s = m_format->streams[i];
        const AVMediaType type = s->codecpar->codec_type;
        if (s->discard != AVDISCARD_ALL && (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)
            && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            watched.push_back(s);
    }
    // A stream that begins after the target is not late for starting there.
    const auto beginsBefore = [&](const AVStream* s) {
        // An unknown start time counts as beginning before the target, so such a stream can still
        // force a seek further back.
        return s->start_time == AV_NOPTS_VALUE
            || double(s->start_time) * av_q2d(s->time_base) - start < seconds - kSeekTolerance;
    };
    for (double preroll = 0;; preroll = preroll > 0 ? preroll * 2 : 0.5) {
        // The distance runs 0, 0.5, 1, 2, 4, 8, 16 and then straight to the start. For a target of
        // 10 seconds the tries are at 10, 9.5, 9, 8, 6, 2 and 0, so the loop ends.
        const double at = preroll >= kLongestPreroll ? 0.0 : std::max(0.0, seconds - preroll);
        const int64_t target = std::llround((at + start) * AV_TIME_BASE);
        if (av_seek_frame(m_format, -1, target, AVSEEK_FLAG_BACKWARD) < 0) {
            // A failed seek is tried again further back; only a failure at the very start means
            // the source cannot seek.
            if (at <= 0)
                return false;
            continue;
        }
        if (watched.empty())
            return true;
        std::vector<const AVStream*> waiting = watched;
        bool late = false;
        while (!waiting.empty() && !late) {
            AVPacket* p = av_packet_alloc();
            // At the end of the data or on a read error the position is accepted with the packets
            // gathered so far, as no stream was found late.
            if (!p || av_read_frame(m_format, p) < 0) {
                av_packet_free(&p);
                break;
            }
            const AVStream* s = m_format->streams[p->stream_index];
            const double t = packetTime(p, s, start);
            const auto w = std::find(waiting.begin(), waiting.end(), s);
            if (w != waiting.end()) {
                const bool isVideo = s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
                const bool after = !std::isnan(t) && t > seconds + kSeekTolerance;
                // Nothing decodes before a key frame: a picture past the
                // target ahead of it means the key frame the target needs
                // was skipped.
                late = after && beginsBefore(s);
                // Any audio packet will do as a start, but video stays in the list until a key
                // frame arrives.
                if (!isVideo || (p->flags & AV_PKT_FLAG_KEY))
                    waiting.erase(w);
            }
            // Packets of all streams are kept in reading order, so read() can deliver them without
            // a second seek.
            m_ahead.push_back(p);
            if (!std::isnan(t) && t > seconds + kSeekHorizon)
                break;
        }
        // Nothing lies before the start of the source, so a late stream is accepted there.
        if (!late || at <= 0)
            return true;
        dropAhead();
    }
}
