/*
 * Checks which buttons the two tool bars of a TrackView show and enable for a selected tree node,
 * and what their buttons do. A test selects a node through select(), calls UpdateButtonStatus()
 * and then reads the buttons by object name. The view, the devices and globals such as ProductType
 * and toITunesChecked live on from test to test, so a test puts back what it changes there. The
 * test without a device has to run before the first call of startDevice(). Clicks that lead to a
 * dialog are answered by PickerPrompter or by responders, which must be in place before the click.
 */
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrackitem.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "dialogprompts.h"
#include "kinddevice.h"
#include "mediagen.h"
#include "shelldevicefixture.h"
#include "tracks/blongtoolbarform.h"
#include "tracks/boptiontoolbarform.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackview.h"
#include "zusettings.h"
#include "zutestseam.h"

namespace {

// The desktop's pickers are out of the test seam's reach: these answers
// stand in for the user's choice; everything else asks as the program does.
class PickerPrompter : public DialogPrompter
{
public:
    // The arguments are ignored and the preset folder is returned. An empty one stands for a
    // picker the user cancelled.
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return folder; }
    QStringList chooseFiles(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return files;
    }

    QString folder;
    QStringList files;
};

QToolButton* button(QWidget* bar, const char* name)
{
    // The name has to be that of a tool button somewhere below the bar; findChild() gives null for
    // any other.
    return bar->findChild<QToolButton*>(QLatin1String(name));
}

}  // namespace

// The tool bars of the track view against the real controller, with a
// virtual device and, for kinds no virtual folder has, lists of a stand-in
// device in the same tree.
class TestToolBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void longBarWithNoDevice();
    void barsFollowTheKind_data();
    void barsFollowTheKind();
    void iTunesChoiceSurvivesThePhotoViews();
    void deviceMenuListsOnlyOtherDevices();
    void outputFolderIsSharedByEveryBar_data();
    void outputFolderIsSharedByEveryBar();
    void addImportsIntoThePlaylistAndDeleteRemovesCheckedTracks();

private:
    bool startDevice();
    void select(AbstractDevice* device, int kind);
    BLongToolBarForm* longBar() const { return m_view->longToolBar(); }
    BOptionToolBarForm* optionBar() const { return m_view->optionToolBar(); }
    QString song(const QString& name, int index);

    // Declared first and therefore destroyed last, so the folder is still there while the members
    // below it go.
    QTemporaryDir m_dir;
    QString m_deviceFolder;
    // Not owned here: it stays null until startDevice() succeeds and is not deleted by this class.
    AppleDevice* m_device = nullptr;
    // Owned here, while the device tree holds its row. The row has to leave the tree before the
    // object is freed, which cleanupTestCase() sees to.
    std::unique_ptr<kinddevice::KindDevice> m_kinds;
    std::unique_ptr<TrackView> m_view;
    // Installed by address in the tests that need a picker, so it has to outlive them. cleanup()
    // puts the program's own prompts back.
    PickerPrompter m_prompter;
};

void TestToolBars::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Comes before the global settings are set up, so that they work on a file in the temporary
    // folder and not on the user's own.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    initGlobalSettings();
    dialogprompts::install();
    // The switches decide which kinds of list and which buttons the program offers. They are all
    // turned on, so that a button missing in a test is missing because of the kind or the product
    // number.
    ProductType = ProductFull;
    isSupportID3Edit = isSupportIdoctor = true;
    isContainCategories = isContainAllmedia = isContainMusic = isContainMovies = true;
    isContainPlaylist = isContainSmartPlaylist = isContainCustomPlaylist = true;
    isContainPhotos = isContainCameraRoll = isContainCameraRoll2 = isContainPictures = true;
    isContainRecordings = isContainCameraShot = isContainVoiceMenos = true;
    isContainIPhones = isContainSMS = isContainContacts = isContainCalllist = true;
    currentPreferences.cacheDirectory = m_dir.filePath(QStringLiteral("cache"));
    // Only the path is set. The folder itself is made later, by the test that changes the output
    // folder.
    currentPreferences.destinationDirectory = m_dir.filePath(QStringLiteral("out"));
    QDir().mkpath(currentPreferences.cacheDirectory);
    m_deviceFolder = m_dir.filePath(QStringLiteral("device"));
    // Built last, because the output-folder bar takes its first text from the preferences set
    // above.
    m_view = std::make_unique<TrackView>();
}

void TestToolBars::cleanup()
{
    // Runs after each data row too, so each row has to set its responders and its prompter again.
    ZuTestSeam::reset();
    dialogprompts::install();
}

void TestToolBars::cleanupTestCase()
{
    // Null when no test got as far as starting the devices. The row goes first, while the tree
    // still exists, then the view that works on the model, and the model last.
    if (m_kinds)
        DeviceModel::instance()->treeModel()->removeDeviceRow(m_kinds.get());
    m_view.reset();
    DeviceModel::release();
}

// The device arrives once, its support check ended; a stand-in device with
// the kinds of photos, recordings and phone data joins the tree beside it.
bool TestToolBars::startDevice()
{
    // Several tests and each row of barsFollowTheKind() call this; just the first successful call
    // does the work. After a failure m_device is still null, so the next call tries again.
    if (m_device)
        return true;
    m_device = shelldevicefixture::startDevice(m_deviceFolder, QStringLiteral("Bar Test"));
    if (!m_device)
        return false;
    DeviceModel* model = DeviceModel::instance();
    m_kinds = std::make_unique<kinddevice::KindDevice>(
        QList<int> {KindSmartPlaylist, KindCameraRoll, KindPhotoAlbum, KindCameraShot, KindCameraRoll2, KindSMS});
    model->treeModel()->appendDevice(m_kinds.get());
    return true;
}

void TestToolBars::select(AbstractDevice* device, int kind)
{
    DeviceModel* model = DeviceModel::instance();
    DeviceItemModel* tree = model->treeModel();
    QStandardItem* row = tree->deviceRow(device);
    // The device's own kind means its top row; other kinds are looked up below that row.
    QStandardItem* item = kind == KindAppleDevice ? row : tree->findKindItem(row, kind);
    // A failed check leaves just this helper, not the test that called it. The test is marked as
    // failed but runs on.
    QVERIFY2(item, qPrintable(QStringLiteral("no node of kind %1").arg(kind)));
    // Calls the model's slot directly, so no tree widget is needed. The check after it makes sure
    // that the selection has really become current.
    model->onDeviceItemSelected(item->index());
    QCOMPARE(model->currentKind(), kind);
}

QString TestToolBars::song(const QString& name, int index)
{
    // The index goes into both title and sound: index 1 gives "Song 1" and 340, index 2 gives
    // "Song 2" and 380. The two files therefore differ in content as well as in name.
    mediagen::Tags tags;
    tags.title = QStringLiteral("Song %1").arg(index);
    tags.artist = QStringLiteral("Harbor");
    QString error;
    const QString file = m_dir.filePath(name);
    if (!mediagen::writeTone(file, 500, 300 + 40 * index, tags, &error))
        qWarning() << error;
    return file;
}

void TestToolBars::longBarWithNoDevice()
{
    DeviceModel* model = DeviceModel::instance();
    // The first row of the tree is expected to be the tip shown while no device is there, and the
    // kind check confirms it. Qt Test runs the slots in the order of their declaration, so this
    // test comes before any that starts a device.
    model->onDeviceItemSelected(model->treeModel()->item(0)->index());
    QCOMPARE(model->currentKind(), int(KindTipDevice));
    m_view->UpdateButtonStatus();
    // Without a device these buttons keep their place in the bar and are merely disabled, while
    // the doctor button is hidden.
    for (const char* name : {"btnAdd", "btnDelete", "btnToDevice", "btnToiTunes"}) {
        QVERIFY2(!button(longBar(), name)->isHidden(), name);
        QVERIFY2(!button(longBar(), name)->isEnabled(), name);
    }
    QVERIFY(!button(longBar(), "btnToPC")->isEnabled());
    QVERIFY(button(longBar(), "btnDoctor")->isHidden());
    // iTunes does not run here: the entries that name it say where the files go instead.
    QVERIFY(button(longBar(), "btnToiTunes")->toolTip().contains(QStringLiteral("iTunes is not installed")));
    QVERIFY(optionBar()
                ->findChild<QCheckBox*>(QStringLiteral("cbToiTunes"))
                ->toolTip()
                .contains(QStringLiteral("iTunes Temporary Folder")));
    QVERIFY(!button(optionBar(), "btnTransfer_topc")->isEnabled());
    QVERIFY(!optionBar()->findChild<QCheckBox*>(QStringLiteral("cbToiTunes"))->isEnabled());
}

void TestToolBars::barsFollowTheKind_data()
{
    // Products and kinds are given as plain numbers. Kind 4 has to be the value of KindMusic,
    // since the test picks the real device by that comparison.
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("kind");
    // Shown buttons of the long bar, then of the output-folder bar.
    QTest::addColumn<QStringList>("longShown");
    // Both lists are compared in order, so a new row must name its buttons in the order in which
    // the test's loops visit them.
    QTest::addColumn<QStringList>("optionShown");
    const QStringList mediaBar {"btnTransfer_topc"};
    QTest::newRow("music") << 3 << 4 << QStringList {"btnAdd",  "btnDelete",   "btnEdit",  "btnToDevice",
                                                     "btnToPC", "btnToiTunes", "btnDoctor"}
                           << mediaBar;
    // The same kind as the row above but with product 7, which has to lose the iTunes button and
    // nothing else.
    QTest::newRow("music without iTunes")
        << 7 << 4 << QStringList {"btnAdd", "btnDelete", "btnEdit", "btnToDevice", "btnToPC", "btnDoctor"} << mediaBar;
    QTest::newRow("smart playlist") << 3 << 11 << QStringList {"btnEdit", "btnToDevice", "btnToPC", "btnToiTunes"}
                                    << mediaBar;
    QTest::newRow("camera roll") << 3 << 14 << QStringList {"btnToPC"} << mediaBar;
    QTest::newRow("second camera roll") << 3 << 37 << QStringList {"btnToPC"} << mediaBar;
    QTest::newRow("photo album") << 3 << 15 << QStringList {"btnAdd", "btnDelete", "btnToDevice", "btnToPC"}
                                 << mediaBar;
    QTest::newRow("camera shots") << 3 << 17 << QStringList {"btnToPC", "btnToiTunes"} << mediaBar;
    // Messages swap the transfer button of the output-folder bar for two others, so this row does
    // not use mediaBar.
    QTest::newRow("messages") << 3 << 20
                              << QStringList {"btnDelete", "btnEdit", "btnToDevice", "btnToPC", "btnToiTunes"}
                              << QStringList {"btnIPhoneTransfer_topc", "btnBackup_topc"};
}

void TestToolBars::barsFollowTheKind()
{
    QFETCH(int, product);
    QFETCH(int, kind);
    QFETCH(QStringList, longShown);
    QFETCH(QStringList, optionShown);
    QVERIFY(startDevice());
    // ProductType is global. It is put back right after the refresh, before the checks, because a
    // failed check returns at once and would otherwise leave the changed product to the later
    // tests.
    const int saved = ProductType;
    ProductType = product;
    // The cast gives both branches one type, as the two devices are of different classes.
    select(kind == KindMusic ? static_cast<AbstractDevice*>(m_device) : m_kinds.get(), kind);
    m_view->UpdateButtonStatus();
    ProductType = saved;

    QStringList shown;
    for (const char* name : {"btnAdd", "btnDelete", "btnEdit", "btnToDevice", "btnToPC", "btnToiTunes", "btnDoctor"}) {
        // The view is never shown here, so isVisible() would be false for all of them. isHidden()
        // tells whether the bar itself has hidden a button.
        if (!button(longBar(), name)->isHidden())
            shown << QLatin1String(name);
    }
    QCOMPARE(shown, longShown);
    shown.clear();
    for (const char* name : {"btnTransfer_topc", "btnIPhoneTransfer_topc", "btnBackup_topc"}) {
        if (!button(optionBar(), name)->isHidden())
            shown << QLatin1String(name);
    }
    QCOMPARE(shown, optionShown);
    // Nothing is checked: the lists are empty.
    for (const char* name : {"btnDelete", "btnToDevice", "btnToPC", "btnToiTunes"})
        QVERIFY2(!button(longBar(), name)->isEnabled(), name);
    // Adding needs no checked track, so this button can be enabled on an empty list, but just for
    // the two kinds here that take files.
    QCOMPARE(button(longBar(), "btnAdd")->isEnabled(), kind == KindMusic || kind == KindPhotoAlbum);
    // The line belongs to the edit button: it is hidden in exactly the rows that do not list
    // btnEdit.
    QCOMPARE(longBar()->findChild<QWidget*>(QStringLiteral("lblLine2"))->isHidden(),
             !longShown.contains(QStringLiteral("btnEdit")));
}

void TestToolBars::iTunesChoiceSurvivesThePhotoViews()
{
    QVERIFY(startDevice());
    auto* check = optionBar()->findChild<QCheckBox*>(QStringLiteral("cbToiTunes"));
    select(m_device, KindMusic);
    m_view->UpdateButtonStatus();
    // Ticking the box has to reach the global flag toITunesChecked at once, without another
    // refresh.
    check->setChecked(true);
    QVERIFY(toITunesChecked);

    // Photos cannot go to iTunes, so the box is cleared and disabled and the flag drops. The
    // earlier choice has to be remembered apart from the box, or returning to music could not
    // bring it back.
    select(m_kinds.get(), KindCameraRoll);
    m_view->UpdateButtonStatus();
    QVERIFY(!check->isChecked());
    QVERIFY(!check->isEnabled());
    QVERIFY(!toITunesChecked);
    // A second refresh in the photo view keeps the choice made before it.
    m_view->UpdateButtonStatus();

    select(m_device, KindMusic);
    m_view->UpdateButtonStatus();
    QVERIFY(check->isChecked());
    QVERIFY(toITunesChecked);
    // The bar and the flag are shared with later tests, so the choice is taken back here.
    check->setChecked(false);
}

void TestToolBars::deviceMenuListsOnlyOtherDevices()
{
    QVERIFY(startDevice());
    QMenu* menu = longBar()->deviceMenu();
    select(m_device, KindMusic);
    // The menu is filled when it is about to open. Sending the signal by hand fills it without
    // putting a popup on the screen.
    emit menu->aboutToShow();
    QVERIFY(menu->actions().isEmpty());

    // The stand-in is no connected device: the connected one is listed, once
    // however often the menu opens.
    select(m_kinds.get(), KindSmartPlaylist);
    emit menu->aboutToShow();
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Bar Test"));
    // The action carries the device's address as a number, and that is how a chosen entry can be
    // traced back to its device.
    QCOMPARE(menu->actions().first()->data().toULongLong(), qulonglong(quintptr(m_device)));
}

void TestToolBars::outputFolderIsSharedByEveryBar_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("messages");
    // Relative answers are placed in the temporary folder by the test. "out" is the destination
    // that initTestCase() set, so picking it is no change.
    QTest::newRow("writable") << QStringLiteral("chosen") << true << 0;
    QTest::newRow("unchanged") << QStringLiteral("out") << false << 0;
    QTest::newRow("cancelled") << QString() << false << 0;
    // No folder can be made below /proc, even with full rights, so this answer is refused on
    // whatever account the tests run.
    QTest::newRow("not writable") << QStringLiteral("/proc/harborline") << false << 1;
}

void TestToolBars::outputFolderIsSharedByEveryBar()
{
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    QFETCH(int, messages);
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    const QString start = currentPreferences.destinationDirectory;
    // The folder in force at the start has so far been just a path, so it is made here.
    QDir().mkpath(start);
    // Two separate bars, with the choice made in the first. The second gets no call from the test
    // and still has to show the new folder.
    BOptionToolBarForm first;
    BOptionToolBarForm second;
    auto* firstShown = first.findChild<QLineEdit*>(QStringLiteral("leOutputFolder"));
    auto* secondShown = second.findChild<QLineEdit*>(QStringLiteral("leOutputFolder"));
    QCOMPARE(firstShown->text(), start);
    QCOMPARE(toolbarOutputFolder, start);

    // An empty answer stays empty, because joining it to the temporary folder would turn a cancel
    // into a real choice. "/proc/harborline" is absolute and passes unchanged, while "chosen"
    // becomes a path below the temporary folder.
    const QString chosen = answer.isEmpty() || QDir::isAbsolutePath(answer) ? answer : m_dir.filePath(answer);
    if (taken)
        QVERIFY(QDir().mkpath(chosen));
    m_prompter.folder = chosen;
    UserPrompter::install(&m_prompter);
    QSignalSpy changed(&first, &BOptionToolBarForm::DisplayPathChange);
    button(&first, "btnBrowser")->click();

    const QString expected = taken ? chosen : start;
    QCOMPARE(firstShown->text(), expected);
    QCOMPARE(secondShown->text(), expected);
    QCOMPARE(toolbarOutputFolder, expected);
    // The signal is sent once for a folder that was taken, and not at all when the choice is
    // unchanged, cancelled or refused.
    QCOMPARE(changed.size(), taken ? 1 : 0);
    QCOMPARE(ZuTestSeam::messages().size(), messages);
    if (messages)
        QCOMPARE(ZuTestSeam::messages().first().text,
                 QStringLiteral("\"/proc/harborline\" is not writable. Please select another one."));
}

void TestToolBars::addImportsIntoThePlaylistAndDeleteRemovesCheckedTracks()
{
    QVERIFY(startDevice());
    DeviceModel* model = DeviceModel::instance();
    AbstractPlaylist* playlist = m_device->createPlaylist(KindCustomPlaylist);
    QVERIFY(playlist);
    const QString name = playlist->name();
    // The playlist was made on the device and not through the tree. Its row has to appear there
    // before select() can find it.
    model->treeModel()->refreshDevice(m_device);
    select(m_device, KindCustomPlaylist);
    m_view->UpdateButtonStatus();
    QVERIFY(button(longBar(), "btnAdd")->isEnabled());

    m_prompter.files = {song(QStringLiteral("one.m4a"), 1), song(QStringLiteral("two.m4a"), 2)};
    UserPrompter::install(&m_prompter);
    // The import opens a task dialog, so the answer has to be arranged before the click.
    shelldevicefixture::answerTaskDialogs();
    button(longBar(), "btnAdd")->click();
    int members = 0;
    // Reads the result back from the device's folder instead of the model. The titles come from
    // the files' tags, and members counts the tracks of the named list, which shows that they
    // joined the playlist and not just the library.
    QCOMPARE(shelldevicefixture::trackTitles(m_deviceFolder, name, &members), (QStringList {"Song 1", "Song 2"}));
    QCOMPARE(members, 2);

    select(m_device, KindMusic);
    MediaTrackModel* tracks = model->mediaTrackModel();
    // The table may be filled a little after the selection, hence the retrying check.
    QTRY_COMPARE(tracks->rowCount(), 2);
    // All boxes are set explicitly, first off and then on, so the checks do not depend on the
    // state in which the rows were loaded. The buttons are refreshed by hand after each change.
    for (int row = 0; row < tracks->rowCount(); ++row)
        tracks->itemAt(row)->setCheckState(Qt::Unchecked);
    m_view->UpdateButtonStatus();
    QVERIFY(!button(longBar(), "btnDelete")->isEnabled());
    for (int row = 0; row < tracks->rowCount(); ++row)
        tracks->itemAt(row)->setCheckState(Qt::Checked);
    m_view->UpdateButtonStatus();
    QVERIFY(button(longBar(), "btnDelete")->isEnabled());
    // One device: nowhere to copy to.
    QVERIFY(!button(longBar(), "btnToDevice")->isEnabled());

    // Replaces any earlier answer with Yes, so that a question before deleting is accepted.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
    button(longBar(), "btnDelete")->click();
    // Called without a list name, so this looks at the titles of the whole device. The tracks must
    // be gone there at once, while the table is given time to follow.
    QVERIFY(shelldevicefixture::trackTitles(m_deviceFolder).isEmpty());
    QTRY_COMPARE(tracks->rowCount(), 0);
}

QTEST_MAIN(TestToolBars)
#include "test_toolbars.moc"
