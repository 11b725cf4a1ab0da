/*
 * Fills a device track's fields from its library item. Construction and reloadInfo() both go
 * through readInfo(), which copies the texts and numbers and then has the base class rebuild the
 * display texts. The file path is not kept as a field but asked of the item on each call.
 */
#include "mediatrackmeta.h"

#include <QRandomGenerator>
#include <QVarLengthArray>

#include <algorithm>

#include "ipodmediaitem.h"

namespace {

using WideGetter = bool (IPodMediaItem::*)(wchar_t*, int);

// The member pointer selects the text, so one buffer routine serves the path and the tag fields. A
// getter that returns false gives a null string.
QString readText(IPodMediaItem* item, WideGetter getter, int capacity)
{
    // The extra zeroed element ends text that fills the whole capacity. The capacities used, 256
    // and 500, both fit the 512 inline elements, so nothing is allocated on the heap.
    QVarLengthArray<wchar_t, 512> buffer(capacity + 1);
    std::fill(buffer.begin(), buffer.end(), L'\0');
    if (!(item->*getter)(buffer.data(), capacity))
        return QString();
    return QString::fromWCharArray(buffer.data());
}

}  // namespace

MediaTrackMeta::MediaTrackMeta(AbstractPlaylist* playlist, IPodMediaItem* item, QObject* parent)
    : MediaTrack(playlist, parent)
    , m_mediaItem(item)
{
    readInfo();
}

MediaTrackMeta::~MediaTrackMeta() = default;

int MediaTrackMeta::trackKind() const
{
    return 1;
}

QString MediaTrackMeta::sourcePath() const
{
    if (!m_mediaItem)
        return QString();
    return readText(m_mediaItem, &IPodMediaItem::filePath, 256);
}

bool MediaTrackMeta::isTagEditable() const
{
    return m_mediaType != 8 && m_mediaType != 9;
}

void MediaTrackMeta::reloadInfo()
{
    readInfo();
}

IPodMediaItem* MediaTrackMeta::mediaItem() const
{
    return m_mediaItem;
}

void MediaTrackMeta::readInfo()
{
    if (!m_mediaItem)
        return;
    m_id = m_mediaItem->id();
    m_title = readText(m_mediaItem, &IPodMediaItem::title, 500);
    m_genre = readText(m_mediaItem, &IPodMediaItem::genre, 500);
    m_artist = readText(m_mediaItem, &IPodMediaItem::artist, 500);
    m_album = readText(m_mediaItem, &IPodMediaItem::album, 500);
    m_duration = m_mediaItem->duration();
    m_size = m_mediaItem->size();
    m_mediaType = m_mediaItem->mediaType();
    // Recordings kept as plain files have no database id; the check-state
    // memory still needs one that stays put for this item.
    if (m_mediaType == 7 && m_id == 0)
        m_id = QRandomGenerator(quint32(quintptr(m_mediaItem))).generate();
    // Comes last because the display texts are derived from the size and duration just read.
    updateTexts();
}
