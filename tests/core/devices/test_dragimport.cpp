/*
 * Runs the drag-and-drop import against virtual devices, from path expansion and device filtering
 * up to the titles that end in the device database. startDragImport hangs a DragImportTask under
 * the DeviceModel singleton and returns before it has run, so the tests either inspect the pending
 * task or spin the event loop until no task child is left. Dialogs met on the way are answered by
 * answerImports, which has to be set up before the import starts and records what was scanned and
 * shown in a DialogLog. One temporary folder, with a running counter for names, holds the sources
 * and devices made here.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "core/devices/tipdevice.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "importfixture.h"
#include "mediagen.h"
#include "shell/devicetreeform.h"
#include "shell/devicetreewidget.h"
#include "skeletonfixture.h"
#include "tasks/dragimporttask.h"
#include "virtualdevice.h"
#include "zufileutils.h"

using namespace importfixture;

class DragImportTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_demoTemplate;
    // Shared by the helpers and raised before use, so names stay distinct whatever the stem: the
    // first folder could be "drop1" and the next skeleton "dev2".
    int m_count = 0;

    QString newFolder(const QString& stem)
    {
        const QString path = m_dir.filePath(stem + QString::number(++m_count));
        QDir().mkpath(path);
        return path;
    }

    QString skeleton(vdevice::Model model)
    {
        return skeletonfixture::makeSkeleton(m_dir.filePath(QStringLiteral("dev%1").arg(++m_count)), model);
    }

    // Makes the parent folder first, so nested paths such as "a/b/Mooring.m4a" can be passed
    // directly. A failure is printed and returned rather than checked here, which lets the
    // caller's QVERIFY end the test itself.
    static bool tone(const QString& path, const QString& title)
    {
        mediagen::Tags tags;
        tags.title = title;
        tags.artist = QStringLiteral("Quay");
        QString error;
        QDir().mkpath(QFileInfo(path).path());
        const bool ok = mediagen::writeTone(path, 600, 440, tags, &error);
        if (!ok)
            qWarning() << error;
        return ok;
    }

    // One byte of content is enough for files that are judged by name. The function returns void
    // because QVERIFY leaves a failing function with a bare return.
    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // A task counts as pending for as long as it exists as a child of the model. A deleted QObject
    // leaves its parent's child list, so an empty result is the tests' sign that the import has
    // ended.
    static QList<DragImportTask*> pendingTasks()
    {
        return DeviceModel::instance()->findChildren<DragImportTask*>(Qt::FindDirectChildrenOnly);
    }

    // Files handed to the import, as the scan over them counted them.
    static int scannedCount(const DialogLog& log) { return log.scanned.value(0, -1); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_demoTemplate = m_dir.filePath(QStringLiteral("demo"));
        QVERIFY(devicefixture::makeDevice(m_demoTemplate, {QStringLiteral("--model"), QStringLiteral("classic")}));
    }

    // Qt Test calls init before and cleanup after each test function and each data row, so the
    // product settings a test changes do not reach the next one.
    void init() { resetImportProduct(); }

    void cleanup() { endImportTest(); }

    // The two loops split the product numbers by whether a drop is accepted; 7 has no row.
    void variantsWithoutDragImportMakeNoTask_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("imports");
        for (int product : {0, 1, 2, 8})
            QTest::addRow("product %d", product) << product << false;
        for (int product : {3, 4, 5, 6})
            QTest::addRow("product %d", product) << product << true;
    }

    void variantsWithoutDragImportMakeNoTask()
    {
        QFETCH(int, product);
        QFETCH(bool, imports);
        ProductType = product;
        DeviceModel* model = DeviceModel::instance();
        TipDevice tip;
        const QStringList paths {m_dir.filePath(QStringLiteral("a.mp3"))};
        // Nothing here runs the event loop, so the task is still waiting when it is examined and
        // "a.mp3" does not need to exist.
        startDragImport(model, paths, 12, {&tip}, true);
        const QList<DragImportTask*> tasks = pendingTasks();
        QCOMPARE(tasks.size(), imports ? 1 : 0);
        if (!imports)
            return;
        // Takes the task over so that it is deleted on leaving the test, before its deferred run.
        // Being declared after tip, it also goes before the device it points to.
        std::unique_ptr<DragImportTask> task(tasks.first());
        QCOMPARE(task->parent(), model);
        QCOMPARE(task->paths(), paths);
        QCOMPARE(task->mediaCode(), 12);
        QCOMPARE(task->targets(), QList<AbstractDevice*> {&tip});
        QCOMPARE(task->flag(), true);
    }

    void foldersExpandInDropOrder()
    {
        const QString root = newFolder(QStringLiteral("drop"));
        const QString outer = root + QStringLiteral("/outer");
        const QString other = root + QStringLiteral("/other");
        // The files are made out of name order, b.mp3 before a.m4a, so that a listing in creation
        // order would not pass for a sorted one.
        for (const QString& file : {outer + QStringLiteral("/b.mp3"), outer + QStringLiteral("/a.m4a"),
                                    outer + QStringLiteral("/inner/c.wav"), outer + QStringLiteral("/inner/deep/d.jpg"),
                                    other + QStringLiteral("/e.mp3"), root + QStringLiteral("/loose.m4a")})
            touch(file);
        // Paths found by walking a folder come back in the platform's spelling, while directly
        // dropped files are compared exactly as given.
        auto native = [](const QString& path) { return ZuFileUtils::makeOSLikePath(path); };
        const QString missing = root + QStringLiteral("/gone.mp3");
        const QStringList dropped {other, root + QStringLiteral("/loose.m4a"), outer, missing};
        // Each folder in place, its files by name before its sub folders';
        // a path that is no folder stays as it was dropped.
        const QStringList expected {native(other + QStringLiteral("/e.mp3")),
                                    root + QStringLiteral("/loose.m4a"),
                                    native(outer + QStringLiteral("/a.m4a")),
                                    native(outer + QStringLiteral("/b.mp3")),
                                    native(outer + QStringLiteral("/inner/c.wav")),
                                    native(outer + QStringLiteral("/inner/deep/d.jpg")),
                                    missing};
        QCOMPARE(DragImportTask::expandPaths(dropped), expected);
        // An empty drop gives an empty list.
        QCOMPARE(DragImportTask::expandPaths({}), QStringList());
    }

    void theDeviceFiltersTheFiles_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("modelCode");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("titles");
        // A nano takes audio and pictures; a video iPod video too; neither books.
        QTest::newRow("nano") << int(vdevice::Model::IPodNano2G) << 13 << 2
                              << QStringList {QStringLiteral("Kept Song")};
        // The kept picture is scanned but has no title in the database list, so kept is one more
        // than the titles: 2 against 1 for the nano, 3 against 2 for the video iPod.
        QTest::newRow("video") << int(vdevice::Model::IPodVideo) << 17 << 3
                               << QStringList {QStringLiteral("Kept Clip"), QStringLiteral("Kept Song")};
    }

    void theDeviceFiltersTheFiles()
    {
        QFETCH(int, model);
        QFETCH(int, modelCode);
        QFETCH(int, kept);
        QFETCH(QStringList, titles);
        const QString folder = skeleton(vdevice::Model(model));
        QVERIFY(startDevices({folder}));
        AppleDevice* device = deviceAt(folder);
        QVERIFY(device);
        // A lone Apple device yields its own model code. A mixed target list and an empty one both
        // yield -1.
        QCOMPARE(DragImportTask::filterModelCode({device}), modelCode);
        TipDevice tip;
        QCOMPARE(DragImportTask::filterModelCode({&tip, device}), -1);
        QCOMPARE(DragImportTask::filterModelCode({}), -1);

        const QString source = newFolder(QStringLiteral("mixed"));
        QVERIFY(tone(source + QStringLiteral("/song.m4a"), QStringLiteral("Kept Song")));
        QString error;
        mediagen::Tags clip;
        clip.title = QStringLiteral("Kept Clip");
        QVERIFY2(mediagen::writeVideo(source + QStringLiteral("/clip.m4v"), 500, QSize(320, 240), 10, clip, &error),
                 qPrintable(error));
        QVERIFY(mediagen::writePicture(source + QStringLiteral("/shot.png"), QSize(64, 64), Qt::blue,
                                       QStringLiteral("S"), &error));
        touch(source + QStringLiteral("/book.epub"));
        touch(source + QStringLiteral("/notes.txt"));

        DialogLog log;
        answerImports(&log);
        selectKind(device, 28);
        startDragImport(DeviceModel::instance(), {source}, -418, {device}, false);
        // The deferred task needs the event loop, which qWaitFor keeps running for up to 30
        // seconds.
        QVERIFY(QTest::qWaitFor([] { return pendingTasks().isEmpty(); }, 30000));
        // The filter is checked at both ends: the number of files handed on out of the five in the
        // folder, then the titles that reached the database.
        QCOMPARE(scannedCount(log), kept);
        QCOMPARE(databaseTitles(folder), titles);
    }

    void nestedFolderDroppedOnAPlaylistRowLandsInIt()
    {
        // Works on a copy because the drop changes the playlist, and the template is meant to stay
        // as initTestCase made it.
        const QString folder = copyFolder(m_demoTemplate, m_dir.filePath(QStringLiteral("demo%1").arg(++m_count)));
        QVERIFY(!folder.isEmpty());
        DeviceModel* model = DeviceModel::instance();
        QWidget host;
        host.resize(287, 700);
        auto* pane = new DeviceTreeForm(&host);
        pane->resize(287, 700);
        host.show();
        QVERIFY(startDevices({folder}));
        AppleDevice* device = deviceAt(folder);
        QVERIFY(device);
        // Handles the events already queued before tree items and row positions are looked up.
        QCoreApplication::processEvents();

        // The user list to drop on, and what it holds before.
        AbstractPlaylist* target = nullptr;
        for (AbstractPlaylist* list : device->playlists()) {
            if (list->type() == 12 && list->name() == QStringLiteral("Road Trip"))
                target = list;
        }
        QVERIFY(target && target->treeItem());
        // Taken before the drop, since the list already has content and the result is compared as
        // old titles plus new ones.
        const QStringList before = databaseTitles(folder, QStringLiteral("Road Trip"));

        const QString dropped = newFolder(QStringLiteral("nested"));
        QVERIFY(tone(dropped + QStringLiteral("/Harbour Lights.m4a"), QStringLiteral("Harbour Lights")));
        QVERIFY(tone(dropped + QStringLiteral("/a/Low Tide.m4a"), QStringLiteral("Low Tide")));
        QVERIFY(tone(dropped + QStringLiteral("/a/b/Mooring.m4a"), QStringLiteral("Mooring")));
        touch(dropped + QStringLiteral("/a/b/readme.txt"));

        DialogLog log;
        answerImports(&log);
        DeviceTreeWidget* view = pane->treeView();
        const QModelIndex row = target->treeItem()->index();
        // The row has to be scrolled into view before its rectangle is read. That rectangle is in
        // viewport coordinates, so it is mapped to the pane, which receives the events.
        view->scrollTo(row);
        const QPoint where = view->viewport()->mapTo(pane, view->visualRect(row).center());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dropped)});
        // Enter, move and drop are sent in the order of a real drag. The events keep only a
        // pointer to the mime data, so data must outlive them.
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &enter);
        QDragMoveEvent move(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &move);
        QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &drop);
        // The drop handler has returned but the import has not run yet, so exactly one task is
        // waiting.
        QCOMPARE(pendingTasks().size(), 1);
        QVERIFY(QTest::qWaitFor([] { return pendingTasks().isEmpty(); }, 30000));

        // Three of the four files in the nested folders count; readme.txt is filtered out.
        QCOMPARE(scannedCount(log), 3);
        QVERIFY2(log.titles.contains(QStringLiteral("Task Process")), qPrintable(log.titles.join(',')));
        QStringList expected = before
            + QStringList {QStringLiteral("Harbour Lights"), QStringLiteral("Low Tide"), QStringLiteral("Mooring")};
        expected.sort();
        QCOMPARE(databaseTitles(folder, QStringLiteral("Road Trip")), expected);
        QCOMPARE(model->currentPlaylist()->name(), QStringLiteral("Road Trip"));
    }

    void aTargetGoneBeforeTheRunImportsNothing()
    {
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy refused(model, &DeviceModel::canNotInput);
        // A live non-Apple target reaches the import, which refuses it.
        auto* tip = new TipDevice;
        startDragImport(model, {m_dir.path()}, -418, {tip}, false);
        QVERIFY(QTest::qWaitFor([] { return pendingTasks().isEmpty(); }, 30000));
        QCOMPARE(refused.count(), 1);
        // Unplugged before the deferred run: the task ends without a target
        // to hand over, and without touching the deleted device.
        startDragImport(model, {m_dir.path()}, -418, {tip}, false);
        delete tip;
        QVERIFY(QTest::qWaitFor([] { return pendingTasks().isEmpty(); }, 30000));
        // Still 1: had the second import gone on to its target, the signal would have raised the
        // count to 2.
        QCOMPARE(refused.count(), 1);
        // A controller that goes first takes its pending task with it.
        startDragImport(model, {m_dir.path()}, -418, {}, false);
        // QPointer turns null when its object is destroyed, which shows that releasing the model
        // deleted the task without the event loop having run it.
        QPointer<DragImportTask> pending = pendingTasks().value(0);
        QVERIFY(pending);
        DeviceModel::release();
        QVERIFY(!pending);
    }
};

QTEST_MAIN(DragImportTest)
#include "test_dragimport.moc"
