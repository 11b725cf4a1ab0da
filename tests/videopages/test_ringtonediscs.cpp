// The ringtone maker's DVD sources, with the fixture tool's DVD folder
// standing in for a disc in a fake drive.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "discdialogs.h"
#include "discfixture.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zufileutils.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/services/userprompter.h"
#include "core/settings/globalsettings.h"
#include "pathprompter.h"
#include "videopages/ringtonemakerform.h"

namespace {

// Id of the fake drive that holds the disc. onDiscMoveComplete gets the same value to say which
// drive has emptied, so it must differ from the empty drive's 0x0b08.
constexpr uint kDvdDrive = 0x0b07;

}  // namespace

// The disc fixture is made once, while the drives and the page are rebuilt around each test. The
// source list belongs to the DeviceModel singleton and outlives the page, so cleanup has to empty
// it or one test's DVD would show up in the next.
class TestRingtoneDiscs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void driveDiscGetsTheRingtoneProfileAndWaitsForTheConversionToLeave();
    void folderDiscStaysWhenADriveEmpties();

private:
    FfVideoModel* list() const { return DeviceModel::instance()->ringtoneMakerModel(); }
    // The ringtone profile's file suffix for the first title of the DVD.
    QString titleSuffix() const;

    QTemporaryDir m_dir;
    std::unique_ptr<DiscFixture> m_discs;
    PathPrompter<> m_prompter;
    std::unique_ptr<RingtoneMakerForm> m_page;
};

void TestRingtoneDiscs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_discs = std::make_unique<DiscFixture>();
    // An empty root means the fixture could not be made; its error text then becomes the failure
    // message.
    QVERIFY2(!m_discs->dvdRoot.isEmpty(), qPrintable(m_discs->error));
    // Has to come before initGlobalSettings, so that the settings are read from the temporary
    // folder.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    initGlobalSettings();
    UserPrompter::install(&m_prompter);
}

void TestRingtoneDiscs::init()
{
    discdialogs::answer();
    // The second drive has neither root nor label and plays the empty one. Both are in place
    // before the page is built.
    ZuFileUtils::setFakeDrives(
        {ZuFakeDrive {QStringLiteral("/dev/sr7"), m_discs->dvdRoot, QStringLiteral("HOLIDAY"), kDvdDrive},
         ZuFakeDrive {QStringLiteral("/dev/sr8"), QString(), QString(), 0x0b08}});
    m_page = std::make_unique<RingtoneMakerForm>();
    m_page->resize(900, 600);
    m_page->show();
}

// The page goes first, so it does not react to the list being emptied or the drives disappearing.
void TestRingtoneDiscs::cleanup()
{
    m_page.reset();
    list()->removeAll();
    ZuFileUtils::setFakeDrives({});
    ZuTestSeam::reset();
}

void TestRingtoneDiscs::cleanupTestCase()
{
    DeviceModel::release();
    UserPrompter::install(nullptr);
}

// Goes from the DVD to its first title, then to that title's profile. If a step is missing the
// result is an empty string, so a comparison fails instead of a null pointer being followed.
QString TestRingtoneDiscs::titleSuffix() const
{
    FfVideoModelItem* dvd = list()->getDVDItem();
    FfVideoModelItem* title = dvd && dvd->itemCount() ? dvd->item(0) : nullptr;
    const PresetryItem* profile = title ? list()->profileModel()->profileByModelIndex(title->profileIndex()) : nullptr;
    return profile ? profile->extension : QString();
}

void TestRingtoneDiscs::driveDiscGetsTheRingtoneProfileAndWaitsForTheConversionToLeave()
{
    QMenu* drives = m_page->findChild<QMenu*>(QStringLiteral("menuLoadDVDRom"));
    QVERIFY(drives);
    emit drives->aboutToShow();
    // Opening the menu a second time must refill it, not add to it: two drives still give two
    // entries.
    emit drives->aboutToShow();
    QStringList named;
    for (const QAction* entry : drives->actions())
        named << entry->text() + (entry->isEnabled() ? QString() : QStringLiteral(" -"));
    // The " -" suffix marks a disabled entry. The empty drive has no label, so its text has no
    // brackets either.
    QCOMPARE(named, (QStringList {QStringLiteral("/dev/sr7 (HOLIDAY)"), QStringLiteral("/dev/sr8 -")}));

    // The button takes the drive that holds a DVD.
    m_page->findChild<QToolButton*>(QStringLiteral("btnLoadDVD"))->click();
    FfVideoModelItem* dvd = list()->getDVDItem();
    QVERIFY(dvd);
    QCOMPARE(titleSuffix(), QStringLiteral(".m4r"));
    // Titles are child rows of the DVD's row. Loading should leave that row expanded and its first
    // title current.
    const QModelIndex dvdRow = list()->itemIndex(dvd, 0);
    QVERIFY(m_page->findChild<FfVideoView*>(QStringLiteral("ffVideoView"))->isExpanded(dvdRow));
    QCOMPARE(m_page->findChild<FfVideoView*>(QStringLiteral("ffVideoView"))->currentIndex(),
             list()->index(0, 0, dvdRow));

    // Taken out while a conversion runs, it stays until the conversion has ended.
    DeviceModel* controller = DeviceModel::instance();
    emit controller->ConvertShowup(true);
    // The other drive's id is sent first, then the disc's own. Neither may remove the DVD while
    // the conversion is showing.
    m_page->onDiscMoveComplete(0x0b08);
    m_page->onDiscMoveComplete(kDvdDrive);
    // Comparing pointers shows that it is the same item, not one loaded again.
    QCOMPARE(list()->getDVDItem(), dvd);
    // The removal that was put off happens within this call, before ConvertShowup(false) is sent.
    m_page->onSignalProcessing(17);
    QVERIFY(!list()->getDVDItem());
    emit controller->ConvertShowup(false);
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

void TestRingtoneDiscs::folderDiscStaysWhenADriveEmpties()
{
    // A copy of the disc on the hard disk, chosen at its VIDEO_TS folder.
    const QString copy =
        m_discs->damagedDvd(QStringLiteral("Copy"), QStringLiteral("VTS_01_0.IFO"), [](QByteArray&) {});
    // The callback given to damagedDvd changes no bytes, so this copy is a whole disc.
    QVERIFY(!copy.isEmpty());
    m_prompter.folder = copy + QStringLiteral("/VIDEO_TS");
    m_page->onSignalProcessing(5);
    QVERIFY(list()->getDVDItem());
    QCOMPARE(titleSuffix(), QStringLiteral(".m4r"));
    // Not read from a drive: no drive's disc takes it away.
    m_page->onDiscMoveComplete(kDvdDrive);
    QVERIFY(list()->getDVDItem());

    // The test's own temporary folder is not a DVD, so loading it must be refused.
    m_prompter.folder = m_dir.path();
    m_page->onActLoadDVDFolder();
    // A count of one also shows that the good copy above loaded without a message.
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().text,
             QStringLiteral("The selected DVD folder is invalid. Please choose another one."));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared after the application, so the test and the widgets it owns are destroyed before it.
    TestRingtoneDiscs test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ringtonediscs.moc"
