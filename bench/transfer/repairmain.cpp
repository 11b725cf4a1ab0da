// Times the device repair on a large virtual device: the found-file scan of a
// device whose music database is sound and of one whose database is cut in
// half, against TagLib reading the same files alone, and the rebuild of the
// database from the scan, against libgpod writing a database of the same
// tracks alone.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gpod/itdb.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>

#include "benchdevice.h"
#include "taskbench.h"
#include "transfer.h"

namespace {

// Hands the ready device from the layer's event to main. The database is loaded inside the event
// and device is set before the semaphore is released, so main may use device as soon as it has
// acquired ready.
class Catcher : public IPodListener
{
public:
    void notify(int event, void* param) override
    {
        if (event != 1)
            return;
        auto* iPod = static_cast<IIPod*>(param);
        DeviceDBStatus_st status {};
        iPod->loadDatabase(&status, nullptr, nullptr);
        device = iPod;
        ready.release();
    }
    IIPod* device = nullptr;
    QSemaphore ready;
};

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating matters when the half-length database replaces the full one: without it the old
// second half would stay in place and nothing would be cut. A short write counts as failure.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Nodes without an item are passed over, and a null list counts as 0.
int countOf(RestoreItemList* list)
{
    int n = 0;
    for (; list; list = list->next)
        n += list->item ? 1 : 0;
    return n;
}

// TagLib alone: every file's tags and length, as a scan that reads nothing else would.
double readTags(const QString& folder, int* files)
{
    // The paths are gathered before the timer starts, so walking the directories is not part of
    // TagLib's time.
    QStringList paths;
    QDirIterator it(folder + QStringLiteral("/iPod_Control/Music"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    size_t checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : std::as_const(paths)) {
        // Opening the reference reads both the tags and the audio properties. Either pointer can
        // be null for a file TagLib cannot read, hence the two checks; such a file still counts in
        // the number of files.
        TagLib::FileRef ref(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
        if (ref.tag())
            checksum += ref.tag()->title().size();
        if (ref.audioProperties())
            checksum += size_t(ref.audioProperties()->lengthInMilliseconds());
    }
    // The checksum is worked into the file count so that the compiler has to keep the reads. It
    // adds 1 just when the sum equals the largest size_t, and otherwise the count is the number of
    // paths.
    const double ms = timer.nsecsElapsed() / 1e6;
    *files = paths.size() + (checksum == size_t(-1) ? 1 : 0);
    return ms;
}

// libgpod alone: a new database of the scan's tracks written to a file.
double writeWithLibgpod(const QString& folder, RestoreItemList* list)
{
    // A name of its own beside the real database, so this write leaves iTunesDB as it is; the file
    // is removed again at the end.
    const QString target = folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB.bench");
    QElapsedTimer timer;
    timer.start();
    Itdb_iTunesDB* db = itdb_new();
    itdb_set_mountpoint(db, QFile::encodeName(folder).constData());
    // libgpod needs a master playlist that holds the tracks. Once added, the playlist belongs to
    // db and is freed with it.
    Itdb_Playlist* mpl = itdb_playlist_new("iPod", FALSE);
    itdb_playlist_set_mpl(mpl);
    itdb_playlist_add(db, mpl, -1);
    for (RestoreItemList* node = list; node; node = node->next) {
        const RestoreItem* item = node->item;
        if (!item || item->size <= 0)
            continue;
        Itdb_Track* track = itdb_track_new();
        // The strings are copied because itdb_free() frees those of the tracks, while the list is
        // still needed for the rebuild. g_strdup() passes a null artist or album on as null; a
        // missing title gets a placeholder.
        track->title = g_strdup(item->title ? item->title : "untitled");
        track->artist = g_strdup(item->artist);
        track->album = g_strdup(item->album);
        track->ipod_path = g_strdup(item->ipodPath);
        track->size = guint32(item->size);
        track->tracklen = gint32(item->duration);
        track->mediatype = ITDB_MEDIATYPE_AUDIO;
        // in front, turned round at the end: libgpod appends by walking the list
        itdb_track_add(db, track, 0);
        itdb_playlist_add_track(mpl, track, 0);
    }
    // Tracks A, B and C put in front one by one stand as C, B, A, and reversing gives A, B, C
    // again. Both lists are turned, so the playlist keeps the same order as the tracks.
    db->tracks = g_list_reverse(db->tracks);
    mpl->members = g_list_reverse(mpl->members);
    GError* error = nullptr;
    const bool ok = itdb_write_file(db, QFile::encodeName(target).constData(), &error);
    // Covers building the database in memory as well as writing it, but not freeing it or removing
    // the file.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!ok)
        std::fprintf(stderr, "itdb_write_file failed: %s\n", error ? error->message : "unknown error");
    g_clear_error(&error);
    itdb_free(db);
    QFile::remove(target);
    return ok ? ms : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the repair scan and rebuild of a large virtual device."));
    parser.addHelpOption();
    const QCommandLineOption tracksOption(QStringLiteral("tracks"), QStringLiteral("tracks on the device"),
                                          QStringLiteral("N"), QStringLiteral("5000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("runs"), QStringLiteral("N"),
                                        QStringLiteral("3"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("device folder (kept)"),
                                          QStringLiteral("DIR"));
    parser.addOptions({tracksOption, runsOption, folderOption});
    parser.process(app);
    const int tracks = parser.value(tracksOption).toInt();
    const int runs = qMax(1, parser.value(runsOption).toInt());

    // Holds the device when no folder is given and is deleted on return; a folder named on the
    // command line is left in place.
    QTemporaryDir scratch;
    const QString folder =
        parser.isSet(folderOption) ? parser.value(folderOption) : scratch.filePath(QStringLiteral("device"));
    BenchDevice device(QDir(folder).absolutePath(), tracks, 10);
    QString error;
    if (!device.prepare(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString database = device.folder() + QStringLiteral("/iPod_Control/iTunes/iTunesDB");
    // Read before the layer starts and kept in memory, because the loop below cuts the database
    // and rebuilds it, and each run has to begin from the same bytes.
    const QByteArray pristine = readAll(database);

    Catcher catcher;
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(device.folder()));
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&catcher);
    // The wait of up to 120 seconds includes loadDatabase, which the catcher calls before it
    // releases.
    if (!catcher.ready.tryAcquire(1, 120000)) {
        std::fprintf(stderr, "the device did not become ready\n");
        return 1;
    }

    QVector<double> soundScan, damagedScan, tagLib, rebuild, libgpod;
    for (int run = 0; run < runs; ++run) {
        // Undoes the cut and the rebuild of the run before, so that the first scan meets the sound
        // database.
        if (!writeAll(database, pristine)) {
            std::fprintf(stderr, "cannot restore %s\n", qPrintable(database));
            return 1;
        }
        QElapsedTimer timer;
        RestoreItemList* list = nullptr;
        timer.start();
        getMediaFromDevice(catcher.device, &list, nullptr, nullptr);
        soundScan << timer.nsecsElapsed() / 1e6;
        const int soundCount = countOf(list);
        freeRestoreItemList(list);

        // Integer division drops the odd byte: of 1000001 bytes the first 500000 stay. The layer
        // keeps running meanwhile, and the scan is given the same device as before.
        writeAll(database, pristine.left(pristine.size() / 2));
        list = nullptr;
        timer.start();
        getMediaFromDevice(catcher.device, &list, nullptr, nullptr);
        damagedScan << timer.nsecsElapsed() / 1e6;
        const int damagedCount = countOf(list);

        int files = 0;
        tagLib << readTags(device.folder(), &files);
        // The list of the damaged scan feeds both this write and the rebuild below, so the two are
        // timed on the same tracks. It may be freed only after restoreDatebase has returned.
        libgpod << writeWithLibgpod(device.folder(), list);

        timer.start();
        const int rebuilt = restoreDatebase(catcher.device, list, nullptr, nullptr);
        rebuild << timer.nsecsElapsed() / 1e6;
        freeRestoreItemList(list);
        // Times count only if the work was complete: with 5000 tracks both scans and TagLib must
        // each come to 5000 files and the rebuild must return 1. Otherwise the program stops here
        // and prints no medians.
        if (soundCount != tracks || damagedCount != tracks || files != tracks || rebuilt != 1) {
            std::fprintf(stderr, "run %d: scans found %d and %d of %d files, TagLib read %d, rebuild %d\n", run,
                         soundCount, damagedCount, tracks, files, rebuilt);
            return 1;
        }
    }
    Uninitialize_IPodBase();

    std::printf("repair of %d tracks, %d runs (medians)\n", tracks, runs);
    // Each factor divides one median by another: a scan of 900 ms against 600 ms for TagLib prints
    // 1.50.
    std::printf("  scan, sound database:    %8.1f ms  (%.2f x TagLib alone)\n", median(soundScan),
                median(soundScan) / median(tagLib));
    std::printf("  scan, database cut:      %8.1f ms  (%.2f x TagLib alone)\n", median(damagedScan),
                median(damagedScan) / median(tagLib));
    std::printf("  TagLib reading the files:%8.1f ms\n", median(tagLib));
    std::printf("  rebuild:                 %8.1f ms  (%.2f x libgpod alone)\n", median(rebuild),
                median(rebuild) / median(libgpod));
    std::printf("  libgpod writing alone:   %8.1f ms\n", median(libgpod));
    return 0;
}
