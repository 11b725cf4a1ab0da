/*
 * Turns a converted file on disk into a list track, with its fields taken from a stream probe and
 * from the file's ID3 tags. loadInfo fills the fields that the base class hands out and that the
 * export task copies, so it has to run before title, type, size or duration are used. Artwork is
 * read separately, on the first preview, and then kept until the track is destroyed.
 */
#include "core/library/mediatrackcache.h"

#include <QFileInfo>
#include <QImage>

#include "core/library/cacheplaylist.h"
#include "core/library/trackselectmsgdata.h"
#include "core/services/sharedhelpers.h"
#include "id3info.h"
#include "mediafacts.h"
#include "tasklist.h"

MediaTrackCache::MediaTrackCache(CachePlaylist* playlist, qint64 id, const QString& filePath, QObject* parent)
    : MediaTrack(playlist, parent)
    , m_infoLoaded(false)
    , m_filePath(filePath)
    , m_artworkLoaded(false)
    , m_artwork(nullptr)
    , m_artworkWidth(0)
    , m_artworkHeight(0)
{
    m_id = id;
}

MediaTrackCache::~MediaTrackCache()
{
    delete m_artwork;
}

int MediaTrackCache::trackKind() const
{
    return 4;
}

TrackSelectMsgData* MediaTrackCache::previewData()
{
    // Fills the picture and the two measures copied below; after the first call it returns at
    // once.
    loadArtwork();
    auto* request = new TrackSelectMsgData;
    request->mediaType = m_mediaType;
    request->keepPicture(m_artwork);
    request->pictureWidth = m_artworkWidth;
    request->pictureHeight = m_artworkHeight;
    request->source = QStringLiteral("ufile:") + m_filePath;
    return request;
}

QString MediaTrackCache::exportName() const
{
    QString path;
    appendPathPart(path, m_title, QString());
    return path + QLatin1Char('.') + QFileInfo(m_filePath).suffix();
}

QString MediaTrackCache::sourcePath() const
{
    return m_filePath;
}

tasklist_st* MediaTrackCache::buildExportTask(tasklist_st** place, const QString& target, bool toiTunes)
{
    if (!toiTunes)
        return nullptr;
    tasklist_st* node = appendTaskNode(place);
    if (!node)
        return nullptr;
    node->type = TaskCacheToITunes;
    taskitem_st* item = node->item;
    item->name = dupWideString(m_title);
    item->cache_path = dupWideString(m_filePath);
    item->cache_target = dupWideString(target);
    item->cache_title = dupWideString(m_title);
    // Keeps the low 32 bits only: a duration below 2^31 ms, about 24.8 days, arrives unchanged.
    item->cache_duration_ms = int32_t(quint32(m_duration));
    item->cache_name = dupWideString(m_title);
    item->cache_media_class =
        m_mediaType == 2 ? TaskCacheVideo : (m_mediaType == 3 ? TaskCacheRingtone : TaskCacheOther);
    item->cache_file_size = m_size;
    return node;
}

tasklist_st* MediaTrackCache::buildDeleteTask(tasklist_st** head)
{
    Q_UNUSED(head);
    return nullptr;
}

void MediaTrackCache::reloadInfo()
{
    loadInfo();
}

bool MediaTrackCache::isTagEditable() const
{
    return false;
}

const QString& MediaTrackCache::filePath() const
{
    return m_filePath;
}

bool MediaTrackCache::isInfoLoaded() const
{
    return m_infoLoaded;
}

void MediaTrackCache::loadInfo()
{
    const QByteArray utf8 = m_filePath.toUtf8();
    // A file the probe cannot read keeps the zeroed facts: no video, no duration.
    MediaFacts facts {};
    readMediaFacts(utf8.constData(), &facts);
    const QFileInfo info(m_filePath);
    if (facts.mediaClass == MediaClassVideo && facts.hasVideo)
        m_mediaType = 2;
    else
        m_mediaType = info.suffix() == QLatin1String("m4r") ? 3 : 1;
    // A result of zero or less is stored as 0, so the size is never negative.
    const int64_t bytes = fileSize(utf8.constData());
    m_size = bytes > 0 ? bytes : 0;
    m_duration = facts.durationMs;
    // The file name stands in as title until a title tag replaces it below.
    m_title = info.fileName();

    // A tag that is absent leaves its field alone, so a reload keeps the earlier album, artist or
    // genre. fromUtf8 copies the text, which is why the handle can be freed afterwards.
    if (ID3Handle tags = loadID3Info(utf8.constData())) {
        if (const char* text = gettitle(tags))
            m_title = QString::fromUtf8(text);
        if (const char* text = getalbum(tags))
            m_album = QString::fromUtf8(text);
        if (const char* text = getartist(tags))
            m_artist = QString::fromUtf8(text);
        if (const char* text = getgenre(tags))
            m_genre = QString::fromUtf8(text);
        freeID3Info(tags);
    }
    // The texts are derived from m_size and m_duration, so this has to follow both.
    updateTexts();
}

void MediaTrackCache::loadInfoInBackground()
{
    loadInfo();
    // Set only here, once the fields are filled; a direct loadInfo or reloadInfo leaves the flag
    // as it was.
    m_infoLoaded = true;
}

void MediaTrackCache::loadArtwork()
{
    if (m_artworkLoaded)
        return;
    // Set before reading, so a file without tags is not opened again at each preview.
    m_artworkLoaded = true;
    ID3Handle tags = loadID3Info(m_filePath.toUtf8().constData());
    if (!tags)
        return;
    const int width = getartworkwidth(tags);
    const int height = getartworkheight(tags);
    delete m_artwork;
    m_artwork = artworkImage(m_mediaType, getartworkbuf(tags), width, height);
    m_artworkWidth = m_artwork ? width : 0;
    m_artworkHeight = m_artwork ? height : 0;
    freeID3Info(tags);
}
