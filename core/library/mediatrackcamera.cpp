/*
 * Shows a camera-shot video as a media track of fixed type 2. The constructor copies id, title,
 * duration and size out of the camera item once, while the paths are asked from the item again at
 * each preview or export. The item is only pointed to and never deleted here, so it has to outlive
 * the track.
 */
#include "core/library/mediatrackcamera.h"

#include <QImage>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

#include "core/library/trackselectmsgdata.h"
#include "core/services/sharedhelpers.h"
#include "ipodcameraitem.h"
#include "tasklist.h"

namespace {

using WideGetter = bool (IPodCameraItem::*)(wchar_t*, int);

// The buffer has one element more than the getter is told of and starts zeroed, so the text is
// terminated even when all of the capacity is used. A null item or a failed getter gives an empty
// string.
QString readText(IPodCameraItem* item, WideGetter getter, int capacity)
{
    QVarLengthArray<wchar_t, 512> buffer(capacity + 1);
    std::fill(buffer.begin(), buffer.end(), L'\0');
    if (!item || !(item->*getter)(buffer.data(), capacity))
        return QString();
    return QString::fromWCharArray(buffer.data());
}

}  // namespace

MediaTrackCamera::MediaTrackCamera(AbstractPlaylist* playlist, IPodCameraItem* item, QObject* parent)
    : MediaTrack(playlist, parent)
    , m_artwork(nullptr)
    , m_artworkWidth(0)
    , m_artworkHeight(0)
    , m_cameraItem(item)
{
    if (item) {
        m_id = item->id();
        m_title = readText(item, &IPodCameraItem::name, 500);
        m_duration = item->duration();
        m_size = item->size();
    }
    m_mediaType = 2;
    updateTexts();
}

MediaTrackCamera::~MediaTrackCamera()
{
    delete m_artwork;
}

int MediaTrackCamera::trackKind() const
{
    return 2;
}

TrackSelectMsgData* MediaTrackCamera::previewData()
{
    const QString path = readText(m_cameraItem, &IPodCameraItem::filePath, 1024);
    if (path.isEmpty())
        return nullptr;
    if (!m_artwork)
        m_artwork = artworkImage(2, nullptr, 0, 0);
    auto* request = new TrackSelectMsgData;
    request->mediaType = 2;
    request->keepPicture(m_artwork);
    request->source = path;
    // The address of the device object serves as the id, so it means something only while that
    // object lives.
    request->deviceId = qint64(reinterpret_cast<intptr_t>(playlistIPod()));
    return request;
}

QString MediaTrackCamera::exportName() const
{
    // A title "clip" with a device path ending in "IMG_1.MOV" gives "/Camera Shot/clip.MOV".
    return fileNameWithSuffix(QStringLiteral("/Camera Shot"),
                              readText(m_cameraItem, &IPodCameraItem::deviceFilePath, 256));
}

QString MediaTrackCamera::sourcePath() const
{
    return readText(m_cameraItem, &IPodCameraItem::filePath, 256);
}

tasklist_st* MediaTrackCamera::buildExportTask(tasklist_st** place, const QString& target, bool toiTunes)
{
    tasklist_st* node = appendTaskNode(place);
    if (!node)
        return nullptr;
    node->type = TaskCameraShotToPC;
    taskitem_st* item = node->item;
    item->name = dupWideString(m_title);
    item->kind = TaskKindCameraVideo;
    item->to_itunes = toiTunes ? 1 : 0;
    item->media_object = m_cameraItem;
    // The temporary UTF-8 array dies with this statement, so the node gets its own heap copy.
    item->target = strdup(target.toUtf8().constData());
    return node;
}

void MediaTrackCamera::reloadInfo()
{
    // The camera file carries no tags to re-read.
}

bool MediaTrackCamera::isTagEditable() const
{
    return false;
}

IPodCameraItem* MediaTrackCamera::cameraItem() const
{
    return m_cameraItem;
}
