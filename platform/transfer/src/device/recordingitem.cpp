/*
 * Answers for one audio file on disk. Size, modification time and media facts are read once, at
 * construction, while title, kind and path texts are worked out from the stored path at each call.
 * The text getters end in fillWide(), so an absent value gives false and an emptied buffer, and
 * listTexts() collects its texts through those same getters.
 */
#include "recordingitem.h"

#include <QFileInfo>
#include <QVarLengthArray>

#include "widetext.h"

#include <algorithm>
#include <cstring>

RecordingItem::RecordingItem(const QString& path, const QString& devicePath, qint64 id)
    : m_path(path)
    , m_devicePath(devicePath)
    , m_id(id)
{
    const QFileInfo info(path);
    m_size = info.size();
    m_modified = info.lastModified().toSecsSinceEpoch();
    // Whatever a failed read left behind is wiped: the names become empty and the numbers 0, which
    // the getters below report as absent.
    if (!readMediaFacts(path.toUtf8().constData(), &m_facts))
        std::memset(&m_facts, 0, sizeof m_facts);
}

bool RecordingItem::none(wchar_t* b, int c)
{
    return fillWide(b, c, QString(), false);
}

bool RecordingItem::title(wchar_t* b, int c)
{
    // Only the last suffix goes: "memo.1.wav" gives "memo.1".
    return fillWide(b, c, QFileInfo(m_path).completeBaseName());
}

bool RecordingItem::genre(wchar_t* b, int c)
{
    return fillWide(b, c, QStringLiteral("Voice Memo"));
}

IPodMediaItem::ListTexts RecordingItem::listTexts(int capacity)
{
    // A file name may hold any text: it takes the wide getters' own way.
    QVarLengthArray<wchar_t, 512> buffer(qMax(1, capacity + 1));
    // A getter that returns false, as artist and album do here, becomes a null string. A capacity
    // of 0 or less makes them all do so, and the buffer still has one element.
    auto read = [&](bool (RecordingItem::*getter)(wchar_t*, int)) {
        std::fill(buffer.begin(), buffer.end(), L'\0');
        return (this->*getter)(buffer.data(), capacity) ? fromWide(buffer.data()) : QString();
    };
    ListTexts texts;
    texts.title = read(&RecordingItem::title);
    texts.genre = read(&RecordingItem::genre);
    texts.artist = read(&RecordingItem::artist);
    texts.album = read(&RecordingItem::album);
    texts.id = id();
    texts.mediaType = mediaType();
    texts.size = size();
    texts.duration = duration();
    return texts;
}

bool RecordingItem::kind(wchar_t* b, int c)
{
    return fillWide(b, c, QFileInfo(m_path).suffix().toUpper() + QStringLiteral(" audio file"));
}

bool RecordingItem::format(wchar_t* b, int c)
{
    return fillWide(b, c, QString::fromUtf8(m_facts.audioCodecName), m_facts.audioCodecName[0] != 0);
}

bool RecordingItem::channels(wchar_t* b, int c)
{
    // 1 gives "Mono", 2 "Stereo", 6 plain "6", and 0, as after a failed read, no text.
    const int n = m_facts.channels;
    if (n <= 0)
        return none(b, c);
    return fillWide(b, c, n == 1 ? QStringLiteral("Mono") : n == 2 ? QStringLiteral("Stereo") : QString::number(n));
}

bool RecordingItem::encodedWith(wchar_t* b, int c)
{
    return fillWide(b, c, QString::fromUtf8(m_facts.encoder), m_facts.encoder[0] != 0);
}

bool RecordingItem::filePath(wchar_t* b, int c)
{
    // The disk is asked at each call, so a file deleted since construction gives false, though its
    // size and facts are still reported.
    return fillWide(b, c, m_path, QFileInfo::exists(m_path));
}

bool RecordingItem::deviceFilePath(wchar_t* b, int c)
{
    return fillWide(b, c, m_devicePath);
}

bool RecordingItem::artwork(unsigned char** data, int* width, int* height)
{
    // Each output may be null. Those given are cleared, so the caller is left with no picture to
    // free.
    if (data)
        *data = nullptr;
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    return false;
}
