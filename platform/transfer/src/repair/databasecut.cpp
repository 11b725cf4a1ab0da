#include "repair/databasecut.h"

#include <cstring>

namespace {

constexpr quint32 kTrackSection = 1;
constexpr quint32 kPlaylistSection = 2;
constexpr quint32 kPodcastPlaylistSection = 3;

class Bytes
{
public:
    explicit Bytes(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    qint64 size() const { return m_bytes.size(); }

    bool holds(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }

    bool magicAt(qint64 offset, const char magic[4]) const
    {
        return holds(offset, 4) && std::memcmp(m_bytes.data() + offset, magic, 4) == 0;
    }

    quint32 u32(qint64 offset) const
    {
        if (!holds(offset, 4))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.data() + offset);
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }

    // A record of magic at offset whose header (minHeader at least) and total lie inside [offset, end).
    bool record(qint64 offset, qint64 end, const char magic[4], quint32 minHeader) const
    {
        if (end > size() || !holds(offset, 12) || !magicAt(offset, magic))
            return false;
        const quint32 header = u32(offset + 4);
        const quint32 total = u32(offset + 8);
        return header >= minHeader && total >= header && qint64(total) <= end - offset;
    }

    QByteArrayView slice(qint64 offset, qint64 length) const { return m_bytes.sliced(offset, length); }

private:
    QByteArrayView m_bytes;
};

// count records of magic from at, all inside end; *after is where the last ends.
bool walk(const Bytes& b, qint64 at, qint64 end, quint32 count, const char magic[4], quint32 minHeader, qint64* after)
{
    for (quint32 i = 0; i < count; ++i) {
        if (!b.record(at, end, magic, minHeader))
            return false;
        at += b.u32(at + 8);
    }
    *after = at;
    return true;
}

// A record of a list that lies whole in the file, its inner records filling it as libgpod reads them.
bool wholeEntry(const Bytes& b, qint64 at, const char magic[4])
{
    if (!b.record(at, b.size(), magic, 12))
        return false;
    const qint64 end = at + b.u32(at + 8);
    qint64 after = 0;
    if (std::memcmp(magic, "mhit", 4) == 0)
        return walk(b, at + b.u32(at + 4), end, b.u32(at + 12), "mhod", 24, &after) && after <= end;
    if (std::memcmp(magic, "mhyp", 4) == 0) {
        qint64 entries = 0;
        return walk(b, at + b.u32(at + 4), end, b.u32(at + 12), "mhod", 24, &entries)
            && walk(b, entries, end, b.u32(at + 16), "mhip", 36, &after) && after == end;
    }
    return true;
}

// The title of the playlist record at at, read from its data records up to the cut.
QString playlistTitle(const Bytes& b, qint64 at)
{
    constexpr quint32 titleType = 1;
    if (!b.holds(at, 16))
        return QString();
    qint64 mhod = at + b.u32(at + 4);
    for (quint32 i = 0, count = b.u32(at + 12); i < count && b.record(mhod, b.size(), "mhod", 24); ++i) {
        const quint32 header = b.u32(mhod + 4);
        const quint32 total = b.u32(mhod + 8);
        if (b.u32(mhod + 12) == titleType && total - header >= 16) {
            const quint32 length = qMin(b.u32(mhod + header + 4), total - header - 16);
            const QByteArrayView text = b.slice(mhod + header + 16, length);
            if (b.u32(mhod + header) == 2)
                return QString::fromUtf8(text);
            QString name;
            for (qsizetype c = 0; c + 1 < text.size(); c += 2)
                name.append(QChar(char16_t(uchar(text[c]) | (uchar(text[c + 1]) << 8))));
            return name;
        }
        mhod += total;
    }
    return QString();
}

const char* entryMagic(const Bytes& b, qint64 list)
{
    for (const auto& [listMagic, entry] : {std::pair {"mhlt", "mhit"}, std::pair {"mhlp", "mhyp"},
                                           std::pair {"mhla", "mhia"}, std::pair {"mhli", "mhii"}}) {
        if (b.magicAt(list, listMagic))
            return entry;
    }
    return nullptr;
}

void setLe32(QByteArray* out, qint64 offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*out)[offset + i] = char((value >> (8 * i)) & 0xff);
}

// A master playlist without entries or a name, for a cut that came before the master playlist was whole:
// libgpod reads no database without one, and the rebuild makes its own.
QByteArray emptyMasterPlaylist()
{
    constexpr quint32 length = 0x6c;
    QByteArray record(length, '\0');
    std::memcpy(record.data(), "mhyp", 4);
    setLe32(&record, 4, length);
    setLe32(&record, 8, length);
    record[20] = 1;
    return record;
}

}  // namespace

QByteArray DatabaseCut::closed(QByteArrayView bytes, Losses* losses)
{
    *losses = Losses();
    const Bytes b(bytes);
    // The header with its section count; a total beyond the file is what a cut leaves.
    if (!b.magicAt(0, "mhbd") || b.u32(4) < 0x68 || !b.holds(0, b.u32(4)) || b.u32(8) <= b.size())
        return {};
    const quint32 header = b.u32(4);
    // 0xa8 marks a compressed body, which cannot be cut into records.
    if (header >= 0xaa && (bytes[0xa8] != 0 || bytes[0xa9] != 0))
        return {};

    QByteArray out(bytes.first(header).toByteArray());
    quint32 sections = 0;
    bool playlistsRead = false;
    // Where the section of playlists libgpod reads begins in out when none of them was whole.
    qint64 emptyPlaylists = -1;
    quint32 emptyPlaylistsHeader = 0;
    losses->playlistsBefore = -1;
    qint64 at = header;
    for (quint32 i = 0, count = b.u32(20); i < count; ++i) {
        if (!b.holds(at, 16) || !b.magicAt(at, "mhsd") || b.u32(at + 4) < 16 || b.u32(at + 8) < b.u32(at + 4))
            break;
        const quint32 sectionHeader = b.u32(at + 4);
        const quint32 type = b.u32(at + 12);
        const qint64 list = at + sectionHeader;
        const char* entry = entryMagic(b, list);
        const quint32 listHeader = b.u32(list + 4);
        if (!entry || listHeader < 12 || !b.holds(list, listHeader))
            break;
        const quint32 declared = b.u32(list + 8);
        const bool whole = b.holds(at, b.u32(at + 8));
        quint32 kept = declared;
        qint64 end = at + b.u32(at + 8);
        if (!whole) {
            // The section of the cut: its entries up to the last written whole.
            kept = 0;
            end = list + listHeader;
            while (kept < declared && wholeEntry(b, end, entry)) {
                end += b.u32(end + 8);
                ++kept;
            }
        }
        const qint64 start = out.size();
        out.append(b.slice(at, end - at));
        setLe32(&out, start + 8, quint32(end - at));
        setLe32(&out, start + sectionHeader + 8, kept);
        ++sections;
        if (type == kTrackSection) {
            losses->tracksBefore = int(declared);
            losses->tracksKept = int(kept);
        } else if ((type == kPodcastPlaylistSection || type == kPlaylistSection) && !playlistsRead) {
            // libgpod reads the section with podcast groups, written before the plain one.
            playlistsRead = true;
            losses->playlistsBefore = int(declared);
            losses->playlistsKept = int(kept);
            // Only the section of the cut, the last one kept, can take a stand-in for its master playlist, which
            // the rebuild makes anew and is no loss.
            if (!whole && kept == 0) {
                emptyPlaylists = start;
                emptyPlaylistsHeader = sectionHeader;
            } else if (!whole && kept < declared) {
                const QString title = playlistTitle(b, end);
                if (!title.isEmpty())
                    losses->playlistsLost << title;
            }
        }
        if (!whole)
            break;
        at = end;
    }
    if (sections == 0)
        return {};
    if (!playlistsRead) {
        // The cut came among the tracks: an empty section of playlists, to which the master playlist is added.
        constexpr quint32 sectionHeader = 0x60;
        constexpr quint32 listHeader = 0x5c;
        QByteArray section(sectionHeader + listHeader, '\0');
        std::memcpy(section.data(), "mhsd", 4);
        setLe32(&section, 4, sectionHeader);
        setLe32(&section, 8, sectionHeader + listHeader);
        setLe32(&section, 12, kPlaylistSection);
        std::memcpy(section.data() + sectionHeader, "mhlp", 4);
        setLe32(&section, sectionHeader + 4, listHeader);
        emptyPlaylists = out.size();
        emptyPlaylistsHeader = sectionHeader;
        out.append(section);
        ++sections;
    }
    if (emptyPlaylists >= 0) {
        losses->masterReplaced = true;
        if (losses->playlistsBefore > 0)
            losses->playlistsKept = 1;
        const QByteArray master = emptyMasterPlaylist();
        out.append(master);
        setLe32(&out, emptyPlaylists + 8, quint32(out.size() - emptyPlaylists));
        setLe32(&out, emptyPlaylists + emptyPlaylistsHeader + 8, 1);
    }
    setLe32(&out, 8, quint32(out.size()));
    setLe32(&out, 20, sections);
    return out;
}
