/*
 * Builds the list of items that can be restored from a device, out of the tracks its music
 * database names and the files in its music folders. Database tracks become records first, each
 * under a key made from its path. The folder walk looks every visible file up by that key: a known
 * record gets the real path and size, the others are read for tags and stream facts on several
 * threads and appended behind. A track whose file is not met stays listed without a size. A stop
 * during the work still returns what was found so far.
 */
#include "repair/devicescan.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "device/devicepaths.h"
#include "device/mediatypes.h"
#include "device/musiccatalogue.h"
#include "fanout.h"
#include "mediafacts.h"
#include "pcfiles/tagfile.h"
#include "repair/restorerecords.h"
#include "repair/survivingdatabase.h"

namespace {

// Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole text is returned.
QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Turns iPod_Control/Music/F00/ABCD.mp3 into :iPod_Control:Music:F00:ABCD.mp3, the form in which
// the database names files.
QString ipodPathOf(const QString& relative)
{
    QString path = QLatin1Char(':') + relative;
    path.replace(QLatin1Char('/'), QLatin1Char(':'));
    return path;
}

// The track must have a path. The file path set here is only worked out from the database; run
// replaces it, and sets the size, once the file is met in the folders.
RestoreItem* recordOfTrack(const Itdb_Track* track, const QString& root)
{
    RestoreItem* item = RestoreRecords::create();
    QString relative = QString::fromUtf8(track->ipod_path);
    relative.replace(QLatin1Char(':'), QLatin1Char('/'));
    // The leading colon has become a slash. It has to go, because QDir::filePath returns an
    // absolute path unchanged and the root would be lost.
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
int mediaTypeOfFile(const QString& path, const MediaFacts* facts)
{
    // Books are told by suffix before the facts are looked at, since they count even when no facts
    // could be read.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("epub"))
        return 8;
    if (suffix == QLatin1String("pdf"))
        return 9;
    if (!facts)
        return 0;
    // The streams come before the audio suffixes: a .m4b file classed as video gets 2, not 10.
    if (facts->mediaClass == MediaClassVideo)
        return 2;
    if (facts->mediaClass != MediaClassAudio)
        return 0;
    if (suffix == QLatin1String("m4r"))
        return 3;
    if (suffix == QLatin1String("m4b"))
        return 10;
    return 1;
}

// A file the databases do not name, with the tags (TagLib) and facts (libavformat) the file itself holds;
// null when it is no media.
RestoreItem* recordOfFile(const QString& path, const QString& relative)
{
    const QByteArray utf8 = path.toUtf8();
    MediaFacts facts {};
    const bool media = readMediaFacts(utf8.constData(), &facts);
    const int type = mediaTypeOfFile(path, media ? &facts : nullptr);
    // Decided before a record is created, so there is nothing to release for a file that is no
    // media.
    if (type == 0)
        return nullptr;
    RestoreItem* item = RestoreRecords::create();
    RestoreRecords::setText(&item->path, path);
    RestoreRecords::setText(&item->ipodPath, ipodPathOf(relative));
    item->mediaType = type;
    // A book has no streams or tags to read. Its record holds only paths and type, and
    // DatabaseRebuild later titles it after its file.
    if (!media)
        return item;
    item->duration = facts.durationMs;
    item->bitRate = facts.audioBitRate;
    item->sampleRate = facts.sampleRate;
    const TagFile file(utf8.toStdString());
    TagValues values;
    file.read(&values);
    const std::pair<char**, TagTextField> texts[] = {
        {&item->title, TagTitle},       {&item->artist, TagArtist},     {&item->album, TagAlbum},
        {&item->genre, TagGenre},       {&item->composer, TagComposer}, {&item->albumArtist, TagAlbumArtist},
        {&item->comments, TagComments}, {&item->grouping, TagGrouping}};
    // An absent tag is passed as null rather than as empty text.
    for (const auto& [field, tag] : texts)
        RestoreRecords::setText(field, values.hasText[tag] ? values.text[tag].c_str() : nullptr);
    item->year = values.number[TagYear];
    item->bpm = values.number[TagBpm];
    item->discCount = values.number[TagDiscCount];
    item->discNumber = values.number[TagDiscNumber];
    item->trackCount = values.number[TagTrackCount];
    item->trackNumber = values.number[TagTrackNumber];
    item->compilation = values.number[TagCompilation] ? 1 : 0;
    // The tags are searched for a picture only when the facts show no cover. DatabaseRebuild uses
    // this mark to decide whether to open the file for its picture.
    item->filePicture = facts.hasCoverPicture || !file.picture().isEmpty() ? 1 : 0;
    return item;
}

}  // namespace

DeviceScan::DeviceScan(const QString& root, const RestoreProgress& progress, const int* stop)
    : m_stop(stop)
    , m_root(root)
    , m_progress(progress)
{
}

// Called by the reader threads as well as by run, hence the atomic read.
bool DeviceScan::stopped() const
{
    return m_stop && __atomic_load_n(m_stop, __ATOMIC_ACQUIRE) != 0;
}

// Returns one place for each path, in the same order. A place is null when the file is no media or
// a stop came before it was read. The first prefix characters are cut off to get the path relative
// to the root.
QVector<RestoreItem*> DeviceScan::readFiles(const QStringList& paths, int prefix) const
{
    // Each file costs a demuxer open and a tag read: they are read on several threads, while progress is
    // reported here, in walk order. A stop ends every reader after its current file.
    const int n = paths.size();
    QVector<RestoreItem*> items(n, nullptr);
    // A separate mark is needed because a null item is also the result for a file that is no
    // media.
    std::vector<char> done(size_t(n), 0);
    std::mutex mutex;
    std::condition_variable ready;
    // Gives each index to one reader only, so no file is read twice.
    std::atomic<int> next {0};
    size_t ended = 0;
    auto read = [&] {
        for (int i = next++; i < n && !stopped(); i = next++) {
            // The slow reading is done outside the lock; only storing the result is guarded, or
            // the threads would wait for each other.
            RestoreItem* item = recordOfFile(paths.at(i), paths.at(i).mid(prefix));
            if (item)
                item->size = QFileInfo(paths.at(i)).size();
            const std::lock_guard<std::mutex> lock(mutex);
            items[i] = item;
            done[size_t(i)] = 1;
            ready.notify_all();
        }
        // Counted so that the waiting loop below can tell a file still being read from one that no
        // reader will take any more.
        const std::lock_guard<std::mutex> lock(mutex);
        ++ended;
        ready.notify_all();
    };
    std::vector<std::thread> readers;
    const int count = int(fanout::threadsFor(size_t(n)));
    for (int t = 0; t < count; ++t)
        readers.emplace_back(read);
    for (int i = 0; i < n; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        // If file 2 is ready before file 0, this goes on waiting for 0 and then reports 0, 1, 2 in
        // turn. Without the test on ended, a stop would leave it waiting for ever.
        ready.wait(lock, [&] { return done[size_t(i)] || ended == readers.size(); });
        // Only a stop leads here. Later files that were finished are still returned, though not
        // reported.
        if (!done[size_t(i)])
            break;
        // Released before the report, so that a slow receiver does not hold up the readers.
        lock.unlock();
        m_progress.report(RestoreFoldersFound, fileNameOf(paths.at(i)));
    }
    // The readers use this function's local variables, so they must all have ended before it
    // returns.
    for (std::thread& reader : readers)
        reader.join();
    return items;
}

RestoreItemList* DeviceScan::run()
{
    if (stopped())
        return nullptr;
    const SurvivingDatabase surviving(m_root);
    const Itdb_iTunesDB* db = surviving.db();

    m_progress.report(RestoreDeviceDatabaseStart);
    QSet<QString> inDevice;
    // Goes through the same tracks as the next stage, but only when the artwork could be read as
    // well; the keys gathered here set inDeviceDatabase there.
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
    // Both hold the same records: found keeps the order of the result, byKey lets the folder walk
    // find a record by its file.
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
    // One more than the root for the slash: with /mnt/ipod it is 10, so
    // /mnt/ipod/iPod_Control/a.mp3 is cut to iPod_Control/a.mp3.
    const int prefix = m_root.size() + 1;
    QStringList unknown;
    for (int i = 0; i < catalogue.fileCount() && !stopped(); ++i) {
        const QString key = catalogue.fileKey(i);
        // Hidden files (the file system's own, an editor's, our own copies in progress) are no media.
        if (fileNameOf(key).startsWith(QLatin1Char('.')))
            continue;
        const QString path = catalogue.plainFile(key);
        RestoreItem* known = byKey.value(key);
        // Set aside and read together after the walk, so the costly reading can be shared among
        // threads.
        if (!known) {
            unknown << path;
            continue;
        }
        m_progress.report(RestoreFoldersFound, fileNameOf(path));
        // The path as found on the device takes the place of the one worked out from the database.
        RestoreRecords::setText(&known->path, path);
        known->size = QFileInfo(path).size();
    }
    for (RestoreItem* item : readFiles(unknown, prefix)) {
        if (item)
            found.append(item);
    }
    // After a stop the stage is left open, so the receiver is not told that the folders were
    // searched to the end.
    if (!stopped())
        m_progress.report(RestoreFoldersDone);

    RestoreItemList* head = nullptr;
    RestoreItemList* tail = nullptr;
    // The records pass into the returned list, database tracks first and the other files after
    // them in walk order.
    for (RestoreItem* item : std::as_const(found))
        RestoreRecords::append(&head, &tail, item);
    return head;
}
