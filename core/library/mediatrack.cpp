/*
 * Holds the facts of one media item and what is derived from them: display texts, an icon path, a
 * delete task and a file path. Size and duration texts are stored, so whoever fills in those
 * values must call updateTexts() afterwards for the texts to follow. The device is looked up
 * through the playlist on each request, and a track without a playlist yields a null device.
 */
#include "core/library/mediatrack.h"

#include <cstdlib>

#include "core/devices/appledevice.h"
#include "core/library/abstractplaylist.h"
#include "core/services/sharedhelpers.h"
#include "tasklist.h"

MediaTrack::MediaTrack(AbstractPlaylist* playlist, QObject* parent)
    : AbstractTrack(playlist, parent)
    , m_id(0)
    , m_mediaType(0)
    , m_size(0)
    , m_duration(0)
{
}

MediaTrack::~MediaTrack() = default;

qint64 MediaTrack::id() const
{
    return m_id;
}
const QString& MediaTrack::title() const
{
    return m_title;
}
qint64 MediaTrack::size() const
{
    return m_size;
}
qint64 MediaTrack::duration() const
{
    return m_duration;
}
int MediaTrack::mediaType() const
{
    return m_mediaType;
}
bool MediaTrack::isMediaTrack() const
{
    return true;
}
const QString& MediaTrack::artist() const
{
    return m_artist;
}
const QString& MediaTrack::album() const
{
    return m_album;
}
const QString& MediaTrack::genre() const
{
    return m_genre;
}
QString MediaTrack::sizeText() const
{
    return m_sizeText;
}
QString MediaTrack::durationText() const
{
    return m_durationText;
}

QString MediaTrack::typeIcon() const
{
    const char* file = nullptr;
    switch (m_mediaType) {
    case 1:
        file = "/device_ico/music_ico.png";
        break;
    case 11:
        file = "/device_ico/music_video_ico.png";
        break;
    case 2:
        file = "/device_ico/movie_ico.png";
        break;
    case 8:
        file = "/device_ico/epub_ico.png";
        break;
    case 9:
        file = "/device_ico/pdf_ico.png";
        break;
    case 10:
        file = "/device_ico/audio_book_ico.png";
        break;
    case 3:
        file = "/device_ico/ringtone_ico.png";
        break;
    case 4:
        file = "/device_ico/itunes_ico.png";
        break;
    case 5:
        file = "/device_ico/podcasts_ico.png";
        break;
    case 6:
        file = "/device_ico/tv_shows_ico.png";
        break;
    case 7:
        file = "/device_ico/record_ico.png";
        break;
    case 12:
        file = "/device_ico/picture_ico.png";
        break;
    default:
        // Type 0, which a new track has, ends here like an unknown one. The index used below is
        // therefore 1 to 12 and fits the array of 13; a case above 12 needs a larger array.
        return QString();
    }
    // A list asks once a row: the paths of the current resource folder are
    // kept by type and shared.
    thread_local QString root;
    thread_local QString paths[13];
    const QString current = productResourceRoot();
    // Another resource folder makes the kept paths stale, so all are emptied; a null path is built
    // again when its type is next asked for.
    if (current != root) {
        root = current;
        for (QString& path : paths)
            path = QString();
    }
    QString& path = paths[m_mediaType];
    if (path.isNull())
        path = root + QLatin1String(file);
    return path;
}

void MediaTrack::updateTexts()
{
    factsChanged();
    // A duration of 0 or less keeps the text it had.
    if (m_duration > 0)
        m_durationText = formatDuration(qint64(quint32(m_duration)));
    m_sizeText = formatSize(m_size);
}

IIPod* MediaTrack::playlistIPod() const
{
    AbstractPlaylist* list = playlist();
    auto* device = list ? qobject_cast<AppleDevice*>(list->device()) : nullptr;
    return device ? device->iPod() : nullptr;
}

// Returns null when no node could be made. The title is copied, so the task does not depend on the
// track, and the owner id is 0 without a playlist.
tasklist_st* MediaTrack::buildDeleteTask(tasklist_st** head)
{
    tasklist_st* node = appendTaskNode(head);
    if (!node)
        return nullptr;
    node->type = TaskDeleteTrack;
    taskitem_st* item = node->item;
    item->device = playlistIPod();
    item->name = dupWideString(m_title);
    item->item_id = m_id;
    item->owner_playlist_id = playlist() ? playlist()->id() : 0;
    return node;
}

// Changes the stored title only; nothing is sent to the device, and the result is true in every
// case.
bool MediaTrack::setTitle(const QString& title)
{
    m_title = title;
    return true;
}

QString MediaTrack::fileNameWithSuffix(const QString& folder, const QString& devicePath) const
{
    QString path = folder;
    appendPathPart(path, m_title, QStringLiteral("Unknown"));
    // For the title Song and a device path ending in .mp3 the name is Song.mp3. Without a dot the
    // whole device path serves as the suffix.
    const int dot = devicePath.lastIndexOf(QLatin1Char('.'));
    // The device's text becomes part of a file name: no separator in it may
    // lead out of the folder.
    const QString suffix = makeValidFileName(dot < 0 ? devicePath : devicePath.mid(dot + 1));
    path += QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("Unknown") : suffix);
    return path;
}
