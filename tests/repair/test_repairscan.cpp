/*
 * Takes the scan for a device's tracks and the rebuild of its databases through damaged, complete
 * and stopped runs. The device tests fill a folder with tagged files, most of them damage its
 * databases on disk, and the results are compared with the counts that the damage must give. The
 * scan runs either through DRScanFileFrame, whose worker reports progress and whose list arrives
 * through the page's event loop, or by a direct call of getMediaFromDevice. One directory serves
 * the whole run, so each device needs a name of its own.
 */
#include <QtTest>

#include <QElapsedTimer>
#include <QLabel>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

#include "repair/drcheckresultframe.h"
#include "repair/drscanfileframe.h"
#include "repair/drscanfilethread.h"
#include "repair/model/drtrack.h"
#include "repair/model/drtrackmodel.h"
#include "repairfixture.h"

class TestRepairScan : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    taskfixture::Listener m_listener;

    // Null if the layer does not start or the filling fails. The pointer is good until cleanup
    // stops the layer, so a device cannot be kept from one test to the next.
    IIPod* makeDevice(const QString& name, int tracks)
    {
        const QString folder = QDir(m_dir.path()).filePath(name);
        const QString staging = QDir(m_dir.path()).filePath(name + QStringLiteral("-staging"));
        QDir().mkpath(staging);
        IIPod* device = taskfixture::startLayerWithDevice(folder, &m_listener);
        return device && repairfixture::fill(device, staging, tracks) ? device : nullptr;
    }

private slots:
    void cleanup() { Uninitialize_IPodBase(); }

    void progressTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << QByteArray() << "Start to scan the Device Database.";
        QTest::newRow("iTunes file") << 4 << QByteArray("Song.mp3") << "Find Song.mp3 in iTunes Database.";
        // The bytes c3 a9 are one letter in UTF-8, so this row fails if the name is read as
        // Latin-1.
        QTest::newRow("folder file") << 7 << QByteArray("Ch\xc3\xa9ri.m4a")
                                     << QString::fromUtf8("Find Ch\xc3\xa9ri.m4a in Multimedia folders.");
        QTest::newRow("end") << 8 << QByteArray() << "Finish scanning the Multimedia folders.";
        // A code without a text gives an empty string here, and for it the thread must post
        // nothing.
        QTest::newRow("rebuild code") << 9 << QByteArray("x") << "";
        QTest::newRow("negative") << -1 << QByteArray() << "";
    }

    void progressTexts()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        DRScanFileFrame page;
        // The thread is not started: reportProgress runs on the test's own thread, so the spy has
        // the signal as soon as the call returns.
        DRScanFileThread thread(&page, nullptr);
        QSignalSpy posted(&thread, &DRScanFileThread::postProgressMessage);
        // constData of a null QByteArray points to an empty string, so a null name has to be
        // passed on explicitly.
        const restore_progress_st progress {code, name.isNull() ? nullptr : name.constData()};
        thread.reportProgress(&progress);
        QCOMPARE(posted.count(), text.isEmpty() ? 0 : 1);
        if (!text.isEmpty())
            QCOMPARE(posted.first().first().toString(), text);
    }

    // A device whose database lost 5 of its 30 entries and names 2 files that are gone, from the check to the rebuild.
    void lostAndGoneFilesFromCheckToRebuild()
    {
        IIPod* device = makeDevice(QStringLiteral("lost"), 30);
        QVERIFY(device);
        const QString folder = devicefixturePath(device);
        const QList<int> lost {2, 9, 14, 21, 28};
        // Tracks 2, 9, 14, 21 and 28 lose their entries but keep their files; 4 and 17 keep their
        // entries but lose their files. That leaves 30 - 5 - 2 = 23 whole tracks.
        QVERIFY(repairfixture::damageEntries(folder, lost, {4, 17}));

        DeviceDBStatus_st status {};
        device->reloadDatabase(&status);
        QCOMPARE(status.iTunesDB, 1);
        QCOMPARE(status.fileCatalogue, 0);
        DRCheckResultFrame check;
        check.setStatus(&status);
        QCOMPARE(check.repairCase(), 4);
        QCOMPARE(check.findChild<QLabel*>(QStringLiteral("labelDBStatus"))->text(),
                 QStringLiteral("iTunes database and device file catalogue both have damaged conditions!"));
        QVERIFY(check.isRepairable());

        DRScanFileFrame scan;
        QSignalSpy finished(&scan, &DRScanFileFrame::scanFileFinished);
        scan.start(device);
        QVERIFY(finished.wait(60000));
        QCOMPARE(scan.findChild<QLabel*>(QStringLiteral("labelProgress"))->text(),
                 QStringLiteral("Finish scanning the Multimedia folders."));
        RestoreItemList* list = scan.takeList();
        QVERIFY(list);
        // takeList gives the list up, so a second call finds none.
        QVERIFY(!scan.takeList());

        DRTrackModel model;
        model.setTrackList(device, list);
        QCOMPARE(model.model()->rowCount(), 30);
        QStringList free, missing;
        // The model groups its rows: 0 to 22 are in both databases and have a file, 23 to 27 are
        // files without an entry, 28 and 29 are entries without a file.
        for (int row = 0; row < 30; ++row) {
            const DRTrack* track = model.tracks().at(row);
            if (row < 23)
                QVERIFY(track->inITunesDatabase() && track->inDeviceDatabase() && track->size() > 0);
            else if (row < 28)
                free << track->title();
            else
                missing << track->title();
        }
        QStringList expectedFree;
        for (int i : lost)
            expectedFree << repairfixture::title(i);
        // The order within a group is not part of the test. The expected titles stand in index
        // order, so this relies on title() sorting as text the way its numbers do.
        free.sort();
        missing.sort();
        QCOMPARE(free, expectedFree);
        QCOMPARE(missing, (QStringList {repairfixture::title(4), repairfixture::title(17)}));
        // The 23 whole tracks and the 5 found files start checked, the 2 without a file do not.
        QCOMPARE(model.checkedCount(), 28);

        // Has to come before the rebuild, which writes what the list still holds.
        model.cutUncheckedItems(list);
        QCOMPARE(restoreDatebase(device, list, nullptr, nullptr), 1);
        freeRestoreItemList(list);
        const QHash<QString, int> written = repairfixture::parsedTracks(folder);
        QCOMPARE(written.size(), 28);
        for (int i = 0; i < 30; ++i)
            QCOMPARE(written.contains(repairfixture::title(i)), i != 4 && i != 17);
        device->reloadDatabase(&status);
        QCOMPARE(status.fileCatalogue, 1);
    }

    // A stop asked before the save leaves every database file as it was; one asked once the save began is not heard.
    void rebuildStopsOnlyBeforeTheSave_data()
    {
        QTest::addColumn<int>("stopAtCode");
        QTest::addColumn<bool>("rebuilt");
        // No progress report is meant to carry -1; for this row the stop flag is set from the
        // start instead.
        QTest::newRow("asked before the rebuild") << -1 << false;
        QTest::newRow("at the first file") << int(RestoreRebuildTrack) << false;
        QTest::newRow("when the save starts") << int(RestoreSaveStart) << true;
    }

    void rebuildStopsOnlyBeforeTheSave()
    {
        QFETCH(int, stopAtCode);
        QFETCH(bool, rebuilt);
        IIPod* device = makeDevice(QStringLiteral("stop%1").arg(stopAtCode), 12);
        QVERIFY(device);
        const QString folder = devicefixturePath(device);
        QVERIFY(repairfixture::damageEntries(folder, {3, 7}, {}));
        RestoreItemList* list = nullptr;
        QCOMPARE(getMediaFromDevice(device, &list, nullptr, nullptr), 1);
        // Taken after the damage and the scan, so a difference found later is the rebuild's doing.
        const QHash<QString, QByteArray> before = repairfixture::databaseFiles(folder);
        // Without this, a folder that could not be read would give two empty snapshots, which
        // compare equal.
        QVERIFY(before.contains(QStringLiteral("iTunes/iTunesDB")));

        // Shared by the callback and the rebuild: the callback sets stop when the chosen code is
        // reported, and the rebuild gets the flag's address as its last argument. The codes
        // reported are kept in seen.
        struct Stopper
        {
            int code;
            int stop;
            QList<int> seen;
        } stopper {stopAtCode, stopAtCode < 0 ? 1 : 0, {}};
        auto stopAt = [](restore_progress_st* progress, void* user) {
            auto* stopper = static_cast<Stopper*>(user);
            stopper->seen << progress->code;
            if (progress->code == stopper->code)
                __atomic_store_n(&stopper->stop, 1, __ATOMIC_RELEASE);
        };
        QCOMPARE(restoreDatebase(device, list, stopAt, &stopper, &stopper.stop), rebuilt ? 1 : 0);
        freeRestoreItemList(list);
        QVERIFY(!stopper.seen.contains(int(RestoreSaveStart)) || rebuilt);
        const QHash<QString, int> parsed = repairfixture::parsedTracks(folder);
        // A finished rebuild brings the two lost tracks back, giving 12. A stopped one leaves the
        // damaged database with 12 - 2 = 10.
        if (rebuilt) {
            QVERIFY(repairfixture::databaseFiles(folder) != before);
            QCOMPARE(parsed.size(), 12);
        } else {
            QCOMPARE(repairfixture::databaseFiles(folder), before);
            QCOMPARE(parsed.size(), 10);
        }
    }

    // The scan hands its list over on the page's thread once it has finished;
    // the worker never writes into the page.
    void scanListReachesThePageAfterItsThreadFinished()
    {
        IIPod* device = makeDevice(QStringLiteral("handover"), 6);
        QVERIFY(device);
        DRScanFileFrame page;
        DRScanFileThread* scan = nullptr;
        connect(&page, &DRScanFileFrame::scanThreadStarting, this,
                [&scan](DRScanFileThread* thread) { scan = thread; });
        QSignalSpy finished(&page, &DRScanFileFrame::scanFileFinished);
        page.start(device);
        // The page has to announce its thread from within start, with no event loop in between.
        QVERIFY(scan);
        // This blocks the test's thread without running its event loop: the worker can end, but
        // the page cannot take the list yet. The spy's wait below runs the loop and lets it.
        QVERIFY(scan->wait(60000));
        // The scan is over, but the page has not had its turn yet.
        QVERIFY(!page.takeList());
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.count(), 1);
        DRTrackModel model;
        model.setTrackList(device, page.takeList());
        QCOMPARE(model.model()->rowCount(), 6);
    }

    // Destroying the page stops its scan: held in its first report of the
    // folders, the scan goes on only once the page has asked it to stop, and
    // then ends without running through the forty files.
    void destroyingThePageStopsTheScan()
    {
        IIPod* device = makeDevice(QStringLiteral("stop"), 40);
        QVERIFY(device);
        repairfixture::truncateMusicDatabase(devicefixturePath(device));

        auto page = std::make_unique<DRScanFileFrame>();
        QSemaphore held;
        std::atomic<bool> sawStop {false};
        std::atomic<bool> finishedFolders {false};
        std::atomic<int> folderFiles {0};
        connect(page.get(), &DRScanFileFrame::scanThreadStarting, this, [&](DRScanFileThread* thread) {
            // The direct connection runs this on the scan's thread, so the loop below holds the
            // scan while the test's thread goes on to destroy the page.
            connect(
                thread, &DRScanFileThread::postProgressMessage, thread,
                [&, thread, first = true](const QString& text) mutable {
                    if (text == DRScanFileThread::progressText(8, nullptr))
                        finishedFolders = true;
                    else if (text.endsWith(QLatin1String(" in Multimedia folders.")))
                        ++folderFiles;
                    if (!first || !text.contains(QLatin1String("Multimedia")))
                        return;
                    first = false;
                    held.release();
                    QElapsedTimer waited;
                    waited.start();
                    // Gives up after 60 seconds, so a stop that is not asked for fails the sawStop
                    // check instead of hanging the run.
                    while (!thread->stopRequested() && waited.elapsed() < 60000)
                        QThread::msleep(1);
                    sawStop = thread->stopRequested();
                },
                Qt::DirectConnection);
        });
        page->start(device);
        QVERIFY(held.tryAcquire(1, 60000));
        // The destructor has to ask for the stop and wait for the thread, as the flags are read
        // right after it.
        page.reset();
        QVERIFY(sawStop);
        QVERIFY(!finishedFolders);
        QVERIFY2(folderFiles < 40, qPrintable(QString::number(folderFiles)));
    }

private:
    static QString devicefixturePath(IIPod* device)
    {
        char buffer[4096] = {};
        return device->devicePath(buffer, sizeof buffer) ? QString::fromUtf8(buffer) : QString();
    }
};

QTEST_MAIN(TestRepairScan)
#include "test_repairscan.moc"
