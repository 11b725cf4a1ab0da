#include "repair/devicescan.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>

#include "device/devicepaths.h"
#include "device/mediatypes.h"
#include "device/musiccatalogue.h"
#include "id3info.h"
#include "mediafacts.h"
#include "repair/restorerecords.h"
#include "repair/survivingdatabase.h"

namespace {

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ipodPathOf(const QString& relative)
{
    QString path = QLatin1Char(':') + relative;
    path.replace(QLatin1Char('/'), QLatin1Char(':'));
    return path;
}

RestoreItem* recordOfTrack(const Itdb_Track* track, const QString& root)
{
    RestoreItem* item = RestoreRecords::create();
    QString relative = QString::fromUtf8(track->ipod_path);
    relative.replace(QLatin1Char(':'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    RestoreRecords::setText(&item->path, QDir(root).filePath(relative));
    RestoreRecords::setText(&item->ipodPath, track->ipod_path);
    RestoreRecords::setText(&item->title, track->title);
    RestoreRecords::setText(&item->artist, track->artist);
    RestoreRecords::setText(&item->album, track->album);
    RestoreRecords::setText(&item->genre, track->genre);
    RestoreRecords::setText(&item->composer, track->composer);
    RestoreRecords::setText(&item->albumArtist, track->albumartist);
    RestoreRecords::setText(&item->comments, track->comment);
    RestoreRecords::setText(&item->grouping, track->grouping);
    item->duration = track->tracklen;
    item->year = track->year;
    item->bpm = track->BPM;
    item->discCount = track->cds;
    item->discNumber = track->cd_nr;
    item->trackCount = track->tracks;
    item->trackNumber = track->track_nr;
    item->compilation = track->compilation ? 1 : 0;
    item->bitRate = track->bitrate;
    item->sampleRate = int32_t(track->samplerate);
    item->mediaType = mediaTypeCode(track->mediatype);
    item->inITunesDatabase = 1;
    return item;
}

// The media type of a file the databases do not name, by its streams and its suffix; 0 for no media.
int mediaTypeOfFile(const QString& path, ID3Handle tags)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("epub"))
        return 8;
    if (suffix == QLatin1String("pdf"))
        return 9;
    if (!tags)
        return 0;
    const int streams = getaduio_or_video(tags);
    if (streams == MediaClassVideo)
        return 2;
    if (streams != MediaClassAudio)
        return 0;
    if (suffix == QLatin1String("m4r"))
        return 3;
    if (suffix == QLatin1String("m4b"))
        return 10;
    return 1;
}

// A file the databases do not name, with the tags and facts the file itself holds; null when it is no media.
RestoreItem* recordOfFile(const QString& path, const QString& relative)
{
    ID3Handle tags = loadID3Info(path.toUtf8().constData());
    const int type = mediaTypeOfFile(path, tags);
    if (type == 0) {
        freeID3Info(tags);
        return nullptr;
    }
    RestoreItem* item = RestoreRecords::create();
    RestoreRecords::setText(&item->path, path);
    RestoreRecords::setText(&item->ipodPath, ipodPathOf(relative));
    item->mediaType = type;
    if (tags) {
        RestoreRecords::setText(&item->title, gettitle(tags));
        RestoreRecords::setText(&item->artist, getartist(tags));
        RestoreRecords::setText(&item->album, getalbum(tags));
        RestoreRecords::setText(&item->genre, getgenre(tags));
        RestoreRecords::setText(&item->composer, getcomposer(tags));
        RestoreRecords::setText(&item->albumArtist, getalbumartist(tags));
        RestoreRecords::setText(&item->comments, getcomments(tags));
        RestoreRecords::setText(&item->grouping, getgrouping(tags));
        item->duration = getDuration(tags);
        item->year = getyear(tags);
        item->bpm = getbpm(tags);
        item->discCount = getcds(tags);
        item->discNumber = getcdnr(tags);
        item->trackCount = gettracks(tags);
        item->trackNumber = gettrack_nr(tags);
        item->compilation = getcompilation(tags) ? 1 : 0;
        item->bitRate = getAudioBitRate(tags);
        item->sampleRate = getSampleRate(tags);
        freeID3Info(tags);
    }
    return item;
}

}  // namespace

DeviceScan::DeviceScan(const QString& root, const RestoreProgress& progress, const int* stop)
    : m_stop(stop)
    , m_root(root)
    , m_progress(progress)
{
}

bool DeviceScan::stopped() const
{
    return m_stop && __atomic_load_n(m_stop, __ATOMIC_ACQUIRE) != 0;
}

RestoreItemList* DeviceScan::run()
{
    if (stopped())
        return nullptr;
    const SurvivingDatabase surviving(m_root);
    const Itdb_iTunesDB* db = surviving.db();

    m_progress.report(RestoreDeviceDatabaseStart);
    QSet<QString> inDevice;
    if (db && surviving.artworkRead()) {
        for (const GList* l = db->tracks; l; l = l->next) {
            const auto* track = static_cast<const Itdb_Track*>(l->data);
            const QString ipodPath = QString::fromUtf8(track && track->ipod_path ? track->ipod_path : "");
            const QString key = MusicCatalogue::keyOf(ipodPath);
            if (key.isEmpty())
                continue;
            inDevice.insert(key);
            m_progress.report(RestoreDeviceDatabaseFound, fileNameOf(key));
        }
    }
    m_progress.report(RestoreDeviceDatabaseDone);

    m_progress.report(RestoreITunesDatabaseStart);
    QHash<QString, RestoreItem*> byKey;
    QVector<RestoreItem*> found;
    if (db) {
        for (const GList* l = db->tracks; l; l = l->next) {
            const auto* track = static_cast<const Itdb_Track*>(l->data);
            const QString key =
                MusicCatalogue::keyOf(QString::fromUtf8(track && track->ipod_path ? track->ipod_path : ""));
            // A path that leaves the Music folders' naming, or one named twice, is listed once at most.
            if (key.isEmpty() || byKey.contains(key))
                continue;
            RestoreItem* item = recordOfTrack(track, m_root);
            item->inDeviceDatabase = inDevice.contains(key) ? 1 : 0;
            item->databaseArtwork =
                surviving.artworkRead() && itdb_track_has_thumbnails(const_cast<Itdb_Track*>(track));
            byKey.insert(key, item);
            found.append(item);
            m_progress.report(RestoreITunesDatabaseFound, fileNameOf(key));
        }
    }
    m_progress.report(RestoreITunesDatabaseDone);

    m_progress.report(RestoreFoldersStart);
    MusicCatalogue catalogue;
    catalogue.scan(m_root, DevicePaths::controlFolder(m_root));
    const int prefix = m_root.size() + 1;
    for (int i = 0; i < catalogue.fileCount() && !stopped(); ++i) {
        const QString key = catalogue.fileKey(i);
        const QString name = fileNameOf(key);
        // Hidden files (the file system's own, an editor's, our own copies in progress) are no media.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = catalogue.plainFile(key);
        m_progress.report(RestoreFoldersFound, fileNameOf(path));
        if (RestoreItem* known = byKey.value(key)) {
            RestoreRecords::setText(&known->path, path);
            known->size = QFileInfo(path).size();
            continue;
        }
        if (RestoreItem* item = recordOfFile(path, path.mid(prefix))) {
            item->size = QFileInfo(path).size();
            byKey.insert(key, item);
            found.append(item);
        }
    }
    if (!stopped())
        m_progress.report(RestoreFoldersDone);

    RestoreItemList* head = nullptr;
    RestoreItemList* tail = nullptr;
    for (RestoreItem* item : std::as_const(found))
        RestoreRecords::append(&head, &tail, item);
    return head;
}
