/*
 * Represents a picture that is either an album photo or a camera roll item, depending on which
 * constructor ran. Exactly one of the two pointers is meant to be set, and nearly every method
 * branches on it, with the photo tested first. readInfo copies the texts and numbers once, and the
 * export and delete tasks are built from those copies. Both source objects are borrowed and must
 * outlive the track.
 */
#include "core/library/phototrack.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/photoplaylist.h"
#include "core/services/sharedhelpers.h"
#include "ipodcameraitem.h"
#include "tasklist.h"

namespace {

// One reader for both item classes. The extra zeroed element terminates a text that fills the
// capacity, and a null object or failed getter gives an empty string.
template <typename Object> QString readText(Object* object, bool (Object::*getter)(wchar_t*, int), int capacity)
{
    QVarLengthArray<wchar_t, 512> buffer(capacity + 1);
    std::fill(buffer.begin(), buffer.end(), L'\0');
    if (!object || !(object->*getter)(buffer.data(), capacity))
        return QString();
    return QString::fromWCharArray(buffer.data());
}

}  // namespace

PhotoTrack::PhotoTrack(PhotoPlaylist* playlist, IPodPhoto* photo, QObject* parent)
    : AbstractTrack(playlist, parent)
    , m_id(0)
    , m_mediaType(12)
    , m_size(-1)
    , m_photo(photo)
    , m_cameraItem(nullptr)
{
    readInfo();
}

PhotoTrack::PhotoTrack(PhotoPlaylist* playlist, IPodCameraItem* cameraItem, QObject* parent)
    : AbstractTrack(playlist, parent)
    , m_id(0)
    , m_mediaType(12)
    , m_size(0)
    , m_photo(nullptr)
    , m_cameraItem(cameraItem)
{
    readInfo();
}

PhotoTrack::~PhotoTrack() = default;

void PhotoTrack::readInfo()
{
    if (m_photo) {
        m_id = m_photo->id();
        m_title = readText(m_photo, &IPodPhotoItem::name, 500);
        m_albumName = readText(m_photo, &IPodPhotoItem::albumName, 500);
        // An album photo's size is not asked for, and -1 marks that; a camera item reports its
        // real size.
        m_size = -1;
    } else if (m_cameraItem) {
        m_id = m_cameraItem->id();
        m_title = readText(m_cameraItem, &IPodCameraItem::name, 500);
        m_size = m_cameraItem->size();
    }
    m_mediaType = 12;
    // Comes last, when all fields hold their new values.
    factsChanged();
}

qint64 PhotoTrack::id() const
{
    return m_id;
}
const QString& PhotoTrack::title() const
{
    return m_title;
}
qint64 PhotoTrack::size() const
{
    return m_size;
}
qint64 PhotoTrack::duration() const
{
    // A picture has no playing time; -1 keeps that apart from a duration of 0.
    return -1;
}
IPodPhoto* PhotoTrack::photo() const
{
    return m_photo;
}
IPodCameraItem* PhotoTrack::cameraItem() const
{
    return m_cameraItem;
}
const QString& PhotoTrack::albumName() const
{
    return m_albumName;
}

void PhotoTrack::setAlbumName(const QString& name)
{
    // Changes the held copy only; PhotoPlaylist::setName calls this after the device has accepted
    // the new name.
    m_albumName = name;
}

int PhotoTrack::trackKind() const
{
    // Camera items answer 2, the same kind as MediaTrackCamera; 0 means there is no source object.
    if (m_photo)
        return 3;
    return m_cameraItem ? 2 : 0;
}

QString PhotoTrack::exportName() const
{
    AbstractPlaylist* list = playlist();
    QString path;
    // The photo library gets no top folder. Photo "IMG_1" of album "Trip" becomes
    // "/Picture/Trip/IMG_1.jpg" from the album's list, but "/Trip/IMG_1.jpg" from the photo
    // library.
    if (!list || list->type() != KindCameraRoll2)
        path = m_photo ? QStringLiteral("/Picture") : QStringLiteral("/Camera Roll");
    if (!m_albumName.isEmpty())
        appendPathPart(path, m_albumName, QStringLiteral("Unknown"));
    if (m_photo) {
        appendPathPart(path, m_title, QStringLiteral("Unknown"));
        // A photo's title is used without looking for an extension, so one is chosen from the
        // picture format.
        path += m_photo->isBitmap() ? QStringLiteral(".bmp") : QStringLiteral(".jpg");
    } else {
        // The file name keeps its own extension; it is still cleaned, so a
        // name such as "../x" stays inside the export folder.
        const QString name = makeValidFileName(m_title);
        path += QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("Unknown") : name);
    }
    return path;
}

QString PhotoTrack::sourcePath() const
{
    if (m_photo)
        return readText(m_photo, &IPodPhotoItem::filePath, 256);
    return readText(m_cameraItem, &IPodCameraItem::filePath, 256);
}

tasklist_st* PhotoTrack::buildExportTask(tasklist_st** place, const QString& target, bool toiTunes)
{
    // Tested before a node is appended, so a refused export leaves the chain untouched.
    if (toiTunes || (!m_photo && !m_cameraItem))
        return nullptr;
    tasklist_st* node = appendTaskNode(place);
    if (!node)
        return nullptr;
    node->type = m_photo ? TaskAlbumPhotoToPC : TaskCameraRollToPC;
    taskitem_st* item = node->item;
    item->name = dupWideString(m_title);
    item->kind = m_photo ? TaskKindAlbumPicture : TaskKindCameraRollPicture;
    // The pointer loses its class here; the node type set above is what tells a photo from a
    // camera item, so the two must be chosen by the same test.
    item->media_object = m_photo ? static_cast<void*>(m_photo) : static_cast<void*>(m_cameraItem);
    item->target = strdup(target.toUtf8().constData());
    return node;
}

tasklist_st* PhotoTrack::buildDeleteTask(tasklist_st** head)
{
    tasklist_st* node = appendTaskNode(head);
    if (!node)
        return nullptr;
    node->type = TaskDeletePhoto;
    taskitem_st* item = node->item;
    AbstractPlaylist* list = playlist();
    // Null for a device of another class, and the node then carries no device.
    auto* device = list ? qobject_cast<AppleDevice*>(list->device()) : nullptr;
    item->device = device ? device->iPod() : nullptr;
    item->name = dupWideString(m_title);
    item->item_id = m_id;
    item->owner_playlist_id = list ? list->id() : 0;
    // Without a list a copy of "" is stored, so the field still holds heap memory that
    // PhotoPlaylist::fillTaskInfo can free.
    item->owner_album = strdup(list ? list->name().toUtf8().constData() : "");
    return node;
}
