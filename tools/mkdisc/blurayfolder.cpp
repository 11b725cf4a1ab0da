/*
 * Generates the clips of a Blu-ray folder and writes the binary tables that describe them.
 * BluRayFolder::make has each stream file written and padded, reads its timing, PIDs and key
 * frames back into ClipFacts, and passes those facts to the functions that build the clip
 * information and playlists. The index and movie object tables depend on the playlists alone and
 * have to list them in the same order. Every table is built from the inside out with Bytes,
 * because lengths and offsets come before the data they describe. All of it happens in a work
 * folder that is renamed into place at the end.
 */
#include "blurayfolder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

#include "mediagen.h"

namespace {

// The PID the tables give for the picture. Sound PIDs are read back from the stream but this one
// is assumed, so the stream writer has to use the same value.
constexpr int kVideoPid = 0x1011;
constexpr quint8 kMpeg2Video = 0x02;
constexpr quint8 kAc3 = 0x81;

// Returns false so that a caller can report and leave in one statement. A null error pointer is
// accepted and drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Big-endian fields of the BDMV tables.
class Bytes
{
public:
    // Keeps the low 8 bits of the value. The wider writers rely on this and pass shifted values
    // without masking: u16(0x1011) appends 0x10, then 0x11.
    Bytes& u8(quint32 v)
    {
        m_data.append(char(v & 0xff));
        return *this;
    }
    Bytes& u16(quint32 v) { return u8(v >> 8).u8(v); }
    Bytes& u32(quint32 v) { return u16(v >> 16).u16(v); }
    // Copies exactly size characters without a terminator, so the source must hold at least that
    // many.
    Bytes& text(const char* t, int size)
    {
        for (int i = 0; i < size; ++i)
            u8(quint8(t[i]));
        return *this;
    }
    Bytes& zeros(int n)
    {
        m_data.append(QByteArray(n, '\0'));
        return *this;
    }
    Bytes& bytes(const QByteArray& b)
    {
        m_data.append(b);
        return *this;
    }
    // Sets a 32-bit field written earlier.
    void patch32(int at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_data[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    }
    int size() const { return int(m_data.size()); }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// A length-prefixed block: 32-bit length, then the body.
QByteArray block32(const QByteArray& body)
{
    // The length doesn't count its own four bytes: a 14-byte body gives an 18-byte block. data()
    // refers into the temporary Bytes, so the result has to be returned by value.
    return Bytes().u32(quint32(body.size())).bytes(body).data();
}

QByteArray block16(const QByteArray& body)
{
    return Bytes().u16(quint32(body.size())).bytes(body).data();
}

QByteArray block8(const QByteArray& body)
{
    return Bytes().u8(quint32(body.size())).bytes(body).data();
}

QByteArray streamEntry(int pid)
{
    // The body is 9 bytes: the entry type, the PID and six zeros that fill it to its fixed size.
    return block8(Bytes().u8(1).u16(quint32(pid)).zeros(6).data());
}

// Both forms have a 5-byte body, so an entry is 6 bytes with its length. The language is ignored
// for the picture.
QByteArray streamAttributes(quint8 coding, const QString& language)
{
    Bytes b;
    b.u8(coding);
    if (coding == kMpeg2Video) {
        b.u8(0x33);  // 576i, 25 frames a second
        b.u8(0x30);  // 16:9
        b.zeros(2);
    } else {
        b.u8(0x31);  // stereo, 48 kHz
        // Padded or cut to exactly three characters, so the fixed-size copy below never reads past
        // the end.
        const QByteArray lang = language.toLatin1().leftJustified(3, ' ', true);
        b.text(lang.constData(), 3);
    }
    return block8(b.data());
}

// File names are five digits with leading zeros: 1 and "m2ts" give "00001.m2ts".
QString name5(int number, const char* suffix)
{
    return QStringLiteral("%1.%2").arg(number, 5, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no partial table under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    return true;
}

// Players read stream files in aligned units of 32 packets; the file is
// filled up to a whole unit with null packets.
bool padToAlignedUnit(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return fail(error, QStringLiteral("cannot open %1").arg(path));
    // A source packet is a 4-byte header, zero here, and a 188-byte transport packet. That starts
    // with the sync byte 0x47 and the null PID 0x1fff, which demuxers discard, and the rest is
    // filled with 0xff.
    QByteArray nullPacket(192, char(0xff));
    nullPacket[0] = nullPacket[1] = nullPacket[2] = nullPacket[3] = 0;
    nullPacket[4] = 0x47;
    nullPacket[5] = 0x1f;
    nullPacket[6] = char(0xff);
    nullPacket[7] = 0x10;
    // 6144 is 32 packets of 192 bytes. A file of 10 packets (1920 bytes) gets 22 more. The size
    // must already be a multiple of 192, since steps of 192 reach a whole unit only from there.
    while (file.size() % 6144 != 0) {
        if (file.write(nullPacket) != nullPacket.size())
            return fail(error, QStringLiteral("cannot write %1").arg(path));
    }
    return true;
}

// What the clip information says of a stream file: its packets, the span of
// its pictures and its sound PIDs, read back with libavformat.
bool readClipFacts(const QString& path, BluRayFolder::ClipFacts* facts, QString* error)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return fail(error, QStringLiteral("cannot read back %1").arg(path));
    // Closes the input on every return from here on. It is set up after the open succeeded,
    // because a failed avformat_open_input frees the context itself.
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> owner(&format, avformat_close_input);
    if (avformat_find_stream_info(format, nullptr) < 0)
        return fail(error, QStringLiteral("cannot read the streams of %1").arg(path));
    int video = -1;
    // For a transport stream libavformat gives the PID as the stream's id, which is how the sound
    // PIDs get into the tables.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* s = format->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            video = int(i);
        else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            facts->audioPids.append(s->id);
    }
    if (video < 0)
        return fail(error, QStringLiteral("%1 has no picture").arg(path));
    // Start values that the first timed packet replaces. If first still holds its own after the
    // loop, no packet had a time.
    int64_t first = INT64_MAX;
    int64_t last = INT64_MIN;
    AVPacket* packet = av_packet_alloc();
    while (packet && av_read_frame(format, packet) >= 0) {
        // The play item spans every stream: players drop what lies outside it.
        if (packet->pts != AV_NOPTS_VALUE) {
            // Key frames of the picture become entry points, in file order. The byte position
            // divided by 192 is the source packet number: 19200 gives 100. A negative position
            // means it is unknown, so that frame can't be an entry.
            if (packet->stream_index == video && (packet->flags & AV_PKT_FLAG_KEY) && packet->pos >= 0)
                facts->entryPoints.append({packet->pts, quint32(packet->pos / 192)});
            first = std::min(first, packet->pts);
            // The end is where the last packet stops, not where it starts: a packet at 268200
            // lasting 3600 moves the end to 271800. A negative duration counts as zero.
            last = std::max(last, packet->pts + std::max<int64_t>(packet->duration, 0));
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (first == INT64_MAX)
        return fail(error, QStringLiteral("%1 has no timed picture").arg(path));
    // Transport streams count 90 kHz; the tables count 45 kHz.
    facts->startPts = quint32(first / 2);
    // Halving goes from 90 kHz to 45 kHz: 271800 becomes 135900. The entry points keep their 90
    // kHz times, as clipInfoFile takes its bits from those.
    facts->endPts = quint32(last / 2);
    // Taken from the file size, so the null packets of the padding count too. The file therefore
    // has to be padded before this runs.
    facts->packets = quint32(QFileInfo(path).size() / 192);
    // The tables pair PID i with language i, so the PIDs are put in ascending order instead of the
    // order in which the demuxer found them.
    std::sort(facts->audioPids.begin(), facts->audioPids.end());
    return true;
}

}  // namespace

BluRayFolder::Layout BluRayFolder::standard()
{
    Layout layout;
    // The last value of a playlist is a clip number, not a position in the clip list. Both marks
    // of playlist 800 lie inside its 3000 ms clip.
    layout.clips = {Clip {1, 3000, {QStringLiteral("eng"), QStringLiteral("fra")}},
                    Clip {2, 1500, {QStringLiteral("eng")}}};
    layout.playlists = {Playlist {800, {0, 1500}, 1}, Playlist {801, {0}, 2}};
    return layout;
}

// Writes one play item covering the whole clip. Times and PIDs come from the facts read back,
// languages from the layout. Nothing is checked here, so callers may pass facts that match no real
// stream.
QByteArray BluRayFolder::playlistFile(const Playlist& playlist, const ClipFacts& clip, const Clip& clipLayout)
{
    // AppInfoPlayList: sequential playback, no user-operation mask.
    const QByteArray appInfo = block32(Bytes().u8(0).u8(1).u16(0).zeros(8).u16(0).data());
    // The play item holds the clip's name without its suffix: clip 1 gives "00001".
    const QByteArray clipName = name5(playlist.clip, "m2ts").left(5).toLatin1();

    Bytes stn;
    stn.u16(0);
    // One picture stream and one sound stream for each language. The other stream kinds have a
    // count of zero, and the entries below must follow in the order of these counts.
    stn.u8(1).u8(quint32(clipLayout.audioLanguages.size())).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    stn.zeros(4);
    stn.bytes(streamEntry(kVideoPid)).bytes(streamAttributes(kMpeg2Video, QString()));
    for (int i = 0; i < clipLayout.audioLanguages.size(); ++i) {
        // If fewer sound streams were found than languages asked for, the PID is made up from
        // 0x1100 upwards. clipInfoFile uses the same rule, so both tables name the same PIDs.
        const int pid = i < clip.audioPids.size() ? clip.audioPids.at(i) : 0x1100 + i;
        stn.bytes(streamEntry(pid)).bytes(streamAttributes(kAc3, clipLayout.audioLanguages.at(i)));
    }
    Bytes item;
    item.text(clipName.constData(), 5).text("M2TS", 4);
    item.u16(0x0001);  // not multi-angle, connection condition 1
    item.u8(0);        // STC id
    item.u32(clip.startPts).u32(clip.endPts);
    item.zeros(8);      // user-operation mask
    item.u8(0);         // random access flag, reserved
    item.u8(0).u16(0);  // no still
    item.bytes(block16(stn.data()));
    // One play item and no sub-paths.
    const QByteArray items = Bytes().u16(0).u16(1).u16(0).bytes(block16(item.data())).data();
    const QByteArray playList = block32(items);

    Bytes marks;
    marks.u16(quint32(playlist.marks.size()));
    for (int ms : playlist.marks) {
        marks.u8(0).u8(1).u16(0);  // an entry mark of play item 0
        // Marks are given in milliseconds from the start, and 45 ticks make one: 1500 ms becomes
        // startPts + 67500. Without startPts the mark would lie before the clip, whose times
        // needn't begin at zero.
        marks.u32(clip.startPts + quint32(ms) * 45).u16(0xffff).u32(0);
    }
    const QByteArray markList = block32(marks.data());

    Bytes file;
    file.text("MPLS", 4).text("0200", 4);
    // The header is always 40 bytes: two 4-character tags, three 32-bit fields and 20 zeros. With
    // the 18-byte appInfo block the play list starts at 58. A change to the header has to change
    // the 40 as well.
    const quint32 listPos = 40 + quint32(appInfo.size());
    file.u32(listPos).u32(listPos + quint32(playList.size())).u32(0);
    file.zeros(20);
    file.bytes(appInfo).bytes(playList).bytes(markList);
    return file.data();
}

// Builds the five parts first and the header last, since the header holds their positions.
// Sequence, programs and entry map all describe the single picture stream and its sound.
QByteArray BluRayFolder::clipInfoFile(const ClipFacts& clip, const Clip& clipLayout)
{
    Bytes info;
    info.u16(0);
    info.u8(1);              // clip stream type: AV stream
    info.u8(1);              // application type: main movie
    info.u32(0);             // no ATC delta
    info.u32(48000000 / 8);  // recording rate, bytes a second
    info.u32(clip.packets);
    info.zeros(128);
    info.u16(0);  // no TS type information
    const QByteArray clipInfo = block32(info.data());

    Bytes sequence;
    sequence.u8(0).u8(1);         // one ATC sequence
    sequence.u32(0).u8(1).u8(0);  // from packet 0, one STC sequence
    // The clip's time span, in the same 45 kHz values as the play item, so that the item lies
    // fully inside the clip.
    sequence.u16(kVideoPid).u32(0).u32(clip.startPts).u32(clip.endPts);
    const QByteArray sequenceInfo = block32(sequence.data());

    Bytes program;
    program.u8(0).u8(1);  // one program
    program.u32(0).u16(0x0100);
    // Counts the picture too, so it must equal the number of entries written below.
    program.u8(quint32(1 + clipLayout.audioLanguages.size())).u8(0);
    program.u16(kVideoPid).bytes(streamAttributes(kMpeg2Video, QString()));
    for (int i = 0; i < clipLayout.audioLanguages.size(); ++i) {
        const int pid = i < clip.audioPids.size() ? clip.audioPids.at(i) : 0x1100 + i;
        program.u16(quint32(pid)).bytes(streamAttributes(kAc3, clipLayout.audioLanguages.at(i)));
    }
    const QByteArray programInfo = block32(program.data());
    // The entry-point map of the pictures: one coarse entry for each fine one.
    Bytes map;
    map.u8(0).u8(1);  // one stream
    const quint32 points = quint32(clip.entryPoints.size());
    map.u16(kVideoPid);
    // The type, a 16-bit coarse count and an 18-bit fine count don't fit in 32 bits, so the top
    // two bits of the fine count go here and the lower 16 follow. Three points give 0x0004000c,
    // then 0x0003.
    map.u32((1u << 18) | (points << 2) | (points >> 16));  // type 1 (video), coarse count, fine count
    map.u16(points & 0xffff);
    // 14 bytes: two for the map's own header and twelve for this one stream entry, the offset
    // field included.
    map.u32(2 + 12);  // the stream's table, from the map's start
    Bytes table;
    // Four bytes for this field and eight for each coarse entry: with three points the fine
    // entries start at 28.
    table.u32(4 + 8 * points);  // the fine entries, from the table's start
    for (quint32 i = 0; i < points; ++i) {
        const quint64 pts = quint64(clip.entryPoints.at(int(i)).first);
        // The coarse entry holds the index of its fine entry in the upper 18 bits and the time
        // from bit 19 up in the lower 14. A time of 1000000 gives 1, as 2^19 is 524288.
        table.u32((i << 14) | quint32((pts >> 19) & 0x3fff));
        table.u32(clip.entryPoints.at(int(i)).second);
    }
    for (quint32 i = 0; i < points; ++i) {
        const quint64 pts = quint64(clip.entryPoints.at(int(i)).first);
        const quint32 spn = clip.entryPoints.at(int(i)).second;
        // The fine entry keeps bits 9 to 19 of the time and the low 17 bits of the packet number,
        // while the coarse entry has the full number. Time 1000000 gives 1953, which stands for
        // 999936, and packet 140000 becomes 8928.
        table.u32(quint32(((pts >> 9) & 0x7ff) << 17) | (spn & 0x1ffff));
    }
    const QByteArray cpi = block32(Bytes().u16(1).bytes(map.data()).bytes(table.data()).data());
    // An empty block: a length of zero and no body.
    const QByteArray clipMark = Bytes().u32(0).data();

    Bytes file;
    file.text("HDMV", 4).text("0200", 4);
    // Again a 40-byte header, here with five 32-bit fields and 12 zeros. The positions add up in
    // the order the parts are appended below: 190 for the sequence, then 216 for the programs.
    // Moving a part means moving its sum too.
    const quint32 sequenceAt = 40 + quint32(clipInfo.size());
    const quint32 programAt = sequenceAt + quint32(sequenceInfo.size());
    const quint32 cpiAt = programAt + quint32(programInfo.size());
    const quint32 markAt = cpiAt + quint32(cpi.size());
    file.u32(sequenceAt).u32(programAt).u32(cpiAt).u32(markAt).u32(0);
    file.zeros(12);
    file.bytes(clipInfo).bytes(sequenceInfo).bytes(programInfo).bytes(cpi).bytes(clipMark);
    return file.data();
}

QByteArray BluRayFolder::indexFile(const QList<Playlist>& playlists)
{
    // First play and top menu run movie object 0; title n runs object n.
    const auto hdmvObject = [](int object) { return Bytes().u16(0).u16(quint32(object)).u32(0).data(); };
    Bytes index;
    index.u32(0x40000000).bytes(hdmvObject(0));  // first play: an HDMV object
    index.u32(0x40000000).bytes(hdmvObject(0));  // top menu
    index.u16(quint32(playlists.size()));
    // Titles count from 0 here: for playlists 800 and 801 the second title runs object 1, which
    // plays 801. This holds as long as movieObjectFile gets the same list in the same order.
    for (int i = 0; i < playlists.size(); ++i)
        index.u32(0x40000000).bytes(hdmvObject(i));
    const QByteArray indexes = block32(index.data());
    const QByteArray appInfo = block32(Bytes().u16(0).zeros(32).data());

    Bytes file;
    file.text("INDX", 4).text("0200", 4);
    // The indexes follow the 38-byte appInfo block, so they start at 78.
    file.u32(40 + quint32(appInfo.size())).u32(0);
    file.zeros(24);
    file.bytes(appInfo).bytes(indexes);
    return file.data();
}

QByteArray BluRayFolder::movieObjectFile(const QList<Playlist>& playlists)
{
    Bytes objects;
    objects.u32(0);
    objects.u16(quint32(playlists.size()));
    // Object i plays playlist i of the list, which is the numbering indexFile refers to. An object
    // takes 16 bytes: two 16-bit fields and one 12-byte command.
    for (const Playlist& playlist : playlists) {
        objects.u16(0);  // no resume, menu call and title search allowed
        objects.u16(1);  // one command: play the playlist
        // The command's first operand is the playlist's number, such as 800, and not its position
        // in the list.
        objects.u32(0x22800000).u32(quint32(playlist.number)).u32(0);
    }
    Bytes file;
    file.text("MOBJ", 4).text("0200", 4);
    file.u32(0);
    file.zeros(28);
    file.bytes(block32(objects.data()));
    return file.data();
}

// Streams come first because the clip information and the playlists are derived from what is read
// back from them. The checks at the top run before anything is created in root.
bool BluRayFolder::make(const QString& root, const Layout& layout, QString* error)
{
    const QDir rootDir(root);
    if (!rootDir.exists())
        return fail(error, QStringLiteral("no folder %1").arg(root));
    if (rootDir.exists(QStringLiteral("BDMV")))
        return fail(error, QStringLiteral("%1 holds a BDMV folder already").arg(root));
    if (layout.clips.isEmpty() || layout.playlists.isEmpty())
        return fail(error, QStringLiteral("a Blu-ray needs a clip and a playlist"));
    // The work folder is made inside root so that the final rename stays on one file system. It is
    // removed with its contents when this function returns, which is what clears up after a
    // failure.
    QTemporaryDir work(rootDir.filePath(QStringLiteral(".mkdisc-XXXXXX")));
    if (!work.isValid())
        return fail(error, QStringLiteral("cannot make a work folder in %1").arg(root));
    QDir bdmv(work.filePath(QStringLiteral("BDMV")));
    for (const char* sub : {"STREAM", "CLIPINF", "PLAYLIST", "BACKUP"}) {
        if (!bdmv.mkpath(QString::fromLatin1(sub)))
            return fail(error, QStringLiteral("cannot make %1").arg(bdmv.filePath(QString::fromLatin1(sub))));
    }
    QMap<int, ClipFacts> facts;
    for (const Clip& clip : layout.clips) {
        const QString stream = bdmv.filePath(QStringLiteral("STREAM/") + name5(clip.number, "m2ts"));
        mediagen::DiscVideo video;
        video.audioLanguages = clip.audioLanguages;
        // Padding has to come between writing the stream and reading it back, or the packet count
        // would miss the null packets.
        if (!mediagen::writeDiscVideo(stream, clip.durationMs, video, error) || !padToAlignedUnit(stream, error))
            return false;
        ClipFacts clipFacts;
        if (!readClipFacts(stream, &clipFacts, error))
            return false;
        // Kept by clip number for the playlists below, as several playlists may play the same
        // clip.
        facts.insert(clip.number, clipFacts);
        if (!writeFile(bdmv.filePath(QStringLiteral("CLIPINF/") + name5(clip.number, "clpi")),
                       clipInfoFile(clipFacts, clip), error))
            return false;
    }
    for (const Playlist& playlist : layout.playlists) {
        // The layout refers to clips by number, so a playlist can name one that isn't there. That
        // is reported as an error before its table is built.
        const auto clip = std::find_if(layout.clips.cbegin(), layout.clips.cend(),
                                       [&](const Clip& c) { return c.number == playlist.clip; });
        if (clip == layout.clips.cend())
            return fail(error, QStringLiteral("playlist %1 plays a clip that is not made").arg(playlist.number));
        if (!writeFile(bdmv.filePath(QStringLiteral("PLAYLIST/") + name5(playlist.number, "mpls")),
                       playlistFile(playlist, facts.value(playlist.clip), *clip), error))
            return false;
    }
    if (!writeFile(bdmv.filePath(QStringLiteral("index.bdmv")), indexFile(layout.playlists), error)
        || !writeFile(bdmv.filePath(QStringLiteral("MovieObject.bdmv")), movieObjectFile(layout.playlists), error))
        return false;
    // BDMV appears under root in one step, with all its files already in it. The work folder is
    // then empty and goes away on return.
    if (!QDir().rename(bdmv.path(), rootDir.filePath(QStringLiteral("BDMV"))))
        return fail(error, QStringLiteral("cannot move the BDMV folder into %1").arg(root));
    return true;
}
