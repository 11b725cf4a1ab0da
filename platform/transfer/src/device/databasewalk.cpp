#include "databasewalk.h"

#include <QFile>

#include "databaserecords.h"

namespace {

enum MhodType : quint32 {
    ChapterData = 17,
    SmartPreferences = 50,
    SmartRules = 51,
    PlaylistPosition = 100,
};

bool isStringMhod(quint32 type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
        return true;
    default:
        return false;
    }
}

// A data record of a track, a playlist or a playlist entry.
bool walkMhod(const DatabaseRecords& r, qint64 at, qint64 end, quint32* total)
{
    quint32 header = 0;
    if (!r.record(at, end, "mhod", 24, &header, total))
        return false;
    const quint32 type = r.u32(at + 12);
    if (type == ChapterData || type == SmartPreferences || type == SmartRules)
        return false;
    if (isStringMhod(type)) {
        // The string's header (encoding, length, 8 more bytes) and its text lie inside the record; libgpod
        // would read a UTF-16 text of odd length past the end of its buffer.
        if (*total - header < 16)
            return false;
        const quint32 encoding = r.u32(at + header);
        const quint32 length = r.u32(at + header + 4);
        if (length > *total - header - 16 || (encoding != 2 && length % 2 != 0))
            return false;
    }
    return type != PlaylistPosition || *total >= 28;
}

// `count` data records from `at`, inside `end`; `*after` is where the last one ends.
bool walkMhods(const DatabaseRecords& r, qint64 at, qint64 end, quint32 count, qint64* after)
{
    for (quint32 i = 0; i < count; ++i) {
        quint32 total = 0;
        if (!walkMhod(r, at, end, &total))
            return false;
        at += total;
    }
    *after = at;
    return true;
}

// `count` records from `at` that together fill exactly up to `end`.
template <typename Walk> bool walkList(qint64 at, qint64 end, quint32 count, Walk walk)
{
    for (quint32 i = 0; i < count; ++i) {
        quint32 total = 0;
        if (at >= end || !walk(at, end, &total))
            return false;
        at += total;
    }
    return at == end;
}

// libgpod moves past a track or an entry by its header and data records, not by its total: both must agree.
bool walkWithMhods(const DatabaseRecords& r, qint64 at, qint64 end, const char magic[4], quint32 minHeader,
                   quint32* total)
{
    quint32 header = 0;
    if (!r.record(at, end, magic, minHeader, &header, total))
        return false;
    qint64 after = 0;
    return walkMhods(r, at + header, at + *total, r.u32(at + 12), &after) && after == at + *total;
}

bool walkPlaylist(const DatabaseRecords& r, qint64 at, qint64 end, quint32* total)
{
    quint32 header = 0;
    if (!r.record(at, end, "mhyp", 48, &header, total))
        return false;
    const qint64 stop = at + *total;
    qint64 entries = 0;
    if (!walkMhods(r, at + header, stop, r.u32(at + 12), &entries))
        return false;
    return walkList(entries, stop, r.u32(at + 16),
                    [&r](qint64 a, qint64 e, quint32* t) { return walkWithMhods(r, a, e, "mhip", 36, t); });
}

// A section of the music database: its list header right after its own, then the items up to its end.
bool walkMusicSection(const DatabaseRecords& r, qint64 at, quint32 header, quint32 total, quint32 type)
{
    const qint64 end = at + total;
    const qint64 list = at + header;
    if (end - list < 12 || !r.magicAt(list, type == 1 ? "mhlt" : "mhlp"))
        return false;
    const quint32 listHeader = r.u32(list + 4);
    if (listHeader < 12 || listHeader > end - list)
        return false;
    const quint32 count = r.u32(list + 8);
    const qint64 first = list + listHeader;
    if (type == 1)
        return walkList(first, end, count,
                        [&r](qint64 a, qint64 e, quint32* t) { return walkWithMhods(r, a, e, "mhit", 0x9c, t); });
    return walkList(first, end, count, [&r](qint64 a, qint64 e, quint32* t) { return walkPlaylist(r, a, e, t); });
}

// An artwork section: images and albums only when empty (cover records are left to the child parse), the
// list of thumbnail files in full.
bool walkArtworkSection(const DatabaseRecords& r, qint64 at, quint32 header, quint32 total)
{
    const qint64 end = at + total;
    const qint64 list = at + header;
    const quint16 index = r.u16(at + 12);
    static const char* const magics[] = {"mhli", "mhla", "mhlf"};
    if (index < 1 || index > 3 || header >= total || end - list < 12 || !r.magicAt(list, magics[index - 1]))
        return false;
    const quint32 listHeader = r.u32(list + 4);
    const quint32 count = r.u32(list + 8);
    if (listHeader < 12 || listHeader > end - list || count > quint32(INT32_MAX))
        return false;
    if (index != 3)
        return count == 0;
    return walkList(list + listHeader, end, count, [&r](qint64 a, qint64 e, quint32* t) {
        quint32 h = 0;
        return r.record(a, e, "mhif", 24, &h, t);
    });
}

}  // namespace

bool DatabaseWalk::vouchesForMusic(QByteArrayView bytes)
{
    const DatabaseRecords r(bytes);
    quint32 header = 0, total = 0;
    // libgpod reads the database's header up to 0xaa; a set 0xa8 marks a compressed body.
    if (!r.record(0, r.size(), "mhbd", 0xaa, &header, &total) || total != r.size() || r.u16(0xa8) != 0)
        return false;
    const quint32 sections = r.u32(20);
    quint32 seen = 0;
    qint64 at = header;
    for (quint32 i = 0; i < sections; ++i) {
        quint32 sectionHeader = 0, sectionTotal = 0;
        if (!r.record(at, r.size(), "mhsd", 16, &sectionHeader, &sectionTotal))
            return false;
        const quint32 type = r.u32(at + 12);
        if (type == 1 || type == 2 || type == 3 || type == 5) {
            // libgpod reads the first section of a type; a second one is not vouched for.
            if (seen & (1u << type))
                return false;
            seen |= 1u << type;
            if (!walkMusicSection(r, at, sectionHeader, sectionTotal, type))
                return false;
        }
        at += sectionTotal;
    }
    return at == r.size() && (seen & (1u << 1)) && (seen & ((1u << 2) | (1u << 3)));
}

bool DatabaseWalk::vouchesForArtwork(QByteArrayView bytes)
{
    const DatabaseRecords r(bytes);
    quint32 header = 0, total = 0;
    if (!r.record(0, r.size(), "mhfd", 72, &header, &total) || total != r.size())
        return false;
    const quint32 sections = r.u32(20);
    if (sections > quint32(INT32_MAX))
        return false;
    return walkList(header, r.size(), sections, [&r](qint64 a, qint64 e, quint32* t) {
        quint32 h = 0;
        return r.record(a, e, "mhsd", 16, &h, t) && walkArtworkSection(r, a, h, *t);
    });
}

bool DatabaseWalk::vouchesForFile(const QString& path, bool artwork)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    const uchar* data = file.map(0, file.size());
    if (!data)
        return false;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), file.size());
    const bool sound = artwork ? vouchesForArtwork(bytes) : vouchesForMusic(bytes);
    file.unmap(const_cast<uchar*>(data));
    return sound;
}
