// glib declares a member named "signals"; it must be read before Qt defines that word.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gpoddevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "cameraitem.h"
#include "devicepaths.h"
#include "deviceplaylist.h"
#include "gerrortext.h"
#include "gpodmediaitem.h"
#include "id3info.h"
#include "librarytypes.h"
#include "mediafacts.h"
#include "mediatypes.h"
#include "podcastlist.h"
#include "recordingitem.h"
#include "tasks/pcfilewriter.h"

#include <ctime>

// Copies a file into a folder of the device, which is made if missing. Returns the path of the
// copy, whose name may differ from the source's, or an empty string with the cause in reason.
QString GpodDevice::copyIntoFolder(const QString& source, const QString& folder, QString* reason)
{
    QDir().mkpath(folder);
    const QFileInfo info(source);
    QString target = QDir(folder).filePath(info.fileName());
    // An existing file is not overwritten: with IMG.JPG and IMG_1.JPG present, the copy becomes
    // IMG_2.JPG.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target =
            QDir(folder).filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    PcFileWriter writer(target, false);
    if (!writer.copyFrom(source, {})) {
        *reason = writer.reason();
        return QString();
    }
    m_unflushed.written(target);
    return target;
}

// Copies the source to a path that libgpod picks and enters that path in the track. The track has
// to be in the database already, because no mount point is passed and libgpod takes it from there.
// On false, reason is set and the caller has to take the track out again.
bool GpodDevice::copyTrackFile(Itdb_Track* track, const QString& source, QString* reason)
{
    GError* error = nullptr;
    gchar* dest = itdb_cp_get_dest_filename(track, nullptr, QFile::encodeName(source).constData(), &error);
    if (!dest) {
        *reason = takeErrorText(error, "the device has no free file name in its music folders");
        return false;
    }
    // Whole copies only: written beside the target and renamed into place once the bytes match the source
    // as it was at open; a source that changed meanwhile fails the copy and leaves nothing behind.
    const QString target = QFile::decodeName(dest);
    // Listed before the first byte is copied, so a run that ends midway leaves a record of the
    // file. commitStep1() empties the journal once the database names the copies.
    m_journal.add(target);
    PcFileWriter writer(target, false);
    bool copied = writer.copyFrom(source, {});
    if (!copied) {
        *reason = writer.reason();
    } else if (!itdb_cp_finalize(track, nullptr, dest, &error)) {
        *reason = takeErrorText(error, "the copied file could not be entered in the database");
        QFile::remove(target);
        copied = false;
    } else {
        m_unflushed.written(target);
        if (error)
            g_error_free(error);
    }
    g_free(dest);
    return copied;
}

// Copies the file's data to the device and adds the track in memory; the database itself is
// written by a later commit. Arguments are checked before the track is made, so those refusals
// have nothing to undo.
int GpodDevice::importFile(const char* utf8Path, int mediaType, IPodPlaylist* playlist, IPodMediaItem** item)
{
    QMutexLocker locker(m_context.mutex());
    if (item)
        *item = nullptr;
    const QString path = QString::fromUtf8(utf8Path ? utf8Path : "");
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("no such file: %1").arg(path));
    if (!m_db)
        return fail(QStringLiteral("no database is open"));
    DevicePlaylist* target = playlist ? ownPlaylist(playlist) : nullptr;
    if (playlist && (!target || !target->gpodPlaylist || !target->isEditable()))
        return fail(QStringLiteral("tracks can be added to the user's own playlists only"));

    Itdb_Track* track = itdb_track_new();
    ID3Handle tags = loadID3Info(path.toUtf8().constData());
    // Copies a tag into a string field of the track. The track owns its strings and outlives the
    // tags, hence g_strdup; a missing or empty tag leaves the field as it was.
    auto take = [&](gchar*& field, const char* (*getter)(ID3Handle)) {
        const char* value = tags ? getter(tags) : nullptr;
        if (value && *value)
            field = g_strdup(value);
    };
    take(track->title, gettitle);
    take(track->artist, getartist);
    take(track->albumartist, getalbumartist);
    take(track->album, getalbum);
    take(track->genre, getgenre);
    take(track->composer, getcomposer);
    take(track->comment, getcomments);
    take(track->grouping, getgrouping);
    take(track->filetype, getFileKind);
    if (!track->title)
        track->title = g_strdup(QFileInfo(path).completeBaseName().toUtf8().constData());
    bool video = false;
    if (tags) {
        track->year = getyear(tags);
        track->track_nr = gettrack_nr(tags);
        track->tracks = gettracks(tags);
        track->cd_nr = getcdnr(tags);
        track->cds = getcds(tags);
        track->BPM = gint16(getbpm(tags));
        track->compilation = getcompilation(tags) ? 1 : 0;
        track->tracklen = getDuration(tags);
        track->bitrate = getAudioBitRate(tags);
        // The field has 16 bits. A rate of 96000 is capped at 65535; cast without the cap it would
        // wrap to 30464.
        track->samplerate = guint16(qMin(getSampleRate(tags), 65535));
        video = getaduio_or_video(tags) == 1;
    } else {
        MediaFacts facts {};
        if (readMediaFacts(path.toUtf8().constData(), &facts)) {
            track->tracklen = gint32(facts.durationMs);
            track->bitrate = facts.audioBitRate;
            track->samplerate = guint16(qMin(facts.sampleRate, 65535));
            video = facts.mediaClass == MediaClassVideo;
        }
    }
    track->size = guint32(QFileInfo(path).size());
    track->mediatype = mediaTypeFlags(mediaType, video);
    track->movie_flag = video ? 1 : 0;
    track->time_added = track->time_modified = time(nullptr);

    // Comes before the copy because copyTrackFile() needs the track's database. libgpod expects a
    // track in the master playlist as well as in the database's track list.
    itdb_track_add(m_db, track, -1);
    itdb_playlist_add_track(itdb_playlist_mpl(m_db), track, -1);
    QString reason;
    if (!copyTrackFile(track, path, &reason)) {
        // Undone in this order because itdb_track_remove() frees the track, and the master
        // playlist must not keep a pointer to it.
        itdb_playlist_remove_track(itdb_playlist_mpl(m_db), track);
        itdb_track_remove(track);
        if (tags)
            freeID3Info(tags);
        return fail(reason);
    }
    if (tags) {
        const unsigned char* pixels = getartworkbuf(tags);
        const int w = getartworkwidth(tags), h = getartworkheight(tags);
        // The pixels are taken as packed RGB, three bytes each without padding: a width of 300
        // gives rows of 900 bytes. The view does not own them, so the tags have to stay until the
        // copy is made.
        if (pixels && w > 0 && h > 0) {
            // libgpod keeps the picture until the database is written, long after the tags' pixels are freed:
            // it gets a copy of its own.
            GdkPixbuf* view =
                gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, FALSE, 8, w, h, w * 3, nullptr, nullptr);
            GdkPixbuf* pixbuf = view ? gdk_pixbuf_copy(view) : nullptr;
            if (pixbuf) {
                itdb_track_set_thumbnails_from_pixbuf(track, pixbuf);
                g_object_unref(pixbuf);
            }
            if (view)
                g_object_unref(view);
        }
        freeID3Info(tags);
    }
    if (mediaType == PodcastMedia) {
        itdb_playlist_add_track(podcastList(m_db), track, -1);
    }
    if (target)
        itdb_playlist_add_track(target->gpodPlaylist, track, -1);
    m_context.markTracksChanged();
    // Imports come in batches: rebuilding every list for each file made a batch grow with the library.
    if (!listAddedTrack(track, target))
        rebuildLists();
    if (item)
        *item = m_items.value(track);
    return 0;
}

// Puts the file into the camera folder at once; no database is changed, so no commit is needed for
// it to appear in the lists.
int GpodDevice::addCameraFile(const char* utf8Path, IPodCameraItem** item)
{
    QMutexLocker locker(m_context.mutex());
    if (item)
        *item = nullptr;
    const QString path = QString::fromUtf8(utf8Path ? utf8Path : "");
    const QString suffix = QFileInfo(path).suffix();
    if (!QFileInfo(path).isFile() || (!CameraItem::isPictureFile(suffix) && !CameraItem::isVideoFile(suffix)))
        return fail(QStringLiteral("not a camera picture or video: %1").arg(path));
    QString reason;
    const QString copied = copyIntoFolder(path, QDir(root()).filePath(QStringLiteral("DCIM/100APPLE")), &reason);
    if (copied.isEmpty())
        return fail(QStringLiteral("the file could not be copied to the device: %1").arg(reason));
    rebuildLists();
    // The map's keys come from the folder scan in rebuildLists(), so the canonical path is tried
    // first and the path as copied second.
    if (item)
        *item = m_camera.value(QFileInfo(copied).canonicalFilePath(), m_camera.value(copied));
    return 0;
}

int GpodDevice::addRecordingFile(const char* utf8Path)
{
    QMutexLocker locker(m_context.mutex());
    const QString path = QString::fromUtf8(utf8Path ? utf8Path : "");
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("no such file: %1").arg(path));
    QString reason;
    if (copyIntoFolder(path, QDir(root()).filePath(QStringLiteral("Recordings")), &reason).isEmpty())
        return fail(QStringLiteral("the file could not be copied to the device: %1").arg(reason));
    rebuildLists();
    return 0;
}

// Takes tracks out of the database in memory and queues their files. Deletion waits until a commit
// has written a database that no longer names them.
int GpodDevice::removeMediaItems(objlist_st* items)
{
    QMutexLocker locker(m_context.mutex());
    const QVector<void*> objects = ObjectChain::objects(items);
    for (void* object : objects) {
        if (GpodMediaItem* item = ownItem(object)) {
            Itdb_Track* track = item->track();
            const QString file = item->resolvedPath();
            // The master playlist is in this list too, so the track leaves it along with the
            // others.
            for (GList* l = m_db ? m_db->playlists : nullptr; l; l = l->next)
                itdb_playlist_remove_track(static_cast<Itdb_Playlist*>(l->data), track);
            // Unlinked rather than freed, because the GpodMediaItem made for the track is kept and
            // still points at it.
            itdb_track_unlink(track);
            m_unlinkedTracks.append(track);
            m_items.remove(track);
            if (!file.isEmpty())
                m_pendingRemovals.append(file);
            m_context.markTracksChanged();
        } else {
            for (auto it = m_recordings.begin(); it != m_recordings.end(); ++it) {
                if (it.value() == object) {
                    m_pendingRemovals.append(it.value()->path());
                    m_recordings.erase(it);
                    break;
                }
            }
        }
    }
    rebuildLists();
    return 0;
}

// Deletes the files at once, where removeMediaItems() leaves that to a commit. A path outside the
// device root is refused; a failure sets the result to 1 and the remaining items are still tried.
int GpodDevice::removeCameraItems(objlist_st* items)
{
    QMutexLocker locker(m_context.mutex());
    int result = 0;
    for (void* object : ObjectChain::objects(items)) {
        for (auto it = m_camera.begin(); it != m_camera.end(); ++it) {
            if (it.value() != object)
                continue;
            if (!DevicePaths::isInside(root(), it.value()->path()) || !QFile::remove(it.value()->path()))
                result = fail(QStringLiteral("could not delete %1").arg(it.value()->path()));
            m_camera.erase(it);
            // The loop has to end here, since the erase invalidated the iterator it would advance.
            break;
        }
    }
    rebuildLists();
    return result;
}
