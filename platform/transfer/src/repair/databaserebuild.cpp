// glib declares a member named "signals"; it must be read before Qt defines that word.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "repair/databaserebuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "device/devicecapacity.h"
#include "device/devicelog.h"
#include "device/devicepaths.h"
#include "device/mediatypes.h"
#include "device/musiccatalogue.h"
#include "device/musicdatabase.h"
#include "device/parseprobe.h"
#include "device/podcastlist.h"
#include "pcfiles/tagfile.h"
#include "repair/restorerecords.h"
#include "repair/survivingdatabase.h"

#include <cstdio>
#include <ctime>

namespace {

const char* const damagedSuffix = ".harborline-damaged";
const char* const rebuildSuffix = ".harborline-rebuild";

// Empty text becomes null, so a new track holds either real text or nothing. The copy is made with
// g_strdup because libgpod frees a track's strings with g_free.
gchar* dupOrNull(const char* text)
{
    return text && *text ? g_strdup(text) : nullptr;
}

// The key is made from the iPod path, not from the path on this computer, so a found file, its old
// track and its new track all meet under one key.
QString keyOfItem(const RestoreItem* item)
{
    return MusicCatalogue::keyOf(RestoreRecords::text(item->ipodPath));
}

// Tracks without a path add nothing and two tracks of one path add a single key. That is why
// writeVerified compares the length of the track list as well as this set.
QSet<QString> trackKeys(const Itdb_iTunesDB* db)
{
    QSet<QString> keys;
    for (const GList* l = db->tracks; l; l = l->next) {
        const auto* track = static_cast<const Itdb_Track*>(l->data);
        if (track && track->ipod_path)
            keys.insert(MusicCatalogue::keyOf(QString::fromUtf8(track->ipod_path)));
    }
    return keys;
}

// Decodes a picture held in memory. The caller owns the returned reference; null means that the
// bytes could not be decoded.
GdkPixbuf* pixbufOfPicture(const QByteArray& bytes)
{
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GdkPixbuf* pixbuf = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.constData()),
                                                 gsize(bytes.size()), nullptr);
    // The close stands first in the condition so that it runs after a failed write too: a loader
    // has to be closed before its last reference goes.
    if (gdk_pixbuf_loader_close(loader, nullptr) && written) {
        pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        // The loader owns the pixbuf it hands out. Without a reference of our own it would go with
        // the loader below.
        if (pixbuf)
            g_object_ref(pixbuf);
    }
    g_object_unref(loader);
    return pixbuf;
}

// Takes the error over: the message is copied out before the error is freed, so a caller must not
// touch it afterwards. The fallback serves a call that failed without setting an error.
QString errorText(GError* error, const char* fallback)
{
    const QString text = error && error->message ? QString::fromUtf8(error->message) : QString::fromLatin1(fallback);
    if (error)
        g_error_free(error);
    return text;
}

}  // namespace

DatabaseRebuild::DatabaseRebuild(const QString& root, const RestoreProgress& progress, const int* stop)
    : m_root(root)
    , m_control(DevicePaths::controlFolder(root))
    , m_progress(progress)
    , m_stop(stop)
{
}

// m_db owns the new tracks and playlists, so the pointers in m_tracks are valid no longer than it
// is.
DatabaseRebuild::~DatabaseRebuild()
{
    if (m_db)
        itdb_free(m_db);
}

// The read is atomic because the flag can be set from another thread while a run is going on.
// Without a flag the run cannot be stopped.
bool DatabaseRebuild::stopped() const
{
    return m_stop && __atomic_load_n(m_stop, __ATOMIC_ACQUIRE) != 0;
}

// Returns false so that a step can end with "return fail(...)" and leave its reason and a log line
// behind.
bool DatabaseRebuild::fail(const QString& reason)
{
    m_reason = reason;
    DeviceLog::write(QStringLiteral("%1: rebuild failed: %2").arg(m_root, reason));
    return false;
}

// Lists the files that are kept aside and counted for space. A name that resolves to nothing gives
// an empty string, which the loop below needs as its end mark and which is removed before the
// return.
QStringList DatabaseRebuild::databaseFiles() const
{
    QStringList files;
    const QString iTunes = m_control + QStringLiteral("/iTunes/");
    for (const char* name :
         {"iTunesDB", "iTunesCDB", "iTunesSD", "Play Counts", "iTunesStats", "PlayCounts.plist", "OTGPlaylistInfo"})
        files << DevicePaths::resolveRelative(m_root, iTunes + QLatin1String(name));
    // Starts from the answer for OTGPlaylistInfo, so that name has to stay last in the list above.
    // With OTGPlaylistInfo and OTGPlaylistInfo_1 present, the loop adds _1, asks for _2, gets an
    // empty string and ends.
    for (int n = 1; !files.last().isEmpty(); ++n)
        files << DevicePaths::resolveRelative(m_root, iTunes + QStringLiteral("OTGPlaylistInfo_%1").arg(n));
    files << DevicePaths::resolveRelative(m_root, m_control + QStringLiteral("/Artwork/ArtworkDB"));
    files.removeAll(QString());
    return files;
}

bool DatabaseRebuild::enoughSpace(const RestoreItemList* list) const
{
    // The kept copies, the new database beside the old one and some room for its artwork.
    qint64 needed = 1 << 20;
    // Each file counts twice, once for its kept copy and once for its successor. A single database
    // of 2 MiB and 1000 items need 1,048,576 + 4,194,304 + 4,096,000 = 9,338,880 bytes.
    for (const QString& file : databaseFiles())
        needed += 2 * QFileInfo(file).size();
    for (const RestoreItemList* node = list; node; node = node->next)
        needed += node->item ? 4096 : 0;
    return DeviceCapacity::ofFolder(m_root).freeKB() * 1024.0 >= double(needed);
}

// The first file that cannot be kept ends the step, and run then writes no new database.
bool DatabaseRebuild::keepDamaged()
{
    // The database proper is copied (it is replaced by a rename); the files that refer to the old tracks by
    // their place in it (play counts, on-the-go lists, artwork) are moved aside, or they would be read with
    // the new tracks.
    const QSet<QString> copied {QStringLiteral("itunesdb"), QStringLiteral("itunescdb"), QStringLiteral("itunessd")};
    for (const QString& file : databaseFiles()) {
        const QString kept = file + QLatin1String(damagedSuffix);
        // Neither QFile::copy nor QFile::rename replaces an existing file, so the copy kept by an
        // earlier run has to go first.
        QFile::remove(kept);
        // Compared in lower case, as the name on the device may be spelled with other capitals.
        const bool copy = copied.contains(QFileInfo(file).fileName().toLower());
        if (!(copy ? QFile::copy(file, kept) : QFile::rename(file, kept)))
            return fail(QStringLiteral("%1 could not be kept beside the new database").arg(file));
        // Noted here and flushed in writeVerified before the new database takes its place. A move
        // also takes a name out of the folder, so the folder is noted as well.
        m_unflushed.written(kept);
        if (!copy)
            m_unflushed.changedFolderOf(file);
    }
    return true;
}

// An old track's stored cover comes first. When the old track has none, the new one gets none
// either, even if the file holds a picture; the file is asked only when no old track is known.
void DatabaseRebuild::addArtwork(Itdb_Track* track, const RestoreItem* item, Itdb_Track* oldTrack)
{
    GdkPixbuf* pixbuf = nullptr;
    // The size -1 asks libgpod for the biggest stored picture, unscaled.
    if (oldTrack && itdb_track_has_thumbnails(oldTrack))
        pixbuf = static_cast<GdkPixbuf*>(itdb_track_get_thumbnail(oldTrack, -1, -1));
    else if (!oldTrack && item->filePicture) {
        // A file the database did not know brings its own picture, as it does on import.
        const QByteArray picture = TagFile(item->path).picture();
        if (!picture.isEmpty())
            pixbuf = pixbufOfPicture(picture);
    }
    if (!pixbuf)
        return;
    // m_anyArtwork decides in writeVerified whether libgpod's whole write, which makes the artwork
    // database, is needed at all.
    if (itdb_track_set_thumbnails_from_pixbuf(track, pixbuf))
        m_anyArtwork = true;
    // Both sources above hand over a reference of our own, which ends here.
    g_object_unref(pixbuf);
}

// Builds the master playlist first, then one track for each usable record, and fills m_tracks,
// which addPlaylists and the check in writeVerified depend on. The old tracks are only borrowed
// from the surviving database, so it must outlive this call.
void DatabaseRebuild::addTracks(const RestoreItemList* list, const SurvivingDatabase& old)
{
    QHash<QString, Itdb_Track*> oldTracks;
    // Stays "iPod" when there is no old database or its master playlist has no name, as when a cut
    // database got an empty master in place of the lost one.
    QString name = QStringLiteral("iPod");
    if (Itdb_iTunesDB* oldDb = old.db()) {
        for (GList* l = oldDb->tracks; l; l = l->next) {
            auto* track = static_cast<Itdb_Track*>(l->data);
            if (track && track->ipod_path)
                oldTracks.insert(MusicCatalogue::keyOf(QString::fromUtf8(track->ipod_path)), track);
        }
        if (Itdb_Playlist* mpl = itdb_playlist_mpl(oldDb); mpl && mpl->name && *mpl->name)
            name = QString::fromUtf8(mpl->name);
    }
    // libgpod expects the master playlist to be the first one, so it is added before podcastList
    // or addPlaylists can add another. From then on m_db owns it.
    Itdb_Playlist* mpl = itdb_playlist_new(name.toUtf8().constData(), FALSE);
    itdb_playlist_set_mpl(mpl);
    itdb_playlist_add(m_db, mpl, -1);

    // The closing slash matters: without it a root of /mnt/ipod would also accept
    // /mnt/ipod2/a.mp3. Canonical paths have their links resolved, so a link that leads off the
    // device is refused below.
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath() + QLatin1Char('/');
    for (const RestoreItemList* node = list; node && !stopped(); node = node->next) {
        const RestoreItem* item = node->item;
        // DeviceScan sets a size only when it meets the file in the folders, so a track whose file
        // is gone is dropped here.
        if (!item || item->size <= 0 || !item->path)
            continue;
        const QString path = QString::fromUtf8(item->path);
        const QString key = keyOfItem(item);
        // Only files that are still on the device, inside it, are named.
        const QFileInfo file(path);
        // When two records have the same key the first one wins.
        if (key.isEmpty() || m_tracks.contains(key) || !file.isFile()
            || !file.canonicalFilePath().startsWith(canonicalRoot))
            continue;
        Itdb_Track* oldTrack = oldTracks.value(key);
        // A file that what is left of the database does not name keeps only what the file itself says.
        if (!oldTrack && old.db())
            m_lost << QStringLiteral("The details of %1, now titled \"%2\" from the file itself")
                          .arg(path.mid(canonicalRoot.size()),
                               item->title ? QString::fromUtf8(item->title) : QFileInfo(path).completeBaseName());
        Itdb_Track* track = itdb_track_new();
        track->title = dupOrNull(item->title);
        // A track without a title is named after its file: F00/ABCD.mp3 becomes "ABCD".
        if (!track->title)
            track->title = g_strdup(QFileInfo(path).completeBaseName().toUtf8().constData());
        track->artist = dupOrNull(item->artist);
        track->album = dupOrNull(item->album);
        track->genre = dupOrNull(item->genre);
        track->composer = dupOrNull(item->composer);
        track->albumartist = dupOrNull(item->albumArtist);
        track->comment = dupOrNull(item->comments);
        track->grouping = dupOrNull(item->grouping);
        track->ipod_path = g_strdup(item->ipodPath);
        track->size = guint32(item->size);
        track->tracklen = gint32(item->duration);
        track->year = item->year;
        track->BPM = gint16(item->bpm);
        track->cds = item->discCount;
        track->cd_nr = item->discNumber;
        track->tracks = item->trackCount;
        track->track_nr = item->trackNumber;
        track->compilation = item->compilation ? 1 : 0;
        track->bitrate = item->bitRate;
        // The field has 16 bits. 44100 passes unchanged, while 96000 is held at 65535; a plain
        // cast would turn it into 30464.
        track->samplerate = guint16(qBound(0, int(item->sampleRate), 65535));
        // A record without a type counts as type 1, the one DeviceScan gives to plain audio.
        const int type = item->mediaType > 0 ? item->mediaType : 1;
        const bool video = type == 2 || type == 6 || type == 11;
        track->mediatype = mediaTypeFlags(type, video);
        track->movie_flag = video ? 1 : 0;
        track->time_modified = time(nullptr);
        if (oldTrack) {
            // What the user's listening left in the old database stays with the file.
            track->filetype = dupOrNull(oldTrack->filetype);
            track->time_added = oldTrack->time_added;
            track->time_played = oldTrack->time_played;
            track->playcount = oldTrack->playcount;
            track->rating = oldTrack->rating;
            track->skipcount = oldTrack->skipcount;
            // The old flags stay only while they still stand for the record's type. If the old
            // ones decode to 1 and the record says 5, the flags made from 5 above are used.
            track->mediatype = oldTrack->mediatype && mediaTypeCode(oldTrack->mediatype) == type ? oldTrack->mediatype
                                                                                                 : track->mediatype;
        } else {
            track->time_added = track->time_modified;
        }
        // Put in front and turned round once at the end: libgpod appends by walking the whole list.
        itdb_track_add(m_db, track, 0);
        // The track has to belong to the database before it joins a playlist, and a track outside
        // the master playlist would not be listed by the iPod.
        itdb_playlist_add_track(mpl, track, 0);
        // The podcast list can therefore have members before addPlaylists runs, which is why that
        // method first gathers what a list already holds.
        if (type == 5)
            itdb_playlist_add_track(podcastList(m_db), track, -1);
        addArtwork(track, item, oldTrack);
        // From here on another record with this key is skipped, and addPlaylists can find the
        // track.
        m_tracks.insert(key, track);
        m_progress.report(RestoreRebuildTrack, QString::fromUtf8(track->title));
    }
    // Records 1, 2, 3 were put in front as 3, 2, 1 and come out as 1, 2, 3. Reversing gives a new
    // first link, so both owners must store the result.
    m_db->tracks = g_list_reverse(m_db->tracks);
    mpl->members = g_list_reverse(mpl->members);
}

// Runs after addTracks because its lines are put before the track lines already in m_lost.
void DatabaseRebuild::noteLostPlaylists(const SurvivingDatabase& old, bool hadDatabase)
{
    // hadDatabase tells a database that could not be read from a device that had none; only the
    // first is a loss to report.
    if (!old.db()) {
        if (hadDatabase)
            m_lost.prepend(QStringLiteral("The music database could not be read: every title came from its file, "
                                          "and the kinds, play counts, ratings and playlists were lost"));
        return;
    }
    if (!old.cut())
        return;
    const DatabaseCut::Losses& losses = old.losses();
    QStringList lines;
    if (losses.playlistsBefore < 0) {
        lines << QStringLiteral("Any playlists besides the list of all songs: the database was cut before them");
    } else {
        for (const QString& name : losses.playlistsLost)
            lines << QStringLiteral("The playlist \"%1\"").arg(name);
        // With 5 playlists before, 2 kept and 1 lost by name, 2 remain that can only be counted.
        const int unnamed = losses.playlistsBefore - losses.playlistsKept - int(losses.playlistsLost.size());
        if (unnamed > 0)
            lines << (unnamed == 1 ? QStringLiteral("1 playlist whose name could not be read")
                                   : QStringLiteral("%1 playlists whose names could not be read").arg(unnamed));
    }
    m_lost = lines + m_lost;
}

// Needs the filled m_tracks: members of the old playlists belong to the old database and are
// translated to new tracks by key. The old master is skipped, as addTracks has built its own.
void DatabaseRebuild::addPlaylists(const SurvivingDatabase& old)
{
    if (!old.db())
        return;
    for (GList* l = old.db()->playlists; l; l = l->next) {
        auto* playlist = static_cast<Itdb_Playlist*>(l->data);
        if (!playlist || itdb_playlist_is_mpl(playlist))
            continue;
        Itdb_Playlist* copy = nullptr;
        if (itdb_playlist_is_podcasts(playlist)) {
            // The list is shared with addTracks, so old episodes join those already put there
            // instead of making a second podcast list.
            copy = podcastList(m_db);
        } else {
            copy = itdb_playlist_new(playlist->name, playlist->is_spl);
            if (playlist->is_spl)
                itdb_spl_copy_rules(copy, playlist);
            copy->sortorder = playlist->sortorder;
            itdb_playlist_add(m_db, copy, -1);
        }
        // Holds what the copy contains already, so no track enters it twice. A song that stood
        // twice in an old playlist keeps its first place only.
        QSet<Itdb_Track*> members;
        for (GList* m = copy->members; m; m = m->next)
            members.insert(static_cast<Itdb_Track*>(m->data));
        GList* added = nullptr;
        for (GList* m = playlist->members; m; m = m->next) {
            const auto* member = static_cast<Itdb_Track*>(m->data);
            Itdb_Track* track = member && member->ipod_path
                ? m_tracks.value(MusicCatalogue::keyOf(QString::fromUtf8(member->ipod_path)))
                : nullptr;
            // A member whose file did not become a new track drops out of the playlist.
            if (!track || members.contains(track))
                continue;
            members.insert(track);
            // Old members A, B, A give the list B, A here. Putting B and then A in front of the
            // copy yields A, B again.
            added = g_list_prepend(added, track);
        }
        // Put in front from the last: the old order, before any member the list already had.
        for (GList* m = added; m; m = m->next)
            itdb_playlist_add_track(copy, static_cast<Itdb_Track*>(m->data), 0);
        // Frees the links alone; the tracks belong to m_db.
        g_list_free(added);
    }
}

// Writes beside the target, reads the result back, flushes it and only then renames it. Up to the
// rename a failure leaves the music database itself as it was, though keepDamaged has by then
// moved its companion files aside.
bool DatabaseRebuild::writeVerified()
{
    QString target = MusicDatabase::path(m_root);
    if (target.isEmpty()) {
        const QString folder = QDir(m_root).filePath(m_control + QStringLiteral("/iTunes"));
        QDir().mkpath(folder);
        target = QDir(folder).filePath(QStringLiteral("iTunesDB"));
    }
    // The temporary file lies in the target's own folder, as a rename can replace a file in one
    // step only within one file system.
    const QString temporary = target + QLatin1String(rebuildSuffix);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    QFile::remove(temporary);
    GError* error = nullptr;
    if (!itdb_write_file(m_db, temporaryName.constData(), &error)) {
        QFile::remove(temporary);
        return fail(QStringLiteral("the new database could not be written: %1").arg(errorText(error, "unknown error")));
    }
    if (error)
        g_error_free(error);

    // Read back as any database of unknown state: in a child first.
    bool whole = ParseProbe(temporaryName, ParseProbe::ITunesDBFile).parsedSafely();
    // This process parses the file only after the child has come through it, so a file that
    // crashes the parser cannot take the run down.
    if (whole) {
        Itdb_iTunesDB* back = itdb_parse_file(temporaryName.constData(), &error);
        if (error)
            g_error_free(error);
        const QSet<QString> expected(m_tracks.keyBegin(), m_tracks.keyEnd());
        // Both tests are needed. For A, B, C, reading back A, B, B has the right length but the
        // wrong set; A, B, C, C has the right set but the wrong length.
        whole = back && g_list_length(back->tracks) == guint(m_tracks.size()) && trackKeys(back) == expected;
        if (back)
            itdb_free(back);
    }
    if (!whole) {
        QFile::remove(temporary);
        return fail(QStringLiteral("the new database did not read back with every track"));
    }
    // Contents go to the disk before the rename. Otherwise a device unplugged at the wrong moment
    // could hold the final name with data that never arrived.
    m_unflushed.written(temporary);
    QString unflushed;
    if (!m_unflushed.flush(&unflushed))
        return fail(QStringLiteral("%1 could not be written to the device's disk").arg(unflushed));
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return fail(QStringLiteral("the new database could not be put in place"));
    }
    m_unflushed.changedFolderOf(target);

    // The artwork database is written only by libgpod's whole write, which also writes the music database
    // again (beside it, then renamed): a failure there leaves the database read back above in place.
    error = nullptr;
    if (m_anyArtwork && !itdb_write(m_db, &error))
        DeviceLog::write(QStringLiteral("%1: the rebuilt database is in place without artwork: %2")
                             .arg(m_root, errorText(error, "unknown error")));
    else if (error)
        g_error_free(error);
    error = nullptr;
    // The kept copy shows that the device had an iTunesSD. Other devices get none.
    if (QFileInfo::exists(target.left(target.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/iTunesSD")
                          + QLatin1String(damagedSuffix))
        && !itdb_shuffle_write(m_db, &error))
        DeviceLog::write(
            QStringLiteral("%1: the iTunesSD could not be written: %2").arg(m_root, errorText(error, "unknown error")));
    else if (error)
        g_error_free(error);
    // Only logged: the new database was flushed before its rename and is already in place, so the
    // run still counts as done.
    if (!m_unflushed.flush(&unflushed))
        DeviceLog::write(QStringLiteral("%1: %2 could not be flushed to the disk").arg(m_root, unflushed));
    return true;
}

// The order is fixed: space is checked first, the old database is read before its files are moved,
// tracks come before playlists, and the device's files change only from keepDamaged on.
bool DatabaseRebuild::run(const RestoreItemList* list)
{
    m_reason.clear();
    m_lost.clear();
    m_progress.report(RestoreRebuildStart);
    if (m_control.isEmpty())
        return fail(QStringLiteral("the folder holds no iPod file system"));
    if (!enoughSpace(list)) {
        m_progress.report(RestoreNoSpaceForBackup);
        return fail(QStringLiteral("the device has no room for the kept files and the new database"));
    }
    // Has to live until the playlists are copied, since the steps below use its tracks and covers
    // directly. It is read before keepDamaged moves the artwork database away.
    const SurvivingDatabase old(m_root);
    const bool hadDatabase = !MusicDatabase::path(m_root).isEmpty();
    m_db = itdb_new();
    // libgpod finds the device's folders through the mount point. The artwork and iTunesSD writes
    // at the end depend on it.
    itdb_set_mountpoint(m_db, QFile::encodeName(m_root).constData());
    addTracks(list, old);
    // The last moment to stop: from the save on, the device's files change.
    if (stopped())
        return fail(QStringLiteral("stopped before the new database was written"));
    addPlaylists(old);
    noteLostPlaylists(old, hadDatabase);
    m_progress.report(RestoreRebuildDone);

    m_progress.report(RestoreSaveStart);
    // The && keeps the order: nothing is written unless every damaged file was kept first.
    if (!keepDamaged() || !writeVerified())
        return false;
    m_progress.report(RestoreSaveDone);
    return true;
}
