/*
 * Runs the device layer against folders laid out like devices and checks both what its interfaces
 * report and what ends up on disk. A test builds a folder, names it in an environment variable and
 * starts the layer, which then announces the device to a listener on its own; the recording
 * listener loads the database inside the ready event, so a test that has a device pointer also has
 * the outcome of that load. The tests then edit through the device, reload or restart, and
 * compare, with libgpod or raw file writes used where a database must be prepared from outside.
 * One temporary folder and one recorder serve the whole run, so folder names must differ between
 * tests, and the layer has to be stopped before the recorder is reset.
 */
#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gpod/itdb.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "mediagen.h"
#include "transfer.h"
#include "transferlog.h"
#include "virtualdevice.h"

namespace {

// Turns the layer's "fill this buffer" getters into a QString. A getter that returns false gives a
// null string, so callers cannot tell a refusal from an empty text unless they look at isNull.
QString wide(const std::function<bool(wchar_t*, int)>& getter)
{
    // The zero fill means that a getter which writes fewer than 512 characters leaves a terminated
    // text, whether or not it writes the terminator itself.
    wchar_t buffer[512] = {};
    return getter(buffer, 512) ? QString::fromWCharArray(buffer) : QString();
}

// Binds the list into a lambda so that its name getter fits the shape wide expects. The list is
// dereferenced without a check, so callers must rule out null first, as findList does.
QString listName(IPodPlaylist* list)
{
    return wide([&](wchar_t* b, int c) { return list->name(b, c); });
}

// Tracks in the large database of the file-matching test.
constexpr int largeTracks = 9000;

// Compared with the whole recorded list, so an event that is repeated, missing or out of order
// fails the test, not just a missing arrival.
const QList<int> arrived {DeviceArriving, DeviceReady};
const QList<int> arrivedAndLeft {DeviceArriving, DeviceReady, DeviceLeaving, DeviceRemoved};

// Records the layer's events; loads the database when a device is ready, as the application does.
class Recorder : public IPodListener
{
public:
    // Called in notify just before the load, on whatever thread delivers the event. It is read
    // without the mutex, so it may only be set while the layer is stopped: init clears it after
    // the previous cleanup, and a test sets it before startWith.
    std::function<void(IIPod*)> beforeLoad;
    // Loads first and records afterwards. Since the ready event is appended only once loadDatabase
    // has returned, a test that sees it in eventList, or gets a device from current, knows that
    // the load is over and its result stored.
    void notify(int event, void* param) override
    {
        // The tests expect 0 or 1 in these fields, so a 9 that survives shows a load that returned
        // without filling in its status.
        DeviceDBStatus_st status {9, 9, 9};
        bool ok = false;
        if (event == DeviceReady) {
            auto* iPod = static_cast<IIPod*>(param);
            if (beforeLoad)
                beforeLoad(iPod);
            ok = iPod->loadDatabase(&status, nullptr, nullptr);
        }
        // Taken only after the load, because the main thread polls current and eventList meanwhile
        // and would otherwise stand still for as long as the load lasts. Event, device, status and
        // result are then published under one lock, so no reader sees the event without its
        // result.
        QMutexLocker locker(&mutex);
        events.append(event);
        if (event == DeviceReady) {
            device = static_cast<IIPod*>(param);
            lastStatus = status;
            loaded = ok;
        }
        // Only the pointer is dropped on leaving. The status and result of the last load stay, and
        // folderRemovedWhileLoading reads them after the device has gone.
        if (event == DeviceLeaving)
            device = nullptr;
    }
    // Returns a copy made under the lock, so the caller can compare it at leisure while the
    // layer's thread appends more.
    QList<int> eventList()
    {
        QMutexLocker l(&mutex);
        return events;
    }
    IIPod* current()
    {
        QMutexLocker l(&mutex);
        return device;
    }

    // Guards the fields below it. Tests read lastStatus and loaded without it, which holds only
    // because they first saw the ready event or the device through a locked accessor, and the
    // writes came before that lock was released.
    QMutex mutex;
    QList<int> events;
    // Borrowed from the layer, not owned. It is null before the first ready event, after a leaving
    // event, and whenever init or restartWith resets it.
    IIPod* device = nullptr;
    DeviceDBStatus_st lastStatus {};
    bool loaded = false;
};

// Hands every arrival over to an object on the main thread and waits for it there,
// as the application's listener does.
class HandOver : public IPodListener
{
public:
    // The object must live on a thread other than the one that calls notify, since a blocking
    // queued call to the caller's own thread deadlocks. It is kept as a raw pointer and must
    // outlive the layer's use of this listener.
    explicit HandOver(QObject* mainThreadObject)
        : m_target(mainThreadObject)
    {
    }
    // Records the event under the lock, then gives the lock up before any waiting. Holding it
    // across the blocking call would make eventCount on the main thread wait for a thread that is
    // itself waiting for the main thread.
    void notify(int event, void*) override
    {
        {
            QMutexLocker l(&mutex);
            events.append(event);
        }
        if (event != DeviceArriving)
            return;
        // Released before the blocking call, as nothing after that call runs until the main thread
        // has served it. The test waits on this semaphore to know that the layer's thread has
        // reached the hand-over.
        pending.release();
        // Returns only once the target's thread has run the lambda. The main thread runs no events
        // between starting and stopping the layer in the test, so a count of 1 afterwards shows
        // that the stop itself served this call.
        QMetaObject::invokeMethod(
            m_target, [this] { handedOver.fetchAndAddOrdered(1); }, Qt::BlockingQueuedConnection);
    }
    int eventCount()
    {
        QMutexLocker l(&mutex);
        return events.size();
    }

    QMutex mutex;
    QList<int> events;
    // Counts arrivals about to be handed over; acquiring it blocks the main thread without running
    // its events, which is the state the test needs.
    QSemaphore pending;
    QAtomicInt handedOver;

private:
    QObject* m_target;
};

// Kept at file scope because a Qt message handler is a plain function with no argument to carry a
// list in. Each test that installs the handler clears it first.
QStringList capturedWarnings;
// Stands in for the normal handler while installed, so nothing is printed meanwhile. Debug and
// info messages are dropped; warnings and everything graver are kept for the test to show on
// failure.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings.append(text);
}

// Gives the first list, in the device's order, whose type matches and whose name matches too. An
// empty name accepts any, which is how the built-in lists are fetched by type alone. Returns null
// when none fits, and nodes without an object are passed over.
IPodPlaylist* findList(IIPod* iPod, int type, const QString& name)
{
    for (objlist_st* n = iPod->playlists(); n; n = n->next) {
        auto* list = static_cast<IPodPlaylist*>(n->object);
        if (list && list->type() == type && (name.isEmpty() || listName(list) == name))
            return list;
    }
    return nullptr;
}

}  // namespace

// QtTest calls init and cleanup around each test function and around each row of its data, so a
// row starts with the layer stopped and the recorder empty. What rows do share is the temporary
// folder, with its cache and log, so anything counted or recorded there carries over.
class TransferDeviceTest : public QObject
{
    Q_OBJECT

private:
    // Holds the devices, media, cache and log of the whole run and is removed when the test object
    // goes, so files of earlier tests are still there for later ones.
    QTemporaryDir m_dir;
    // Registered with the layer by raw pointer on every start. As a member it outlives each run of
    // the layer, which cleanup ends.
    Recorder m_recorder;

    // Starts the layer on the given folders and waits for the first device.
    IIPod* startWith(const QStringList& folders, bool waitForDevice = true)
    {
        // The paths are joined with a colon, so a folder name containing one could not be told
        // from two folders. Names built from data tags must keep clear of it.
        qputenv("TRANSFER_DEVICE_PATHS", folders.join(QLatin1Char(':')).toUtf8());
        Initialize_IPodBase(nullptr);
        IPodMedium* medium = GetIPodMedium();
        medium->addListener(&m_recorder);
        if (!medium->readyCheck1() || !medium->readyCheck2())
            return nullptr;
        // Waits for the pointer rather than for an event: Recorder sets it after the load, so a
        // caller that gets a device can read lastStatus straight away. The wait runs the main
        // thread's events and gives up after five seconds with null, which the caller's QVERIFY
        // then reports.
        if (waitForDevice && !QTest::qWaitFor([this] { return m_recorder.current() != nullptr; }, 5000))
            return nullptr;
        return m_recorder.current();
    }

    // Builds a device folder of the given model inside the run's folder and returns its path. A
    // failure is only a warning here; the path is returned all the same, and the test fails later
    // when no device arrives. Giving false for guid leaves out the FirewireGuid, which
    // writeRefused depends on.
    QString makeDevice(const QString& name, vdevice::Model model, bool guid = true)
    {
        const QString folder = m_dir.filePath(name);
        vdevice::Options options;
        options.model = model;
        options.firewireGuid = guid;
        QString error;
        if (!vdevice::createSkeleton(folder, options, &error))
            qWarning() << error;
        return folder;
    }

    // Writes the tone anew on each call, with a title made from the name: "e1.m4a" becomes "Tone
    // e1.m4a". Callers pick names no other test uses, unlike makeMedia, which shares its files.
    QString makeTone(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        mediagen::Tags tags;
        tags.title = QStringLiteral("Tone ") + name;
        tags.artist = QStringLiteral("Harbor");
        QString error;
        if (!mediagen::writeTone(path, 800, 440, tags, &error))
            qWarning() << error;
        return path;
    }

    // Stops the layer and starts it again: the device is opened anew.
    IIPod* restartWith(const QStringList& folders)
    {
        Uninitialize_IPodBase();
        {
            // Done between stop and start. A device pointer left from the previous run would
            // satisfy startWith's wait at once, and the caller would get that old pointer instead
            // of the newly opened device.
            QMutexLocker locker(&m_recorder.mutex);
            m_recorder.events.clear();
            m_recorder.device = nullptr;
        }
        return startWith(folders);
    }

    // Child processes the layer forked to probe the iTunesDB of a folder so far, as its log tells.
    int probesOf(const QString& folder) const
    {
        // Counts over the whole run, not since the last start: the log is one file in the folder
        // that initTestCase chose, and restarts add to it. A test must therefore use a folder name
        // of its own, and expects figures that climb, such as 1, then 2, then 3.
        return transferlog::probesOf(m_dir.filePath(QStringLiteral("log/transfer.log")), folder);
    }

    // A smart playlist in the folder's database: its rules are read only by a probe, never by the walk.
    static void addSmartPlaylist(const QString& folder)
    {
        // Edits the database with libgpod directly, so it is called before the layer opens the
        // folder. The checks in here return only from this function: a failure marks the test as
        // failed but the caller carries on.
        const QByteArray mount = QFile::encodeName(folder);
        Itdb_iTunesDB* db = itdb_parse(mount.constData(), nullptr);
        QVERIFY(db);
        Itdb_Playlist* smart = itdb_playlist_new("Smart", TRUE);
        // The database owns the playlist from here on and itdb_free releases both; the -1 puts it
        // at the end.
        itdb_playlist_add(db, smart, -1);
        itdb_splr_add_new(smart, -1);
        QVERIFY(itdb_write(db, nullptr));
        itdb_free(db);
    }

    // A small media file of the kind, made once per run.
    QString makeMedia(const QString& name)
    {
        // The title is the file name with its suffix, and that is what contentsOf later shows:
        // importing "one.m4a" lists "one.m4a". Several data rows ask for the same names, so an
        // existing file is reused.
        const QString path = m_dir.filePath(QStringLiteral("media/") + name);
        if (QFileInfo::exists(path))
            return path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        mediagen::Tags tags;
        tags.title = name;
        QString error;
        // The suffix picks the generator: m4v and mp4 give a video, jpg a picture, and anything
        // else, such as m4a, m4r or m4b, a tone.
        const QString suffix = QFileInfo(name).suffix();
        const bool made = suffix == QLatin1String("m4v") || suffix == QLatin1String("mp4")
            ? mediagen::writeVideo(path, 400, QSize(64, 48), 10, tags, &error)
            : suffix == QLatin1String("jpg") ? mediagen::writePicture(path, QSize(64, 48), Qt::red, QString(), &error)
                                             : mediagen::writeTone(path, 400, 440, tags, &error);
        if (!made)
            qWarning() << error;
        return path;
    }

    // Every list of the device in its order, as "type name size".
    static QStringList listsOf(IIPod* iPod)
    {
        // Lists without members are included too, so the text shows which lists exist as well as
        // what they hold: a list of type 16 named "Road" with one item reads "16 Road 1", an empty
        // one reads "8 TV Shows 0".
        QStringList lists;
        for (objlist_st* n = iPod->playlists(); n; n = n->next) {
            auto* list = static_cast<IPodPlaylist*>(n->object);
            lists << QStringLiteral("%1 %2 %3").arg(list->type()).arg(listName(list)).arg(list->itemCount());
        }
        return lists;
    }

    // Every list with the titles of its members, then every item, in their order.
    static QStringList contentsOf(IIPod* iPod)
    {
        // Joins the titles of a chain with commas, in the chain's order; a null chain gives an
        // empty text. Titles are cut to what fits 256 characters, which the short names used here
        // never reach.
        auto titles = [](objlist_st* members) {
            QStringList names;
            for (objlist_st* m = members; m; m = m->next) {
                wchar_t buffer[256] = {};
                static_cast<IPodMediaItem*>(m->object)->title(buffer, 256);
                names << QString::fromWCharArray(buffer);
            }
            return names.join(QLatin1Char(','));
        };
        QStringList contents;
        for (objlist_st* n = iPod->playlists(); n; n = n->next) {
            auto* list = static_cast<IPodPlaylist*>(n->object);
            // Name and titles go in through a single arg call, so a percent sign in the name is
            // not taken for a place marker by a second one. A list of two songs reads "16 Road:
            // one.m4a,two.m4a".
            contents << QStringLiteral("%1 %2: %3").arg(list->type()).arg(listName(list), titles(list->mediaItems()));
        }
        contents << QStringLiteral("all: ") + titles(iPod->mediaItems());
        return contents;
    }

    // Resolves through XDG_CACHE_HOME, so it points into the run's folder only after initTestCase
    // has set that variable. The layer runs in this same process and sees the same environment.
    static QString recordPath()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .filePath(QStringLiteral("proven-databases"));
    }

    // A file that cannot be opened gives an empty array, the same as an empty file. Callers
    // therefore compare the result with content they expect, not with emptiness.
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Overwrites in place and reports whether every byte was taken. The file closes as the
    // function returns, so a reload right after it reads the new bytes.
    static bool writeAll(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
    }

private slots:
    // Runs once before the first test, which is early enough for recordPath and probesOf: both
    // depend on these two variables.
    void initTestCase()
    {
        // The record of proven databases and the layer's log stay inside this run's folder.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        qputenv("LOG_PATH_TRANSFER", QFile::encodeName(m_dir.filePath(QStringLiteral("log"))));
    }

    // Touches the recorder without its mutex, which is sound because the layer is stopped at this
    // point. If the temporary folder could not be made, the check here keeps the test function
    // from running.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_recorder.events.clear();
        m_recorder.device = nullptr;
        m_recorder.beforeLoad = nullptr;
    }

    // Also runs after a test that failed halfway, so the layer is never left running into the next
    // one. Tests that stop the layer themselves make this a second stop in a row, which
    // Uninitialize_IPodBase has to accept.
    void cleanup() { Uninitialize_IPodBase(); }

    void eventsFollowTheFolder()
    {
        // The folder is only named here and made later, so the layer is started on a path that
        // does not exist yet.
        const QString folder = m_dir.filePath(QStringLiteral("arrives"));
        startWith({folder}, false);
        QTest::qWait(300);
        QVERIFY(m_recorder.eventList().isEmpty());

        makeDevice(QStringLiteral("arrives"), vdevice::Model::IPodNano2G);
        // Compares the whole list again and again until it fits or five seconds pass. As the ready
        // event is recorded after the load, the status fields checked next are already final.
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.eventList(), arrived, 5000);
        QVERIFY(m_recorder.loaded);
        QCOMPARE(m_recorder.lastStatus.iTunesDB, 1);
        QCOMPARE(m_recorder.lastStatus.deviceDB, 1);
        QCOMPARE(m_recorder.lastStatus.fileCatalogue, 1);

        QVERIFY(QDir(folder).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.eventList(), arrivedAndLeft, 5000);

        // With the layer stopped, the same folder appears once more. The count must stay at the
        // four events of arrivedAndLeft; a fifth would mean that something still watches the path.
        Uninitialize_IPodBase();
        makeDevice(QStringLiteral("arrives"), vdevice::Model::IPodNano2G);
        QTest::qWait(400);
        QCOMPARE(m_recorder.eventList().size(), 4);
        QVERIFY(QDir(folder).removeRecursively());
    }

    // A folder can appear before its database is whole (a copy still running); it is opened once the
    // database is there, or, when none comes, once the folder has kept still a while.
    void arrivalWaitsForAWholeDatabase_data()
    {
        QTest::addColumn<bool>("databaseComes");
        QTest::newRow("database written after the folder appeared") << true;
        QTest::newRow("database left truncated") << false;
    }

    void arrivalWaitsForAWholeDatabase()
    {
        QFETCH(bool, databaseComes);
        const QString name = QLatin1String(databaseComes ? "late" : "truncated");
        const QString folder = m_dir.filePath(name);
        startWith({folder}, false);

        // Built under another name, cut to half its database, and only then renamed into place.
        // The layer therefore never sees a whole database at the watched path, as it might if the
        // folder were made there directly.
        const QString made = makeDevice(name + QStringLiteral("-made"), vdevice::Model::IPodNano2G);
        const QString dbRelative = QStringLiteral("/iPod_Control/iTunes/iTunesDB");
        const QByteArray whole = readAll(made + dbRelative);
        QVERIFY(writeAll(made + dbRelative, whole.left(whole.size() / 2)));
        QVERIFY(QDir().rename(made, folder));
        // Long enough for the layer to find the folder.
        QTest::qWait(600);
        // Only the ready event is ruled out. The arriving event may already have been sent by now,
        // so checking for an empty list would be too strict.
        QVERIFY(!m_recorder.eventList().contains(DeviceReady));
        if (databaseComes) {
            // Written beside it and renamed over it, as libgpod writes.
            const QString written = m_dir.filePath(name + QStringLiteral("-iTunesDB"));
            QVERIFY(writeAll(written, whole));
            const QByteArray target = QFile::encodeName(folder + dbRelative);
            // The plain C rename replaces an existing target in one step, whereas QFile::rename
            // refuses when the target exists. Source and target both lie in the run's folder.
            QCOMPARE(::rename(QFile::encodeName(written).constData(), target.constData()), 0);
        }
        // Both rows end in the same two events. In the truncated row the device still becomes
        // ready, but with a failed load and zeros for database and catalogue. The limit is longer
        // than elsewhere because that row must first sit out the time the folder has to keep
        // still.
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.eventList(), arrived, 10000);
        QCOMPARE(m_recorder.loaded, databaseComes);
        QCOMPARE(m_recorder.lastStatus.iTunesDB, databaseComes ? 1 : 0);
        QCOMPARE(m_recorder.lastStatus.fileCatalogue, databaseComes ? 1 : 0);
    }

    void folderRemovedWhileLoading()
    {
        const QString folder = makeDevice(QStringLiteral("vanishing"), vdevice::Model::IPodVideo);
        // Runs inside the ready event, after the layer has accepted the device and before
        // loadDatabase, so the load itself meets the missing folder. It must fail with zeros in
        // the status, and the leaving events must still follow.
        m_recorder.beforeLoad = [folder](IIPod*) { QDir(folder).removeRecursively(); };
        startWith({folder}, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.eventList(), arrivedAndLeft, 5000);
        QVERIFY(!m_recorder.loaded);
        QCOMPARE(m_recorder.lastStatus.iTunesDB, 0);
    }

    void damagedDatabaseGivesZeros()
    {
        // Three tracks and a playlist are put in first, so the byte changes further down have more
        // than an empty database to fall on.
        const QString folder = makeDevice(QStringLiteral("damaged"), vdevice::Model::IPodNano2G);
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        IPodPlaylist* created = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Mixed", &created, 16, 0), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(
                iPod->importFile(makeTone(QStringLiteral("d%1.m4a").arg(i)).toUtf8().constData(), 1, created, nullptr),
                0);
        QCOMPARE(iPod->commitChanges(), 0);

        const QString dbPath = folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB");
        QFile file(dbPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        file.close();
        DeviceDBStatus_st status {};
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(status.iTunesDB, 1);
        QCOMPARE(status.fileCatalogue, 1);

        // A fixed seed gives the same series of random numbers in every run, so a failure at a
        // given k can be brought back.
        QRandomGenerator random(7);
        // These four and the noise appended below are variants 0 to 4: half the file, zeros only,
        // the first 11 bytes, nothing, and random bytes. None of them may load, and the loop
        // treats k < 5 accordingly, so a new hopeless variant must go before the noise and raise
        // that limit.
        QList<QByteArray> variants {original.left(original.size() / 2), QByteArray(original.size(), '\0'),
                                    original.left(11), QByteArray()};
        QByteArray noise(original.size(), '\0');
        for (char& c : noise)
            c = char(random.bounded(256));
        variants.append(noise);
        for (int k = 0; k < 300; ++k) {
            QByteArray m = original;
            // bounded(8) gives 0 to 7, so one to eight bytes are overwritten. A position can come
            // up twice and a byte can be replaced by its own value, which is why the loop does not
            // demand a particular outcome of these 300 variants.
            const int changes = 1 + int(random.bounded(8));
            for (int j = 0; j < changes; ++j)
                m[int(random.bounded(quint32(m.size())))] = char(random.bounded(256));
            variants.append(m);
        }
        int damaged = 0;
        for (int k = 0; k < variants.size(); ++k) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(variants[k]);
            file.close();
            DeviceDBStatus_st s {9, 9, 9};
            const bool ok = iPod->reloadDatabase(&s);
            // Only the first five have a known result: no load, zeros in place of the 9s, and no
            // items left over from the variant before. For the others it is enough that the reload
            // returns and that the lists can be walked.
            if (k < 5) {
                QVERIFY2(!ok, qPrintable(QString::number(k)));
                QCOMPARE(s.iTunesDB, 0);
                QCOMPARE(s.fileCatalogue, 0);
                QCOMPARE(iPod->mediaItems(), nullptr);
            }
            damaged += ok ? 0 : 1;
            // Whatever parsed must still be walkable.
            for (objlist_st* n = iPod->playlists(); n; n = n->next)
                listName(static_cast<IPodPlaylist*>(n->object));
        }
        QVERIFY(damaged >= 5);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(original);
        file.close();
        // The same device object has been through 305 reloads by now, many of them possibly
        // failed; with the original bytes back it must load again.
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(status.iTunesDB, 1);
    }

    void editsSurviveReparseAndKeepBackup()
    {
        const QString folder = makeDevice(QStringLiteral("edits"), vdevice::Model::IPodVideo);
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        const QString dbPath = folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB");
        QFile before(dbPath);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // Read before the first edit, since the backup is expected to hold exactly the bytes from
        // before that edit.
        const QByteArray previous = before.readAll();
        before.close();

        IPodPlaylist* road = nullptr;
        // Nothing is committed between this call and the check of the backup, so the backup must
        // exist as soon as the first edit has returned.
        QCOMPARE(iPod->createPlaylist(L"Road", &road, 16, 0), 0);
        QVERIFY(road);
        QFile backup(dbPath + QStringLiteral(".harborline-backup"));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), previous);
        backup.close();

        IPodMediaItem* item = nullptr;
        QCOMPARE(iPod->importFile(makeTone(QStringLiteral("e1.m4a")).toUtf8().constData(), 1, road, &item), 0);
        QVERIFY(item);
        QVERIFY(item->setTitle("Renamed Tone"));
        // Success is a value other than 0 here, the reverse of importFile, commitChanges and the
        // playlist calls around it.
        QVERIFY(item->commitItem() != 0);
        QCOMPARE(iPod->commitChanges(), 0);
        QCOMPARE(iPod->renamePlaylist(road, L"Trip", 0), 0);
        IPodPlaylist* gone = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Gone", &gone, 16, 0), 0);
        QCOMPARE(iPod->deletePlaylist(gone, 0), 0);

        const QString picture = m_dir.filePath(QStringLiteral("p.png"));
        QVERIFY(mediagen::writePicture(picture, QSize(320, 240), Qt::blue, QStringLiteral("P"), nullptr));
        IPodPlaylist* album = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Holiday", &album, 3, 0), 0);
        QVERIFY(album);
        IPodPhotoItem* photo = nullptr;
        QCOMPARE(iPod->addPhotoToAlbum(picture.toUtf8().constData(), album, &photo), 0);
        QCOMPARE(iPod->commitChanges(), 0);

        DeviceDBStatus_st status {};
        // After the reload, lists and items are looked up afresh; the pointers obtained before it
        // are not used again.
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(status.iTunesDB, 1);
        QCOMPARE(status.deviceDB, 1);
        QCOMPARE(status.fileCatalogue, 1);
        IPodPlaylist* trip = findList(iPod, 16, QStringLiteral("Trip"));
        QVERIFY(trip);
        QVERIFY(!findList(iPod, 16, QStringLiteral("Gone")));
        QCOMPARE(trip->itemCount(), 1);
        // Taking the head of the chain without a null check relies on the itemCount check just
        // above.
        auto* reread = static_cast<IPodMediaItem*>(trip->mediaItems()->object);
        QCOMPARE(wide([&](wchar_t* b, int c) { return reread->title(b, c); }), QStringLiteral("Renamed Tone"));
        QCOMPARE(reread->mediaType(), 1);
        QVERIFY(!wide([&](wchar_t* b, int c) { return reread->filePath(b, c); }).isEmpty());
        IPodPlaylist* holiday = findList(iPod, 3, QStringLiteral("Holiday"));
        QVERIFY(holiday);
        QCOMPARE(holiday->itemCount(), 1);
        auto* thumbPhoto = static_cast<IPodPhotoItem*>(holiday->photos()->object);
        // Asks for a thumbnail of at most 96 by 64. The call writes the size it chose back into
        // the same structure, and the checks below read it from there.
        PhotoThumbnailInfo info {0, 0, 0, 0, 96, 64, 0, 0};
        void* pixels = thumbPhoto->getThumbnail(&info);
        QVERIFY(pixels);
        QVERIFY(info.width > 0 && info.width <= 96 && info.height <= 64);
        // Three bytes a pixel and no padding at the end of a row: a picture of 85 by 64, for
        // example, must report 85 * 64 * 3 = 16320 bytes.
        QCOMPARE(info.length, info.width * info.height * 3);
        thumbPhoto->releaseThumbnail(pixels);

        // Truncation into a small caller buffer stays inside it.
        wchar_t small[4] = {1, 1, 1, 1};
        // The capacity counts the terminator: 3 leaves room for "Tr" and a zero. The fourth
        // element lies beyond what the getter was told about and must keep its 1.
        QVERIFY(trip->name(small, 3));
        QCOMPARE(QString::fromWCharArray(small), QStringLiteral("Tr"));
        QCOMPARE(small[3], wchar_t(1));
    }

    // The list texts read at once match the wide getters, text by text:
    // cut through a pair of surrogates, absent, malformed UTF-8, any capacity.
    void listTextsMatchTheWideGetters()
    {
        const QString folder = makeDevice(QStringLiteral("listtexts"), vdevice::Model::IPodVideo);
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        IPodMediaItem* item = nullptr;
        QCOMPARE(iPod->importFile(makeTone(QStringLiteral("t1.m4a")).toUtf8().constData(), 1, nullptr, &item), 0);
        QVERIFY(item);
        // In UTF-16 this title is six units: a, b, the two halves of the note, c and d. Cutting it
        // at different capacities lands before, inside and after the pair.
        QVERIFY(item->setTitle("ab\xF0\x9F\x8E\xB5cd"));  // a note outside the basic plane
        QVERIFY(item->setGenre(""));
        QVERIFY(item->setArtist("Caf\xC3\xA9"));
        QVERIFY(item->setAlbum("bad \xFF\xFE bytes"));
        // One unit of each capacity goes to the terminator: 6 keeps a, b, the whole note and c; 5
        // ends right after the note; 4 cuts between its halves; 3 keeps "ab"; 1 leaves no room for
        // text; 0 leaves no room even for the terminator.
        for (int capacity : {500, 6, 5, 4, 3, 1, 0}) {
            auto read = [&](bool (IPodMediaItem::*getter)(wchar_t*, int)) {
                // One element more than the getter is told of, all zero. With capacity 0 there is
                // still a valid buffer, and the text read back from it is terminated in every
                // case.
                std::vector<wchar_t> buffer(size_t(capacity) + 1, L'\0');
                return (item->*getter)(buffer.data(), capacity) ? QString::fromWCharArray(buffer.data()) : QString();
            };
            const IPodMediaItem::ListTexts texts = item->listTexts(capacity);
            QCOMPARE(texts.title, read(&IPodMediaItem::title));
            QCOMPARE(texts.genre, read(&IPodMediaItem::genre));
            // QString compares a null string equal to an empty one, so the line above would pass
            // if only one of the two were null. Absence has to be compared separately.
            QCOMPARE(texts.genre.isNull(), read(&IPodMediaItem::genre).isNull());
            QCOMPARE(texts.artist, read(&IPodMediaItem::artist));
            QCOMPARE(texts.album, read(&IPodMediaItem::album));
            QCOMPARE(texts.id, item->id());
            QCOMPARE(texts.mediaType, item->mediaType());
            QCOMPARE(texts.size, item->size());
            QCOMPARE(texts.duration, item->duration());
        }
        // Four units less the terminator leave a, b and the first half of the pair. The lone half
        // comes out as the replacement character instead of being dropped.
        QCOMPARE(item->listTexts(4).title, QStringLiteral("ab\uFFFD"));

        // Texts repeated from one track to the next are shared; a text of the
        // same length that differs, or a text gone, is still read afresh.
        IPodMediaItem* other = nullptr;
        QCOMPARE(iPod->importFile(makeTone(QStringLiteral("t2.m4a")).toUtf8().constData(), 1, nullptr, &other), 0);
        QVERIFY(other);
        QVERIFY(item->setAlbum("Album A"));
        QVERIFY(other->setAlbum("Album A"));
        QVERIFY(other->setArtist("Cafe"));
        QCOMPARE(item->listTexts(500).album, QStringLiteral("Album A"));
        QCOMPARE(other->listTexts(500).album, QStringLiteral("Album A"));
        // "Album A" and "Album B" are equally long and follow each other here, so a shortcut that
        // compared lengths alone would return the old text. "Cafe" and the accented form set
        // earlier have four characters each but differ in bytes, which tests the same for artists.
        QVERIFY(other->setAlbum("Album B"));
        const IPodMediaItem::ListTexts changed = other->listTexts(500);
        QCOMPARE(changed.album, QStringLiteral("Album B"));
        QCOMPARE(changed.artist, QStringLiteral("Cafe"));
        QCOMPARE(item->listTexts(500).artist, QStringLiteral("Caf\u00E9"));
        QVERIFY(other->setAlbum(""));
        QVERIFY(other->listTexts(500).album.isNull());

        // The whole list read at once gives each item's texts in the chain's order.
        QList<IPodListTexts> all;
        int listed = 0;
        // The call returns the chain and fills the list beside it, so node and index must advance
        // together. The small capacity of 6 makes the cut texts agree as well, not just the short
        // ones.
        for (objlist_st* node = iPod->mediaItemsWithTexts(6, &all); node; node = node->next, ++listed) {
            auto* listedItem = static_cast<IPodMediaItem*>(node->object);
            QVERIFY(listed < all.size());
            const IPodMediaItem::ListTexts one = listedItem->listTexts(6);
            QCOMPARE(all.at(listed).title, one.title);
            QCOMPARE(all.at(listed).genre.isNull(), one.genre.isNull());
            QCOMPARE(all.at(listed).artist, one.artist);
            QCOMPARE(all.at(listed).album.isNull(), one.album.isNull());
            QCOMPARE(all.at(listed).id, one.id);
            QCOMPARE(all.at(listed).size, one.size);
        }
        QVERIFY(listed >= 2);
        // The loop shows that no text is missing for a node; this shows that there are none to
        // spare.
        QCOMPARE(all.size(), listed);
    }

    // An edit refused for one of its targets changes no list, so the next
    // write cannot carry half of it to the device.
    void refusedEditsLeaveTheListsAlone()
    {
        const QString folder = makeDevice(QStringLiteral("refused"), vdevice::Model::IPodVideo);
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        IPodPlaylist* road = nullptr;
        IPodPlaylist* trip = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Road", &road, 16, 0), 0);
        QCOMPARE(iPod->createPlaylist(L"Trip", &trip, 16, 0), 0);
        IPodMediaItem* item = nullptr;
        QCOMPARE(iPod->importFile(makeTone(QStringLiteral("r1.m4a")).toUtf8().constData(), 1, road, &item), 0);
        QCOMPARE(iPod->commitChanges(), 0);
        // Type 1 with any name is the device's own music list, which takes no part in such edits
        // as a target: including it is what makes them be refused.
        IPodPlaylist* music = findList(iPod, 1, QString());
        QVERIFY(music);

        objlist_st track {item, nullptr};
        objlist_st musicNode {music, nullptr};
        // The acceptable target comes first. An edit that checked each target only on reaching it
        // would already have changed Trip by the time Music was refused.
        objlist_st tripThenMusic {trip, &musicNode};
        QVERIFY(iPod->addTracksToPlaylists(&track, &tripThenMusic, 0) != 0);
        QVERIFY(iPod->moveTracksToPlaylists(&track, road, &tripThenMusic) != 0);
        // An edit that is accepted, and which writes the database. Had a refused edit left
        // anything behind in memory, this write would carry it to the device and the reload below
        // would show it.
        QCOMPARE(iPod->renamePlaylist(road, L"Road 2", 0), 0);

        DeviceDBStatus_st status {};
        QVERIFY(iPod->reloadDatabase(&status));
        // The refused move would also have taken the track out of Road, so the source must still
        // hold its one track while Trip holds none.
        QCOMPARE(findList(iPod, 16, QStringLiteral("Road 2"))->itemCount(), 1);
        QCOMPARE(findList(iPod, 16, QStringLiteral("Trip"))->itemCount(), 0);
    }

    void stopWhileNotifyWaitsOnMainThread()
    {
        const QString folder = makeDevice(QStringLiteral("handover"), vdevice::Model::IPodNano2G);
        QObject mainThreadObject;
        HandOver listener(&mainThreadObject);
        capturedWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        // startWith is not used, as it registers the other listener and waits while running
        // events. Those events would serve the hand-over too early, before the stop.
        qputenv("TRANSFER_DEVICE_PATHS", folder.toUtf8());
        Initialize_IPodBase(nullptr);
        GetIPodMedium()->addListener(&listener);
        // Blocks without running this thread's events: the layer now waits on this thread.
        const bool waiting = listener.pending.tryAcquire(1, 5000);
        // Called while the layer's thread is blocked on this very thread. The stop has to let the
        // queued call run before it waits for that thread, or neither would go on.
        Uninitialize_IPodBase();
        // Put back before the first check, because a failing QVERIFY returns from the function at
        // once and would leave the capturing handler installed for the following tests.
        qInstallMessageHandler(previous);
        QVERIFY(waiting);
        QCOMPARE(listener.handedOver.loadAcquire(), 1);
        const int events = listener.eventCount();
        // Just the arriving event: the stop fell into the middle of its delivery, and neither
        // ready nor leaving may come after it.
        QCOMPARE(events, 1);
        makeDevice(QStringLiteral("handover2"), vdevice::Model::IPodNano2G);
        QTest::qWait(300);
        QCOMPARE(listener.eventCount(), events);
        QVERIFY2(capturedWarnings.isEmpty(), qPrintable(capturedWarnings.join(QLatin1Char('\n'))));
    }

    void startAndStopPrintNoWarning()
    {
        const QString folder = makeDevice(QStringLiteral("quiet"), vdevice::Model::IPodVideo);
        capturedWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        IIPod* iPod = startWith({folder});
        Uninitialize_IPodBase();
        qInstallMessageHandler(previous);
        // The pointer is only compared with null here, as the layer that owned the device has
        // already been stopped. The check waits until now so that the message handler is back in
        // place whatever the result.
        QVERIFY(iPod);
        QVERIFY2(capturedWarnings.isEmpty(), qPrintable(capturedWarnings.join(QLatin1Char('\n'))));
    }

    // One row has a model that is not known, the other a known one lacking the id it is given
    // elsewhere. Both can be opened and read, and both must refuse to be written.
    void writeRefused_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("guid");
        QTest::newRow("unknown model") << int(vdevice::Model::IPodUnknown) << true;
        QTest::newRow("classic without FirewireGuid") << int(vdevice::Model::IPodClassic) << false;
    }

    void writeRefused()
    {
        QFETCH(int, model);
        QFETCH(bool, guid);
        // The model's number keeps the rows in separate folders.
        const QString name = QStringLiteral("refused%1").arg(model);
        const QString folder = makeDevice(name, vdevice::Model(model), guid);
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        QFile db(folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB"));
        QVERIFY(db.open(QIODevice::ReadOnly));
        const QByteArray previous = db.readAll();
        db.close();
        IPodPlaylist* list = nullptr;
        // A refusal must show in every place: a code other than 0, no list handed out, an error
        // text of some length, the same bytes on disk, and no trace of the list in memory.
        QVERIFY(iPod->createPlaylist(L"Never", &list, 16, 0) != 0);
        QVERIFY(!list);
        QVERIFY(QByteArray(iPod->lastError()).size() > 10);
        QVERIFY(db.open(QIODevice::ReadOnly));
        QCOMPARE(db.readAll(), previous);
        QVERIFY(!findList(iPod, 16, QStringLiteral("Never")));
    }

    void pathsLeavingTheFolderAreMissing()
    {
        const QString folder = makeDevice(QStringLiteral("escape"), vdevice::Model::IPodNano2G);
        const QString outside = m_dir.filePath(QStringLiteral("outside.mp3"));
        // The file really exists at the place the paths lead to. If it did not, the tracks would
        // count as missing anyway and the test would prove nothing.
        QFile(outside).open(QIODevice::WriteOnly);
        QDir().mkpath(folder + QStringLiteral("/iPod_Control/Music/F00"));
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/iPod_Control/Music/F00/LINK.mp3")));
        // A database naming paths that leave the folder, written with libgpod itself.
        GError* error = nullptr;
        Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), &error);
        QVERIFY(db);
        // A colon separates the parts of a path. The first steps straight out of the device, the
        // second goes through the link made above, and the third goes down to F00 and up four
        // times: Music, iPod_Control, the device folder, and the folder around it, where
        // outside.mp3 lies.
        const char* paths[] = {":..:outside.mp3", ":iPod_Control:Music:F00:LINK.mp3",
                               ":iPod_Control:Music:F00:..:..:..:..:outside.mp3"};
        for (const char* p : paths) {
            Itdb_Track* t = itdb_track_new();
            t->title = g_strdup(p);
            // libgpod frees a track's texts with g_free, so they must be copies from g_strdup. The
            // track itself belongs to the database once it is added.
            t->ipod_path = g_strdup(p);
            itdb_track_add(db, t, -1);
            itdb_playlist_add_track(itdb_playlist_mpl(db), t, -1);
        }
        QVERIFY(itdb_write(db, &error));
        itdb_free(db);

        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        QCOMPARE(m_recorder.lastStatus.iTunesDB, 1);
        // The database as such is sound and loads; only the match with the files fails. The three
        // tracks stay listed, each without a file path.
        QCOMPARE(m_recorder.lastStatus.fileCatalogue, 0);
        int count = 0;
        for (objlist_st* n = iPod->mediaItems(); n; n = n->next, ++count) {
            auto* item = static_cast<IPodMediaItem*>(n->object);
            QVERIFY(wide([&](wchar_t* b, int c) { return item->filePath(b, c); }).isEmpty());
        }
        QCOMPARE(count, 3);
    }

    // A mismatch in either direction spoils the catalogue: a track without its file, or a file
    // without a track. The missing tracks, 8999 and 4500 of 9000, lie at the end and in the
    // middle, so the loss of one part would show in some row.
    void filesOfALargeDatabaseAreMatched_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("missing");  // the track whose file is gone; -1 for none
        QTest::addColumn<bool>("strayFile");
        QTest::addColumn<int>("sound");
        QTest::newRow("every file there") << QStringLiteral("whole") << -1 << false << 1;
        QTest::newRow("last track's file gone") << QStringLiteral("lastgone") << largeTracks - 1 << false << 0;
        QTest::newRow("middle track's file gone") << QStringLiteral("midgone") << largeTracks / 2 << false << 0;
        QTest::newRow("a file no track names") << QStringLiteral("stray") << -1 << true << 0;
    }

    void filesOfALargeDatabaseAreMatched()
    {
        // Enough tracks that the files are matched in several parts: each row fails if one part is lost.
        QFETCH(QString, name);
        QFETCH(int, missing);
        QFETCH(bool, strayFile);
        QFETCH(int, sound);
        const QString folder = makeDevice(QStringLiteral("large-") + name, vdevice::Model::IPodClassic);
        const QString music = folder + QStringLiteral("/iPod_Control/Music/F07");
        QVERIFY(QDir().mkpath(music));
        GError* error = nullptr;
        Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), &error);
        QVERIFY(db);
        for (int i = 0; i < largeTracks; ++i) {
            // The number is padded to five digits, so track 7 is "T00007.mp3".
            const QString file = QStringLiteral("T%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
            // The files are empty. The row with every file in place still expects a sound
            // catalogue, so it is their presence that counts here, not their content.
            if (i != missing)
                QVERIFY(QFile(music + QLatin1Char('/') + file).open(QIODevice::WriteOnly));
            Itdb_Track* t = itdb_track_new();
            t->title = g_strdup(qPrintable(file));
            // Runs of tracks share an artist, some of them across the parts the list is read in.
            t->artist = g_strdup(qPrintable(QStringLiteral("Artist %1").arg(i / 7)));
            t->ipod_path = g_strdup(qPrintable(QStringLiteral(":iPod_Control:Music:F07:") + file));
            itdb_track_add(db, t, -1);
            itdb_playlist_add_track(itdb_playlist_mpl(db), t, -1);
        }
        QVERIFY(itdb_write(db, &error));
        itdb_free(db);
        if (strayFile)
            QVERIFY(QFile(music + QStringLiteral("/STRAY.mp3")).open(QIODevice::WriteOnly));

        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        QCOMPARE(m_recorder.lastStatus.iTunesDB, 1);
        QCOMPARE(m_recorder.lastStatus.fileCatalogue, sound);
        int count = 0;
        for (objlist_st* n = iPod->mediaItems(); n; n = n->next)
            ++count;
        QCOMPARE(count, largeTracks);

        // The other rows differ only in their files, so the costly comparison of all texts is made
        // once, for the whole database.
        if (missing >= 0 || strayFile)
            return;
        // The whole list is read in parts on several threads: every part gives
        // the same texts as each item's own read, in the chain's order.
        QList<IPodListTexts> all;
        int listed = 0;
        for (objlist_st* n = iPod->mediaItemsWithTexts(500, &all); n; n = n->next, ++listed) {
            QVERIFY(listed < all.size());
            const IPodMediaItem::ListTexts one = static_cast<IPodMediaItem*>(n->object)->listTexts(500);
            QCOMPARE(all.at(listed).title, one.title);
            QCOMPARE(all.at(listed).artist, one.artist);
            QCOMPARE(all.at(listed).id, one.id);
        }
        QCOMPARE(listed, largeTracks);
        QCOMPARE(all.size(), largeTracks);
    }

    void provenDatabasesSkipTheProbe()
    {
        // Earlier tests left their entries in the same cache. Starting without a record makes the
        // contents checked below depend on this test alone.
        QFile::remove(recordPath());
        const QString folder = makeDevice(QStringLiteral("proven"), vdevice::Model::IPodVideo);
        addSmartPlaylist(folder);
        const QString dbPath = folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB");
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        QCOMPARE(m_recorder.lastStatus.iTunesDB, 1);
        // The first open of unknown bytes costs one child. From here on the total is followed step
        // by step, so each later figure includes all the steps before it.
        QCOMPARE(probesOf(folder), 1);
        QVERIFY(readAll(recordPath()).startsWith("proven-databases 1\n"));

        // A fresh open of the same bytes, and a reload, fork no child.
        iPod = restartWith({folder});
        QVERIFY(iPod);
        QCOMPARE(m_recorder.lastStatus.iTunesDB, 1);
        DeviceDBStatus_st status {9, 9, 9};
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(status.iTunesDB, 1);
        QCOMPARE(probesOf(folder), 1);

        // What the layer writes itself is on record too.
        IPodPlaylist* list = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Written", &list, 16, 0), 0);
        QVERIFY(iPod->reloadDatabase(&status));
        QVERIFY(findList(iPod, 16, QStringLiteral("Written")));
        // The new database was read back without a probe, so its entry must have been made when
        // the layer wrote it.
        QCOMPARE(probesOf(folder), 1);

        // One byte changed (the database's id, harmless to the parse) is probed again, then known.
        const QByteArray written = readAll(dbPath);
        QByteArray changed = written;
        // XOR with a value other than zero changes the byte whatever it held, whereas a fixed
        // replacement could happen to equal it.
        changed[0x18] = char(changed.at(0x18) ^ 0x5a);
        QVERIFY(writeAll(dbPath, changed));
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(status.iTunesDB, 1);
        QCOMPARE(probesOf(folder), 2);
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(probesOf(folder), 2);

        // A database the probe refuses (its first section's mark broken) is never recorded.
        QByteArray broken = written;
        // The header's length is read from two bytes, the low one first: 0xF4 and 0x00, for
        // example, give 244. The section after the header begins there, and the check of its mark
        // below makes sure of that before it is broken.
        const int firstSection = int(quint8(broken.at(4))) | (int(quint8(broken.at(5))) << 8);
        QVERIFY(broken.mid(firstSection, 4) == "mhsd");
        broken[firstSection] = 'x';
        QVERIFY(writeAll(dbPath, broken));
        const QByteArray recordBefore = readAll(recordPath());
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(!iPod->reloadDatabase(&status));
            QCOMPARE(status.iTunesDB, 0);
            // 3 on the first attempt and 4 on the second: a refused database is not remembered, so
            // the same broken bytes are probed each time.
            QCOMPARE(probesOf(folder), 3 + attempt);
        }
        QCOMPARE(readAll(recordPath()), recordBefore);

        // A damaged record is ignored as a whole: the proven database is probed again and recorded anew.
        QVERIFY(writeAll(dbPath, written));
        QByteArray damaged = recordBefore;
        // Overwrites the first three characters of the first entry. That leaves a line "zz", which
        // is no hash, and after it the shortened remains of the entry, while the header and the
        // other entries stay as they were.
        damaged.replace(damaged.indexOf('\n') + 1, 3, "zz\n");
        QVERIFY(writeAll(recordPath(), damaged));
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(status.iTunesDB, 1);
        QCOMPARE(probesOf(folder), 5);
        // Two line ends are the header and one entry. The entries that were still intact in the
        // damaged record have gone with it, as it is not repaired line by line.
        QCOMPARE(readAll(recordPath()).count('\n'), 2);
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(probesOf(folder), 5);
    }

    void provenRecordKeepsTheNewest()
    {
        // A full record of older entries: the newest one enters and the oldest leaves.
        QByteArray full = "proven-databases 1\n";
        // Real SHA-256 sums of "0" to "399" in hex, one a line, so the record has the proper form
        // and is accepted as full.
        for (int i = 0; i < 400; ++i)
            full += QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256).toHex() + '\n';
        QVERIFY(QDir().mkpath(QFileInfo(recordPath()).absolutePath()));
        QVERIFY(writeAll(recordPath(), full));
        const QString folder = makeDevice(QStringLiteral("bounded"), vdevice::Model::IPodNano2G);
        addSmartPlaylist(folder);
        QVERIFY(startWith({folder}));
        QCOMPARE(probesOf(folder), 1);
        const QList<QByteArray> lines = readAll(recordPath()).split('\n');
        QCOMPARE(lines.size(), 402);  // header, 400 entries, the empty rest after the last newline
        QCOMPARE(lines.at(1), full.split('\n').at(2));
        // The last entry is one the prepared record did not have, so it was added at the end when
        // this device was opened.
        QVERIFY(!full.contains(lines.at(400)));
        QVERIFY(restartWith({folder}));
        QCOMPARE(probesOf(folder), 1);
    }

    void listsFollowWhatTheDeviceHolds_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("everyKind");    // besides the song: movie, ringtone, podcast, audio book, memo
        QTest::addColumn<bool>("cameraFiles");  // a picture and a video in DCIM, a file in Recordings
        QTest::addColumn<bool>("categories");
        QTest::addColumn<bool>("withoutITunesDB");
        QTest::addColumn<QStringList>("lists");
        const int touch = int(vdevice::Model::IPodTouch);
        const int nano = int(vdevice::Model::IPodNano2G);
        // Each text is a list as listsOf writes it: type, name, number of members. The two voice
        // memos come from different places, one imported into the database and one recording file,
        // which is why the row without a database keeps just one and the nano without camera files
        // has one.
        QTest::newRow("touch holding everything")
            << touch << true << true << true << false
            << QStringList {"1 Music 1",        "2 Movies 1", "8 TV Shows 0",  "7 Podcasts 1",
                            "5 iTunes U 0",     "6 Books 1",  "4 Ringtones 1", "11 Voice Memos 2",
                            "10 Camera Shot 1", "16 Road 1",  "3 Trip 1",      "9 Camera Roll 1"};
        // Kinds the model cannot play are listed only when the device holds some anyway.
        QTest::newRow("nano holding a song")
            << nano << false << false << true << false
            << QStringList {"1 Music 1", "7 Podcasts 0", "5 iTunes U 0", "16 Road 1", "3 Trip 1"};
        QTest::newRow("nano holding every kind")
            << nano << true << false << true << false
            << QStringList {"1 Music 1",     "2 Movies 1",       "7 Podcasts 1", "5 iTunes U 0", "6 Books 1",
                            "4 Ringtones 1", "11 Voice Memos 1", "16 Road 1",    "3 Trip 1"};
        QTest::newRow("touch with the categories switched off")
            << touch << true << true << false << false << QStringList {"16 Road 1", "3 Trip 1", "9 Camera Roll 1"};
        // Without a music database the folders and the photo database are still listed.
        QTest::newRow("touch without its iTunesDB")
            << touch << true << true << true << true
            << QStringList {"11 Voice Memos 1", "10 Camera Shot 1", "3 Trip 1", "9 Camera Roll 1"};
    }

    void listsFollowWhatTheDeviceHolds()
    {
        QFETCH(int, model);
        QFETCH(bool, everyKind);
        QFETCH(bool, cameraFiles);
        QFETCH(bool, categories);
        QFETCH(bool, withoutITunesDB);
        QFETCH(QStringList, lists);
        const QString name = QStringLiteral("lists-%1").arg(QTest::currentDataTag());
        const QString folder = makeDevice(name, vdevice::Model(model));
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);

        IPodPlaylist* road = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Road", &road, 16, 0), 0);
        QCOMPARE(iPod->importFile(makeMedia(QStringLiteral("song.m4a")).toUtf8().constData(), 1, road, nullptr), 0);
        if (everyKind) {
            // The number is the kind given to importFile, which is not the type of the list the
            // item appears in: kind 3 lands in list 4 Ringtones, 5 in 7 Podcasts, 10 in 6 Books
            // and 7 in 11 Voice Memos. Only the movie has 2 on both sides.
            const QList<QPair<QString, int>> kinds {{QStringLiteral("movie.m4v"), 2},
                                                    {QStringLiteral("ring.m4r"), 3},
                                                    {QStringLiteral("cast.m4a"), 5},
                                                    {QStringLiteral("book.m4b"), 10},
                                                    {QStringLiteral("memo.m4a"), 7}};
            for (const auto& kind : kinds) {
                const QByteArray path = makeMedia(kind.first).toUtf8();
                QCOMPARE(iPod->importFile(path.constData(), kind.second, nullptr, nullptr), 0);
            }
        }
        IPodPlaylist* trip = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Trip", &trip, 3, 0), 0);
        QCOMPARE(iPod->addPhotoToAlbum(makeMedia(QStringLiteral("photo.jpg")).toUtf8().constData(), trip, nullptr), 0);
        // Has to come before the database is removed or reloaded, so that everything imported
        // above is on disk when the lists are built from it again.
        QCOMPARE(iPod->commitChanges(), 0);
        if (cameraFiles) {
            QCOMPARE(iPod->addCameraFile(makeMedia(QStringLiteral("IMG_0001.jpg")).toUtf8().constData(), nullptr), 0);
            QCOMPARE(iPod->addCameraFile(makeMedia(QStringLiteral("IMG_0002.mp4")).toUtf8().constData(), nullptr), 0);
            QCOMPARE(iPod->addRecordingFile(makeMedia(QStringLiteral("Recording 1.m4a")).toUtf8().constData()), 0);
        }
        if (withoutITunesDB) {
            // A touch keeps the compressed form beside the plain one.
            for (const char* name : {"iTunesDB", "iTunesCDB"})
                QFile::remove(folder + QStringLiteral("/iPod_Control/iTunes/") + QLatin1String(name));
        }
        bool shown = categories;
        // The flag is passed by address, hence the local copy. It is set in every row, on or off,
        // so a row does not depend on what the row before it chose.
        GetIPodMedium()->setCategoriesFlag(&shown);

        DeviceDBStatus_st status {};
        // Without the database the reload reports failure, yet the lists are compared all the
        // same: what can be had from the folders and the photo database must still be there.
        QCOMPARE(iPod->reloadDatabase(&status), !withoutITunesDB);
        QCOMPARE(listsOf(iPod), lists);
    }

    // Each import lists its track at once; the lists are those a fresh open of the written database gives.
    void importsAreListedAsAnOpenListsThem_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("categories");
        // The nano shows its Ringtones list only once it holds one.
        QTest::newRow("nano") << int(vdevice::Model::IPodNano2G) << true;
        QTest::newRow("touch") << int(vdevice::Model::IPodTouch) << true;
        QTest::newRow("touch with the categories switched off") << int(vdevice::Model::IPodTouch) << false;
    }

    void importsAreListedAsAnOpenListsThem()
    {
        QFETCH(int, model);
        QFETCH(bool, categories);
        const QString folder =
            makeDevice(QStringLiteral("listed-%1").arg(QTest::currentDataTag()), vdevice::Model(model));
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        bool shown = categories;
        GetIPodMedium()->setCategoriesFlag(&shown);
        IPodPlaylist* road = nullptr;
        QCOMPARE(iPod->createPlaylist(L"Road", &road, 16, 0), 0);

        // The two songs are kept apart by items of other kinds, so the playlist's order is tested
        // with other imports in between.
        const QList<QPair<QString, int>> imports {{QStringLiteral("one.m4a"), 1},
                                                  {QStringLiteral("cast.m4a"), 5},
                                                  {QStringLiteral("ring.m4r"), 3},
                                                  {QStringLiteral("two.m4a"), 1},
                                                  {QStringLiteral("book.m4b"), 10}};
        for (const auto& import : imports) {
            const bool intoRoad = import.second == 1;
            IPodMediaItem* item = nullptr;
            QCOMPARE(iPod->importFile(makeMedia(import.first).toUtf8().constData(), import.second,
                                      intoRoad ? road : nullptr, &item),
                     0);
            QVERIFY(item);
            bool listed = false;
            // Looks for the very object that importFile handed out, before any commit or reload,
            // so the chain must have been extended by the import itself.
            for (objlist_st* n = iPod->mediaItems(); n; n = n->next)
                listed = listed || n->object == item;
            QVERIFY2(listed, qPrintable(import.first));
        }
        // Taken before the commit: this is what the imports alone have built up, and the freshly
        // opened device is measured against it.
        const QStringList imported = contentsOf(iPod);
        QVERIFY(imported.contains(QStringLiteral("16 Road: one.m4a,two.m4a")));

        QCOMPARE(iPod->commitChanges(), 0);
        iPod = restartWith({folder});
        QVERIFY(iPod);
        GetIPodMedium()->setCategoriesFlag(&shown);
        DeviceDBStatus_st status {};
        // restartWith has already opened the device before the flag could be set again, so the
        // lists are built once more under this row's setting before they are compared.
        QVERIFY(iPod->reloadDatabase(&status));
        QCOMPARE(contentsOf(iPod), imported);
    }

    // A batch writes its database after the last import: each track keeps its own cover until then, also when
    // the next import's tags take the memory the previous one's held.
    void coversOfABatchReachTheDatabase()
    {
        const QString folder = makeDevice(QStringLiteral("covers"), vdevice::Model::IPodVideo);
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        const QList<QColor> colours {Qt::red, Qt::blue, Qt::green};
        for (int i = 0; i < colours.size(); ++i) {
            mediagen::Tags tags;
            tags.title = QStringLiteral("cover%1").arg(i);
            // The cover belongs to this turn of the loop and so do the tags; the next turn makes
            // new ones. Only the commit after the loop writes the database.
            tags.cover = QImage(400, 400, QImage::Format_RGB32);
            tags.cover.fill(colours.at(i));
            const QString path = m_dir.filePath(QStringLiteral("cover%1.m4a").arg(i));
            QString error;
            QVERIFY2(mediagen::writeTone(path, 400, 440, tags, &error), qPrintable(error));
            QCOMPARE(iPod->importFile(path.toUtf8().constData(), 1, nullptr, nullptr), 0);
        }
        QCOMPARE(iPod->commitChanges(), 0);
        iPod = restartWith({folder});
        QVERIFY(iPod);
        int checked = 0;
        for (objlist_st* n = iPod->mediaItems(); n; n = n->next) {
            auto* item = static_cast<IPodMediaItem*>(n->object);
            wchar_t title[64] = {};
            item->title(title, 64);
            const QString name = QString::fromWCharArray(title);
            if (!name.startsWith(QLatin1String("cover")))
                continue;
            unsigned char* data = nullptr;
            int w = 0, h = 0;
            QVERIFY2(item->artwork(&data, &w, &h) && data, qPrintable(name));
            // Three bytes a pixel, rows without padding. In a picture of 100 by 100 the centre
            // starts at (50 * 100 + 50) * 3 = 15150. The centre is used because scaling affects it
            // least in a picture of one colour.
            const unsigned char* centre = data + (size_t(h / 2) * size_t(w) + size_t(w / 2)) * 3;
            // The digit after the five letters of "cover" is the index of the colour, so "cover2"
            // must be green, whatever order the items come in.
            const QColor expected = colours.at(name.mid(5).toInt());
            const QColor found(centre[0], centre[1], centre[2]);
            // The three values are copied out first and the buffer is given back before the check,
            // as a failing check returns from the function at once.
            item->freeArtwork(data);
            // Stored artwork does not keep colours exactly, so each channel may be off by up to
            // 39. Red, blue and green differ from one another by 255 in two channels, so a swapped
            // cover still fails.
            QVERIFY2(qAbs(found.red() - expected.red()) < 40 && qAbs(found.green() - expected.green()) < 40
                         && qAbs(found.blue() - expected.blue()) < 40,
                     qPrintable(QStringLiteral("%1: %2").arg(name, found.name())));
            ++checked;
        }
        QCOMPARE(checked, colours.size());
    }

    // The write puts the tracks in the order of the master playlist, and the tracks it does not hold after them.
    void databaseWriteKeepsTheMasterOrder()
    {
        const QString folder = makeDevice(QStringLiteral("order"), vdevice::Model::IPodVideo);
        const QByteArray mount = QFile::encodeName(folder);
        Itdb_iTunesDB* db = itdb_parse(mount.constData(), nullptr);
        QVERIFY(db);
        Itdb_Playlist* master = itdb_playlist_mpl(db);
        QHash<QString, Itdb_Track*> tracks;
        // The tracks go in as cast, a, b, c, and into the master playlist as c, a, b. The two
        // orders differ, and cast is held only by the podcasts, so the expected c, a, b, cast can
        // come only from the write arranging them.
        for (const char* title : {"cast", "a", "b", "c"}) {
            Itdb_Track* track = itdb_track_new();
            track->title = g_strdup(title);
            itdb_track_add(db, track, -1);
            tracks.insert(QString::fromLatin1(title), track);
        }
        for (const char* title : {"c", "a", "b"})
            itdb_playlist_add_track(master, tracks.value(QString::fromLatin1(title)), -1);
        Itdb_Playlist* podcasts = itdb_playlist_new("Podcasts", FALSE);
        itdb_playlist_set_podcasts(podcasts);
        itdb_playlist_add(db, podcasts, -1);
        itdb_playlist_add_track(podcasts, tracks.value(QStringLiteral("cast")), -1);
        QVERIFY(itdb_write(db, nullptr));
        itdb_free(db);

        // The order is read from a second parse of the file. The track pointers collected above
        // went with the first database and are not used any more.
        db = itdb_parse(mount.constData(), nullptr);
        QVERIFY(db);
        QStringList order;
        for (GList* l = db->tracks; l; l = l->next)
            order << QString::fromUtf8(static_cast<Itdb_Track*>(l->data)->title);
        itdb_free(db);
        QCOMPARE(order, QStringList({"c", "a", "b", "cast"}));
    }

    void factsAndModelCodes_data()
    {
        QTest::addColumn<int>("model");
        // The codes accepted for the model, any of which will do; the generation is likewise
        // compared by its beginning only. An empty generation means that the device must report
        // none.
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("generation");
        QTest::newRow("video") << int(vdevice::Model::IPodVideo) << QList<int> {16, 17} << QStringLiteral("VIDEO_");
        QTest::newRow("nano 2G") << int(vdevice::Model::IPodNano2G) << QList<int> {13} << QStringLiteral("NANO_2");
        QTest::newRow("classic") << int(vdevice::Model::IPodClassic) << QList<int> {18, 19, 28}
                                 << QStringLiteral("CLASSIC_");
        QTest::newRow("touch") << int(vdevice::Model::IPodTouch) << QList<int> {20, 23, 30, 32, 41}
                               << QStringLiteral("TOUCH_");
        QTest::newRow("unknown") << int(vdevice::Model::IPodUnknown) << QList<int> {0} << QString();
    }

    void factsAndModelCodes()
    {
        QFETCH(int, model);
        QFETCH(QList<int>, codes);
        QFETCH(QString, generation);
        const QString folder = makeDevice(QStringLiteral("facts%1").arg(model), vdevice::Model(model));
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        QVERIFY2(codes.contains(iPod->modelCode()), qPrintable(QString::number(iPod->modelCode())));
        const QString gen = wide([&](wchar_t* b, int c) { return iPod->generation(b, c); });
        QVERIFY2(generation.isEmpty() ? gen.isEmpty() : gen.startsWith(generation), qPrintable(gen));
        if (model != int(vdevice::Model::IPodUnknown))
            QVERIFY(iPod->colorCode() > 0);
        QCOMPARE(wide([&](wchar_t* b, int c) { return iPod->deviceName(b, c); }), QStringLiteral("Harborline Demo"));
        QVERIFY(iPod->totalCapacity() > 0);
        QVERIFY(iPod->freeSpace() > 0 && iPod->freeSpace() <= iPod->totalCapacity());
        QCOMPARE(iPod->supportsVideo(),
                 model != int(vdevice::Model::IPodNano2G) && model != int(vdevice::Model::IPodUnknown));
        // Only the touch is asked for ringtones and for lists 9 and 11, its Camera Roll and Voice
        // Memos. They must exist even though the device holds nothing of the kind yet.
        if (model == int(vdevice::Model::IPodTouch)) {
            QVERIFY(iPod->supportsRingtones());
            QVERIFY(findList(iPod, 9, QString()));
            QVERIFY(findList(iPod, 11, QString()));
        }
    }

    // A virtual device is a folder on the host's disk: it reports the capacity of its model, or the one
    // it was made with, and as free what that leaves beside the folder's files, never more than the
    // disk has.
    void virtualDeviceHasItsOwnCapacity_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<qint64>("given");
        QTest::addColumn<double>("capacityKB");
        // A GiB counted in KB, the unit the layer reports in, while the size given on creation is
        // in bytes: 2 << 30 bytes and 2 * gib are both 2 GiB. A given size of 0 leaves the choice
        // to the model, and an expected -1 stands for the host disk's own figures.
        const double gib = 1024.0 * 1024.0;
        QTest::newRow("iPhone 3G 8GB") << int(vdevice::Model::IPhone) << qint64(0) << 8 * gib;
        QTest::newRow("nano 4GB") << int(vdevice::Model::IPodNano2G) << qint64(0) << 4 * gib;
        QTest::newRow("made with 2 GiB") << int(vdevice::Model::IPodClassic) << (qint64(2) << 30) << 2 * gib;
        // A model libgpod does not know has no capacity of its own: the host's figures stand.
        QTest::newRow("unknown model") << int(vdevice::Model::IPodUnknown) << qint64(0) << -1.0;
        // More than the disk holds: the free space is what the disk has.
        QTest::newRow("larger than the disk")
            << int(vdevice::Model::IPodVideo) << (qint64(1) << 50) << double(qint64(1) << 40);
    }

    void virtualDeviceHasItsOwnCapacity()
    {
        QFETCH(int, model);
        QFETCH(qint64, given);
        QFETCH(double, capacityKB);
        const QString folder = m_dir.filePath(QStringLiteral("capacity-%1").arg(QTest::currentDataTag()));
        // Made directly instead of through makeDevice, which has no way to pass a capacity.
        vdevice::Options options;
        options.model = vdevice::Model(model);
        options.capacityBytes = given;
        QString error;
        QVERIFY2(vdevice::createSkeleton(folder, options, &error), qPrintable(error));
        IIPod* iPod = startWith({folder});
        QVERIFY(iPod);
        const QStorageInfo disk(folder);
        const double diskTotalKB = double(disk.bytesTotal()) / 1024.0;
        const double diskFreeKB = double(disk.bytesAvailable()) / 1024.0;
        if (capacityKB < 0) {
            QCOMPARE(iPod->totalCapacity(), diskTotalKB);
            return;
        }
        QCOMPARE(iPod->totalCapacity(), capacityKB);

        // Adds up file sizes, hidden files included, not the blocks they take on disk, so that a
        // sparse file counts with its full length.
        auto heldKB = [&folder] {
            qint64 bytes = 0;
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                bytes += QFileInfo(it.next()).size();
            return double(bytes) / 1024.0;
        };
        // Other programs write to the same disk meanwhile: its free space is compared loosely.
        const double expected = std::min(capacityKB - heldKB(), diskFreeKB);
        // The margin is 64 MiB, as the figures are in KB.
        QVERIFY2(std::abs(iPod->freeSpace() - expected) < 64 * 1024.0,
                 qPrintable(QStringLiteral("%1 KB free, %2 expected").arg(iPod->freeSpace()).arg(expected)));
        QVERIFY(iPod->freeSpace() <= double(QStorageInfo(folder).bytesAvailable()) / 1024.0 + 64 * 1024.0);
        // Where the disk is the limit, the file made below would not move the free space, since a
        // sparse file takes next to nothing from the disk.
        if (capacityKB > diskFreeKB * 2)
            return;

        // What the folder comes to hold is gone from its free space at once, sparse or not.
        const double before = iPod->freeSpace();
        QFile picture(folder + QStringLiteral("/Photos/large.bin"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // Growing an empty file by resize leaves a hole instead of writing data. The 300 MiB, or
        // 307200 KB, therefore show only in its size, and the free space must fall by that amount
        // within 1 MiB.
        QVERIFY(picture.resize(qint64(300) << 20));
        picture.close();
        QVERIFY2(std::abs(before - iPod->freeSpace() - 300 * 1024.0) < 1024.0,
                 qPrintable(QStringLiteral("%1 KB before, %2 KB after").arg(before).arg(iPod->freeSpace())));
        QVERIFY(picture.remove());
    }
};

QTEST_MAIN(TransferDeviceTest)
#include "test_transferdevice.moc"
