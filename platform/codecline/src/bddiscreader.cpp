/*
 * Turns a Blu-ray folder or disc into playlist names and stream records. open keeps one libbluray
 * handle that readPlaylist needs, so it has to succeed first; readStreamFile works without the
 * handle and probes a single transport stream through MediaSource. Both readers reset the caller's
 * record before filling it, and every method that returns false leaves a reason.
 */
#include "bddiscreader.h"

#include <QDir>
#include <QFile>

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

#include <libbluray/bluray.h>

#include "bdlog.h"
#include "mediasource.h"

namespace {

// The names are FFmpeg's own spellings, so a playlist's records match those readStreamFile gets
// from avcodec_get_name. A coding type that is not listed gives "unknown" and the stream is still
// reported.
const char* codingName(int coding)
{
    switch (coding) {
    case 0x01:
        return "mpeg1video";
    case 0x02:
        return "mpeg2video";
    case 0x1b:
        return "h264";
    case 0x20:
        return "h264";  // the second view of a 3-D picture
    case 0x24:
        return "hevc";
    case 0xea:
        return "vc1";
    case 0x03:
    case 0x04:
        return "mp2";
    case 0x80:
        return "pcm_bluray";
    case 0x81:
    case 0xa1:
        return "ac3";
    case 0x82:
    case 0xa2:
        return "dts";
    case 0x83:
        return "truehd";
    case 0x84:
        return "eac3";
    case 0x85:
    case 0x86:
        return "dts";
    case 0x90:
    case 0x91:
        return "hdmv_pgs_subtitle";
    case 0x92:
        return "hdmv_text_subtitle";
    default:
        return "unknown";
    }
}

// Clears the whole field first, then copies printable ASCII up to the first other byte or one
// short of the field's size, so the result ends with NUL. Bytes from 0x80 up end the copy whether
// char is signed or not.
void copyText(const char* text, size_t length, char* field, size_t size)
{
    std::memset(field, 0, size);
    size_t n = 0;
    for (; n < length && n + 1 < size && text[n] >= 0x20 && text[n] < 0x7f; ++n)
        field[n] = text[n];
}

QFFBDInfoWrapper::StreamInfo_s recordOf(const BLURAY_STREAM_INFO& stream)
{
    QFFBDInfoWrapper::StreamInfo_s info;
    info.streamId = stream.pid;
    const char* name = codingName(stream.coding_type);
    copyText(name, std::strlen(name), info.codecName, sizeof info.codecName);
    // Three letters of ISO 639-2; the field need not end with NUL.
    copyText(reinterpret_cast<const char*>(stream.lang), 3, info.language, sizeof info.language);
    return info;
}

}  // namespace

BdDiscReader::~BdDiscReader()
{
    close();
}

void BdDiscReader::close()
{
    if (m_disc)
        bd_close(m_disc);
    m_disc = nullptr;
}

bool BdDiscReader::open(const QString& path, QStringList* playlists, QString* reason)
{
    // Lets one reader open several discs in turn; after a failure there is no handle and the list
    // is empty.
    close();
    playlists->clear();
    bdlog::quiet();
    m_disc = bd_open(QFile::encodeName(path).constData(), nullptr);
    if (!m_disc) {
        *reason = QStringLiteral("%1 is no Blu-ray that can be read").arg(path);
        return false;
    }
    // Playlists that repeat another or that only play its clips again are left out.
    const uint32_t count = bd_get_titles(m_disc, TITLES_RELEVANT, 0);
    for (uint32_t i = 0; i < count; ++i) {
        // A title without readable info is passed over, so the list can be shorter than the count.
        BLURAY_TITLE_INFO* title = bd_get_title_info(m_disc, i, 0);
        if (!title)
            continue;
        // Playlist 800 becomes "00800.mpls", the form readPlaylist takes apart again.
        playlists->append(QStringLiteral("%1.mpls").arg(title->playlist, 5, 10, QLatin1Char('0')));
        bd_free_title_info(title);
    }
    return true;
}

bool BdDiscReader::readPlaylist(const QString& id, EngineBdStreams* streams, QString* reason)
{
    *streams = EngineBdStreams();
    bool ok = false;
    // "00800.mpls" gives "00800" and then 800, read as decimal despite the leading zeros. Text
    // that is no number clears ok.
    const uint32_t number = id.section(QLatin1Char('.'), 0, 0).toUInt(&ok);
    if (!m_disc || !ok) {
        *reason = QStringLiteral("no playlist %1").arg(id);
        return false;
    }
    BLURAY_TITLE_INFO* title = bd_get_playlist_info(m_disc, number, 0);
    // A title can come back without clips; it still has to be freed before failing.
    if (!title || title->clip_count == 0 || !title->clips) {
        if (title)
            bd_free_title_info(title);
        *reason = QStringLiteral("the playlist %1 cannot be read").arg(id);
        return false;
    }
    // Every clip of a playlist carries the streams of its first one.
    const BLURAY_CLIP_INFO& clip = title->clips[0];
    // libbluray counts in ticks of 90 kHz: 5400000 ticks are 60 seconds.
    streams->seconds = double(title->duration) / 90000.0;
    streams->videoCount = clip.video_streams ? clip.video_stream_count : 0;
    for (int i = 0; clip.audio_streams && i < clip.audio_stream_count; ++i)
        streams->audio.append(recordOf(clip.audio_streams[i]));
    for (int i = 0; clip.pg_streams && i < clip.pg_stream_count; ++i)
        streams->subtitles.append(recordOf(clip.pg_streams[i]));
    // The records hold copies of the names and ids, so nothing points into the title any more.
    bd_free_title_info(title);
    return true;
}

bool BdDiscReader::readStreamFile(const QString& path, const QString& name, EngineBdStreams* streams, QString* reason)
{
    *streams = EngineBdStreams();
    // Only a bare file name passes: "a/b.m2ts" has a slash and "../x" starts with a dot, so the
    // path built below stays in BDMV/STREAM.
    if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
        *reason = QStringLiteral("%1 is no stream file name").arg(name);
        return false;
    }
    MediaSource source;
    if (!source.open(QDir(path).filePath(QStringLiteral("BDMV/STREAM/") + name), reason))
        return false;
    const AVFormatContext* format = source.format();
    // An unknown duration is negative in FFmpeg and leaves the record's default in place.
    if (format->duration > 0)
        streams->seconds = double(format->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* s = format->streams[i];
        const AVCodecParameters* p = s->codecpar;
        QFFBDInfoWrapper::StreamInfo_s info;
        info.streamId = source.streamId(s);
        const char* codec = avcodec_get_name(p->codec_id);
        copyText(codec, std::strlen(codec), info.codecName, sizeof info.codecName);
        if (const AVDictionaryEntry* language = av_dict_get(s->metadata, "language", nullptr, 0))
            copyText(language->value, std::strlen(language->value), info.language, sizeof info.language);
        // Pictures without a size are not counted, and streams that are neither picture, sound nor
        // subtitle are dropped.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && p->width > 0)
            ++streams->videoCount;
        else if (p->codec_type == AVMEDIA_TYPE_AUDIO)
            streams->audio.append(info);
        else if (p->codec_type == AVMEDIA_TYPE_SUBTITLE)
            streams->subtitles.append(info);
    }
    return true;
}
