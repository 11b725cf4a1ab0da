/*
 * Carries one device edit to a worker thread and its result back. A setup method, called before
 * start(), turns lists and tracks into library objects and sets m_iPod last, once all that the
 * edit needs is there; without it run() does nothing. run() makes the library call and stores the
 * outcome in members. deliverResult() then updates the device objects and emits the signals on the
 * thread that owns this object.
 */
#include "core/controller/playlisteditthread.h"

#include "iipod.h"
#include "records.h"

#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/photoplaylist.h"
#include "core/services/sharedhelpers.h"

PlayListEditThread::PlayListEditThread(QObject* parent)
    : QThread(parent)
{
    // Made first, so the result is in the device objects before any other
    // receiver of finished() (the end of the wait) runs.
    connect(this, &QThread::finished, this, &PlayListEditThread::deliverResult);
}

// Both node lists belong to this object and must last until run() has ended. m_source and
// m_created are not freed here.
PlayListEditThread::~PlayListEditThread()
{
    freeObjectList(m_items);
    freeObjectList(m_targets);
}

void PlayListEditThread::setupCreate(AppleDevice* device, int kind, int mode, const QList<AbstractTrack*>& tracks)
{
    m_kind = kind;
    m_mode = mode;
    m_device = device;
    // Name and library type are fetched now, so run() needs only the stored values and not the
    // device object.
    if (!device || !device->newListRequest(kind, &m_name, &m_libraryType))
        return;
    if (mode == CreateListWithTracks) {
        m_items = AppleDevice::memberNodes(m_libraryType, tracks);
        // Nothing selected: nothing to make.
        if (!m_items)
            return;
    }
    m_iPod = device->iPod();
}

void PlayListEditThread::setupDelete(AbstractPlaylist* playlist, bool withTracks, int mode)
{
    m_withTracks = withTracks;
    m_mode = mode;
    if (!playlist)
        return;
    m_kind = playlist->type();
    m_device = qobject_cast<AppleDevice*>(playlist->device());
    m_source = AppleDevice::libraryObject(playlist);
    // Asked before the deletion, while the list still has its tree item. The 0 stands unless
    // neighbourPlaylistId() writes another id.
    m_neighbourId = 0;
    neighbourPlaylistId(playlist->treeItem(), &m_neighbourId);
    if (m_device && m_source)
        m_iPod = m_device->iPod();
}

void PlayListEditThread::setupTrackJob(AbstractPlaylist* playlist, const QList<AbstractTrack*>& tracks,
                                       const QList<AbstractPlaylist*>& targets, int mode)
{
    m_mode = mode;
    if (!playlist || tracks.isEmpty() || targets.isEmpty())
        return;
    m_kind = playlist->type();
    m_device = qobject_cast<AppleDevice*>(playlist->device());
    // The list's class chooses between the photo and the track calls in run(), and between the two
    // node builders below.
    m_photos = qobject_cast<PhotoPlaylist*>(playlist) != nullptr;
    // Pictures go between user albums only; tracks leave a list of the user's own.
    if (m_photos && m_kind != KindPhotoAlbum)
        return;
    m_source = AppleDevice::libraryObject(playlist);
    // Only a move needs the source, to take the tracks out of it; adding goes on without one.
    if (mode == MoveTracks && !m_source)
        return;
    m_items = m_photos ? PhotoPlaylist::photoNodes(tracks) : AbstractPlaylist::mediaItemNodes(tracks);
    m_targets = AbstractPlaylist::playlistNodes(targets);
    if (m_device && m_items && m_targets)
        m_iPod = m_device->iPod();
}

IIPod* PlayListEditThread::iPod() const
{
    return m_iPod;
}

QString PlayListEditThread::creationFailure() const
{
    return m_dropped ? QString() : m_reason;
}

void PlayListEditThread::run()
{
    if (!m_iPod)
        return;
    switch (m_mode) {
    case CreateList:
    case CreateListWithTracks:
        m_result = AppleDevice::createOnDevice(m_iPod, m_name, m_libraryType, m_mode == CreateListWithTracks, m_items,
                                               &m_created);
        // Success needs a zero result and a created list. A zero result without a list is a
        // failure too, and gets the general text when the library offers no reason.
        if (m_result != 0 || !m_created) {
            const char* reason = m_iPod->lastError();
            m_reason = reason && *reason ? QString::fromUtf8(reason) : tr("The device did not make the list.");
        }
        break;
    case DeleteList:
        m_result = m_iPod->deletePlaylist(m_source, m_withTracks ? 1 : 0);
        break;
    case MoveTracks:
        m_result = m_photos ? m_iPod->movePhotosToAlbums(m_items, m_source, m_targets)
                            : m_iPod->moveTracksToPlaylists(m_items, m_source, m_targets);
        break;
    case AddTracks:
        m_result = m_photos ? m_iPod->addPhotosToAlbums(m_items, m_targets, 0)
                            : m_iPod->addTracksToPlaylists(m_items, m_targets, 0);
        break;
    default:
        return;
    }
    // Set after failed library calls as well: it tells that an edit was tried, and m_result tells
    // how it ended.
    m_ran = true;
}

void PlayListEditThread::dropResult()
{
    m_dropped = true;
}

// Called through finished() and again by runThread(), so whichever comes second must do nothing.
void PlayListEditThread::deliverResult()
{
    if (m_delivered || m_dropped || !m_ran)
        return;
    // Set before any signal goes out, so a call made while a receiver is still at work does not
    // deliver twice.
    m_delivered = true;
    switch (m_mode) {
    case CreateList:
    case CreateListWithTracks:
        deliverCreated();
        break;
    case DeleteList:
        deliverDeleted();
        break;
    case MoveTracks:
    case AddTracks:
        if (m_result == 0)
            emit editsucceed();
        break;
    default:
        break;
    }
}

void PlayListEditThread::deliverCreated()
{
    AppleDevice* device = m_device;
    // A list that could not be made selects nothing; the caller tells why.
    if (!device || m_result != 0 || !m_created)
        return;
    // The device adopts the list before anything is emitted, so receivers can find it by its id.
    AbstractPlaylist* list = device->adoptNewPlaylist(m_created, m_libraryType);
    const qint64 id = list->id();
    if (m_mode == CreateList) {
        const bool reload = m_kind == KindPhotoAlbum && device->reloadAlbumsAfterEdit();
        // An empty list is reported with any id but 0, and one made with tracks only with an id
        // above 0. A successful album reload lets either through regardless of the id.
        if (id != 0 || reload)
            emit ReloadCurDevPlaylist(id, true, true);
        return;
    }
    const bool reload = device->reloadAlbumsAfterEdit();
    if (id > 0 || reload)
        emit ReloadCurDevPlaylist(id, false, true);
}

void PlayListEditThread::deliverDeleted()
{
    AppleDevice* device = m_device;
    if (!device || m_result != 0)
        return;
    if (m_kind == KindPhotoAlbum)
        device->reloadAlbumsAfterEdit();
    // A negative neighbour goes out as 0, so -1 becomes 0 and 42 stays 42. reloadAfterDelete()
    // gives up on negative ids, except for an album whose reload succeeded.
    emit ReloadAfterDeletePlaylist(m_neighbourId < 0 ? 0 : m_neighbourId, m_withTracks, m_kind);
}
