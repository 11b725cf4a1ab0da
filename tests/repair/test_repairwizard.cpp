/*
 * Runs the repair wizard from its opening to its closing message on device folders that
 * DeviceModel detects, and checks both what the wizard shows and what ends up on disk. A test
 * makes a folder, starts the model on it, and registers a driver that ZuTestSeam calls in place of
 * the user when the wizard's dialog opens. The driver presses the buttons and records what it sees
 * in the test's locals; the dialog's result lands in m_wizardResult. Where timing matters, a
 * direct connection to a worker's progress signal holds that worker until the test has acted.
 */
#include <QtTest>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <cwchar>
#include <functional>

#include "ipodmediaitem.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "dialogprompts.h"
#include "repair/devicerepair.h"
#include "repair/devicerepairframe.h"
#include "repair/dialogrepairlauncher.h"
#include "repair/drcheckresultframe.h"
#include "repair/dreditfileframe.h"
#include "repair/drrepairdbthread.h"
#include "repair/drrepairframe.h"
#include "repair/drrepairresultframe.h"
#include "repair/drscanfileframe.h"
#include "repair/drscanfilethread.h"
#include "repair/model/drtrackmodel.h"
#include "repairfixture.h"
#include "shell/mainwindow.h"
#include "workerhold.h"

using workerhold::holdUntilReleased;
#include "shell/pagescreenshots.h"
#include "shell/screenshotrunner.h"
#include "tracks/blongtoolbarform.h"

namespace {

// The whole message, compared by the two tests that open the finder on an undamaged device.
const QString noRepair = QStringLiteral("iTunes Database is consistent with Device Database. No repair is needed.");

// Walks the layer's linked list of media items in its own order. A null device gives an empty
// list, so a caller that counts the titles fails instead of crashing.
QStringList deviceTitles(IIPod* iPod)
{
    QStringList titles;
    for (objlist_st* node = iPod ? iPod->mediaItems() : nullptr; node; node = node->next) {
        wchar_t buffer[256] = {};
        static_cast<IPodMediaItem*>(node->object)->title(buffer, 256);
        titles << QString::fromWCharArray(buffer);
    }
    return titles;
}

// Null when the page has no tool button of that name; the callers press the result without asking.
QToolButton* button(QWidget* page, const char* name)
{
    return page->findChild<QToolButton*>(QLatin1String(name));
}

// The stack holds containers, with each wizard page inside one, so it is the page's parent that is
// compared with the current widget.
bool isShown(DeviceRepairFrame* frame, QWidget* page)
{
    return frame->stackedWidget()->currentWidget() == page->parentWidget();
}

}  // namespace

// The repair wizard on real devices: a folder with an iPod database written by
// the device layer, damaged on disk, found by DeviceModel as the program finds it.
class TestRepairWizard : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Installed by address in initTestCase and taken out again in cleanupTestCase, while this
    // object still exists.
    DialogRepairLauncher m_launcher;
    // Numbers the folders dev1, dev2 and so on, so that no test meets the files of another.
    int m_count = 0;
    // -1 means that no wizard has ended yet; QDialog::Rejected is 0 and Accepted is 1. init sets
    // it back, as the tests wait on it or compare it.
    int m_wizardResult = -1;

    // A device folder holding n tagged tones, written by the layer, which is stopped again.
    QString makeFolder(int tracks)
    {
        const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_count));
        const QString staging = folder + QStringLiteral("-staging");
        QDir().mkpath(staging);
        taskfixture::Listener listener;
        IIPod* device = taskfixture::startLayerWithDevice(folder, &listener);
        const bool filled = device && repairfixture::fill(device, staging, tracks);
        Uninitialize_IPodBase();
        return filled ? folder : QString();
    }

    DeviceModel* startModel(const QString& folder)
    {
        // Set before init, so that the model finds this folder as its one device.
        qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
        DeviceModel* model = DeviceModel::instance();
        // Null if the model does not start or has not found exactly one device within 15 seconds.
        if (!model->init() || !QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 15000))
            return nullptr;
        return model;
    }

    // The wizard, driven by the test while the framework runs it.
    void driveWizard(std::function<void(DeviceRepair*)> drive)
    {
        // The driver is copied into the responder, which outlives this call. What a driver
        // captures by reference are the test's locals, so they must live until the wizard has
        // ended.
        ZuTestSeam::setDialogResponder([this, drive](QDialog* frame, QWidget* content) {
            auto* wizard = qobject_cast<DeviceRepair*>(content);
            // Dialogs with other content get 0, which is QDialog::Rejected, and the driver is not
            // called for them.
            if (!wizard)
                return 0;
            // The spy comes before the driver because the driver's own click may end the wizard.
            // The check for an empty spy then avoids waiting for a signal that has already come;
            // without one in 30 seconds the result stays -1.
            QSignalSpy ended(frame, &QDialog::finished);
            drive(wizard);
            if (ended.isEmpty() && !ended.wait(30000))
                return -1;
            m_wizardResult = ended.first().first().toInt();
            return m_wizardResult;
        });
    }

    // Opens the lost-file finder on the model's only device, selected as the user selects it.
    AppleDevice* openFinder(DeviceModel* model)
    {
        AppleDevice* device = model->appleDevices().value(0);
        if (!device || !QTest::qWaitFor([device] { return device->importPermission() != 0; }, 15000))
            return nullptr;
        // The finder works on the current device, so the selection has to come first.
        model->onDeviceItemSelected(model->treeModel()->deviceRow(device)->index());
        model->onFindLostFiles4CurDev();
        return device;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Comes before initGlobalSettings, so that the settings are kept in the temporary
        // directory and not in the user's own file.
        ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
        initGlobalSettings();
        dialogprompts::install();
        RepairLauncher::install(&m_launcher);
        ProductType = ProductFull;
        isSupportImport = isSupportPlay = isSupportDelete = isSupportID3Edit = isSupportOperatePlaylist = true;
        isContainCategories = isContainAllmedia = isContainMusic = true;
        currentPreferences.cacheDirectory = m_dir.filePath(QStringLiteral("cache"));
        QDir().mkpath(currentPreferences.cacheDirectory);
    }

    void init()
    {
        m_wizardResult = -1;
        ZuTestSeam::reset();
        // Answers Yes wherever it is offered and Ok otherwise, so questions such as the one about
        // stopping the repair are agreed to without a click.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest& request) {
            return request.buttons.testFlag(QDialogButtonBox::Yes) ? QDialogButtonBox::Yes : QDialogButtonBox::Ok;
        });
    }

    void cleanup()
    {
        // Each device test starts the model on a folder of its own, so the one just used is let go
        // here.
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    void cleanupTestCase() { RepairLauncher::install(nullptr); }

    // A database cut in half: the main window offers the repair, the user keeps 28 of the 30 files and renames one.
    void damagedDeviceIsRepairedFromTheMainWindow()
    {
        const QString folder = makeFolder(30);
        QVERIFY(!folder.isEmpty());
        repairfixture::truncateMusicDatabase(folder);
        QStringList shownFacts;
        // Starts with a text, so that a driver returning early fails the comparison with an empty
        // list below instead of passing it.
        QStringList placeholders {QStringLiteral("not reached")};
        int swatches = 0;
        int rowsFound = 0;
        bool tableInView = false;
        bool databaseIcons = false;
        // On a failed wait the driver just returns. The locals then keep their starting values,
        // and the checks after the wizard report the failure.
        driveWizard([&](DeviceRepair* wizard) {
            DeviceRepairFrame* frame = wizard->frame();
            if (!isShown(frame, frame->checkPage()))
                return;
            // Continue leads through the scan, so the next page is waited for and not expected at
            // once.
            button(frame->checkPage(), "toolButtonContinue")->click();
            DRTrackModel* tracks = frame->editPage()->trackModel();
            if (!QTest::qWaitFor([&] { return isShown(frame, frame->editPage()); }, 30000))
                return;
            QStandardItemModel* rows = tracks->model();
            rowsFound = rows->rowCount();
            // The found files are read whole: every column in view, the database columns say something.
            QCoreApplication::processEvents();
            tableInView =
                ScreenshotRunner::allColumnsInView(frame->editPage()->findChild<QTableView*>("tableViewInDB"));
            databaseIcons = !rows->item(0, 3)->icon().isNull() && !rows->item(0, 4)->icon().isNull();
            // Unchecking two of the 30 rows leaves 28 tracks to rebuild. The title is edited in
            // row 2, which stays checked, so it has to turn up in the new database.
            rows->item(0, 0)->setCheckState(Qt::Unchecked);
            rows->item(1, 0)->setCheckState(Qt::Unchecked);
            rows->item(2, 2)->setData(QStringLiteral("Edited Title"), Qt::EditRole);
            button(frame->editPage(), "toolButtonContinue")->click();
            if (!QTest::qWaitFor([&] { return isShown(frame, frame->resultPage()); }, 30000))
                return;
            for (const char* name : {"lblDeviceType", "lblDeviceCapacity", "lblTotalCap"})
                shownFacts << frame->resultPage()->findChild<QLabel*>(QLatin1String(name))->text();
            placeholders = PageScreenshots::placeholderTexts(frame->resultPage());
            // Counts the colour marks that have a picture; all six names in the list must, which
            // gives the 6 expected below.
            for (const char* name :
                 {"lblAudioIco", "lblVideoIco", "lblPhotoIco", "lblePubIco", "lblOthersIco", "lblFreeSpaceIco"})
                swatches += frame->resultPage()->findChild<QLabel*>(QLatin1String(name))->pixmap().isNull() ? 0 : 1;
            button(frame->resultPage(), "toolButtonClose")->click();
        });

        // The driver is registered and the window built before the model starts, because it is the
        // device's arrival that makes the window offer the repair.
        MainWindow window;
        DeviceModel* model = startModel(folder);
        QVERIFY(model);
        QVERIFY(QTest::qWaitFor([this] { return m_wizardResult != -1; }, 60000));
        QCOMPARE(m_wizardResult, int(QDialog::Accepted));
        QCOMPARE(rowsFound, 30);
        QVERIFY(tableInView);
        QVERIFY(databaseIcons);
        QCOMPARE(shownFacts.size(), 3);
        QVERIFY2(shownFacts.at(0).startsWith(QLatin1String("iPod")), qPrintable(shownFacts.at(0)));
        QVERIFY(shownFacts.at(1).endsWith(QLatin1String(" GB")));
        QCOMPARE(shownFacts.at(2), shownFacts.at(1));
        // The result page shows its facts and shares, none of its form's stand-in texts.
        QCOMPARE(placeholders, QStringList());
        QCOMPARE(swatches, 6);
        // The first message asks about the rebuild and opens with the number of tracks still
        // checked, 30 - 2 = 28.
        QVERIFY(ZuTestSeam::messages().value(0).text.startsWith(QLatin1String("<font color=\"#ff0000\">28</font>")));

        AppleDevice* device = model->appleDevices().value(0);
        QVERIFY(device);
        // The device has to be ready again after the repair before its items are read.
        QVERIFY(QTest::qWaitFor([device] { return device->importPermission() != 0; }, 15000));
        const QStringList titles = deviceTitles(device->iPod());
        QCOMPARE(titles.size(), 28);
        QVERIFY(titles.contains(QStringLiteral("Edited Title")));
        // The titles were read through the layer above; here the database is parsed from disk, so
        // both must hold the same 28 tracks.
        const QHash<QString, int> parsed = repairfixture::parsedTracks(folder);
        QCOMPARE(parsed.size(), 28);
        QVERIFY(parsed.contains(QStringLiteral("Edited Title")));
    }

    // The device folder goes while the rebuild runs: the rebuild holds on until the device has left.
    void deviceLeavingDuringTheRebuildEndsTheWizard()
    {
        const QString folder = makeFolder(30);
        QVERIFY(!folder.isEmpty());
        DeviceModel* model = startModel(folder);
        QVERIFY(model);
        QAtomicInt left;
        // A direct connection sets the flag in whichever thread reports the leaving, with no event
        // loop needed. The rebuild's thread polls it, hence the atomic.
        connect(
            model, &DeviceModel::internalDeviceDeleting, this, [&left](IIPod*) { left.storeRelease(1); },
            Qt::DirectConnection);
        QAtomicInt removedDuringRebuild;
        driveWizard([&](DeviceRepair* wizard) {
            DeviceRepairFrame* frame = wizard->frame();
            if (!QTest::qWaitFor([&] { return isShown(frame, frame->editPage()); }, 30000))
                return;
            connect(frame->repairPage(), &DRRepairFrame::rebuildThreadStarting, this, [&](DRRepairDBThread* thread) {
                connect(
                    thread, &DRRepairDBThread::postProgressMessage, thread,
                    [&](const QString& text) {
                        // Acts at the first file's report; once the removal has been seen through,
                        // later reports pass.
                        if (!text.startsWith(QLatin1String("Repair for")) || removedDuringRebuild.loadAcquire())
                            return;
                        QDir(folder).removeRecursively();
                        QElapsedTimer waited;
                        waited.start();
                        // This holds the rebuild's thread, while the test's thread keeps running
                        // its event loop in the wait for the dialog and can notice that the folder
                        // is gone. After 15 seconds it gives up.
                        while (!left.loadAcquire() && waited.elapsed() < 15000)
                            QThread::msleep(5);
                        // Stores whether the device had really left, so the check after the wizard
                        // fails if the wait merely ran out.
                        removedDuringRebuild.storeRelease(left.loadAcquire());
                    },
                    Qt::DirectConnection);
            });
            button(frame->editPage(), "toolButtonContinue")->click();
        });
        // Damaged after the model has opened the device, so the device arrives intact and the
        // fault is there for the finder.
        repairfixture::damageEntries(folder, {3}, {});
        QVERIFY(openFinder(model));
        QVERIFY(removedDuringRebuild.loadAcquire());
        QCOMPARE(m_wizardResult, int(QDialog::Rejected));
        QCOMPARE(ZuTestSeam::messages().last().text, QStringLiteral("Repair device failed."));
        QVERIFY(QTest::qWaitFor([model] { return model->deviceCount() == 0; }, 15000));
    }

    // Cancel during the rebuild, before it saves: the wizard ends with its message and the device keeps its database.
    void rebuildCanBeCancelled()
    {
        const QString folder = makeFolder(30);
        QVERIFY(!folder.isEmpty());
        DeviceModel* model = startModel(folder);
        QVERIFY(model);
        QHash<QString, QByteArray> before;
        // The rebuild holds at its first file until the test has pressed Cancel.
        QAtomicInt held;
        QAtomicInt released;
        bool cancelEnabled = false;
        driveWizard([&](DeviceRepair* wizard) {
            DeviceRepairFrame* frame = wizard->frame();
            if (!QTest::qWaitFor([&] { return isShown(frame, frame->editPage()); }, 30000))
                return;
            connect(frame->repairPage(), &DRRepairFrame::rebuildThreadStarting, this, [&](DRRepairDBThread* thread) {
                // Taken as the rebuild is about to start: after the damage, but before anything
                // could be written.
                before = repairfixture::databaseFiles(folder);
                connect(
                    thread, &DRRepairDBThread::postProgressMessage, thread,
                    [&](const QString& text) {
                        // Only the first file holds the worker; later reports go through.
                        if (text.startsWith(QLatin1String("Repair for")) && !held.loadAcquire())
                            holdUntilReleased(held, released);
                    },
                    Qt::DirectConnection);
            });
            button(frame->editPage(), "toolButtonContinue")->click();
            if (!QTest::qWaitFor([&] { return held.loadAcquire() != 0; }, 30000))
                return;
            QToolButton* cancel = button(frame->repairPage(), "toolButtonCancel");
            // Read before the click, which may change the button.
            cancelEnabled = cancel->isEnabled();
            cancel->click();
            // Released after the press, so the stop is already asked for when the worker goes on
            // from its first file. The other way round the rebuild could reach its save first.
            released.storeRelease(1);
        });
        repairfixture::damageEntries(folder, {3}, {});
        QVERIFY(openFinder(model));
        QVERIFY(held.loadAcquire());
        QCOMPARE(m_wizardResult, int(QDialog::Rejected));
        QVERIFY(cancelEnabled);
        QStringList texts;
        for (const ZuMessageRequest& request : ZuTestSeam::messages())
            texts << request.text;
        // One message before the rebuild, the question about stopping, and the closing notice.
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts.at(1).startsWith(QLatin1String("Do you want to stop the repair?")));
        QCOMPARE(texts.at(2), QStringLiteral("The repair was cancelled. The device's database was left as it was."));
        // An empty snapshot would mean that the rebuild did not start or nothing was read, and the
        // comparison would prove little.
        QVERIFY(!before.isEmpty());
        QCOMPARE(repairfixture::databaseFiles(folder), before);
        // The damage took one entry of 30, and the cancelled rebuild must not have brought it
        // back.
        QCOMPARE(repairfixture::parsedTracks(folder).size(), 29);
    }

    // Cancel during the scan ends the wizard at once; the found-file page never fills.
    void scanCanBeCancelled()
    {
        const QString folder = makeFolder(30);
        QVERIFY(!folder.isEmpty());
        DeviceModel* model = startModel(folder);
        QVERIFY(model);
        // -1 marks a driver that did not get this far, as 0 is the result expected.
        int rows = -1;
        // The scan holds at its first report until the test is about to press Cancel, so
        // that the press always falls inside the scan, however fast the files are read.
        QAtomicInt held;
        QAtomicInt released;
        driveWizard([&](DeviceRepair* wizard) {
            DeviceRepairFrame* frame = wizard->frame();
            // Connected at the start of the driver, before the scan thread is announced, so that
            // its first report is caught.
            connect(frame->scanPage(), &DRScanFileFrame::scanThreadStarting, this, [&](DRScanFileThread* thread) {
                connect(
                    thread, &DRScanFileThread::postProgressMessage, thread,
                    [&](const QString&) { holdUntilReleased(held, released); }, Qt::DirectConnection);
            });
            QVERIFY(QTest::qWaitFor([&] { return held.loadAcquire() != 0; }, 10000));
            // The worker is let go before the press, so a cancel that waits for the scan's thread
            // to end is not blocked by the hold.
            released.storeRelease(1);
            button(frame->scanPage(), "toolButtonCancel")->click();
            rows = frame->editPage()->trackModel()->model()->rowCount();
        });
        QVERIFY(openFinder(model));
        QCOMPARE(m_wizardResult, int(QDialog::Rejected));
        QCOMPARE(rows, 0);
        // Unlike a cancelled rebuild, a cancelled scan neither asks nor reports.
        QVERIFY(ZuTestSeam::messages().isEmpty());
    }

    void consistentDeviceNeedsNoRepair()
    {
        const QString folder = makeFolder(4);
        QVERIFY(!folder.isEmpty());
        DeviceModel* model = startModel(folder);
        QVERIFY(model);
        // An empty driver: the wizard has to end by itself once its scan finds nothing to repair,
        // and the responder waits for that.
        driveWizard([](DeviceRepair*) {});
        QVERIFY(openFinder(model));
        QCOMPARE(m_wizardResult, int(QDialog::Rejected));
        QStringList texts;
        for (const ZuMessageRequest& request : ZuTestSeam::messages())
            texts << request.text;
        QCOMPARE(texts, QStringList {noRepair});
    }

    // The repair button of a media list's tool bar is the user's way to the finder.
    void toolBarRepairButtonOpensTheFinder()
    {
        const QString folder = makeFolder(4);
        QVERIFY(!folder.isEmpty());
        DeviceModel* model = startModel(folder);
        QVERIFY(model);
        AppleDevice* device = model->appleDevices().value(0);
        QVERIFY(QTest::qWaitFor([device] { return device->importPermission() != 0; }, 15000));
        // Set before the bar is built and its buttons are updated, so that the repair button can
        // show.
        isSupportIdoctor = true;
        BLongToolBarForm bar;
        QStandardItem* music = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), KindMusic);
        QVERIFY(music);
        // A media list is selected here, not the device's own row; the bar has to find the device
        // from it. updateButtonStatus then applies the selection to the buttons.
        model->onDeviceItemSelected(music->index());
        bar.updateButtonStatus();
        QToolButton* repair = button(&bar, "btnDoctor");
        QVERIFY(!repair->isHidden());
        QVERIFY(repair->isEnabled());
        bool wizardShown = false;
        driveWizard([&](DeviceRepair*) { wizardShown = true; });
        // The click returns after the wizard has ended, so the checks below need no wait.
        repair->click();
        QVERIFY(wizardShown);
        QCOMPARE(m_wizardResult, int(QDialog::Rejected));
        QCOMPARE(ZuTestSeam::messages().value(0).text, noRepair);
    }
};

QTEST_MAIN(TestRepairWizard)
#include "test_repairwizard.moc"
