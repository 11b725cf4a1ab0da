/*
 * Runs TransferTask on real files: exports, imports, deletions, pictures and cache files, with a
 * device layer started on a temporary folder. A test builds a List, starts the task on its head
 * and waits until the task no longer runs, while Reports collects the events and may act from
 * inside a callback. The results are then read back independently, from item statuses, folder
 * listings, file bytes and a fresh parse of the device's database. Between tests the copy hook is
 * cleared and the layer shut down, so each test starts its own.
 */
#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QTemporaryDir>

#include <gpod/itdb.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "mediagen.h"
#include "taskfixture.h"
#include "tasklist.h"
#include "tasks/pcfilewriter.h"
#include "transfer.h"
#include "transfertask.h"
#include "virtualdevice.h"

namespace {

using taskfixture::addExports;
using taskfixture::List;
using taskfixture::Listener;
using taskfixture::makeTone;
using taskfixture::readAll;
using taskfixture::trackFile;

// What the engine reported; `hook` runs on the engine's thread inside the callback.
struct Reports
{
    // Guards events, which the engine's thread appends to while the test's thread reads them
    // through list() and count().
    QMutex mutex;
    QList<int> events;
    // Read without the lock, so set it before the task starts.
    std::function<void(const callback_st*)> hook;

    static int callback(callback_st* record)
    {
        // The pointer given to StartTask as its last argument comes back here.
        auto* self = static_cast<Reports*>(record->user);
        {
            // The lock ends with this block, before the hook runs. A hook may wait for seconds or
            // call count() itself; with the mutex still held, the first would block the test's
            // thread and the second would deadlock.
            QMutexLocker locker(&self->mutex);
            self->events.append(record->event);
        }
        if (self->hook)
            self->hook(record);
        return 0;
    }
    QList<int> list()
    {
        // The list is returned as a copy, so callers can go through it without holding the lock.
        QMutexLocker l(&mutex);
        return events;
    }
    int count(int event) { return int(list().count(event)); }
};

// Calls a getter that fills a wide buffer of a given capacity, and turns a false result into a
// null string.
QString wide(const std::function<bool(wchar_t*, int)>& getter)
{
    wchar_t buffer[1024] = {};
    return getter(buffer, 1024) ? QString::fromWCharArray(buffer) : QString();
}

QStringList filesIn(const QString& folder)
{
    QStringList files;
    // Hidden files are included so that leftovers with a dotted name show up too. Paths are made
    // canonical and sorted, to be compared directly with a sorted list of the paths from
    // parseTracks.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QFileInfo(it.next()).canonicalFilePath());
    files.sort();
    return files;
}

// The tracks a fresh parse of the device's database names: title -> track.
struct ParsedTrack
{
    QString artist, album, file;
    int durationMs = 0;
};

QMap<QString, ParsedTrack> parseTracks(const QString& folder)
{
    // Keyed by title, so keys() comes out in title order and of two tracks with the same title
    // only the later one stays. A database that cannot be parsed gives an empty map, which fails
    // the comparisons of keys made on it.
    QMap<QString, ParsedTrack> tracks;
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), &error);
    if (!db) {
        g_clear_error(&error);
        return tracks;
    }
    for (GList* l = db->tracks; l; l = l->next) {
        auto* track = static_cast<Itdb_Track*>(l->data);
        // The path is newly allocated and has to be released with g_free. It is null when the
        // track's file is not found, which ends up as an empty file name in the result.
        gchar* path = itdb_filename_on_ipod(track);
        tracks.insert(QString::fromUtf8(track->title),
                      {QString::fromUtf8(track->artist), QString::fromUtf8(track->album),
                       QFileInfo(QString::fromUtf8(path)).canonicalFilePath(), int(track->tracklen)});
        g_free(path);
    }
    // Frees the tracks along with the database, which is why their strings are copied into QString
    // above.
    itdb_free(db);
    return tracks;
}

// Makes a folder refuse new, renamed and removed entries, also for root: by the immutable flag where
// the file system and the user may set it, else (not as root) by its rights; false when neither works.
bool setUnchangeable(const QString& folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first so that only the immutable bit changes and the others are
    // written back as they were.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    // Without write permission (0555) no entry can be added, renamed or removed, but root is not
    // bound by that, so for root a failed flag change stays a failure.
    if (!done && ::geteuid() != 0)
        done = ::chmod(QFile::encodeName(folder).constData(), on ? 0555 : 0755) == 0;
    return done;
}

}  // namespace

class TransferTaskTest : public QObject
{
    Q_OBJECT

private:
    // Holds everything the tests create and is removed with the test object, which only works if
    // no folder inside is left unchangeable.
    QTemporaryDir m_dir;
    Listener m_listener;
    // Grows over the whole run, not per test, so no two folders share a name.
    int m_serial = 0;

    // Appends the serial to the name: the first two calls made through deviceWithSongs give
    // device-1 and staging-2.
    QString newFolder(const QString& name)
    {
        const QString folder = m_dir.filePath(QStringLiteral("%1-%2").arg(name).arg(++m_serial));
        QDir().mkpath(folder);
        return folder;
    }

    // A started layer with one empty device of its own.
    IIPod* openDevice(QString* folderOut)
    {
        *folderOut = newFolder(QStringLiteral("device"));
        return taskfixture::startLayerWithDevice(*folderOut, &m_listener);
    }

    // A device holding three songs, imported and written by the layer itself.
    IIPod* deviceWithSongs(QString* folder, QList<IPodMediaItem*>* tracks)
    {
        // Null when either step fails, so callers check just the one pointer before they use the
        // tracks.
        IIPod* device = openDevice(folder);
        if (!device || !taskfixture::importThreeSongs(device, newFolder(QStringLiteral("staging")), tracks))
            return nullptr;
        return device;
    }

    // Three songs on a new device and the list that exports them into a new folder.
    struct ExportRun
    {
        QString folder;
        QList<IPodMediaItem*> tracks;
        QString out;
        List list;
    };

    bool prepareExports(ExportRun* run)
    {
        if (!deviceWithSongs(&run->folder, &run->tracks))
            return false;
        run->out = newFolder(QStringLiteral("out"));
        addExports(&run->list, run->tracks, run->out);
        return true;
    }

    // Adds an import of the file at path into the device.
    static taskitem_st* addImport(List* list, IIPod* device, const QString& path, int kind, int mask)
    {
        taskitem_st* item = list->append(TaskFileToDevice, path);
        item->device = device;
        item->kind = kind;
        item->media_mask = mask;
        item->source = strdup(path.toUtf8().constData());
        return item;
    }

    // Sets *written when the database has changed by the time an item ends:
    // a batch writes once, after its last item.
    static void watchWritesPerItem(Reports* reports, const QString& dbPath, bool* written)
    {
        // Taken before the run as the state to compare with. The hook keeps its own copy of these
        // bytes, but only the pointer to *written, so that flag has to outlive the run. Any hook
        // set on the reports before is replaced.
        const QByteArray before = readAll(dbPath);
        *written = false;
        reports->hook = [dbPath, before, written](const callback_st* record) {
            // The last item is checked as well, so the write has to come after its finished event,
            // not just after those of the items before it.
            if (record->event == TaskEventItemFinished && readAll(dbPath) != before)
                *written = true;
        };
    }

    // True only when the task started and ended within 30 seconds. QTest::qWaitFor keeps handling
    // events of the test's thread meanwhile, which a plain sleep would not do.
    static bool runToEnd(TransferTask* task, List* list, Reports* reports)
    {
        if (task->StartTask(list->head(), &Reports::callback, reports) != 0)
            return false;
        return QTest::qWaitFor([task] { return !task->isRunning(); }, 30000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before any test starts a layer, so code that follows this variable keeps its cache
        // in the temporary folder and not in that of the user running the tests.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
    }

    void cleanup()
    {
        // The hook is static and would outlive the test that set it. One test's hook refers to
        // local variables, so calling it in a later test would touch memory that is gone. Qt runs
        // this function after a failed test too.
        PcFileWriter::setBlockHook({});
        Uninitialize_IPodBase();
    }

    void exportsWholeFiles()
    {
        ExportRun run;
        QVERIFY(prepareExports(&run));
        TransferTask task;
        Reports reports;
        QVERIFY(runToEnd(&task, &run.list, &reports));
        // The list can still be fetched from the task after the run has ended.
        QCOMPARE(task.tasks(), run.list.head());
        QCOMPARE(run.list.statuses(), (QList<int> {3, 3, 3}));
        for (int i = 0; i < 3; ++i) {
            const QByteArray source = readAll(trackFile(run.tracks.at(i)));
            // Without this check two unreadable files might pass as equal, both being empty.
            QVERIFY(!source.isEmpty());
            QCOMPARE(readAll(QDir(run.out).filePath(QStringLiteral("Song %1.m4a").arg(i + 1))), source);
            QCOMPARE(run.list.at(i)->progress, 100.0);
        }
        // Only the three files: no temporary name is left.
        QCOMPARE(QDir(run.out).entryList(QDir::Files | QDir::Hidden).size(), 3);
        QCOMPARE(reports.count(TaskEventItemStarted), 3);
        QCOMPARE(reports.count(TaskEventItemFinished), 3);
        // The finishing event comes once and after all item events; the next check rules out a
        // second one.
        QCOMPARE(reports.list().last(), int(TaskEventFinished));
        QCOMPARE(reports.count(TaskEventFinished), 1);
    }

    void failedCopiesLeaveNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<int>>("statuses");
        // Only the middle item fails, so these rows also show that the batch goes on to the third
        // item after a failure.
        QTest::newRow("unreadable source") << QStringLiteral("source") << QList<int> {3, 6, 3};
        QTest::newRow("target folder under a file") << QStringLiteral("folder") << QList<int> {6, 6, 6};
        QTest::newRow("target name at the length limit") << QStringLiteral("long") << QList<int> {3, 3, 3};
        // The size limit holds for the whole process and not for one file, so all three copies
        // fail.
        QTest::newRow("disk full midway") << QStringLiteral("full") << QList<int> {6, 6, 6};
        QTest::newRow("existing target kept") << QStringLiteral("exists") << QList<int> {3, 6, 3};
        QTest::newRow("existing target replaced when asked") << QStringLiteral("replace") << QList<int> {3, 3, 3};
        QTest::newRow("source cut short midway") << QStringLiteral("shrink") << QList<int> {3, 6, 3};
        QTest::newRow("source rewritten midway") << QStringLiteral("rewrite") << QList<int> {3, 6, 3};
    }

    void failedCopiesLeaveNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QList<int>, statuses);
        QString folder;
        QList<IPodMediaItem*> tracks;
        IIPod* device = deviceWithSongs(&folder, &tracks);
        QVERIFY(device);
        QString out = newFolder(QStringLiteral("out"));
        const QString second = QDir(out).filePath(QStringLiteral("Song 2.m4a"));
        const QByteArray kept("the user's own file");
        if (fault == QLatin1String("source")) {
            // A folder where the file was: it opens but cannot be read.
            const QString file = trackFile(tracks.at(1));
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        } else if (fault == QLatin1String("folder")) {
            QFile blocker(QDir(out).filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            // The path now leads through a regular file, so the target folder can be neither found
            // nor created, for any of the three items.
            out = QDir(out).filePath(QStringLiteral("blocker/music"));
        } else if (fault == QLatin1String("exists") || fault == QLatin1String("replace")) {
            QFile existing(second);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write(kept);
        } else if (fault == QLatin1String("shrink") || fault == QLatin1String("rewrite")) {
            // Larger than one copy block, so the copy goes on after the source changed.
            const QString file = trackFile(tracks.at(1));
            QFile source(file);
            QVERIFY(source.open(QIODevice::WriteOnly));
            // 12 << 20 is 12582912 bytes. The track's file is overwritten with plain letters,
            // which does for an export that hands over bytes unchanged.
            QVERIFY(source.write(QByteArray(12 << 20, 'a')) == 12 << 20);
            source.close();
            const bool shrink = fault == QLatin1String("shrink");
            PcFileWriter::setBlockHook([file, shrink](const QString& copied, const QString&) {
                QFile changing(copied);
                // Acts only on the second track's file while it has its full size. After the cut
                // to 4 MiB the size no longer matches, so shrinking happens once. ReadWrite opens
                // the file without emptying it.
                if (copied != file || changing.size() != 12 << 20 || !changing.open(QIODevice::ReadWrite))
                    return;
                // Shrinking changes the size, while rewriting replaces only the first nine bytes
                // and keeps it, so a comparison of sizes alone would not notice the second case.
                if (shrink)
                    changing.resize(4 << 20);
                else
                    changing.write("rewritten");
            });
        }
        List list;
        addExports(&list, tracks, out);
        if (fault == QLatin1String("replace"))
            list.at(1)->replace_target = 1;
        if (fault == QLatin1String("long")) {
            // The target is a malloc string owned by the item, so the old one is freed and the new
            // one comes from strdup again.
            free(list.at(1)->target);
            // 250 letters and ".m4a" make 254 bytes, one below the 255 that common Linux file
            // systems allow. A temporary name that adds a prefix and suffix to the whole target
            // name would be too long, yet this row expects success.
            list.at(1)->target = strdup(
                QDir(out).filePath(QString(250, QLatin1Char('n')) + QStringLiteral(".m4a")).toUtf8().constData());
        }
        TransferTask task;
        Reports reports;
        // A file size limit makes writes fail past a few bytes, as a full disk does.
        rlimit saved {};
        // Saved so that the limit can be put back: it applies to every file the process writes,
        // including those of later tests.
        getrlimit(RLIMIT_FSIZE, &saved);
        if (fault == QLatin1String("full")) {
            // By default this signal ends the process when a write passes the limit. Once ignored,
            // the write returns an error that the copy can handle.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            // Only the soft limit is lowered; the hard one stays, so an ordinary user may raise
            // the soft limit again.
            small.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // Kept in a variable and checked after the limit is restored, because a failing QVERIFY
        // leaves the function at once.
        const bool ended = runToEnd(&task, &list, &reports);
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(ended);
        QCOMPARE(list.statuses(), statuses);
        for (int i = 0; i < 3; ++i) {
            if (statuses.at(i) == TaskItemFailed)
                QVERIFY2(!task.failureReason(list.at(i)).isEmpty(), "a failed item says why");
            else
                QVERIFY(task.failureReason(list.at(i)).isEmpty());
        }
        // Here the target folder lies below a regular file, so there is no folder to list.
        if (fault == QLatin1String("folder"))
            return;
        // Whole files only, no temporary one; an existing file survives unless replacing was asked for.
        QStringList names = QDir(out).entryList(QDir::Files | QDir::Hidden);
        const bool sourceFault =
            fault == QLatin1String("source") || fault == QLatin1String("shrink") || fault == QLatin1String("rewrite");
        // Expected number of files: none under the size limit, two when the second source fails,
        // otherwise three. For an existing target that is kept, the three are two exports and the
        // user's own file.
        const int whole = fault == QLatin1String("full") ? 0 : sourceFault ? 2 : 3;
        QVERIFY2(names.size() == whole, qPrintable(names.join(QLatin1Char(','))));
        if (fault == QLatin1String("exists"))
            QCOMPARE(readAll(second), kept);
        if (fault == QLatin1String("replace"))
            QCOMPARE(readAll(second), readAll(trackFile(tracks.at(1))));
        if (fault == QLatin1String("shrink") || fault == QLatin1String("rewrite"))
            QVERIFY2(task.failureReason(list.at(1)).contains(QLatin1String("changed while it was copied")),
                     qPrintable(task.failureReason(list.at(1))));
    }

    // The folder of the export is changed while a file is copied into it: the
    // partial file is removed, or named in the reason where it cannot be.
    // Moving the folder away and making the folder unchangeable also work for
    // root, whom rights do not stop.
    void folderChangedMidCopy_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("folder moved away and made anew") << true;
        QTest::newRow("folder made unchangeable") << false;
    }

    void folderChangedMidCopy()
    {
        QFETCH(bool, replaced);
        // Tried on a separate folder first, so a system that does not support it skips the test
        // and does not fail it halfway through a copy. The probe is changed back so that the
        // temporary folder can be removed.
        if (!replaced) {
            const QString probe = newFolder(QStringLiteral("probe"));
            if (!setUnchangeable(probe, true))
                QSKIP("no folder can be made unchangeable here");
            QVERIFY(setUnchangeable(probe, false));
        }
        ExportRun run;
        QVERIFY(prepareExports(&run));
        const QString second = trackFile(run.tracks.at(1));
        const QString moved = run.out + QStringLiteral("-moved");
        // Makes the change happen once, although the hook may be called for several blocks, and
        // tells afterwards that it succeeded. If it fails, the next call tries again.
        bool changed = false;
        PcFileWriter::setBlockHook([&](const QString& source, const QString&) {
            if (source != second || changed)
                return;
            // After the rename a new folder is made at the same path. The path therefore still
            // exists, but it is no longer the folder in which the copy began.
            changed =
                replaced ? QDir().rename(run.out, moved) && QDir().mkpath(run.out) : setUnchangeable(run.out, true);
        });
        TransferTask task;
        Reports reports;
        const bool ended = runToEnd(&task, &run.list, &reports);
        const QStringList names = QDir(run.out).entryList(QDir::Files | QDir::Hidden);
        // Undone before the first check, since a failing check returns and would leave a folder
        // that cannot be deleted.
        if (!replaced)
            setUnchangeable(run.out, false);
        QVERIFY(ended);
        QVERIFY(changed);
        const QString reason = task.failureReason(run.list.at(1));
        if (replaced) {
            // The third item succeeds because its target path exists again, as the new folder.
            QCOMPARE(run.list.statuses(), (QList<int> {3, 6, 3}));
            QVERIFY2(reason.contains(QLatin1String("was moved or removed")), qPrintable(reason));
            // The partial file went along with the moved folder and has to be removed there, not
            // at the old path.
            QCOMPARE(QDir(moved).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Song 1.m4a")});
            QCOMPARE(names, QStringList {QStringLiteral("Song 3.m4a")});
        } else {
            // The folder is still unchangeable when the third item starts, so that one cannot
            // create its file either. What stays is the first song and the partial second one.
            QCOMPARE(run.list.statuses(), (QList<int> {3, 6, 6}));
            QCOMPARE(names.size(), 2);
            // value(0) gives an empty string when nothing matches, so the next check can print the
            // names found.
            const QString partial = names.filter(QStringLiteral(".Song 2.m4a.part-")).value(0);
            QVERIFY2(!partial.isEmpty(), qPrintable(names.join(QLatin1Char(','))));
            QVERIFY2(reason.contains(QDir(run.out).filePath(partial) + QStringLiteral(" could not be removed")),
                     qPrintable(reason));
        }
    }

    void stopEndsAfterTheCurrentItem()
    {
        ExportRun run;
        QVERIFY(prepareExports(&run));
        TransferTask task;
        Reports reports;
        reports.hook = [&](const callback_st* record) {
            // Called on the engine's thread while the first item is only starting. That item is
            // still copied whole, and the other two keep status 0.
            if (record->event == TaskEventItemStarted && record->item == run.list.at(0))
                task.StopTask();
        };
        QVERIFY(runToEnd(&task, &run.list, &reports));
        QCOMPARE(run.list.statuses(), (QList<int> {3, 0, 0}));
        QCOMPARE(QDir(run.out).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Song 1.m4a")});
        // A stopped run ends with its own event in place of TaskEventFinished.
        QCOMPARE(reports.list().last(), int(TaskEventStopped));
    }

    void pauseHoldsAndRestartGoesOn()
    {
        ExportRun run;
        QVERIFY(prepareExports(&run));
        TransferTask task;
        Reports reports;
        reports.hook = [&](const callback_st* record) {
            // Matches the first item only, so the run does not pause again after it is resumed.
            if (record->event == TaskEventItemFinished && record->item == run.list.at(0))
                task.PauseTask();
        };
        QVERIFY(task.StartTask(run.list.head(), &Reports::callback, &reports) == 0);
        QTRY_COMPARE(reports.count(TaskEventItemFinished), 1);
        // The event is recorded before the hook asks for the pause, so the count alone does not
        // prove that the task holds. The wait gives it time to go on if it were to.
        QTest::qWait(300);
        QVERIFY(task.isRunning());
        QCOMPARE(run.list.statuses(), (QList<int> {3, 0, 0}));
        // A paused task still counts as running and refuses a second start with -1.
        QCOMPARE(task.StartTask(run.list.head(), &Reports::callback, &reports), -1);
        task.RestartTask();
        QVERIFY(QTest::qWaitFor([&] { return !task.isRunning(); }, 20000));
        QCOMPARE(run.list.statuses(), (QList<int> {3, 3, 3}));
        QCOMPARE(reports.list().last(), int(TaskEventFinished));
    }

    void deleteWritesOnceAndRemovesFiles()
    {
        QString folder;
        QList<IPodMediaItem*> tracks;
        IIPod* device = deviceWithSongs(&folder, &tracks);
        QVERIFY(device);
        // Collected before the run, because these tracks are the ones it deletes.
        const QStringList files {trackFile(tracks.at(0)), trackFile(tracks.at(2))};
        List list;
        // The first and third songs go and the second stays, so the parsed database should name
        // just Song 2.
        for (int i : {0, 2}) {
            taskitem_st* item = list.append(TaskDeleteTrack, QStringLiteral("Song %1").arg(i + 1));
            item->device = device;
            item->item_id = tracks.at(i)->id();
        }
        TransferTask task;
        Reports reports;
        bool writtenPerItem = false;
        watchWritesPerItem(&reports, QDir(folder).filePath(QStringLiteral("iPod_Control/iTunes/iTunesDB")),
                           &writtenPerItem);
        QVERIFY(runToEnd(&task, &list, &reports));
        QCOMPARE(list.statuses(), (QList<int> {3, 3}));
        QVERIFY(!writtenPerItem);
        QCOMPARE(parseTracks(folder).keys(), QStringList {QStringLiteral("Song 2")});
        for (const QString& file : files)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    }

    void importWritesOnceWithTags()
    {
        QString folder;
        IIPod* device = openDevice(&folder);
        QVERIFY(device);
        const QString staging = newFolder(QStringLiteral("staging"));
        struct Source
        {
            QString path;
            int kind, mask, durationMs;
        };
        QList<Source> sources {
            {makeTone(staging, QStringLiteral("a.m4a"), QStringLiteral("Aac Song"), 900), 1, 1, 900}};
        // The second source depends on the encoders at hand. Both variants carry the same title
        // and length, so the checks below hold for either.
        if (mediagen::hasMp3Encoder())
            sources.append({makeTone(staging, QStringLiteral("b.mp3"), QStringLiteral("Mp3 Song"), 1200), 1, 1, 1200});
        else
            sources.append(
                {makeTone(staging, QStringLiteral("b.m4r"), QStringLiteral("Mp3 Song"), 1200), 7, 0x4000, 1200});
        // The video gets the artist and album that the loop below expects of every track.
        mediagen::Tags tags;
        tags.title = QStringLiteral("Clip");
        tags.artist = QStringLiteral("Harbor Band");
        tags.album = QStringLiteral("Tide");
        QString error;
        const QString video = QDir(staging).filePath(QStringLiteral("c.mp4"));
        QVERIFY2(mediagen::writeVideo(video, 1000, QSize(64, 48), 10, tags, &error), qPrintable(error));
        sources.append({video, 2, 2, 1000});

        List list;
        for (const Source& source : sources)
            addImport(&list, device, source.path, source.kind, source.mask)->file_size = QFileInfo(source.path).size();
        TransferTask task;
        Reports reports;
        bool writtenPerItem = false;
        watchWritesPerItem(&reports, QDir(folder).filePath(QStringLiteral("iPod_Control/iTunes/iTunesDB")),
                           &writtenPerItem);
        QVERIFY(runToEnd(&task, &list, &reports));
        QCOMPARE(list.statuses(), (QList<int> {3, 3, 3}));
        QVERIFY(!writtenPerItem);
        const QMap<QString, ParsedTrack> parsed = parseTracks(folder);
        // The map sorts by title, so Clip comes second although it was imported last.
        QCOMPARE(parsed.keys(),
                 (QStringList {QStringLiteral("Aac Song"), QStringLiteral("Clip"), QStringLiteral("Mp3 Song")}));
        for (const ParsedTrack& track : parsed) {
            QCOMPARE(track.artist, QStringLiteral("Harbor Band"));
            QCOMPARE(track.album, QStringLiteral("Tide"));
            QVERIFY(QFileInfo(track.file).isFile());
        }
        for (const Source& source : sources) {
            const QString title = source.path.endsWith(QLatin1String(".mp4")) ? QStringLiteral("Clip")
                : source.path.endsWith(QLatin1String("a.m4a"))                ? QStringLiteral("Aac Song")
                                                                              : QStringLiteral("Mp3 Song");
            // Encoded lengths need not match the request exactly, so less than 150 ms either way
            // is accepted: 1051 to 1349 for 1200. A missing title yields a default entry with
            // length 0, which fails.
            QVERIFY2(qAbs(parsed.value(title).durationMs - source.durationMs) < 150, qPrintable(title));
        }
    }

    void stoppedImportNamesExactlyTheCopies()
    {
        QString folder;
        IIPod* device = openDevice(&folder);
        QVERIFY(device);
        const QString staging = newFolder(QStringLiteral("staging"));
        List list;
        for (int i = 1; i <= 3; ++i) {
            const QString path =
                makeTone(staging, QStringLiteral("i%1.m4a").arg(i), QStringLiteral("Import %1").arg(i));
            addImport(&list, device, path, TaskKindMusic, TaskMaskAudio);
        }
        TransferTask task;
        Reports reports;
        reports.hook = [&](const callback_st* record) {
            // The stop comes as the second item starts. That import is still completed, and the
            // database has to be written although the third never ran.
            if (record->event == TaskEventItemStarted && record->item == list.at(1))
                task.StopTask();
        };
        QVERIFY(runToEnd(&task, &list, &reports));
        QCOMPARE(list.statuses(), (QList<int> {3, 3, 0}));
        const QMap<QString, ParsedTrack> parsed = parseTracks(folder);
        QCOMPARE(parsed.keys(), (QStringList {QStringLiteral("Import 1"), QStringLiteral("Import 2")}));
        QStringList named;
        for (const ParsedTrack& track : parsed)
            named.append(track.file);
        // The files were collected in title order, while filesIn sorts by path.
        named.sort();
        // Compared in both directions: a copied file that the database does not name fails here,
        // and so does a named track without its file. The device starts empty, so no other music
        // is in the folder.
        QCOMPARE(filesIn(QDir(folder).filePath(QStringLiteral("iPod_Control/Music"))), named);
    }

    void deviceLeavingFailsTheRest_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("export") << int(TaskTrackToPC);
        QTest::newRow("import") << int(TaskFileToDevice);
    }

    void deviceLeavingFailsTheRest()
    {
        QFETCH(int, type);
        QString folder;
        QList<IPodMediaItem*> tracks;
        IIPod* device = deviceWithSongs(&folder, &tracks);
        QVERIFY(device);
        const QString out = newFolder(QStringLiteral("out"));
        List list;
        taskfixture::addTransfers(&list, type, device, tracks, out);
        // The listener is shared by all tests and may have counted departures before, so only an
        // increase tells that this device left.
        const int departuresBefore = m_listener.left();
        TransferTask task;
        Reports reports;
        bool departed = false;
        reports.hook = [&](const callback_st* record) {
            // Acts once, after the first item: the device has to vanish between two items, not in
            // the middle of a copy.
            if (record->event != TaskEventItemFinished || record->item != list.at(0))
                return;
            // The device goes while the task runs, and is gone before the next item.
            QDir(folder).removeRecursively();
            // Holds the engine's thread inside the callback until the departure is reported, so
            // the second item cannot start before it.
            departed = QTest::qWaitFor([&] { return m_listener.left() > departuresBefore; }, 10000);
        };
        QVERIFY(runToEnd(&task, &list, &reports));
        QVERIFY(departed);
        // An exported first file is already on the computer and stays done. An imported one was on
        // the device that went away, so it ends as failed with the rest.
        QCOMPARE(list.statuses(), (QList<int> {type == TaskTrackToPC ? 3 : 6, 6, 6}));
        QCOMPARE(task.failureReason(list.at(2)), QStringLiteral("the device was removed"));
        if (type == TaskTrackToPC)
            QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Song 1.m4a")});
        // Failed items do not change how the run ends: it still reports finished.
        QCOMPARE(reports.list().last(), int(TaskEventFinished));
    }

    void picturesIntoAnAlbumOutAndDeleted()
    {
        QString folder;
        IIPod* device = openDevice(&folder);
        QVERIFY(device);
        const QString staging = newFolder(QStringLiteral("pictures"));
        List imports;
        for (int i = 1; i <= 2; ++i) {
            const QString path = QDir(staging).filePath(QStringLiteral("p%1.jpg").arg(i));
            QString error;
            QVERIFY2(mediagen::writePicture(path, QSize(320, 240), i == 1 ? Qt::red : Qt::blue, QString(), &error),
                     qPrintable(error));
            taskitem_st* item = imports.append(TaskPictureToAlbum, path);
            item->device = device;
            item->kind = TaskKindAlbumPicture;
            item->album = strdup("Trip");
            item->source = strdup(path.toUtf8().constData());
        }
        // The same task and reports serve three lists in turn, so this also shows that a task can
        // be started again after it ended.
        TransferTask task;
        Reports reports;
        QVERIFY(runToEnd(&task, &imports, &reports));
        QCOMPARE(imports.statuses(), (QList<int> {3, 3}));
        // These strings were set by the test directly and are released by it, once the run no
        // longer needs them.
        for (int i = 0; i < 2; ++i)
            free(imports.at(i)->album);

        DeviceDBStatus_st status {};
        // The album was made by the run, so the database is read again before the playlists are
        // searched for it.
        QVERIFY(device->reloadDatabase(&status));
        IPodPlaylist* album = nullptr;
        for (objlist_st* n = device->playlists(); n; n = n->next) {
            auto* list = static_cast<IPodPlaylist*>(n->object);
            // Both the type and the name have to match, so a playlist of another type called Trip
            // is not taken.
            if (list->type() == 3
                && wide([list](wchar_t* b, int c) { return list->name(b, c); }) == QLatin1String("Trip"))
                album = list;
        }
        QVERIFY(album);
        QList<IPodPhotoItem*> photos;
        for (objlist_st* n = album->photos(); n; n = n->next)
            photos.append(static_cast<IPodPhotoItem*>(n->object));
        QCOMPARE(photos.size(), 2);

        const QString out = newFolder(QStringLiteral("out"));
        List exports;
        for (int i = 0; i < 2; ++i) {
            taskitem_st* item = exports.append(TaskAlbumPhotoToPC, QStringLiteral("Photo %1").arg(i));
            item->kind = TaskKindAlbumPicture;
            // An export names the photo object itself, whereas the deletion below goes by device,
            // id and album name.
            item->media_object = photos.at(i);
            item->target = strdup(QDir(out).filePath(QStringLiteral("Photo %1.png").arg(i)).toUtf8().constData());
        }
        QVERIFY(runToEnd(&task, &exports, &reports));
        QCOMPARE(exports.statuses(), (QList<int> {3, 3}));
        // An image that loads shows that the target holds a whole picture and not just some bytes.
        for (int i = 0; i < 2; ++i)
            QVERIFY(!QImage(QDir(out).filePath(QStringLiteral("Photo %1.png").arg(i))).isNull());

        List deletes;
        taskitem_st* gone = deletes.append(TaskDeletePhoto, QStringLiteral("Photo 0"));
        gone->device = device;
        gone->item_id = photos.at(0)->id();
        gone->owner_album = strdup("Trip");
        QVERIFY(runToEnd(&task, &deletes, &reports));
        QCOMPARE(deletes.statuses(), QList<int> {3});
        free(gone->owner_album);
        GError* error = nullptr;
        Itdb_PhotoDB* photoDb = itdb_photodb_parse(QFile::encodeName(folder).constData(), &error);
        QVERIFY(photoDb);
        // Counted in a fresh parse of the device folder, so the deletion must have reached the
        // disk: one of two photos remains.
        QCOMPARE(int(g_list_length(photoDb->photos)), 1);
        itdb_photodb_free(photoDb);
    }

    void cacheFileGoesToTheLibraryFolder()
    {
        const QString cache = newFolder(QStringLiteral("cache"));
        const QString library = newFolder(QStringLiteral("library"));
        const QString tone = makeTone(cache, QStringLiteral("cached.m4a"), QStringLiteral("Cached"));
        List list;
        taskitem_st* item = list.append(TaskCacheToITunes, QStringLiteral("Cached"));
        const std::wstring path = tone.toStdWString(), target = library.toStdWString();
        item->cache_path = static_cast<wchar_t*>(calloc(path.size() + 1, sizeof(wchar_t)));
        wcscpy(item->cache_path, path.c_str());
        // The target is the folder alone; the file keeps its own name in it, as the path
        // cached.m4a below shows.
        item->cache_target = static_cast<wchar_t*>(calloc(target.size() + 1, sizeof(wchar_t)));
        wcscpy(item->cache_target, target.c_str());
        TransferTask task;
        Reports reports;
        QVERIFY(runToEnd(&task, &list, &reports));
        QCOMPARE(list.statuses(), QList<int> {3});
        QCOMPARE(readAll(QDir(library).filePath(QStringLiteral("cached.m4a"))), readAll(tone));
        free(item->cache_path);
        free(item->cache_target);
    }

    void listsTheEngineDoesNotRunFail()
    {
        List list;
        // 14 is the one type number no task uses.
        list.append(14, QStringLiteral("contacts.vcf"));
        TransferTask task;
        Reports reports;
        QVERIFY(runToEnd(&task, &list, &reports));
        QCOMPARE(list.statuses(), QList<int> {6});
        // The list is refused as a whole: its item is marked failed, but no started or finished
        // event is sent for it.
        QCOMPARE(reports.list(), QList<int> {int(TaskEventFailed)});
        QCOMPARE(task.tasks(), list.head());

        // An empty list still ends, so a waiting dialog does not wait for ever.
        Reports empty;
        // A null head is accepted, not refused, and the run ends with a single finished event.
        QCOMPARE(task.StartTask(nullptr, &Reports::callback, &empty), 0);
        QVERIFY(QTest::qWaitFor([&] { return !task.isRunning(); }, 5000));
        QCOMPARE(empty.list(), QList<int> {int(TaskEventFinished)});
    }
};

QTEST_MAIN(TransferTaskTest)
#include "test_transfertask.moc"
