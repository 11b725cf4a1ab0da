/*
 * Checks the playlist that mirrors the cache folder: its scan, the background probing of the
 * files, rescans, removal of tracks and destruction in mid-load. A test fills a folder, sets
 * currentPreferences.cacheDirectory and then creates a CacheDevice, or the DeviceModel singleton
 * that holds one; the playlist starts loading at that point, so the folder must be ready before.
 * CacheLoadingThread probes the tracks and hands them over through the event loop, hence the waits
 * before the list is read. The preference, the singleton and the message seam are shared by the
 * tests and put back in cleanup().
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/controller/devicemodel.h"
#include "core/devices/cachedevice.h"
#include "core/library/cacheloadingthread.h"
#include "core/library/cacheplaylist.h"
#include "core/library/mediatrackcache.h"
#include "core/settings/preferencevalues.h"
#include "dialogprompts.h"
#include "mediagen.h"
#include "tracks/model/mediatrackmodel.h"
#include "zutestseam.h"

namespace {

// Names come in the list's own order; tests with several files sort them before comparing, so they
// do not depend on the order of the directory scan.
QStringList fileNames(CachePlaylist* list)
{
    QStringList names;
    for (AbstractTrack* track : list->tracks(false))
        names << QFileInfo(static_cast<MediaTrackCache*>(track)->filePath()).fileName();
    return names;
}

// Waits up to 20 s for the running load. A list that is not loading counts as loaded, as no signal
// would come for it; a caller expecting a rescan therefore relies on it having started before this
// call.
bool waitLoaded(CachePlaylist* list)
{
    QSignalSpy done(list, &CachePlaylist::CacheTracksLoadDone);
    return list->isLoading() ? done.wait(20000) : true;
}

}  // namespace

class TestCachePlaylist : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made once in initTestCase() and copied into the test folders, as encoding a file for every
    // entry would be slow.
    QString m_tone;
    QString m_video;
    // Gives each test its own folder inside the shared m_dir, so a scan cannot pick up files of an
    // earlier test.
    int m_folders = 0;

    QString newFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("cache%1").arg(++m_folders));
        QDir().mkpath(folder);
        return folder;
    }

    // QFile::copy() does not overwrite, so the target must not exist yet. A failure is recorded,
    // but the calling test goes on.
    static void copy(const QString& from, const QString& to) { QVERIFY(QFile::copy(from, to)); }

private slots:
    void initTestCase()
    {
        dialogprompts::install();
        QVERIFY(m_dir.isValid());
        QString error;
        m_tone = m_dir.filePath(QStringLiteral("tone.m4a"));
        mediagen::Tags tags;
        tags.title = QStringLiteral("Cached Tone");
        // Both clips last 400 ms: quick to make, yet long enough for the check that a probed
        // duration is above zero.
        QVERIFY2(mediagen::writeTone(m_tone, 400, 440, tags, &error), qPrintable(error));
        m_video = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY2(mediagen::writeVideo(m_video, 400, QSize(64, 48), 10, {}, &error), qPrintable(error));
        ZuTestSeam::reset();
    }

    // Runs after failed tests too. The model is released before the preference is cleared, so it
    // does not live on with an empty folder name.
    void cleanup()
    {
        DeviceModel::release();
        ZuTestSeam::reset();
        currentPreferences.cacheDirectory.clear();
    }

    // Runs first: the refresh counter counts across loads for the whole process.
    void openPageRefreshesEveryTenthFile()
    {
        const QString folder = newFolder();
        // Names are padded to two digits, t00.m4a to t24.m4a. With 25 files the last five fall
        // short of another full ten, so the refill at the end is needed to show them.
        for (int i = 0; i < 25; ++i)
            copy(m_tone, QStringLiteral("%1/t%2.m4a").arg(folder).arg(i, 2, 10, QLatin1Char('0')));
        currentPreferences.cacheDirectory = folder;
        DeviceModel* model = DeviceModel::instance();
        CachePlaylist* list = model->cacheDevice()->cachePlaylist();
        model->onCacheListSelected();
        // Connected after the page is selected, so a refill made by the selection itself is not
        // counted. The tracks arrive later, once done.wait() runs the event loop.
        QSignalSpy refills(model->mediaTrackModel(), &MediaTrackModel::modelSourcePreChanged);
        QSignalSpy done(model, &DeviceModel::CacheTrackLoadDone);
        QVERIFY(done.wait(20000));
        // After the 10th, after the 20th and at the end.
        QCOMPARE(refills.count(), 3);
        QCOMPARE(list->tracks(false).size(), 25);
        // The table must end up with the same 25 tracks as the list, including those that came
        // after the second refill.
        QCOMPARE(model->mediaTrackModel()->rowCount(), 25);
    }

    void scanListsAcceptedNonEmptyFilesAndProbesThem()
    {
        const QString folder = newFolder();
        copy(m_tone, folder + QStringLiteral("/a.m4a"));
        // Holds the same tone as a.m4a, so its upper-case suffix alone keeps it out of the
        // expected names; notes.txt likewise fails by its suffix and not by its content.
        copy(m_tone, folder + QStringLiteral("/B.M4A"));
        copy(m_video, folder + QStringLiteral("/v.mp4"));
        copy(m_tone, folder + QStringLiteral("/notes.txt"));
        QFile empty(folder + QStringLiteral("/empty.mp3"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        currentPreferences.cacheDirectory = folder;

        CacheDevice device(nullptr);
        CachePlaylist* list = device.cachePlaylist();
        QCOMPARE(list->folder(), folder);
        QVERIFY(waitLoaded(list));
        QStringList names = fileNames(list);
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("a.m4a"), QStringLiteral("v.mp4")}));
        for (AbstractTrack* track : list->tracks(false)) {
            auto* cached = static_cast<MediaTrackCache*>(track);
            // The end of the load means more than a finished listing: each track has been probed,
            // so media type (2 for the video, 1 for the tone) and duration are filled in.
            QVERIFY(cached->isInfoLoaded());
            const bool video = cached->filePath().endsWith(QLatin1String(".mp4"));
            QCOMPARE(cached->mediaType(), video ? 2 : 1);
            QVERIFY(cached->duration() > 0);
        }
    }

    void missingFolderGivesEmptyList()
    {
        // The folder is not created. Loading has to come to an end all the same and leave an empty
        // list.
        currentPreferences.cacheDirectory = m_dir.filePath(QStringLiteral("nowhere"));
        CacheDevice device(nullptr);
        QVERIFY(waitLoaded(device.cachePlaylist()));
        QVERIFY(device.cachePlaylist()->tracks(false).isEmpty());
    }

    void followCacheFolderRescansOnlyOnChange()
    {
        const QString first = newFolder();
        copy(m_tone, first + QStringLiteral("/a.m4a"));
        const QString second = newFolder();
        copy(m_tone, second + QStringLiteral("/b.m4a"));
        copy(m_tone, second + QStringLiteral("/c.m4a"));
        currentPreferences.cacheDirectory = first;
        CacheDevice device(nullptr);
        CachePlaylist* list = device.cachePlaylist();
        QVERIFY(waitLoaded(list));
        // Kept to compare addresses: a rescan would build new track objects, so finding the same
        // one in first place shows that the unchanged folder was not read again.
        AbstractTrack* before = list->tracks(false).value(0);

        list->followCacheFolder();
        QVERIFY(!list->isLoading());
        QCOMPARE(list->tracks(false).value(0), before);

        currentPreferences.cacheDirectory = second;
        list->followCacheFolder();
        // The call must have begun the new load by now; otherwise this returns at once and the old
        // a.m4a is still listed.
        QVERIFY(waitLoaded(list));
        QStringList names = fileNames(list);
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("b.m4a"), QStringLiteral("c.m4a")}));
    }

    void preferencesChangeRescansMyCache()
    {
        const QString first = newFolder();
        copy(m_tone, first + QStringLiteral("/a.m4a"));
        const QString second = newFolder();
        copy(m_tone, second + QStringLiteral("/b.m4a"));
        currentPreferences.cacheDirectory = first;
        DeviceModel* model = DeviceModel::instance();
        CachePlaylist* list = model->cacheDevice()->cachePlaylist();
        QVERIFY(waitLoaded(list));
        QCOMPARE(fileNames(list), QStringList {QStringLiteral("a.m4a")});
        QSignalSpy changed(model, &DeviceModel::PreferencesChanged);
        currentPreferences.cacheDirectory = second;
        // Sends the signal before it returns, as the count is checked without running the event
        // loop. The rescan must have started by then too, or waitLoaded() would see an idle list.
        model->applyPreferences();
        QCOMPARE(changed.count(), 1);
        QVERIFY(waitLoaded(list));
        QCOMPARE(fileNames(list), QStringList {QStringLiteral("b.m4a")});
        DeviceModel::release();
    }

    // A scan started while another loads must not let the old folder's files in.
    void newScanDropsTracksOfTheOldOne()
    {
        const QString first = newFolder();
        for (int i = 0; i < 20; ++i)
            copy(m_tone, QStringLiteral("%1/old%2.m4a").arg(first).arg(i));
        const QString second = newFolder();
        copy(m_tone, second + QStringLiteral("/new.m4a"));
        currentPreferences.cacheDirectory = first;
        CacheDevice device(nullptr);
        CachePlaylist* list = device.cachePlaylist();
        // Runs the event loop briefly so that the first loader gets going and may hand over tracks
        // before the folder changes.
        QTest::qWait(20);
        currentPreferences.cacheDirectory = second;
        list->followCacheFolder();
        QVERIFY(waitLoaded(list));
        // Leaves time for tracks the old loader had already queued; if they were let in, "old"
        // names would join new.m4a.
        QTest::qWait(50);
        QCOMPARE(fileNames(list), QStringList({QStringLiteral("new.m4a")}));
    }

    // Destroyed while its loader runs, the list stops the loader and takes
    // every track with it, those it was handed and those still on their way.
    void destroyedWhileLoading()
    {
        const QString folder = newFolder();
        // Enough files that the first arrive while the loader still probes the rest.
        const int count = 200;
        for (int i = 0; i < count; ++i)
            copy(m_tone, QStringLiteral("%1/t%2.m4a").arg(folder).arg(i));
        currentPreferences.cacheDirectory = folder;
        // On the heap, so that the test can choose the moment of destruction.
        auto* device = new CacheDevice(nullptr);
        CachePlaylist* list = device->cachePlaylist();
        QSignalSpy done(list, &CachePlaylist::CacheTracksLoadDone);
        // Stops at the first track handed over, or when loading ends; the next check then makes
        // sure that the loader is still busy, without which the deletion would prove nothing.
        QVERIFY(QTest::qWaitFor([list] { return !list->tracks(false).isEmpty() || !list->isLoading(); }, 20000));
        QVERIFY(list->isLoading());
        QList<QPointer<MediaTrackCache>> tracks;
        // The tracks are children of the list from the start, probed or not, so all 200 can be
        // watched here. A QPointer turns null when its track is deleted.
        for (MediaTrackCache* track : list->findChildren<MediaTrackCache*>())
            tracks << track;
        QCOMPARE(tracks.size(), count);
        delete device;
        for (const QPointer<MediaTrackCache>& track : std::as_const(tracks))
            QVERIFY(!track);
        // Nothing the loader queued for the deleted list arrives anywhere.
        QTest::qWait(50);
        QCOMPARE(done.count(), 0);
    }

    // A loader destroyed mid-run joins its thread: each track was either
    // handed over before the join or is deleted with the loader.
    void destroyedLoaderHandsOverOrDeletesEachTrack()
    {
        // An empty folder leaves the list without tracks or a running loader of its own, so the
        // loader made below is the one under test.
        currentPreferences.cacheDirectory = newFolder();
        CacheDevice device(nullptr);
        CachePlaylist* list = device.cachePlaylist();
        QVERIFY(waitLoaded(list));
        QList<MediaTrackCache*> tracks;
        QList<QPointer<MediaTrackCache>> watched;
        for (int i = 0; i < 40; ++i) {
            tracks << new MediaTrackCache(list, 1000 + i, m_tone, list);
            watched << tracks.last();
        }
        // Lives in the test's thread, so tracks signalled by the worker are queued for it and wait
        // until events are delivered.
        QObject receiver;
        QList<MediaTrackCache*> received;
        auto* loader = new CacheLoadingThread(tracks);
        connect(loader, &CacheLoadingThread::gotNewCacheTrack, &receiver,
                [&received](MediaTrackCache* track) { received << track; });
        loader->start();
        delete loader;
        // The handed-over tracks are still queued although their loader is gone; they must be
        // delivered before the two groups can be told apart.
        QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
        for (int i = 0; i < watched.size(); ++i) {
            // A track that was not received may be deleted already, so its plain pointer is just
            // compared; whether it is alive is asked of the QPointer.
            if (received.contains(tracks.at(i)))
                QVERIFY(watched.at(i) && watched.at(i)->isInfoLoaded());
            else
                QVERIFY(!watched.at(i));
        }
        // Received tracks now belong to the receiver. Deleting them here also takes them off their
        // parent list, so the list does not delete them again.
        qDeleteAll(received);
    }

    void rewrittenFileReplacesItsRow()
    {
        const QString folder = newFolder();
        const QString a = folder + QStringLiteral("/a.m4a");
        copy(m_tone, a);
        copy(m_tone, folder + QStringLiteral("/b.m4a"));
        currentPreferences.cacheDirectory = folder;
        CacheDevice device(nullptr);
        CachePlaylist* list = device.cachePlaylist();
        QVERIFY(waitLoaded(list));
        // This file and c.other are created after the scan, so they can enter the list through the
        // call below alone.
        QFile empty(folder + QStringLiteral("/empty.m4a"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        const QString other = folder + QStringLiteral("/c.other");
        copy(m_tone, other);

        // The "/./" spells the path of a listed file differently; it must still be matched to the
        // a.m4a row. Of three paths the empty file is dropped, giving two new tracks, and two old
        // rows less the replaced one plus two make three.
        list->onFindNewCacheFiles({folder + QStringLiteral("/./a.m4a"), empty.fileName(), other});
        QCOMPARE(list->newTracks().size(), 2);
        QVERIFY(waitLoaded(list));
        QStringList names = fileNames(list);
        names.sort();
        QCOMPARE(names, QStringList({QStringLiteral("a.m4a"), QStringLiteral("b.m4a"), QStringLiteral("c.other")}));
    }

    void removeTracks_data()
    {
        // The columns are the reply to the question, whether the file is made impossible to
        // delete, the expected return value and the names left in the list.
        QTest::addColumn<QDialogButtonBox::StandardButton>("answer");
        QTest::addColumn<bool>("blockFile");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("yes") << QDialogButtonBox::Yes << false << true << QStringList({QStringLiteral("keep.m4a")});
        QTest::newRow("no") << QDialogButtonBox::No << false << false
                            << QStringList({QStringLiteral("a.m4a"), QStringLiteral("keep.m4a")});
        QTest::newRow("undeletable") << QDialogButtonBox::Yes << true << false
                                     << QStringList({QStringLiteral("a.m4a"), QStringLiteral("keep.m4a")});
    }

    void removeTracks()
    {
        QFETCH(QDialogButtonBox::StandardButton, answer);
        QFETCH(bool, blockFile);
        QFETCH(bool, result);
        QFETCH(QStringList, remaining);
        const QString folder = newFolder();
        const QString a = folder + QStringLiteral("/a.m4a");
        copy(m_tone, a);
        copy(m_tone, folder + QStringLiteral("/keep.m4a"));
        currentPreferences.cacheDirectory = folder;
        CacheDevice device(nullptr);
        CachePlaylist* list = device.cachePlaylist();
        QVERIFY(waitLoaded(list));
        // Found by full path, since the order of the two tracks is not fixed.
        AbstractTrack* target = nullptr;
        for (AbstractTrack* track : list->tracks(false)) {
            if (static_cast<MediaTrackCache*>(track)->filePath() == a)
                target = track;
        }
        QVERIFY(target);
        if (blockFile) {
            // A directory in the file's place cannot be removed as a file.
            QVERIFY(QFile::remove(a));
            QVERIFY(QDir().mkdir(a));
            // Something inside keeps the directory from being removed as an empty one as well.
            QVERIFY(QFile(a + QStringLiteral("/inside")).open(QIODevice::WriteOnly));
        }
        // Must be set before removeTracks(), which asks its question during the call. Messages of
        // other kinds, such as the warning about a failed deletion, are answered with Ok.
        ZuTestSeam::setMessageResponder([answer](const ZuMessageRequest& request) {
            return request.kind == ZuMessageKind::Question ? answer : QDialogButtonBox::Ok;
        });

        QCOMPARE(list->removeTracks({target}, nullptr), result);
        const QList<ZuMessageRequest> messages = ZuTestSeam::messages();
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.first().kind, ZuMessageKind::Question);
        // The path is gone just in the "yes" row: with "no" the file was left alone, and in the
        // blocked row the directory still stands there.
        QCOMPARE(QFileInfo::exists(a), answer == QDialogButtonBox::No || blockFile);
        QStringList names = fileNames(list);
        names.sort();
        QCOMPARE(names, remaining);
        // One question in each row; the blocked row adds a warning that names the file, and its
        // track stays listed because the deletion failed.
        QCOMPARE(messages.size(), blockFile ? 2 : 1);
        if (blockFile) {
            QCOMPARE(messages.last().kind, ZuMessageKind::Warning);
            QVERIFY(messages.last().text.contains(QStringLiteral("a.m4a")));
        }
    }
};

QTEST_MAIN(TestCachePlaylist)
#include "test_cacheplaylist.moc"
