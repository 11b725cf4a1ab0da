/*
 * Carries out single task items: run() picks a method by task type, and that method returns true
 * or leaves its reason in m_reason through fail(). Exports look up the path or picture data while
 * a TaskDevices::Use keeps the device alive, then write the PC file through PcFileWriter after the
 * Use has ended. Imports and deletions change the device inside the Use and note the item in the
 * DeviceBatch. For those, true is provisional: the change reaches the device's database when the
 * batch is committed, and the item can still fail there.
 */
#include "taskitemwork.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include "device/layerdevice.h"
#include "devicebatch.h"
#include "ipodcameraitem.h"
#include "ipodmediaitem.h"
#include "ipodphotoitem.h"
#include "ipodplaylist.h"
#include "pcfilewriter.h"
#include "records.h"
#include "taskdevices.h"

namespace {

const QString deviceGone = QStringLiteral("the device was removed");

// Gives an empty string when the getter returns false, which the callers treat as having no file.
// The getter is told the full buffer size, 4096 characters, and the text is read up to its
// terminating null.
QString wideText(const std::function<bool(wchar_t*, int)>& getter)
{
    wchar_t buffer[4096] = {};
    return getter(buffer, 4096) ? QString::fromWCharArray(buffer) : QString();
}

QString wideField(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

QString utf8Field(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A target naming an existing folder receives the file under its own name.
QString targetFile(const QString& target, const QString& source)
{
    // For example, with the existing folder /music as target and a source ending in F00/ABCD.mp3,
    // the result is /music/ABCD.mp3. A target that is no existing folder, or is empty, comes back
    // unchanged.
    if (!target.isEmpty() && QFileInfo(target).isDir())
        return QDir(target).filePath(QFileInfo(source).fileName());
    return target;
}

// The device's media type for an import item: by the media class mask first,
// then by the item's kind; a file of no known class goes in as music (the
// device layer still marks a video file as video).
int importMediaType(const taskitem_st* item)
{
    // The mask is compared as a whole value and wins over the kind: TaskMaskRingtone gives 3
    // whatever the kind says. A mask matching none of the four cases leaves the choice to the
    // kind, so TaskKindPodcast then gives 5.
    switch (item->media_mask) {
    case TaskMaskRingtone:
        return 3;
    case TaskMaskEpubBook:
        return 8;
    case TaskMaskPdfBook:
        return 9;
    case TaskMaskVideo:
        return 2;
    default:
        break;
    }
    switch (item->kind) {
    case TaskKindMovie:
        return 2;
    case TaskKindPodcast:
        return 5;
    case TaskKindTVShow:
        return 6;
    case TaskKindITunesU:
        return 4;
    case TaskKindRingtone:
        return 3;
    case TaskKindVoiceMemo:
        return 7;
    case TaskKindBook:
        return 10;
    default:
        return 1;
    }
}

// Makes a deep copy, so the caller can release the device's image buffer straight afterwards. A
// null pointer or a length of zero or less gives an empty array, which the exports report as no
// picture.
QByteArray takeImageData(void* data, const PhotoImageInfo& info)
{
    return data && info.length > 0 ? QByteArray(static_cast<const char*>(data), info.length) : QByteArray();
}

}  // namespace

TaskItemWork::TaskItemWork(DeviceBatch* batch, Progress progress)
    : m_batch(batch)
    , m_progress(std::move(progress))
{
}

bool TaskItemWork::fail(const QString& reason)
{
    m_reason = reason;
    return false;
}

// The reason is cleared first, so one object can run many items without an old reason showing up
// on a later one.
bool TaskItemWork::run(int type, taskitem_st* item)
{
    m_reason.clear();
    switch (type) {
    case TaskTrackToPC:
        return exportTrack(item);
    case TaskAlbumPhotoToPC:
        return exportAlbumPhoto(item);
    case TaskCameraShotToPC:
        return exportCameraItem(item, false);
    case TaskCameraRollToPC:
        return exportCameraItem(item, true);
    case TaskFileToDevice:
        return importFile(item);
    case TaskPictureToAlbum:
        return importPicture(item);
    case TaskDeleteTrack:
        return deleteTrack(item);
    case TaskDeletePhoto:
        return deletePhoto(item);
    case TaskCacheToITunes:
        return cacheToLibrary(item);
    default:
        return fail(QStringLiteral("task type %1 is not run by the task engine").arg(type));
    }
}

bool TaskItemWork::copyToPc(const QString& source, const QString& target, bool replace)
{
    if (target.isEmpty())
        return fail(QStringLiteral("the item has no target file"));
    // The writer lives only for this call. Its reason has to be copied into m_reason before it
    // goes out of scope, and its destructor discards a partial file that is still there.
    PcFileWriter writer(target, replace);
    if (!writer.copyFrom(source, m_progress))
        return fail(writer.reason());
    return true;
}

bool TaskItemWork::writeToPc(const QByteArray& data, const QString& target, bool replace)
{
    if (target.isEmpty())
        return fail(QStringLiteral("the item has no target file"));
    PcFileWriter writer(target, replace);
    if (!writer.write(data))
        return fail(writer.reason());
    // The data is written without block progress, so one call reports the whole size at the end,
    // and only on success.
    if (m_progress)
        m_progress(data.size(), data.size());
    return true;
}

bool TaskItemWork::exportTrack(taskitem_st* item)
{
    QString source;
    {
        TaskDevices::Use use;
        // The owner check must come before the cast and the first use of the object. A pointer
        // that no live device claims is not dereferenced as a track, it only fails the item.
        if (!use.ownerOf(item->media_object))
            return fail(deviceGone);
        auto* track = static_cast<IPodMediaItem*>(item->media_object);
        source = wideText([track](wchar_t* b, int c) { return track->filePath(b, c); });
    }
    if (source.isEmpty())
        return fail(QStringLiteral("the track's file is missing on the device"));
    // The file is read outside the hold: a device leaving meanwhile makes the read fail, never crash.
    return copyToPc(source, targetFile(utf8Field(item->target), source), item->replace_target != 0);
}

bool TaskItemWork::exportAlbumPhoto(taskitem_st* item)
{
    QString source;
    QByteArray data;
    {
        TaskDevices::Use use;
        if (!use.ownerOf(item->media_object))
            return fail(deviceGone);
        auto* photo = static_cast<IPodPhotoItem*>(item->media_object);
        source = wideText([photo](wchar_t* b, int c) { return photo->filePath(b, c); });
        // The picture file is preferred; image data is fetched only when the path is empty or
        // names no regular file. Clearing the source then makes the code after the hold take the
        // data branch.
        if (source.isEmpty() || !QFileInfo(source).isFile()) {
            source.clear();
            PhotoImageInfo info {};
            // The data is fetched, copied and released inside the hold, because the photo object
            // may be gone once the device is allowed to leave.
            void* image = photo->getImageData(&info);
            data = takeImageData(image, info);
            if (image)
                photo->releaseImageData(image);
        }
    }
    const QString target = utf8Field(item->target);
    if (!source.isEmpty())
        return copyToPc(source, targetFile(target, source), item->replace_target != 0);
    // Image data has no file name of its own, so targetFile() is not applied on this path and the
    // target must name a file. PcFileWriter refuses an existing folder.
    if (data.isEmpty())
        return fail(QStringLiteral("the photo has no readable picture on the device"));
    return writeToPc(data, target, item->replace_target != 0);
}

// Shared by two task types. Only with picture set does a missing file fall back to image data.
// Without it, a path whose file is gone goes on to copyToPc() and fails when the source is opened,
// while an empty path ends in the missing file reason below.
bool TaskItemWork::exportCameraItem(taskitem_st* item, bool picture)
{
    QString source;
    QByteArray data;
    {
        TaskDevices::Use use;
        if (!use.ownerOf(item->media_object))
            return fail(deviceGone);
        auto* camera = static_cast<IPodCameraItem*>(item->media_object);
        source = wideText([camera](wchar_t* b, int c) { return camera->filePath(b, c); });
        if (picture && (source.isEmpty() || !QFileInfo(source).isFile())) {
            source.clear();
            PhotoImageInfo info {};
            void* image = camera->getImageData(&info);
            data = takeImageData(image, info);
            if (image)
                camera->releaseImageData(image);
        }
    }
    const QString target = utf8Field(item->target);
    if (!source.isEmpty())
        return copyToPc(source, targetFile(target, source), item->replace_target != 0);
    if (data.isEmpty())
        return fail(QStringLiteral("the file is missing on the device"));
    return writeToPc(data, target, item->replace_target != 0);
}

bool TaskItemWork::importFile(taskitem_st* item)
{
    const QString source = utf8Field(item->source);
    // Measured before the import and used only for the progress call at the end, which reports the
    // item as complete in one step.
    const qint64 size = QFileInfo(source).size();
    {
        TaskDevices::Use use;
        LayerDevice* device = use.device(item->device);
        if (!device)
            return fail(deviceGone);
        // A category list (music, movies, ...) is not a playlist of the user's: the file goes to the library only.
        IPodPlaylist* playlist = item->playlist_id ? device->userPlaylistById(item->playlist_id) : nullptr;
        IPodMediaItem* imported = nullptr;
        if (device->importFile(source.toUtf8().constData(), importMediaType(item), playlist, &imported) != 0)
            return fail(QString::fromUtf8(device->lastError()));
        // The path is read now, while the hold keeps the object valid, because the batch needs it
        // to delete the copy if the database write fails. Without a media object the path stays
        // empty and the batch removes no file.
        const QString file =
            imported ? wideText([imported](wchar_t* b, int c) { return imported->filePath(b, c); }) : QString();
        m_batch->addImport(device, item, imported, file);
    }
    // Progress goes out after the hold ends: a callback never runs while a device waits to leave.
    if (m_progress)
        m_progress(size, size);
    return true;
}

bool TaskItemWork::importPicture(taskitem_st* item)
{
    const QString source = utf8Field(item->source);
    const QString albumName = utf8Field(item->album);
    const qint64 size = QFileInfo(source).size();
    {
        TaskDevices::Use use;
        LayerDevice* device = use.device(item->device);
        if (!device)
            return fail(deviceGone);
        // Stays null when the item names no album, and the picture is then added with a null
        // album.
        IPodPlaylist* album = nullptr;
        if (!albumName.isEmpty()) {
            album = device->photoAlbumByName(albumName);
            // A new album named by the user is made on the first picture that goes to it.
            if (!album && device->createPlaylist(albumName.toStdWString().c_str(), &album, 3, 0) != 0)
                return fail(QString::fromUtf8(device->lastError()));
        }
        if (device->addPhotoToAlbum(source.toUtf8().constData(), album, nullptr) != 0)
            return fail(QString::fromUtf8(device->lastError()));
        m_batch->addPhotoChange(device, item);
    }
    if (m_progress)
        m_progress(size, size);
    return true;
}

bool TaskItemWork::deleteTrack(taskitem_st* item)
{
    TaskDevices::Use use;
    LayerDevice* device = use.device(item->device);
    if (!device)
        return fail(deviceGone);
    // The track is looked up by id at run time instead of through a stored pointer, so one that
    // has gone since the list was made gives a reason and notes nothing in the batch.
    IPodMediaItem* track = device->mediaItemById(item->item_id);
    if (!track)
        return fail(QStringLiteral("the track is no longer on the device"));
    // A list of one on the stack, so there is nothing to free; it is valid only until this method
    // returns.
    objlist_st node {track, nullptr};
    if (device->removeMediaItems(&node) != 0)
        return fail(QString::fromUtf8(device->lastError()));
    m_batch->addTrackRemoval(device, item);
    return true;
}

bool TaskItemWork::deletePhoto(taskitem_st* item)
{
    TaskDevices::Use use;
    LayerDevice* device = use.device(item->device);
    if (!device)
        return fail(deviceGone);
    // The lookup takes the owning album's name along with the id; a null owner_album is passed as
    // an empty string.
    IPodPhotoItem* photo = device->photoById(item->item_id, utf8Field(item->owner_album));
    if (!photo)
        return fail(QStringLiteral("the photo is no longer on the device"));
    objlist_st node {photo, nullptr};
    if (device->removePhotos(&node) != 0)
        return fail(QString::fromUtf8(device->lastError()));
    m_batch->addPhotoChange(device, item);
    return true;
}

// Copies between two PC paths, so it opens no Use and notes nothing in the batch. Unlike the other
// items, its paths come from wide character fields.
bool TaskItemWork::cacheToLibrary(taskitem_st* item)
{
    const QString source = wideField(item->cache_path);
    if (source.isEmpty())
        return fail(QStringLiteral("the item names no My Cache file"));
    return copyToPc(source, targetFile(wideField(item->cache_target), source), item->replace_target != 0);
}
