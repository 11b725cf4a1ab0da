/*
 * Shows a media item of a connected device as a track and turns it into export names, copy tasks
 * and title changes. The list texts arrive either from the constructor's caller or from the item
 * itself, and both ways end in takeInfo, which overwrites the base fields. Artwork is fetched only
 * when a preview first needs it. The media item is borrowed, and most methods check it for null
 * before using it.
 */
#include "core/library/mediatrackmeta.h"

#include <QImage>
#include <QRandomGenerator>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

#include "core/library/trackselectmsgdata.h"
#include "core/library/updateid3thread.h"
#include "core/library/updatetitle.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "iipod.h"
#include "ipodmediaitem.h"
#include "tasklist.h"

namespace {

using WideGetter = bool (IPodMediaItem::*)(wchar_t*, int);

// The item must not be null here; callers check it first. The spare, zeroed last element keeps the
// text terminated when the getter uses the full capacity.
QString readText(IPodMediaItem* item, WideGetter getter, int capacity)
{
    QVarLengthArray<wchar_t, 512> buffer(capacity + 1);
    std::fill(buffer.begin(), buffer.end(), L'\0');
    if (!(item->*getter)(buffer.data(), capacity))
        return QString();
    return QString::fromWCharArray(buffer.data());
}

}  // namespace

// Reads the texts and delegates; a null item passes empty texts, which the other constructor then
// ignores.
MediaTrackMeta::MediaTrackMeta(AbstractPlaylist* playlist, IPodMediaItem* item, QObject* parent)
    : MediaTrackMeta(playlist, item, item ? item->listTexts(500) : IPodMediaItem::ListTexts(), parent)
{
}

MediaTrackMeta::MediaTrackMeta(AbstractPlaylist* playlist, IPodMediaItem* item, IPodMediaItem::ListTexts texts,
                               QObject* parent)
    : MediaTrack(playlist, parent)
    , m_mediaItem(item)
    , m_artworkLoaded(false)
    , m_artwork(nullptr)
    , m_artworkWidth(0)
    , m_artworkHeight(0)
{
    if (m_mediaItem)
        takeInfo(std::move(texts));
}

MediaTrackMeta::~MediaTrackMeta()
{
    delete m_artwork;
}

int MediaTrackMeta::trackKind() const
{
    return 1;
}

TrackSelectMsgData* MediaTrackMeta::previewData()
{
    if (!m_mediaItem)
        return nullptr;
    const QString path = readText(m_mediaItem, &IPodMediaItem::filePath, 1024);
    if (path.isEmpty())
        return nullptr;
    // Comes after the path check, so an item without a file costs no artwork read.
    loadArtwork();
    auto* request = new TrackSelectMsgData;
    request->mediaType = m_mediaType;
    request->keepPicture(m_artwork);
    request->pictureWidth = m_artworkWidth;
    request->pictureHeight = m_artworkHeight;
    request->source = path;
    request->deviceId = qint64(reinterpret_cast<intptr_t>(playlistIPod()));
    return request;
}

QString MediaTrackMeta::exportName() const
{
    QString path;
    // Types 1 and 11 share a folder, as do 8, 9 and 10. An unlisted type leaves the path empty, so
    // the name starts with the sub folders or the title.
    switch (m_mediaType) {
    case 1:
    case 11:
        path = QStringLiteral("/Music");
        break;
    case 2:
        path = QStringLiteral("/Movies");
        break;
    case 3:
        path = QStringLiteral("/Ringtones");
        break;
    case 4:
        path = QStringLiteral("/iTunes U");
        break;
    case 5:
        path = QStringLiteral("/Podcasts");
        break;
    case 6:
        path = QStringLiteral("/TV Shows");
        break;
    case 7:
        path = QStringLiteral("/Voice Memos");
        break;
    case 8:
    case 9:
    case 10:
        path = QStringLiteral("/Books");
        break;
    default:
        break;
    }
    // Recordings stay in one flat folder, whatever the export rule says.
    if (m_mediaType != 7)
        path = subFolders(path);
    const QString devicePath = m_mediaItem ? readText(m_mediaItem, &IPodMediaItem::deviceFilePath, 256) : QString();
    return fileNameWithSuffix(path, devicePath);
}

QString MediaTrackMeta::subFolders(const QString& path) const
{
    QString result = path;
    if (currentPreferences.outputRule != 1)
        return result;
    // The folder order is fixed as genre, artist, album, although the flags sit at 2, 0 and 1.
    // With all three set, "/Music" becomes "/Music/Rock/Band/First" for genre Rock, artist Band
    // and album First.
    const char* rule = currentPreferences.subFolderRule;
    if (rule[2])
        appendPathPart(result, m_genre, QString());
    if (rule[0])
        appendPathPart(result, m_artist, QString());
    if (rule[1])
        appendPathPart(result, m_album, QString());
    return result;
}

int MediaTrackMeta::exportTaskKind() const
{
    // Task kinds are numbered differently from media types: type 5 becomes kind 3, while type 3
    // becomes kind 7. Passing m_mediaType straight on would therefore mix up the categories; an
    // unlisted type gives 0.
    switch (m_mediaType) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 5:
        return 3;
    case 6:
        return 4;
    case 8:
    case 9:
    case 10:
        return 5;
    case 4:
        return 6;
    case 3:
        return 7;
    case 7:
        return 8;
    case 11:
        return 1;
    default:
        return 0;
    }
}

QString MediaTrackMeta::sourcePath() const
{
    if (!m_mediaItem)
        return QString();
    return readText(m_mediaItem, &IPodMediaItem::filePath, 256);
}

tasklist_st* MediaTrackMeta::buildExportTask(tasklist_st** place, const QString& target, bool toiTunes)
{
    tasklist_st* node = appendTaskNode(place);
    if (!node)
        return nullptr;
    node->type = TaskTrackToPC;
    taskitem_st* item = node->item;
    item->name = dupWideString(m_title);
    item->kind = exportTaskKind();
    item->to_itunes = toiTunes ? 1 : 0;
    // Only the pointer is stored, so the item has to stay alive until the task is done with it.
    item->media_object = m_mediaItem;
    item->target = strdup(target.toUtf8().constData());
    return node;
}

bool MediaTrackMeta::setTitle(const QString& text)
{
    if (text.isEmpty())
        return false;
    // An unchanged title succeeds without touching the device, even when none is connected.
    if (text == m_title)
        return true;
    IIPod* device = playlistIPod();
    if (!device)
        return false;

    // The job lives on this stack frame and the thread holds its address, so neither may still be
    // in use when the method returns.
    UpdateTitle job(text, m_mediaItem, device);
    UpdateID3Thread thread(&job);
    UserPrompter::instance()->runWorkerWait(nullptr, &thread);
    // Guarantees that the worker has ended before its result is read and before thread and job are
    // destroyed.
    thread.wait();
    if (!thread.result)
        return false;
    // Reached only after the device took the title, so the list never shows one that was refused.
    return MediaTrack::setTitle(text);
}

void MediaTrackMeta::reloadInfo()
{
    readInfo();
}

bool MediaTrackMeta::isTagEditable() const
{
    // Type 10 shares the "/Books" folder with 8 and 9 but stays editable.
    return m_mediaType != 8 && m_mediaType != 9;
}

IPodMediaItem* MediaTrackMeta::mediaItem() const
{
    return m_mediaItem;
}

void MediaTrackMeta::readInfo()
{
    if (!m_mediaItem)
        return;
    takeInfo(m_mediaItem->listTexts(500));
}

// The type has to be stored before the id check below. The generator is seeded from the item's
// address, so reading the same item again yields the same substitute id.
void MediaTrackMeta::takeInfo(IPodMediaItem::ListTexts texts)
{
    m_id = texts.id;
    m_title = std::move(texts.title);
    m_genre = std::move(texts.genre);
    m_artist = std::move(texts.artist);
    m_album = std::move(texts.album);
    m_duration = texts.duration;
    m_size = texts.size;
    m_mediaType = texts.mediaType;
    // Recordings kept as plain files have no database id; the check-state
    // memory still needs one that stays put for this item.
    if (m_mediaType == 7 && m_id == 0)
        m_id = QRandomGenerator(quint32(quintptr(m_mediaItem))).generate();
    updateTexts();
}

void MediaTrackMeta::loadArtwork()
{
    if (m_artworkLoaded || !m_mediaItem)
        return;
    m_artworkLoaded = true;
    unsigned char* buffer = nullptr;
    int width = 0;
    int height = 0;
    // After a failed read the pointer is cleared, so whatever it holds is neither drawn nor freed.
    if (!m_mediaItem->artwork(&buffer, &width, &height))
        buffer = nullptr;
    delete m_artwork;
    m_artwork = artworkImage(m_mediaType, buffer, width, height);
    // The buffer belongs to the item, which has to release it, and only after the image has been
    // built from it.
    if (buffer)
        m_mediaItem->freeArtwork(buffer);
    // The measures describe the device's own picture and stay 0 without one, even if artworkImage
    // returned an image.
    m_artworkWidth = buffer ? width : 0;
    m_artworkHeight = buffer ? height : 0;
}
