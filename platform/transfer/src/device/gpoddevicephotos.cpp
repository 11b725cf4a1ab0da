/*
 * Edits the device's photo database in memory: it puts pictures in, files them in albums and takes
 * them out again. Each editing call holds the context mutex, turns the objects it is given back
 * into this device's own playlists and photos, changes the libgpod lists, marks the photos changed
 * and rebuilds the lists shown to callers. Adding to or moving between albums ends in writeNow(),
 * while adding a picture file or removing photos returns with the change only marked.
 */
#include "gpoddevice.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "deviceplaylist.h"
#include "gerrortext.h"
#include "gpodphoto.h"
#include "librarytypes.h"

// Expects the caller to hold the context mutex, as addPhotoToAlbum() does.
bool GpodDevice::ensurePhotoDb()
{
    if (m_photoDb)
        return true;
    // A fresh database written over one that failed to read would lose every photo in it.
    if (!m_model.photos || m_photoDbUnreadable)
        return false;
    m_photoDb = itdb_photodb_create(QFile::encodeName(root()).constData());
    // A device already set, such as the music database's, stays in place; the photo database's
    // device is used only when there is none.
    if (m_photoDb && !m_context.gpodDevice())
        m_context.setGpodDevice(m_photoDb->device);
    return m_photoDb != nullptr;
}

// Gives the reason for a false from ensurePhotoDb(); an unreadable database is named first, even
// if the model also keeps no photos.
QString GpodDevice::photoDbRefusal() const
{
    return m_photoDbUnreadable ? QStringLiteral("the device's photo database could not be read; it is left untouched")
                               : QStringLiteral("the device keeps no photos");
}

void GpodDevice::unlinkArtwork(Itdb_Artwork* artwork)
{
    if (!m_photoDb)
        return;
    // Albums hold bare pointers to the artwork, so each one must let go of it before it leaves the
    // photo list.
    for (GList* l = m_photoDb->photoalbums; l; l = l->next) {
        auto* album = static_cast<Itdb_PhotoAlbum*>(l->data);
        album->members = g_list_remove_all(album->members, artwork);
    }
    // The artwork is kept in m_unlinkedPhotos instead of being freed. The lookup also makes a
    // second call for the same artwork harmless, since it is then no longer in the list.
    if (g_list_find(m_photoDb->photos, artwork)) {
        m_photoDb->photos = g_list_remove(m_photoDb->photos, artwork);
        m_unlinkedPhotos.append(artwork);
    }
}

int GpodDevice::addPhotosToAlbums(objlist_st* photos, objlist_st* albums, int)
{
    QMutexLocker locker(m_context.mutex());
    const QVector<void*> pictures = ObjectChain::objects(photos);
    const QVector<void*> targets = ObjectChain::objects(albums);
    if (!m_photoDb || pictures.isEmpty() || targets.isEmpty())
        return fail(QStringLiteral("nothing to add"));
    if (!arePhotoAlbums(targets))
        return fail(QStringLiteral("photos can be added to albums only"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    // Everything that can refuse the request has been checked by now, so a refusal leaves the
    // albums as they were.
    for (void* target : targets) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(target));
        for (void* object : pictures) {
            GpodPhoto* photo = ownPhoto(object);
            // A picture already in the album is skipped: adding two pictures to an album that
            // holds one of them appends just the other. Position -1 means the end.
            if (photo && !g_list_find(list->gpodAlbum->members, photo->artwork()))
                itdb_photodb_photoalbum_add_photo(m_photoDb, list->gpodAlbum, photo->artwork(), -1);
        }
    }
    m_context.markPhotosChanged();
    rebuildLists();
    return writeNow();
}

int GpodDevice::movePhotosToAlbums(objlist_st* photos, IPodPlaylist* source, objlist_st* targets)
{
    QMutexLocker locker(m_context.mutex());
    DevicePlaylist* from = ownPlaylist(source);
    if (!from || !from->gpodAlbum)
        return fail(QStringLiteral("photos can be moved between albums only"));
    const QVector<void*> pictures = ObjectChain::objects(photos);
    const QVector<void*> to = ObjectChain::objects(targets);
    if (pictures.isEmpty() || to.isEmpty())
        return fail(QStringLiteral("nothing to move"));
    if (!arePhotoAlbums(to))
        return fail(QStringLiteral("photos can be moved between albums only"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    QList<Itdb_Artwork*> artworks;
    for (void* object : pictures) {
        if (GpodPhoto* photo = ownPhoto(object))
            artworks.append(photo->artwork());
    }
    // Targets are filled before the source is emptied, with the same guard against duplicates.
    for (void* target : to) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(target));
        for (Itdb_Artwork* artwork : artworks) {
            if (!g_list_find(list->gpodAlbum->members, artwork))
                itdb_photodb_photoalbum_add_photo(m_photoDb, list->gpodAlbum, artwork, -1);
        }
    }
    bool sourceIsTarget = false;
    for (void* t : to)
        sourceIsTarget = sourceIsTarget || t == static_cast<void*>(from);
    // Moving from A to B takes the picture out of A. Moving from A to both A and B must leave it
    // in A, so the removal is skipped when the source is also a target.
    if (!sourceIsTarget) {
        for (Itdb_Artwork* artwork : artworks)
            from->gpodAlbum->members = g_list_remove_all(from->gpodAlbum->members, artwork);
    }
    m_context.markPhotosChanged();
    rebuildLists();
    return writeNow();
}

bool GpodDevice::albumsNeedReload()
{
    // Album ids are given when the photo database is written, so the tree is rebuilt after an album edit.
    QMutexLocker locker(m_context.mutex());
    return m_photoDb != nullptr;
}

int GpodDevice::addPhotoToAlbum(const char* utf8Path, IPodPlaylist* album, IPodPhotoItem** photo)
{
    QMutexLocker locker(m_context.mutex());
    if (photo)
        *photo = nullptr;
    if (!utf8Path || !QFileInfo(QString::fromUtf8(utf8Path)).isFile())
        return fail(QStringLiteral("no such picture"));
    // A null album is allowed and adds the picture to the database without filing it; an album
    // that is given must be a photo album.
    DevicePlaylist* target = album ? ownPlaylist(album) : nullptr;
    if (album && (!target || !target->gpodAlbum))
        return fail(QStringLiteral("photos can be added to albums only"));
    if (!ensurePhotoDb())
        return fail(photoDbRefusal());
    GError* error = nullptr;
    Itdb_Artwork* artwork =
        itdb_photodb_add_photo(m_photoDb, QFile::encodeName(QString::fromUtf8(utf8Path)).constData(), -1, 0, &error);
    if (!artwork)
        return fail(takeErrorText(error, "the picture could not be added"));
    if (error)
        g_error_free(error);
    if (target)
        itdb_photodb_photoalbum_add_photo(m_photoDb, target->gpodAlbum, artwork, -1);
    m_context.markPhotosChanged();
    rebuildLists();
    // Looked up after rebuildLists(), so the item handed out belongs to the new lists.
    if (photo)
        *photo = photoFor(target ? target->gpodAlbum : nullptr, artwork);
    return 0;
}

int GpodDevice::removePhotos(objlist_st* photos)
{
    QMutexLocker locker(m_context.mutex());
    // Objects that are not this device's photos are passed over. The lists are rebuilt only after
    // the loop, so the later objects can still be looked up.
    for (void* object : ObjectChain::objects(photos)) {
        if (GpodPhoto* photo = ownPhoto(object)) {
            unlinkArtwork(photo->artwork());
            m_context.markPhotosChanged();
        }
    }
    rebuildLists();
    return 0;
}
