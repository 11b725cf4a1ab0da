/*
 * Edits playlists and photo albums on the device and writes the changed databases back. An edit
 * takes the context's mutex, checks its arguments and writeRefusal(), changes libgpod's structures
 * in memory, marks tracks or photos as changed and ends in writeNow(). That runs commitChanges():
 * step 1 writes the music database, step 2 the photo database, and step 3 deletes the files of
 * removed tracks and flushes. These methods lock the mutex again while calling one another, so it
 * has to be recursive.
 */
#include "gpoddevice.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "databasedigest.h"
#include "devicelog.h"
#include "devicepaths.h"
#include "deviceplaylist.h"
#include "flushgate.h"
#include "gerrortext.h"
#include "gpodmediaitem.h"
#include "gpodphoto.h"
#include "librarytypes.h"
#include "parseinputs.h"
#include "provendatabases.h"
#include "widetext.h"
#include "writtendatabase.h"

#include <utility>

namespace {

const char* const backupSuffix = ".harborline-backup";

}  // namespace

// Returns 1 so that a caller can record the reason and leave in one statement. A later reason
// replaces an earlier one: if steps 1 and 3 both fail in one commit, the text is that of step 3.
int GpodDevice::fail(const QString& reason)
{
    m_lastError = reason.toUtf8();
    DeviceLog::write(QStringLiteral("%1: %2").arg(root(), reason));
    return 1;
}

int GpodDevice::writeNow()
{
    const int result = commitChanges();
    return result;
}

int GpodDevice::createPlaylist(const wchar_t* name, IPodPlaylist** playlist, int type, int)
{
    return makeList(name, nullptr, playlist, type);
}

// Makes the list in memory, writes it out and hands back the object that rebuildLists() made for
// it. On failure it returns 1 and the caller's pointer stays null. Members that this device does
// not own are skipped without an error, so the list can be shorter than the chain.
int GpodDevice::makeList(const wchar_t* name, objlist_st* members, IPodPlaylist** playlist, int type)
{
    QMutexLocker locker(m_context.mutex());
    if (playlist)
        *playlist = nullptr;
    const QString text = fromWide(name);
    if (text.isEmpty())
        return fail(QStringLiteral("a list needs a name"));
    const QVector<void*> objects = ObjectChain::objects(members);
    // A null chain asks for an empty list and goes on, while a chain that yields no objects is an
    // error.
    if (members && objects.isEmpty())
        return fail(QStringLiteral("nothing to add"));
    if (type == UserPlaylist) {
        if (!m_db)
            return fail(QStringLiteral("no database is open"));
        const QString refusal = writeRefusal();
        if (!refusal.isEmpty())
            return fail(refusal);
        Itdb_Playlist* pl = itdb_playlist_new(text.toUtf8().constData(), FALSE);
        itdb_playlist_add(m_db, pl, -1);
        for (void* object : objects) {
            GpodMediaItem* item = ownItem(object);
            // A track is entered once even if the chain repeats it: A, B, A gives a list of A and
            // B.
            if (item && !itdb_playlist_contains_track(pl, item->track()))
                itdb_playlist_add_track(pl, item->track(), -1);
        }
        m_context.markTracksChanged();
        // The list with its members is one write; a failed one takes the list out again.
        if (writeNow() != 0) {
            // Unlinking takes the playlist out of the database without freeing it. The rebuild
            // inside commitStep3() has already made a DevicePlaylist that points at it, so the
            // memory is kept and the lists are rebuilt once more to stop showing it.
            itdb_playlist_unlink(pl);
            m_unlinkedPlaylists.append(pl);
            rebuildLists();
            return 1;
        }
        rebuildLists();
        if (playlist)
            *playlist = m_userLists.value(pl);
        return 0;
    }
    if (type == PhotoAlbumList) {
        if (!ensurePhotoDb())
            return fail(photoDbRefusal());
        const QString refusal = writeRefusal();
        if (!refusal.isEmpty())
            return fail(refusal);
        Itdb_PhotoAlbum* album = itdb_photodb_photoalbum_create(m_photoDb, text.toUtf8().constData(), -1);
        if (!album)
            return fail(QStringLiteral("the album could not be made"));
        for (void* object : objects) {
            GpodPhoto* photo = ownPhoto(object);
            if (photo && !g_list_find(album->members, photo->artwork()))
                itdb_photodb_photoalbum_add_photo(m_photoDb, album, photo->artwork(), -1);
        }
        m_context.markPhotosChanged();
        if (writeNow() != 0) {
            itdb_photodb_photoalbum_unlink(album);
            m_unlinkedAlbums.append(album);
            rebuildLists();
            return 1;
        }
        // Listed only now: an album's id is given when the photo database is written.
        rebuildLists();
        if (playlist)
            *playlist = m_albums.value(album);
        return 0;
    }
    return fail(QStringLiteral("lists of type %1 cannot be made").arg(type));
}

// A null chain is refused here, since makeList() would read it as a wish for an empty list. A type
// other than PhotoAlbumList becomes UserPlaylist, so makeList()'s refusal of other types does not
// apply on this path.
int GpodDevice::createPlaylistWithTracks(const wchar_t* name, objlist_st* items, IPodPlaylist** playlist, int type)
{
    QMutexLocker locker(m_context.mutex());
    if (!items) {
        if (playlist)
            *playlist = nullptr;
        return fail(QStringLiteral("nothing to add"));
    }
    return makeList(name, items, playlist, type == PhotoAlbumList ? PhotoAlbumList : UserPlaylist);
}

int GpodDevice::createAlbumWithPhotos(const wchar_t* name, objlist_st* photos, IPodPlaylist** album, int)
{
    return createPlaylistWithTracks(name, photos, album, PhotoAlbumList);
}

// The playlist or album is unlinked but kept in memory, because the DevicePlaylist made for it
// lives on and still holds the pointer. If writing the database fails, the deletion stays in
// memory with its change mark set, and a later commit writes it.
int GpodDevice::deletePlaylist(IPodPlaylist* playlist, int withTracks)
{
    QMutexLocker locker(m_context.mutex());
    DevicePlaylist* list = ownPlaylist(playlist);
    if (!list || !list->isDeletable())
        return fail(QStringLiteral("this list cannot be deleted"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    if (list->gpodPlaylist) {
        Itdb_Playlist* pl = list->gpodPlaylist;
        if (withTracks) {
            // The members are copied first because removeMediaItems() ends in rebuildLists(),
            // which gives the listed objects new member vectors. The local chain has to live until
            // that call returns.
            QVector<void*> members = list->members();
            ObjectChain chain;
            removeMediaItems(chain.build(members));
        }
        itdb_playlist_unlink(pl);
        m_unlinkedPlaylists.append(pl);
        m_userLists.remove(pl);
        m_context.markTracksChanged();
    } else if (list->gpodAlbum) {
        Itdb_PhotoAlbum* album = list->gpodAlbum;
        if (withTracks) {
            GList* members = g_list_copy(album->members);
            for (GList* m = members; m; m = m->next)
                unlinkArtwork(static_cast<Itdb_Artwork*>(m->data));
            g_list_free(members);
        }
        itdb_photodb_photoalbum_unlink(album);
        m_unlinkedAlbums.append(album);
        m_albums.remove(album);
        m_context.markPhotosChanged();
    } else {
        return fail(QStringLiteral("this list cannot be deleted"));
    }
    rebuildLists();
    return writeNow();
}

int GpodDevice::renamePlaylist(IPodPlaylist* playlist, const wchar_t* name, int)
{
    QMutexLocker locker(m_context.mutex());
    DevicePlaylist* list = ownPlaylist(playlist);
    const QString text = fromWide(name);
    if (!list || text.isEmpty() || (!list->gpodPlaylist && !list->gpodAlbum))
        return fail(QStringLiteral("this list cannot be renamed"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    // Points at the name field of whichever structure is behind the list, so the swap and the undo
    // are the same code for both. The string belongs to libgpod's structure and has to come from
    // GLib's allocator, hence g_strdup and g_free.
    gchar** field = list->gpodPlaylist ? &list->gpodPlaylist->name : &list->gpodAlbum->name;
    gchar* previous = *field;
    *field = g_strdup(text.toUtf8().constData());
    if (list->gpodPlaylist)
        m_context.markTracksChanged();
    else
        m_context.markPhotosChanged();
    const int r = writeNow();
    if (r != 0) {
        g_free(*field);
        *field = previous;
    } else {
        g_free(previous);
    }
    // The rebuild copies the name into the list object again. It is needed after a failure too,
    // because commitStep3() has already rebuilt the lists with the new name.
    rebuildLists();
    return r;
}

int GpodDevice::addTracksToPlaylists(objlist_st* items, objlist_st* playlists, int)
{
    QMutexLocker locker(m_context.mutex());
    const QVector<void*> tracks = ObjectChain::objects(items);
    const QVector<void*> targets = ObjectChain::objects(playlists);
    if (tracks.isEmpty() || targets.isEmpty())
        return fail(QStringLiteral("nothing to add"));
    // Refused before anything changes: an edit left half-made in memory would go out with the next write.
    if (!areUserPlaylists(targets))
        return fail(QStringLiteral("tracks can be added to the user's own playlists only"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    bool changed = false;
    for (void* target : targets) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(target));
        for (void* object : tracks) {
            GpodMediaItem* item = ownItem(object);
            if (!item)
                continue;
            // With A already in the playlist and A and B passed in, B alone is added. If no target
            // gets a new track, changed stays false and the call returns 0 without marking or
            // writing.
            if (!itdb_playlist_contains_track(list->gpodPlaylist, item->track())) {
                itdb_playlist_add_track(list->gpodPlaylist, item->track(), -1);
                changed = true;
            }
        }
    }
    rebuildLists();
    if (!changed)
        return 0;
    m_context.markTracksChanged();
    return writeNow();
}

int GpodDevice::moveTracksToPlaylists(objlist_st* items, IPodPlaylist* source, objlist_st* targets)
{
    QMutexLocker locker(m_context.mutex());
    DevicePlaylist* from = ownPlaylist(source);
    const QVector<void*> tracks = ObjectChain::objects(items);
    const QVector<void*> to = ObjectChain::objects(targets);
    if (!from || !from->gpodPlaylist || !from->isEditable() || tracks.isEmpty() || to.isEmpty()
        || !areUserPlaylists(to))
        return fail(QStringLiteral("tracks can be moved between the user's own playlists only"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    for (void* target : to) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(target));
        for (void* object : tracks) {
            GpodMediaItem* item = ownItem(object);
            if (item && !itdb_playlist_contains_track(list->gpodPlaylist, item->track()))
                itdb_playlist_add_track(list->gpodPlaylist, item->track(), -1);
        }
    }
    for (void* object : tracks) {
        GpodMediaItem* item = ownItem(object);
        // True when the source is itself among the targets; the tracks then stay in it. Moving
        // from P to P and Q adds them to Q and removes nothing from P.
        bool target = false;
        for (void* t : to)
            target = target || static_cast<DevicePlaylist*>(static_cast<IPodPlaylist*>(t)) == from;
        if (item && !target)
            itdb_playlist_remove_track(from->gpodPlaylist, item->track());
    }
    m_context.markTracksChanged();
    rebuildLists();
    return writeNow();
}

// Returns an empty string if writing is allowed, otherwise the reason as text. The playlist edits
// ask before they change anything in memory, and the two write steps ask again.
QString GpodDevice::writeRefusal() const
{
    if (m_model.modelCode == 0)
        return QStringLiteral("The device model is unknown (its SysInfo names no model libgpod knows); "
                              "a database written for a guessed model could show as empty on the device.");
    switch (m_model.checksum) {
    case DeviceModelFacts::ChecksumHash58:
        if (m_folder.firewireGuid.isEmpty())
            return QStringLiteral(
                "This model checks its database with the device's FirewireGuid, and SysInfo has none; "
                "the device would show a database written without it as empty.");
        break;
    case DeviceModelFacts::ChecksumHash72: {
        const QString hashInfo = DevicePaths::controlFolder(root()) + QStringLiteral("/Device/HashInfo");
        if (m_folder.firewireGuid.isEmpty() || DevicePaths::resolveRelative(root(), hashInfo).isEmpty())
            return QStringLiteral("This model checks its database with a signature made from the device's HashInfo "
                                  "and FirewireGuid, and the device folder lacks them.");
        break;
    }
    case DeviceModelFacts::ChecksumHashAB:
        return QStringLiteral("This model checks its database with a signature the layer cannot compute.");
    default:
        break;
    }
    return QString();
}

void GpodDevice::keepBackup(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString backup = path + QLatin1String(backupSuffix);
    // QFile::copy() does not overwrite an existing file, so the old backup has to go first.
    QFile::remove(backup);
    if (QFile::copy(path, backup))
        m_unflushed.written(backup);
}

// Has to run before the first write, while the files still hold the state to go back to. Both
// write steps call it: whichever comes first copies the music and photo databases together, and
// the other finds m_backupDone set.
void GpodDevice::keepBackups()
{
    // Once per run and device, all databases together, so one write can be undone as a whole.
    if (m_backupDone)
        return;
    const QString control = DevicePaths::controlFolder(root());
    for (const char* file : {"/iTunes/iTunesDB", "/iTunes/iTunesCDB", "/iTunes/iTunesSD", "/Artwork/ArtworkDB"})
        keepBackup(DevicePaths::resolveRelative(root(), control + QString::fromLatin1(file)));
    keepBackup(DevicePaths::resolveRelative(root(), ParseInputs::photoDatabaseRelative()));
    m_backupDone = true;
}

// Returns 0 if there was nothing to write or the iTunesDB is in place, 1 on failure, and
// writeOutcomeUnknown if the device could not be read back. After either failure the change mark,
// the journal and the pending removals stay as they are, so no file of a removed track is deleted
// while the database on the device may still name it.
int GpodDevice::commitStep1()
{
    QMutexLocker locker(m_context.mutex());
    if (!m_context.tracksChanged())
        return 0;
    if (!m_db)
        return fail(QStringLiteral("no database is open"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    keepBackups();
    const WrittenDatabase written(root());
    QStringList warnings;
    GError* error = nullptr;
    bool wrote = false;
    QString unflushed;
    bool flushed = false;
    {
        // The new tracks' files and the backups are flushed while libgpod makes the database, which it puts in
        // place only once they are on the disk.
        FlushGate gate(std::exchange(m_unflushed, UnflushedFiles()));
        // The gate took over the list and left m_unflushed empty for what later steps add. If
        // mayWrite() says no, itdb_write() is not called and error stays null, which is why the
        // flush result is tested before wrote.
        wrote = gate.mayWrite() && itdb_write(m_db, &error);
        flushed = gate.wait(&unflushed);
    }
    if (!flushed) {
        g_clear_error(&error);
        return fail(QStringLiteral("%1 could not be written to the device's disk").arg(unflushed));
    }
    if (!wrote) {
        const QString reason = takeErrorText(error, "unknown error");
        // The database in place decides: one naming the new tracks keeps their files, else none of it happened.
        // A device that cannot be read decides nothing: its copies stay listed for the next open, which
        // removes those the database in place does not name.
        QString unread;
        // Holds goes on as a success with a warning, Lacks returns with the changes still marked,
        // and Unreadable records its text through fail() but returns its own code instead of 1.
        switch (written.check(m_db, &unread)) {
        case WrittenDatabase::Holds:
            warnings << QStringLiteral("the iTunesDB was written, but libgpod reported: %1").arg(reason);
            break;
        case WrittenDatabase::Lacks:
            return fail(QStringLiteral("writing the iTunesDB failed: %1").arg(reason));
        case WrittenDatabase::Unreadable:
            fail(QStringLiteral("libgpod reported a failed write of the iTunesDB (%1), and the device could not be "
                                "read back (%2): whether it holds the changes is unknown until it is opened again")
                     .arg(reason, unread));
            return writeOutcomeUnknown;
        }
    } else if (error) {
        g_error_free(error);
    }
    // GLib requires a null GError pointer before the next call, and this one may still point at an
    // error already freed.
    error = nullptr;
    // Early shuffles play only what their iTunesSD names. The iTunesDB names the new tracks already, so their
    // files stay whatever happens here.
    if (m_model.shuffleDatabase && !itdb_shuffle_write(m_db, &error))
        warnings << QStringLiteral("the iTunesSD could not be written: %1").arg(takeErrorText(error, "unknown error"));
    else if (error)
        g_error_free(error);
    if (!warnings.isEmpty()) {
        m_lastError = warnings.join(QStringLiteral("; ")).toUtf8();
        DeviceLog::write(QStringLiteral("%1: %2").arg(root(), QString::fromUtf8(m_lastError)));
    }
    // What libgpod wrote from a database it parsed safely needs no probe when read back.
    ProvenDatabases::record(DatabaseDigest::compute(ParseInputs::music(root())).value());
    // Reached only with the database in place. It names the new copies, so the journal can be
    // emptied, and it no longer names the removed tracks, so their files move on to commitStep3()
    // for deletion.
    m_context.clearTracksChanged();
    m_journal.clear();
    m_committedRemovals += m_pendingRemovals;
    m_pendingRemovals.clear();
    return 0;
}

int GpodDevice::commitStep2()
{
    QMutexLocker locker(m_context.mutex());
    if (!m_context.photosChanged() || !m_photoDb)
        return 0;
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    keepBackups();
    GError* error = nullptr;
    if (!itdb_photodb_write(m_photoDb, &error))
        return fail(QStringLiteral("writing the photo database failed: %1").arg(takeErrorText(error, "unknown error")));
    if (error)
        g_error_free(error);
    ProvenDatabases::record(DatabaseDigest::compute(ParseInputs::photos(root())).value());
    m_context.clearPhotosChanged();
    return 0;
}

int GpodDevice::commitStep3()
{
    QMutexLocker locker(m_context.mutex());
    int result = 0;
    for (const QString& file : std::as_const(m_committedRemovals)) {
        // Paths outside the device root are left alone, and a file that is already gone is no
        // error. One failed delete sets the result to 1, but the loop goes on.
        if (DevicePaths::isInside(root(), file) && QFileInfo(file).isFile()) {
            if (!QFile::remove(file))
                result = fail(QStringLiteral("could not delete %1").arg(file));
            else
                m_unflushed.changedFolderOf(file);
        }
    }
    m_committedRemovals.clear();
    // What this device's writes left unflushed, rather than every file system of the machine.
    QString unflushed;
    if (!m_unflushed.flush(&unflushed))
        DeviceLog::write(QStringLiteral("%1: %2 could not be flushed to the disk").arg(root(), unflushed));
    rebuildLists();
    return result;
}

// Runs the steps in this order whatever the earlier ones return, so a failed music write does not
// hold back the photos. Step 3 has to follow step 1, which releases the files to delete. The
// result is the first nonzero code: 0, 1, 0 gives 1.
int GpodDevice::commitChanges()
{
    QMutexLocker locker(m_context.mutex());
    const int r1 = commitStep1();
    const int r2 = commitStep2();
    const int r3 = commitStep3();
    return r1 ? r1 : r2 ? r2 : r3;
}
