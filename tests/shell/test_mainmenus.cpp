/*
 * Drives the main window's menu bar and checks which entries are enabled, visible and listed, and
 * what a few of them do. Each test builds its own window, but all of them share one controller
 * and, once a test has started it, one virtual device kept in a temporary folder. Menus are not
 * popped up: emitting aboutToShow() makes the window bring its entries up to date, and the test
 * then reads the actions. Message boxes, file pickers and the desktop are replaced by recorders,
 * so nothing waits for a user. Product and preference values are globals, so a test that changes
 * the product puts it back before it checks anything.
 */
#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "zucontainers.h"
#include "zufileutils.h"
#include "zuproductinfo.h"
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
#include "kinddevice.h"
#include "mediagen.h"
#include "shell/helpmenu.h"
#include "shell/mainwindow.h"
#include "shell/mainwindowmenus.h"
#include "shelldevicefixture.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackview.h"

namespace {

// The entries whose state the rules table checks; a menu stands for its
// entry in the menu above it.
const char* const checkedEntries[] = {
    "actionAdd_File_s",     "actionPlay",
    "menuPlaylist",         "menuRefreshDevice",
    "menuEjectDevice",      "menuEdit",
    "actionCheck_Selected", "actionCheck_All",
    "menuDelete",           "actionSelect_All",
    "menuAction",           "menuExport_to_PC",
    "menuExport_to_iTunes", "menuExport_to_Devices",
    "menuAction4Epub",
};

// Looks among the menus first, so that a menu's name gives the action that shows it in its parent
// menu. Gives null when neither lookup finds the name.
QAction* entry(MainWindow& window, const char* name)
{
    // A QMenu is not a QAction, so its enabled and visible state has to be read from menuAction().
    if (auto* menu = window.findChild<QMenu*>(QLatin1String(name)))
        return menu->menuAction();
    return window.findChild<QAction*>(QLatin1String(name));
}

// The desktop's file picker is out of the test seam's reach: this one
// counts its openings and cancels them.
class CountingPrompter : public DialogPrompter
{
public:
    QStringList chooseFiles(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        // The empty list returned below counts as a cancelled picker, so a test can count openings
        // without importing anything.
        ++openings;
        return QStringList();
    }

    int openings = 0;
};

// Emits the signal Qt sends just before a menu appears, without showing a popup. Only the direct
// children of the bar are reached; submenus are brought up to date by their parent's handler or
// not at all.
void openEveryMenu(MainWindow& window)
{
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        emit menu->aboutToShow();
}

}  // namespace

// The menu bar of the main window against the real controller, with a
// virtual device and lists of a stand-in device in the same tree.
class TestMainMenus : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order declared here, calls cleanup() after each test function
    // and each data row, and takes a slot ending in _data as the table of the test it is named
    // after.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void entriesFollowTheRules_data();
    void entriesFollowTheRules();
    void driveEntriesAreNeverDuplicated();
    void deviceSubmenusListEveryDevice();
    void exportEntriesFollowTheDevicesKinds();
    void deleteKeyDeletesTheSelectionAfterAsking();
    void ctrlKeysActOnlyWhereTheirEntryIsAllowed();
    void helpMenuHasAboutAndTheLogFolder();

private:
    bool startDevice();
    void selectDeviceKind(int kind);
    // Music of the device current, with a song on it.
    void ensureMusic();

    // Holds the settings, cache, device and sound files of the run, and is deleted together with
    // this object.
    QTemporaryDir m_dir;
    QString m_deviceFolder;
    // Set by the first startDevice() that succeeds and not cleared afterwards, so later tests find
    // the same device with whatever songs earlier ones left on it.
    AppleDevice* m_device = nullptr;
    // Owned here although its row sits in the controller's tree, so the row has to be taken out
    // before this object is destroyed.
    std::unique_ptr<kinddevice::KindDevice> m_kinds;
};

void TestMainMenus::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Comes before initGlobalSettings(), so that settings read there come from the temporary
    // folder and not from the user's own.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    initGlobalSettings();
    dialogprompts::install();
    // Product and feature switches are set after initGlobalSettings(), so that its values cannot
    // replace them. With every switch on, an entry that is missing later is missing because of the
    // product or the device.
    ProductType = ProductFull;
    isSupportImport = isSupportPlay = isSupportDelete = isSupportID3Edit = isSupportOperatePlaylist = true;
    isContainCategories = isContainAllmedia = isContainMusic = isContainMovies = isContainVoiceMenos = true;
    isContainPlaylist = isContainSmartPlaylist = isContainCustomPlaylist = true;
    isContainDVDRip = true;
    currentPreferences.cacheDirectory = m_dir.filePath(QStringLiteral("cache"));
    QDir().mkpath(currentPreferences.cacheDirectory);
    m_deviceFolder = m_dir.filePath(QStringLiteral("device"));
    DeviceModel::instance();
}

void TestMainMenus::cleanup()
{
    // Drops the scripted answers and the recorded messages, since several tests count messages
    // from zero.
    ZuTestSeam::reset();
}

void TestMainMenus::cleanupTestCase()
{
    if (m_kinds)
        DeviceModel::instance()->treeModel()->removeDeviceRow(m_kinds.get());
    DeviceModel::release();
}

// Starts the devices on the first call and returns at once on later ones. After a failure m_device
// is still null, so the next caller tries again.
bool TestMainMenus::startDevice()
{
    if (m_device)
        return true;
    m_device = shelldevicefixture::startDevice(m_deviceFolder, QStringLiteral("Menu Test"));
    if (!m_device)
        return false;
    DeviceModel* model = DeviceModel::instance();
    m_kinds = std::make_unique<kinddevice::KindDevice>(QList<int> {KindSmartPlaylist, KindCameraRoll});
    model->treeModel()->appendDevice(m_kinds.get());
    return true;
}

// Finds the node below the row of m_device and selects it through the controller, as a click in
// the tree would. Needs startDevice() to have succeeded first.
void TestMainMenus::selectDeviceKind(int kind)
{
    DeviceModel* model = DeviceModel::instance();
    QStandardItem* item = model->treeModel()->findKindItem(model->treeModel()->deviceRow(m_device), kind);
    QVERIFY(item);
    model->onDeviceItemSelected(item->index());
    QCOMPARE(model->currentKind(), kind);
}

void TestMainMenus::ensureMusic()
{
    selectDeviceKind(KindMusic);
    // A song left by an earlier test is enough. Importing only into an empty list lets each caller
    // run alone or after the others.
    if (DeviceModel::instance()->mediaTrackModel()->rowCount() > 0)
        return;
    mediagen::Tags tags;
    tags.title = QStringLiteral("Some Song");
    QString error;
    const QString file = m_dir.filePath(QStringLiteral("some.m4a"));
    QVERIFY2(mediagen::writeTone(file, 500, 440, tags, &error), qPrintable(error));
    // The answers have to be in place before the import, which may open task dialogs. The row
    // count is read straight after the call, so the import must be finished when it returns.
    shelldevicefixture::answerTaskDialogs();
    DeviceModel::instance()->importFilesToCurrentDevice({file}, KindMusic);
    // Clears the answers and messages of the import, so that the calling test starts with none of
    // its own.
    ZuTestSeam::reset();
    QCOMPARE(DeviceModel::instance()->mediaTrackModel()->rowCount(), 1);
}

// Both lists are complete: an entry that is enabled or hidden without being named fails the row.
// The names must follow the order of checkedEntries, because the test compares them joined into
// one string.
void TestMainMenus::entriesFollowTheRules_data()
{
    QTest::addColumn<int>("product");
    // The node: 0 the tip device, else a kind of the virtual device.
    QTest::addColumn<int>("node");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("full, no device") << 3 << 0 << QStringList()
                                     << QStringList {"actionCheck_Selected", "menuAction4Epub"};
    // The reverse of the row above for two entries: actionSelect_All is hidden here and
    // actionCheck_Selected is shown.
    QTest::newRow("transfer") << 0 << 0 << QStringList() << QStringList {"actionSelect_All", "menuAction4Epub"};
    QTest::newRow("phone transfer") << 2 << 0 << QStringList()
                                    << QStringList {"menuEdit", "actionCheck_Selected", "menuExport_to_iTunes",
                                                    "menuAction4Epub"};
    QTest::newRow("contacts transfer") << 8 << 0 << QStringList()
                                       << QStringList {"menuPlaylist", "menuEdit", "actionCheck_Selected",
                                                       "menuExport_to_iTunes", "menuAction4Epub"};
    // The one row that expects menuAction4Epub to be visible, with menuAction hidden instead.
    QTest::newRow("books") << 5 << 0 << QStringList() << QStringList {"actionCheck_Selected", "menuAction"};
    QTest::newRow("without iTunes") << 7 << 0 << QStringList()
                                    << QStringList {"menuPlaylist", "actionCheck_Selected", "menuExport_to_iTunes",
                                                    "menuAction4Epub"};
    QTest::newRow("ringtone maker") << 6 << 0 << QStringList()
                                    << QStringList {"actionPlay",       "menuPlaylist",         "menuRefreshDevice",
                                                    "menuEjectDevice",  "actionCheck_Selected", "menuDelete",
                                                    "actionSelect_All", "menuAction",           "menuAction4Epub"};
    // One device: nowhere to export to.
    QTest::newRow("empty music of one device")
        << 3 << 4 << QStringList {"actionAdd_File_s", "menuPlaylist",     "menuRefreshDevice",
                                  "menuEjectDevice",  "menuExport_to_PC", "menuExport_to_iTunes"}
        << QStringList {"actionCheck_Selected", "menuAction4Epub"};
}

void TestMainMenus::entriesFollowTheRules()
{
    QFETCH(int, product);
    QFETCH(int, node);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, hidden);
    DeviceModel* model = DeviceModel::instance();
    // The rows with node 0 stand before the one that starts the device, because a started device
    // stays for the rest of the run and they expect a tree without one.
    if (node) {
        QVERIFY(startDevice());
        selectDeviceKind(node);
    } else {
        model->onDeviceItemSelected(model->treeModel()->item(0)->index());
        QCOMPARE(model->currentKind(), int(KindTipDevice));
    }
    // The product is changed just while the window is built and its menus are opened. It is put
    // back before the first check, because a failed check returns from the function at once.
    const int saved = ProductType;
    ProductType = product;
    MainWindow window;
    openEveryMenu(window);
    ProductType = saved;

    QStringList seenEnabled;
    QStringList seenHidden;
    for (const char* name : checkedEntries) {
        QAction* action = entry(window, name);
        QVERIFY2(action, name);
        // The menus of the bar itself are only ever shown or hidden.
        const bool barMenu = window.menuBar()->actions().contains(action);
        if (action->isEnabled() && !barMenu)
            seenEnabled << QLatin1String(name);
        if (!action->isVisible())
            seenHidden << QLatin1String(name);
    }
    // Joined, a mismatch prints both whole lists and not just the first entry that differs.
    QCOMPARE(seenEnabled.join(QLatin1Char(' ')), enabled.join(QLatin1Char(' ')));
    QCOMPARE(seenHidden.join(QLatin1Char(' ')), hidden.join(QLatin1Char(' ')));
}

void TestMainMenus::driveEntriesAreNeverDuplicated()
{
    MainWindow window;
    QMenu* dvd = window.findChild<QMenu*>(QStringLiteral("menuLoad_DVD"));
    QMenu* bluray = window.findChild<QMenu*>(QStringLiteral("menuLoad_Blu_ray"));
    const int drives = int(ZuFileUtils::getCDDrivers().size());
    // Opening twice shows that the drive entries of the first opening are replaced and not added
    // again.
    for (int opening = 0; opening < 2; ++opening) {
        emit dvd->aboutToShow();
        emit bluray->aboutToShow();
    }
    // With two drives the DVD menu has four entries: the drives at 0 and 1, the folder entry at 2
    // and the IFO entry at 3. The Blu-ray menu has three. Without a drive the folder entry comes
    // first and the loop below does nothing.
    QCOMPARE(dvd->actions().size(), drives + 2);
    QCOMPARE(dvd->actions().at(drives)->objectName(), QStringLiteral("actionDVD_Folder"));
    QCOMPARE(dvd->actions().last()->objectName(), QStringLiteral("actionIFO_Files"));
    QCOMPARE(bluray->actions().size(), drives + 1);
    QCOMPARE(bluray->actions().last()->objectName(), QStringLiteral("actionBlu_ray_Folder"));
    for (int i = 0; i < drives; ++i)
        QCOMPARE(dvd->actions().at(i)->data().toString(), ZuFileUtils::getCDDrivers().at(i));
}

void TestMainMenus::deviceSubmenusListEveryDevice()
{
    QVERIFY(startDevice());
    selectDeviceKind(KindMusic);
    MainWindow window;
    for (const char* name : {"menuRefreshDevice", "menuEjectDevice"}) {
        QMenu* menu = window.findChild<QMenu*>(QLatin1String(name));
        emit menu->aboutToShow();
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Menu Test"));
    }
    // Eject from a stale entry of a device that has gone does nothing.
    QAction stale;
    // An entry carries its device as an address in its data. No device lives at 0x10, so the
    // handler has to look the address up among the known devices and not follow it.
    stale.setData(qulonglong(0x10));
    window.onRemoveDevice(&stale);
    QCOMPARE(DeviceModel::instance()->deviceCount(), 1);
}

void TestMainMenus::exportEntriesFollowTheDevicesKinds()
{
    QVERIFY(startDevice());
    DeviceModel* model = DeviceModel::instance();
    ensureMusic();
    QVERIFY(model->currentDeviceAvailableTypes().contains(KindMusic));
    // Voice memos are switched on for the product, so their absence from the menus below comes
    // from the device.
    QVERIFY(!model->currentDeviceAvailableTypes().contains(KindVoiceMemos));

    MainWindow window;
    QMenu* actions = window.findChild<QMenu*>(QStringLiteral("menuAction"));
    // Opening the parent alone has to settle the three export submenus, as none of them is opened
    // here.
    emit actions->aboutToShow();
    const QStringList menus {"menuExport_to_PC", "menuExport_to_iTunes", "menuExport_to_Devices"};
    for (const QString& name : menus) {
        QStringList shown;
        for (QAction* action : window.findChild<QMenu*>(name)->actions()) {
            if (!action->isSeparator() && action->isVisible())
                shown << action->text();
        }
        QCOMPARE(shown, QStringList {QStringLiteral("All &Music")});
    }

    // The phone-data products offer no media kinds.
    const int saved = ProductType;
    // The same window is asked again under another product, so the rule must be worked out at each
    // opening and not once when the window is built.
    ProductType = ProductPhoneTransfer;
    emit actions->aboutToShow();
    ProductType = saved;
    QVERIFY(!window.findChild<QAction*>(QStringLiteral("actionAll_Music"))->isVisible());
}

void TestMainMenus::deleteKeyDeletesTheSelectionAfterAsking()
{
    QVERIFY(startDevice());
    DeviceModel* model = DeviceModel::instance();
    selectDeviceKind(KindMusic);
    mediagen::Tags tags;
    tags.title = QStringLiteral("Doomed");
    QString error;
    const QString file = m_dir.filePath(QStringLiteral("doomed.m4a"));
    QVERIFY2(mediagen::writeTone(file, 500, 520, tags, &error), qPrintable(error));
    shelldevicefixture::answerTaskDialogs();
    model->importFilesToCurrentDevice({file}, KindMusic);
    // Counted from the device's own folder and not from the list on screen. After the earlier
    // tests this is 2, "Some Song" and "Doomed"; when the test runs alone it is 1.
    const int before = int(shelldevicefixture::trackTitles(m_deviceFolder).size());
    QVERIFY(before >= 1);

    ZuMainWndContainer<MainWindow> frame(nullptr, true);
    frame.show();
    // Key handling depends on focus, and a window has to be active before a widget in it can have
    // that.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // Selected once more because the window did not exist at the first selection and has to show
    // the list now.
    selectDeviceKind(KindMusic);
    trackmetatableview* table = frame.contentWidget()->findChild<TrackView*>()->trackMetaform()->tableView();
    QTRY_COMPARE(table->model()->rowCount(), before);
    table->setFocus();
    // Either song may be in the first row, so the checks look at the number of songs and not at a
    // title.
    table->selectRow(0);
    QCOMPARE(model->selectedTrackCount(), 1);

    // Refused: nothing goes.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::No; });
    QTest::keyClick(table, Qt::Key_Delete);
    // Shows that the question was really asked. Without this, a key that did nothing at all would
    // pass as a refusal.
    QVERIFY(!ZuTestSeam::messages().isEmpty());
    QCOMPARE(int(shelldevicefixture::trackTitles(m_deviceFolder).size()), before);

    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(int(shelldevicefixture::trackTitles(m_deviceFolder).size()), before - 1);
}

void TestMainMenus::ctrlKeysActOnlyWhereTheirEntryIsAllowed()
{
    QVERIFY(startDevice());
    DeviceModel* model = DeviceModel::instance();
    ensureMusic();
    ZuMainWndContainer<MainWindow> frame(nullptr, true);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    CountingPrompter prompter;
    UserPrompter::install(&prompter);
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });

    selectDeviceKind(KindMusic);
    trackmetatableview* table = frame.contentWidget()->findChild<TrackView*>()->trackMetaform()->tableView();
    QTRY_VERIFY(table->model()->rowCount() > 0);
    table->clearSelection();
    QCOMPARE(model->selectedTrackCount(), 0);
    // Keys pressed outside the table, which selects all rows on its own.
    QWidget* tree = frame.contentWidget()->findChild<QWidget*>(QStringLiteral("frmDeviceTree"));
    // With the rows cleared and the focus in the tree, a full selection can only come from the
    // window's own shortcut.
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(model->selectedTrackCount(), table->model()->rowCount());
    QTest::keyClick(tree, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(prompter.openings, 1);

    // A smart playlist takes no files.
    model->onDeviceItemSelected(
        model->treeModel()->findKindItem(model->treeModel()->deviceRow(m_kinds.get()), KindSmartPlaylist)->index());
    QCOMPARE(model->currentKind(), int(KindSmartPlaylist));
    // The count stays at 1 and no message appears, so the key is ignored silently where the entry
    // is not allowed.
    QTest::keyClick(tree, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(prompter.openings, 1);
    QVERIFY(ZuTestSeam::messages().isEmpty());
    // Takes the place of the local prompter, which must not stay installed once this function has
    // returned.
    dialogprompts::install();

    auto* entry = frame.contentWidget()->findChild<QAction*>(QStringLiteral("actionAdd_File_s"));
    // A menu draws the text after a tab in its shortcut column. That text alone creates no
    // shortcut, which is why the keys are pressed as well.
    QVERIFY2(entry->text().endsWith(QStringLiteral("\tCtrl+O")), qPrintable(entry->text()));

    // Comes last because it closes the window the other keys need.
    QTest::keyClick(tree, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!frame.isVisible());
}

namespace {

// Stands in for the desktop: records what it was asked to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public slots:
    // Has to be a slot: QDesktopServices calls its handler by name through the meta-object.
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

}  // namespace

void TestMainMenus::helpMenuHasAboutAndTheLogFolder()
{
    // Set before the window is made and pointed at a folder the test itself does not create, so
    // the last check shows that the command makes it.
    currentPreferences.logDirectory = m_dir.filePath(QStringLiteral("log"));
    MainWindow window;
    auto* help = window.findChild<QMenu*>(QStringLiteral("menuHelp"));
    QVERIFY(help);
    QStringList entries;
    for (QAction* action : help->actions()) {
        if (!action->isSeparator() && action->isVisible())
            entries << action->text();
    }
    // The built-in product names no home or support page.
    QCOMPARE(entries, (QStringList {"Open &Log Folder", "&About Harborline"}));

    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    window.findChild<QAction*>(QStringLiteral("actionAbout"))->trigger();
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    const ZuMessageRequest about = ZuTestSeam::messages().first();
    QCOMPARE(about.title, QStringLiteral("About Harborline"));
    // An empty version would make the next check pass on the product name alone.
    QVERIFY(!ZuProductInfo::instance()->productVersion().isEmpty());
    QVERIFY(about.text.contains(QStringLiteral("<b>Harborline</b> ") + ZuProductInfo::instance()->productVersion()));
    QVERIFY(about.text.contains(QDir::toNativeSeparators(currentPreferences.logDirectory)));
    QCOMPARE(about.text, HelpMenu::aboutText());

    OpenedUrls opened;
    // Sends file URLs to the recorder instead of the desktop. The handler is taken off again
    // before the recorder goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    window.findChild<QAction*>(QStringLiteral("actionOpen_Log_Folder"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(opened.urls, QList<QUrl> {QUrl::fromLocalFile(currentPreferences.logDirectory)});
    QVERIFY(QDir(currentPreferences.logDirectory).exists());
}

QTEST_MAIN(TestMainMenus)
#include "test_mainmenus.moc"
