#include "playlistsalvage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "databaserecords.h"
#include "devicepaths.h"
#include "musicdatabase.h"

namespace {

// `count` records of `magic` from `at`, all inside `end`; `*after` is where the last ends.
bool walkRecords(const DatabaseRecords& r, qint64 at, qint64 end, quint32 count, const char magic[4], quint32 minHeader,
                 qint64* after)
{
    for (quint32 i = 0; i < count; ++i) {
        quint32 header = 0, total = 0;
        if (!r.record(at, end, magic, minHeader, &header, &total))
            return false;
        at += total;
    }
    *after = at;
    return true;
}

// The length of a playlist record whose bounds fit: its data records, then its entries, filling it exactly.
// 0 for a damaged one.
quint32 soundPlaylist(const DatabaseRecords& r, qint64 at, qint64 end)
{
    quint32 header = 0, total = 0;
    if (!r.record(at, end, "mhyp", 48, &header, &total))
        return 0;
    qint64 entries = 0, after = 0;
    if (!walkRecords(r, at + header, at + total, r.u32(at + 12), "mhod", 24, &entries)
        || !walkRecords(r, entries, at + total, r.u32(at + 16), "mhip", 36, &after))
        return 0;
    return after == at + total ? total : 0;
}

// The title of a playlist record, read from its first title record inside [at, end): a damaged record's
// lengths cannot be trusted to find it.
QString playlistName(const DatabaseRecords& r, QByteArrayView bytes, qint64 at, qint64 end)
{
    constexpr quint32 titleType = 1;
    for (qint64 mhod = bytes.indexOf("mhod", at + 4); mhod >= 0 && mhod < end; mhod = bytes.indexOf("mhod", mhod + 4)) {
        quint32 header = 0, total = 0;
        if (!r.record(mhod, end, "mhod", 24, &header, &total) || r.u32(mhod + 12) != titleType || total - header < 16)
            continue;
        const quint32 encoding = r.u32(mhod + header);
        const quint32 length = std::min(r.u32(mhod + header + 4), total - header - 16);
        const QByteArrayView text = bytes.sliced(mhod + header + 16, length);
        if (encoding == 2)
            return QString::fromUtf8(text);
        QString name;
        for (qsizetype i = 0; i + 1 < text.size(); i += 2)
            name.append(QChar(char16_t(uchar(text[i]) | (uchar(text[i + 1]) << 8))));
        return name;
    }
    return QString();
}

struct Span
{
    qint64 at = 0;
    qint64 length = 0;
    bool sound = false;
};

}  // namespace

QByteArray PlaylistSalvage::withoutDamagedPlaylists(QByteArrayView bytes, QStringList* leftOut)
{
    const DatabaseRecords r(bytes);
    quint32 header = 0, total = 0;
    // Uncompressed and little-endian, as libgpod reads it; 0xa8 marks a compressed body.
    if (!r.record(0, r.size(), "mhbd", 0xaa, &header, &total) || total != r.size() || r.u8(0xa8) != 0
        || r.u8(0xa9) != 0)
        return {};
    // libgpod reads the playlists of the section with podcast groups (type 3) where there is one.
    qint64 section = -1, plain = -1;
    quint32 sectionHeader = 0, sectionTotal = 0;
    qint64 at = header;
    for (quint32 i = 0, sections = r.u32(20); i < sections; ++i) {
        quint32 h = 0, t = 0;
        if (!r.record(at, r.size(), "mhsd", 16, &h, &t))
            return {};
        const quint32 type = r.u32(at + 12);
        if (type == 3 && section < 0)
            section = at;
        if (type == 2 && plain < 0)
            plain = at;
        at += t;
    }
    if (section < 0)
        section = plain;
    if (section < 0 || !r.record(section, r.size(), "mhsd", 16, &sectionHeader, &sectionTotal))
        return {};
    const qint64 list = section + sectionHeader;
    const qint64 end = section + sectionTotal;
    if (end - list < 12 || !r.magicAt(list, "mhlp") || r.u32(list + 4) < 12 || r.u32(list + 4) > end - list)
        return {};

    // A damaged record ends where the next sound one begins.
    std::vector<Span> spans;
    for (qint64 record = list + r.u32(list + 4); record < end;) {
        if (const quint32 length = soundPlaylist(r, record, end)) {
            spans.push_back(Span {record, length, true});
            record += length;
            continue;
        }
        qint64 next = bytes.indexOf("mhyp", record + 4);
        while (next >= 0 && next < end && !soundPlaylist(r, next, end))
            next = bytes.indexOf("mhyp", next + 4);
        if (next < 0 || next > end)
            next = end;
        spans.push_back(Span {record, next - record, false});
        record = next;
    }
    // The master playlist first and sound, the count matching what was found: only then is the damage a
    // playlist's alone.
    constexpr qint64 masterFlag = 20;
    const auto damaged = std::count_if(spans.begin(), spans.end(), [](const Span& s) { return !s.sound; });
    if (damaged == 0 || spans.size() != r.u32(list + 8) || !spans.front().sound
        || r.u8(spans.front().at + masterFlag) != 1)
        return {};

    QByteArray out;
    out.reserve(r.size());
    qint64 copied = 0, removed = 0;
    for (const Span& span : spans) {
        if (span.sound)
            continue;
        leftOut->append(playlistName(r, bytes, span.at, span.at + span.length));
        out.append(bytes.sliced(copied, span.at - copied));
        copied = span.at + span.length;
        removed += span.length;
    }
    out.append(bytes.sliced(copied));
    auto setLe32 = [&out](qint64 offset, quint32 value) {
        for (int i = 0; i < 4; ++i)
            out[offset + i] = char((value >> (8 * i)) & 0xff);
    };
    // Everything changed lies before the first record cut out.
    setLe32(8, total - quint32(removed));
    setLe32(section + 8, sectionTotal - quint32(removed));
    setLe32(list + 8, quint32(spans.size() - size_t(damaged)));
    return out;
}

std::unique_ptr<PlaylistSalvage> PlaylistSalvage::of(const QString& root)
{
    const QString control = DevicePaths::controlFolder(root);
    const QString path = MusicDatabase::path(root);
    QFile file(path);
    if (control.isEmpty() || path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    QStringList leftOut;
    const QByteArray bytes = withoutDamagedPlaylists(file.readAll(), &leftOut);
    if (bytes.isEmpty())
        return nullptr;
    std::unique_ptr<PlaylistSalvage> salvage(new PlaylistSalvage);
    if (!salvage->m_folder.isValid() || !salvage->layOut(root, control, bytes))
        return nullptr;
    salvage->m_leftOut = leftOut;
    return salvage;
}

std::unique_ptr<PlaylistSalvage> PlaylistSalvage::ofDatabase(const QString& root, const QByteArray& bytes)
{
    const QString control = DevicePaths::controlFolder(root);
    std::unique_ptr<PlaylistSalvage> salvage(new PlaylistSalvage);
    if (control.isEmpty() || bytes.isEmpty() || !salvage->m_folder.isValid() || !salvage->layOut(root, control, bytes))
        return nullptr;
    return salvage;
}

bool PlaylistSalvage::layOut(const QString& root, const QString& control, const QByteArray& bytes)
{
    // Links to the device's own files and folders, never copies: the folder is removed link by link, and
    // nothing the links point to is touched.
    const QDir top(m_folder.path());
    const QDir ownControl(QDir(root).filePath(control));
    const QString iTunes = control + QStringLiteral("/iTunes");
    if (!top.mkpath(iTunes))
        return false;
    const auto entries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo& entry : ownControl.entryInfoList(entries)) {
        if (entry.fileName().compare(QLatin1String("iTunes"), Qt::CaseInsensitive) == 0) {
            for (const QFileInfo& file : QDir(entry.absoluteFilePath()).entryInfoList(entries)) {
                const QString name = file.fileName();
                if (name.compare(QLatin1String("iTunesDB"), Qt::CaseInsensitive) != 0
                    && name.compare(QLatin1String("iTunesCDB"), Qt::CaseInsensitive) != 0
                    && !QFile::link(file.absoluteFilePath(), top.filePath(iTunes + QLatin1Char('/') + name)))
                    return false;
            }
        } else if (!QFile::link(entry.absoluteFilePath(),
                                top.filePath(control + QLatin1Char('/') + entry.fileName()))) {
            return false;
        }
    }
    m_databaseFile = top.filePath(iTunes + QStringLiteral("/iTunesDB"));
    QFile copy(m_databaseFile);
    return copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() && copy.flush();
}

QByteArray PlaylistSalvage::mountPoint() const
{
    return QFile::encodeName(m_folder.path());
}

QByteArray PlaylistSalvage::databaseFile() const
{
    return QFile::encodeName(m_databaseFile);
}
