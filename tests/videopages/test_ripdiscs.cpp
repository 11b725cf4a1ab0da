/*
 * Loads discs into the rip list through the rip page and the main window, and checks what is
 * listed, what is remembered and what goes when a disc leaves. The fixture folders and the
 * settings file are made once, while the three fake drives are put back before each test. The rip
 * list belongs to the DeviceModel singleton, so cleanup empties it or rows would carry over to the
 * next test. A test puts its folder or file choice into m_prompter before it triggers a load, and
 * reads the messages shown from ZuTestSeam afterwards.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "discdialogs.h"
#include "discfixture.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "zucontainers.h"
#include "zufileutils.h"
#include "zumainwindow.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/controller/viewcommand.h"
#include "core/services/userprompter.h"
#include "core/settings/globalsettings.h"
#include "core/settings/productswitches.h"
#include "dialogprompts.h"
#include "pathprompter.h"
#include "productfile.h"
#include "shell/mainwindow.h"
#include "videopages/ffvideoform.h"
#include "videopages/graphicssupport.h"
#include "videopages/optiondialog.h"

namespace {

// An empty mount point stands for a drive without a disc. The last value is the id that
// onDiscMoveComplete receives; the first test needs it again to report a removal that concerns no
// loaded disc.
const ZuFakeDrive kEmptyDrive {QStringLiteral("/dev/sr8"), QString(), QString(), 0x0b08};

// Comparing the whole list of texts checks number, order and wording of the entries in one step.
QStringList texts(const QList<QAction*>& entries)
{
    QStringList shown;
    for (const QAction* entry : entries)
        shown << entry->text();
    return shown;
}

QList<bool> enabled(const QList<QAction*>& entries)
{
    QList<bool> states;
    for (const QAction* entry : entries)
        states << entry->isEnabled();
    return states;
}

// Reads the stored value by its key, so a test sees what was written to the settings and not what
// a getter makes of it.
QString setting(const char* key)
{
    return ZuSettings::instance()->applicationParam(QLatin1String(key)).toString();
}

}  // namespace

// The rip page's disc commands on the controller's rip list, with the
// fixture tool's DVD and Blu-ray folders standing in for discs in fake
// drives, and the main window's drive menu and disc-removal relay.
class TestRipDiscs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void driveMenusLoadTheirDiscsWhichGoWhenTheyLeave();
    void foldersAndIfoFilesAreRememberedOnlyWhenTheyLoad();
    void mainWindowDriveEntryLoadsAndALeavingDiscWaitsForTheConversion();

private:
    FfVideoModel* list() const { return DeviceModel::instance()->dvdRipModel(); }
    // The caller owns the page but not the list shown in it. Being a local of the test, the page
    // is gone before cleanup empties the list.
    std::unique_ptr<FfVideoForm> ripPage();
    // The drives: the DVD, an empty drive and the Blu-ray.
    QList<ZuFakeDrive> drives() const;

    QTemporaryDir m_dir;
    std::unique_ptr<DiscFixture> m_discs;
    // Root folder of the DVD copy, with its closing slash: the second test appends VIDEO_TS to it
    // directly.
    QString m_dvdCopy;
    // Installed by address for the whole run; its folder and files fields are the answers to the
    // next folder or file question.
    PathPrompter<> m_prompter;
};

void TestRipDiscs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_discs = std::make_unique<DiscFixture>();
    QVERIFY2(!m_discs->dvdRoot.isEmpty() && !m_discs->bdRoot.isEmpty(), qPrintable(m_discs->error));
    // The callback changes nothing, so this "damaged" DVD is a plain copy that loads.
    m_dvdCopy = m_discs->damagedDvd(QStringLiteral("Copy"), QStringLiteral("VTS_01_0.IFO"), [](QByteArray&) {});
    QVERIFY(!m_dvdCopy.isEmpty());
    // IFO files that are no DVD's.
    const QString fake = m_discs->path(QStringLiteral("NotADisc/VIDEO_TS"));
    QVERIFY(QDir().mkpath(fake));
    // The names and the folder are right but the content is 4096 times 'x'. The page therefore
    // accepts the folder as a DVD structure and the failure comes later, when the model loads it.
    for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        QFile file(fake + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    QVERIFY(QDir().mkpath(m_discs->path(QStringLiteral("Empty"))));

    // Redirected before initGlobalSettings, so that settings used from there on come from the
    // temporary file and not from the user's own.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    initGlobalSettings();
    // Set after initGlobalSettings, so that nothing it assigns can replace these two values.
    ProductType = ProductFull;
    isContainDVDRip = true;
    dialogprompts::install();
    UserPrompter::install(&m_prompter);
    // The probes answer with constants, which keeps the result independent of the graphics
    // hardware of the machine.
    GraphicsSupport::setProbesForTesting({[] { return true; }, [] { return false; }, [] { return false; }});
}

void TestRipDiscs::init()
{
    discdialogs::answer();
    // Installed anew for each test, since cleanup takes the drives away and the last test swaps in
    // a changed set.
    ZuFileUtils::setFakeDrives(drives());
}

void TestRipDiscs::cleanup()
{
    list()->removeAll();
    ZuFileUtils::setFakeDrives({});
    ZuTestSeam::reset();
}

void TestRipDiscs::cleanupTestCase()
{
    // Released here because main's QApplication still exists at this point; the singleton would
    // otherwise outlive it.
    DeviceModel::release();
}

QList<ZuFakeDrive> TestRipDiscs::drives() const
{
    // The order matters: tests take entry 0 as the DVD and entry 2 as the Blu-ray, and the last
    // test empties drive 0. The ids 0x0b07 and 0x0b09 are what they later report as leaving.
    return {ZuFakeDrive {QStringLiteral("/dev/sr7"), m_discs->dvdRoot, QStringLiteral("HOLIDAY"), 0x0b07}, kEmptyDrive,
            ZuFakeDrive {QStringLiteral("/dev/sr9"), m_discs->bdRoot, QStringLiteral("FILM"), 0x0b09}};
}

std::unique_ptr<FfVideoForm> TestRipDiscs::ripPage()
{
    auto page = std::make_unique<FfVideoForm>();
    page->setDVDRipMode(true);
    page->setFfVideoModel(list());
    page->resize(1000, 600);
    page->show();
    return page;
}

void TestRipDiscs::driveMenusLoadTheirDiscsWhichGoWhenTheyLeave()
{
    auto page = ripPage();
    QMenu* dvdMenu = page->findChild<QToolButton*>(QStringLiteral("btnLoadDVDRom"))->menu();
    QMenu* bdMenu = page->findChild<QMenu*>(QStringLiteral("menuLoadBD"));
    QVERIFY(dvdMenu && bdMenu);
    // The menus are filled on aboutToShow. Opening them twice shows that old entries are replaced:
    // a menu that only appended would hold six entries here and not three.
    for (int opening = 0; opening < 2; ++opening) {
        emit dvdMenu->aboutToShow();
        emit bdMenu->aboutToShow();
    }
    const QStringList named {"/dev/sr7 (HOLIDAY)", "/dev/sr8", "/dev/sr9 (FILM)"};
    QCOMPARE(texts(dvdMenu->actions()), named);
    QCOMPARE(texts(bdMenu->actions()), named);
    // Both menus list all three drives, but each enables just the one holding its own kind of
    // disc. The empty drive is disabled in both.
    QCOMPARE(enabled(dvdMenu->actions()), (QList<bool> {true, false, false}));
    QCOMPARE(enabled(bdMenu->actions()), (QList<bool> {false, false, true}));

    // A disc from its drive: loaded, named by its label, and no folder remembered.
    dvdMenu->actions().at(0)->trigger();
    FfVideoModelItem* dvd = list()->getDVDItem();
    QVERIFY(dvd);
    QCOMPARE(dvd->name(), QStringLiteral("HOLIDAY"));
    QCOMPARE(dvd->itemCount(), 2);
    // Loading moves the selection to the first child row below the disc's row, not to the disc
    // itself.
    QCOMPARE(page->videoView()->currentIndex(), list()->index(0, 0, list()->itemIndex(dvd, 0)));
    bdMenu->actions().at(2)->trigger();
    QVERIFY(list()->getBDItem());
    // Two top-level rows: the Blu-ray was added beside the DVD and did not replace it.
    QCOMPARE(list()->rowCount(), 2);
    QVERIFY(setting("Edit/LastDVDFolder").isEmpty());
    QVERIFY(setting("Edit/LastBDPlaylist").isEmpty());
    QVERIFY(setting("Edit/LastBDFolder").isEmpty());

    // Another drive's disc leaving changes nothing; each disc takes its own rows along.
    page->onDiscMoveComplete(kEmptyDrive.id);
    QCOMPARE(list()->rowCount(), 2);
    page->onDiscMoveComplete(0x0b09);
    QVERIFY(!list()->getBDItem());
    // Comparing the pointers shows that the DVD item was left alone, not removed and loaded again.
    QCOMPARE(list()->getDVDItem(), dvd);
    page->onDiscMoveComplete(0x0b07);
    QCOMPARE(list()->rowCount(), 0);
    QVERIFY(!list()->dvdReader());

    // The load buttons take the first drive holding their kind of disc.
    page->findChild<QToolButton*>(QStringLiteral("btnLoadBD"))->click();
    QVERIFY(list()->getBDItem());
    page->findChild<QToolButton*>(QStringLiteral("btnLoadDVD"))->click();
    QVERIFY(list()->getDVDItem());
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

void TestRipDiscs::foldersAndIfoFilesAreRememberedOnlyWhenTheyLoad()
{
    auto page = ripPage();
    // Known values are stored first, so that the checks after the failed loads can tell "left
    // alone" from "cleared".
    OptionDialog::setLastDVDFolder(m_discs->path(QStringLiteral("Before")));
    OptionDialog::setLastDVDIfoPath(m_discs->path(QStringLiteral("Before.IFO")));

    // No structure at all: the page says so itself.
    m_prompter.folder = m_discs->path(QStringLiteral("Empty"));
    page->onActLoadDVDFolder();
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().text,
             QStringLiteral("The selected DVD folder is invalid. Please choose another one."));
    // A structure that fails to load: the model says why, and neither the folder nor the files are kept.
    ZuTestSeam::clearMessages();
    // Two loads fail in a row without clearing the messages between them, one by folder and one by
    // IFO file, hence the count of two below.
    m_prompter.folder = m_discs->path(QStringLiteral("NotADisc/VIDEO_TS"));
    page->onActLoadDVDFolder();
    m_prompter.files = QStringList {m_discs->path(QStringLiteral("NotADisc/VIDEO_TS/VTS_01_0.IFO"))};
    page->onActLoadDVDIfos();
    QCOMPARE(ZuTestSeam::messages().size(), 2);
    QCOMPARE(ZuTestSeam::messages().first().text, QStringLiteral("Failed to load DVD."));
    QCOMPARE(list()->rowCount(), 0);
    QCOMPARE(OptionDialog::lastDVDFolder(), m_discs->path(QStringLiteral("Before")));
    QCOMPARE(OptionDialog::lastDVDIfoPath(), m_discs->path(QStringLiteral("Before.IFO")));

    // A copy on the hard disk is remembered by its root and does not leave with a drive.
    ZuTestSeam::clearMessages();
    // The chosen folder is VIDEO_TS, yet the remembered one is its parent, with the closing slash
    // that m_dvdCopy has.
    m_prompter.folder = m_dvdCopy + QStringLiteral("VIDEO_TS");
    page->onActLoadDVDFolder();
    QVERIFY(list()->getDVDItem());
    QCOMPARE(OptionDialog::lastDVDFolder(), m_dvdCopy);
    page->onDiscMoveComplete(0x0b07);
    QVERIFY(list()->getDVDItem());

    // IFO files read from a disc in a drive tie the DVD to that drive.
    const QString ifo = m_discs->dvdRoot + QStringLiteral("VIDEO_TS/VTS_01_0.IFO");
    // The path lies below the mount point of /dev/sr7, so the removal of 0x0b07 takes this DVD
    // away. The hard disk copy was still listed before; that no DVD is left at the end shows that
    // this load replaced it.
    m_prompter.files = QStringList {ifo};
    page->onActLoadDVDIfos();
    QCOMPARE(OptionDialog::lastDVDIfoPath(), ifo);
    QVERIFY(list()->getDVDItem());
    page->onDiscMoveComplete(0x0b07);
    QVERIFY(!list()->getDVDItem());

    // A Blu-ray folder is remembered as the last playlist analysis.
    ZuTestSeam::clearMessages();
    m_prompter.folder = m_discs->path(QStringLiteral("Empty"));
    page->onActLoadBDFolder();
    QVERIFY(!list()->getBDItem());
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().text,
             QStringLiteral("The selected Blu-ray folder is invalid. Please choose another one."));
    QVERIFY(setting("Edit/LastBDPlaylist").isEmpty());
    const QString copy =
        m_discs->damagedBluRay(QStringLiteral("FilmCopy"), QStringLiteral("index.bdmv"), [](QByteArray&) {});
    QVERIFY(!copy.isEmpty());
    // Choosing the STREAM folder two levels down stores the root of the copy. Unlike m_dvdCopy,
    // this root comes without a closing slash, so the expected value adds one.
    m_prompter.folder = copy + QStringLiteral("/BDMV/STREAM");
    page->onActLoadBDFolder();
    QVERIFY(list()->getBDItem());
    QCOMPARE(setting("Edit/LastBDPlaylist"), copy + QLatin1Char('/'));
    QVERIFY(setting("Edit/LastBDFolder").isEmpty());
    // The copy is not in the Blu-ray drive, so the removal of that drive's disc leaves it in the
    // list.
    page->onDiscMoveComplete(0x0b09);
    QVERIFY(list()->getBDItem());
}

void TestRipDiscs::mainWindowDriveEntryLoadsAndALeavingDiscWaitsForTheConversion()
{
    ZuMainWndContainer<MainWindow> frame(nullptr, true);
    // Carries the frame's removal signal to the window; without this connection a leaving disc
    // would not reach the rip page through the frame.
    QObject::connect(&frame, &ZuMainWindow::DVDMoveComplete, frame.contentWidget(), &MainWindow::onDiscMoveComplete);
    MainWindow* window = frame.contentWidget();
    DeviceModel* controller = DeviceModel::instance();
    controller->onDVDRipSelected();

    auto* dvdMenu = window->findChild<QMenu*>(QStringLiteral("menuLoad_DVD"));
    QVERIFY(dvdMenu);
    // Has to come before the entries are read, since the menu is filled when it is about to show.
    emit dvdMenu->aboutToShow();
    QAction* entry = dvdMenu->actions().first();
    QCOMPARE(entry->text(), QStringLiteral("/dev/sr7 (HOLIDAY)"));
    entry->trigger();
    QVERIFY(list()->getDVDItem());

    // While a conversion runs the disc's rows stay; the clean-up after it drops them.
    emit controller->ConvertShowup(true);
    QSignalSpy leaving(&frame, &ZuMainWindow::DVDMoveComplete);
    QList<ZuFakeDrive> left = drives();
    // Only the mount point goes, the drive and its id stay, as when a disc is taken out. The frame
    // may report this later, so the count is awaited with QTRY_COMPARE.
    left[0].mountPoint.clear();
    ZuFileUtils::setFakeDrives(left);
    QTRY_COMPARE(leaving.count(), 1);
    QVERIFY(list()->getDVDItem());
    controller->forwardViewCommand(CommandPostConvertCleanup);
    emit controller->ConvertShowup(false);
    QVERIFY(!list()->getDVDItem());
    QVERIFY(!list()->dvdReader());

    // The Blu-ray drive entry and both folder entries reach the rip page too.
    auto* bdMenu = window->findChild<QMenu*>(QStringLiteral("menuLoad_Blu_ray"));
    QVERIFY(bdMenu);
    emit bdMenu->aboutToShow();
    // Still entry 2, because the drive that lost its disc stays in the menu.
    QCOMPARE(bdMenu->actions().at(2)->text(), QStringLiteral("/dev/sr9 (FILM)"));
    bdMenu->actions().at(2)->trigger();
    QVERIFY(list()->getBDItem());
    FfVideoModelItem* next = nullptr;
    // Drops the Blu-ray loaded from the drive, so that the one found at the end must come from the
    // folder entry. The argument is a reference and needs a variable, though its value is not used
    // here.
    list()->clearBDModel(next);
    m_prompter.folder = m_dvdCopy;
    window->findChild<QAction*>(QStringLiteral("actionDVD_Folder"))->trigger();
    QVERIFY(list()->getDVDItem());
    m_prompter.folder = m_discs->bdRoot;
    window->findChild<QAction*>(QStringLiteral("actionBlu_ray_Folder"))->trigger();
    QVERIFY(list()->getBDItem());
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    // The product file is put in place before the application and the settings are created. Its
    // folder is declared first and so is deleted last, after the test and the application.
    if (!useProductFile(folder.path(), "enableBDInput=1\n"))
        return 1;
    QApplication app(argc, argv);
    TestRipDiscs test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ripdiscs.moc"
