/*
 * Wraps a photo album or camera roll of a connected device as a playlist. The library's playlist
 * type is translated into a device item kind, and that kind decides whether renaming, adding and
 * moving are allowed and which sort of item loadTracks reads. Changes go to the device first, and
 * the names held here follow only on success. The library playlist and the device are borrowed
 * pointers that may be null, in which case the queries fall back to 0, false or KindNone.
 */
#include "core/library/photoplaylist.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/phototrack.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "iipod.h"
#include "ipodcameraitem.h"
#include "ipodplaylist.h"
#include "records.h"
#include "tasklist.h"

PhotoPlaylist::PhotoPlaylist(AppleDevice* device, AbstractTrackModel* photoModel, IPodPlaylist* playlist)
    : AbstractPlaylist(device, photoModel)
    , m_ipodPlaylist(playlist)
    , m_appleDevice(device)
    , m_photoModel(photoModel)
{
    if (playlist) {
        wchar_t buffer[1024] = {};
        // A failed read leaves the name as the base class set it.
        if (playlist->name(buffer, 1024))
            storeName(QString::fromWCharArray(buffer));
    }
}

PhotoPlaylist::~PhotoPlaylist() = default;

int PhotoPlaylist::kindOfLibraryType(int libraryType)
{
    switch (libraryType) {
    case 3:
        return KindPhotoAlbum;
    case 17:
        return KindCameraRoll2;
    case 9:
        return KindCameraRoll;
    default:
        return KindNone;
    }
}

int PhotoPlaylist::type() const
{
    return m_ipodPlaylist ? kindOfLibraryType(m_ipodPlaylist->type()) : KindNone;
}

bool PhotoPlaylist::setName(const QString& text)
{
    // Has to precede the duplicate check, which could otherwise find this very album and refuse
    // its own name.
    if (name() == text)
        return true;
    AbstractDevice* owner = device();
    // Albums are not all in the device's node list; the library knows them all.
    if (!owner || owner->hasPlaylistNamed(text, KindPhotoAlbum)
        || (m_appleDevice && m_appleDevice->hasPlaylistNamedOnDevice(3, text)))
        return false;
    // The loader reads the pictures; they must not change under it.
    if (m_photoModel)
        m_photoModel->stopLoadingThread();
    if (type() != KindPhotoAlbum)
        return false;
    // The device is renamed before any name held here, so a refusal leaves the album and its
    // tracks as they were.
    if (!owner->renamePlaylist(this, text))
        return false;
    for (AbstractTrack* track : std::as_const(m_tracks)) {
        // Each photo keeps its own copy of the album name for its export folder; without this,
        // exports would still go to a folder with the old name.
        if (auto* photo = qobject_cast<PhotoTrack*>(track))
            photo->setAlbumName(text);
    }
    return AbstractPlaylist::setName(text);
}

QString PhotoPlaylist::displayName() const
{
    QString text = name();
    // Names of the fixed lists are looked up for translation, while an album name is shown as it
    // is. An album "Trip" with 12 items gives "Trip (12)"; the count comes from the library, not
    // from the loaded tracks.
    if (type() != KindPhotoAlbum)
        text = QCoreApplication::translate("deviceitem_name", text.toUtf8().constData());
    return text + QStringLiteral(" (%1)").arg(m_ipodPlaylist ? m_ipodPlaylist->itemCount() : 0);
}

bool PhotoPlaylist::isEditable() const
{
    return isSupportOperatePlaylist && m_ipodPlaylist && m_ipodPlaylist->isEditable();
}

bool PhotoPlaylist::isDeletable() const
{
    return m_ipodPlaylist && m_ipodPlaylist->isDeletable();
}

bool PhotoPlaylist::isSmartPlaylist() const
{
    return m_ipodPlaylist && m_ipodPlaylist->isSmart() != 0;
}

qint64 PhotoPlaylist::id() const
{
    return m_ipodPlaylist ? m_ipodPlaylist->id() : 0;
}

void PhotoPlaylist::fillTaskInfo(tasklist_st* node)
{
    if (!node || !node->item)
        return;
    taskitem_st* item = node->item;
    item->device = m_appleDevice ? m_appleDevice->iPod() : nullptr;
    // A node from PhotoTrack::buildDeleteTask already carries an album string, which would leak if
    // it were simply overwritten. free accepts null for nodes without one.
    std::free(item->owner_album);
    item->owner_album = strdup(name().toUtf8().constData());
}

objlist_st* PhotoPlaylist::photoNodes(const QList<AbstractTrack*>& tracks)
{
    objlist_st* chain = nullptr;
    for (AbstractTrack* track : tracks) {
        auto* photo = qobject_cast<PhotoTrack*>(track);
        // Tracks of other classes are passed over without failing the request.
        if (!photo)
            continue;
        objlist_st* node = appendObjectNode(&chain);
        if (!node) {
            // Drops the half-built chain, so a caller gets either the whole selection or null.
            // Null also stands for a selection without photos.
            freeObjectList(chain);
            return nullptr;
        }
        node->object = photo->photo();
    }
    return chain;
}

bool PhotoPlaylist::addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets)
{
    // The kind tested is that of this list, the source; the targets go on to requestWithTargets.
    if (type() != KindPhotoAlbum)
        return false;
    IIPod* iPod = m_appleDevice ? m_appleDevice->iPod() : nullptr;
    if (!iPod)
        return false;
    return requestWithTargets(photoNodes(tracks), targets, [iPod](objlist_st* photos, objlist_st* albums) {
        return iPod->addPhotosToAlbums(photos, albums, 0);
    });
}

bool PhotoPlaylist::moveTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets)
{
    if (type() != KindPhotoAlbum)
        return false;
    IIPod* iPod = m_appleDevice ? m_appleDevice->iPod() : nullptr;
    if (!iPod)
        return false;
    return requestWithTargets(photoNodes(tracks), targets, [&](objlist_st* photos, objlist_st* albums) {
        // Unlike adding, moving also names this list, as the album the photos leave.
        return iPod->movePhotosToAlbums(photos, m_ipodPlaylist, albums);
    });
}

IPodPlaylist* PhotoPlaylist::ipodPlaylist() const
{
    return m_ipodPlaylist;
}

AppleDevice* PhotoPlaylist::appleDevice() const
{
    return m_appleDevice;
}

AbstractTrackModel* PhotoPlaylist::photoModel() const
{
    return m_photoModel;
}

void PhotoPlaylist::loadTracks()
{
    if (!m_ipodPlaylist)
        return;
    const int kind = type();
    // Albums and the photo library hold photos; the camera roll, and any kind not recognised, is
    // read as camera items. The cast picks the PhotoTrack constructor, and with it how the track
    // behaves later. Tracks are appended without clearing m_tracks, so a second call on a filled
    // list would double the entries.
    if (kind == KindPhotoAlbum || kind == KindCameraRoll2) {
        for (objlist_st* node = m_ipodPlaylist->photos(); node; node = node->next) {
            if (node->object)
                m_tracks.append(new PhotoTrack(this, static_cast<IPodPhoto*>(node->object)));
        }
    } else {
        for (objlist_st* node = m_ipodPlaylist->cameraItems(); node; node = node->next) {
            if (node->object)
                m_tracks.append(new PhotoTrack(this, static_cast<IPodCameraItem*>(node->object)));
        }
    }
}
