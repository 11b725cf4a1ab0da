/*
 * Covers the window side of the program: the frame around a page, its saved geometry, discs
 * leaving drives, the splash screen, shared and late-loaded icons, pictures decoded ahead, the
 * waiting bar and widgets that wait for their window. Many checks draw the same thing in two ways,
 * once through the quicker path and once through Qt's plain one, and compare the images. Settings
 * go to a file in m_dir from initTestCase() on. Tests that touch process-wide state, such as the
 * fake drives or the icon theme, put it back before they end.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "lazyfileiconengine.h"
#include "picturedecoder.h"
#include "standardicons.h"
#include "zucontainers.h"
#include "zudiscwatcher.h"
#include "zufileutils.h"
#include "zumainwindow.h"
#include "zuresourcemgr.h"
#include "zusettings.h"
#include "zushowwithwindow.h"
#include "zusplashscreen.h"
#include "zuwaitingbar.h"

namespace {

// The page the frame is built around. It sets its title in the constructor, before the frame can
// listen for changes, and can refuse to close on request.
class Page : public QWidget
{
public:
    explicit Page(QWidget* parent)
        : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("Harborline"));
    }
    // Looked at when a close event arrives, so a test can change it while the frame is shown.
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
};

// A style whose trash icon is a plain square of its own colour, counting how
// often it is asked for one.
class ColourStyle : public QProxyStyle
{
public:
    explicit ColourStyle(QColor colour)
        : QProxyStyle(QStringLiteral("Fusion"))
        , m_colour(colour)
    {
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // Other icons come from Fusion and are not counted, so the counter speaks for the trash
        // icon alone.
        if (which != SP_TrashIcon)
            return QProxyStyle::standardIcon(which, option, widget);
        ++asked;
        QPixmap square(16, 16);
        square.fill(m_colour);
        return QIcon(square);
    }

    // Mutable because standardIcon() is const in QStyle.
    mutable int asked = 0;

private:
    QColor m_colour;
};

// The squares are filled with one colour, so a pixel from the middle identifies the style that
// made them.
QColor centreOf(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

}  // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultPositionIsCentredAtTheGivenSize();
    void savedGeometryComesBack();
    void frameHostsContentAndMenu();
    void closeGoesToTheContent();
    void discLeavingItsDriveIsReported();
    void fakeDrivesStandInForTheMachines();
    void splashDrawsItsTexts();
    void splashFinishWaitsForTheWindow();
    void splashTakesAPictureDecodedAhead();
    void styleSheetTakesAPictureDecodedAhead();
    void resourcesExist();
    void standardIconsAreSharedPerStyleAndTheme();
    void lazyIconAgreesWithQtsOwn_data();
    void lazyIconAgreesWithQtsOwn();
    void waitingBarMovesWhileShown();
    void shownWidgetsWaitForTheirWindow_data();
    void shownWidgetsWaitForTheirWindow();

private:
    QTemporaryDir m_dir;
};

void TestWindows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Done before any test uses the shared settings, which would otherwise open the usual file.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
}

void TestWindows::defaultPositionIsCentredAtTheGivenSize()
{
    // Forgets a geometry left by another test, so the order of the tests does not matter.
    ZuSettings::instance()->removeApplicationParam(ZuMainWindow::geometrySettingsKey());
    ZuMainWndContainer<Page> frame(nullptr, true);
    // False says that nothing was saved and the given size was used.
    QVERIFY(!frame.loadDefaultWindowPos(700, 500));
    QCOMPARE(frame.size(), QSize(700, 500));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of play, because QRect::center() rounds: a width of 700 starting at 0 has its
    // centre at (0 + 699) / 2 = 349.
    QVERIFY(qAbs(frame.geometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(frame.geometry().center().y() - area.center().y()) <= 1);
}

void TestWindows::savedGeometryComesBack()
{
    {
        ZuMainWndContainer<Page> frame(nullptr, true);
        frame.loadDefaultWindowPos(960, 700);
        // Differs from the default of 960 by 700, so the size read back later cannot be the
        // default.
        frame.setGeometry(40, 30, 640, 480);
        QVERIFY(frame.saveWindowPos());
    }
    // Read back from the file, as the next start would.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    ZuMainWndContainer<Page> frame(nullptr, true);
    // True says that the saved geometry won and the size passed in was ignored.
    QVERIFY(frame.loadDefaultWindowPos(960, 700));
    QCOMPARE(frame.size(), QSize(640, 480));
    QCOMPARE(frame.geometry().topLeft(), QPoint(40, 30));
}

void TestWindows::frameHostsContentAndMenu()
{
    // QPointers turn null when their widget is deleted, which is how the end of this test sees who
    // owned what.
    QPointer<Page> page;
    QPointer<QLabel> menu = new QLabel(QStringLiteral("search"));
    {
        ZuMainWndContainer<Page> frame(nullptr, true);
        page = frame.contentWidget();
        QCOMPARE(frame.contentWindow(), page.data());
        QCOMPARE(page->parentWidget(), &frame);
        // The title was set while the page was being built, so the frame has to fetch it once; the
        // change that follows tests that it also keeps up.
        QCOMPARE(frame.windowTitle(), QStringLiteral("Harborline"));
        page->setWindowTitle(QStringLiteral("Harborline - iPod"));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Harborline - iPod"));

        frame.setUserMenuWidget(menu);
        QCOMPARE(frame.userMenuWidget(), menu.data());
        // The label had no parent before. From here on it belongs to the frame and must not be
        // deleted by the caller.
        QCOMPARE(menu->parentWidget(), &frame);
        frame.setLargeIcon(ZuResourceMgr::instance()->applicationLargeIconPath());
        QVERIFY(!frame.windowIcon().isNull());
        frame.resize(800, 600);
        frame.show();
        // Positions are compared after the window is exposed, when its layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The menu sits above the content.
        QVERIFY(menu->geometry().bottom() <= page->geometry().top());
    }
    // The frame is gone at the end of the scope and has taken the page and the menu with it.
    QVERIFY(page.isNull());
    QVERIFY(menu.isNull());
}

void TestWindows::closeGoesToTheContent()
{
    ZuMainWndContainer<Page> frame(nullptr, true);
    frame.show();
    frame.contentWidget()->refuseClose = true;
    // close() on the frame puts the question to the page. Its refusal makes close() return false
    // and leaves the frame on screen.
    QVERIFY(!frame.close());
    QVERIFY(frame.isVisible());
    frame.contentWidget()->refuseClose = false;
    QVERIFY(frame.close());
    QVERIFY(!frame.isVisible());
}

void TestWindows::discLeavingItsDriveIsReported()
{
    const QString table = m_dir.filePath(QStringLiteral("mounts"));
    // Replaces the whole table. The file closes when the lambda ends, so the following rescan()
    // reads complete lines.
    const auto writeTable = [&table](const QByteArray& text) {
        QFile file(table);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    const QByteArray system = "proc /proc proc rw 0 0\n/dev/sda1 / ext4 rw 0 0\n";
    // The table is written before the watcher is made, so both discs count as present from the
    // start. \040 is how a mount table writes a space in a folder name.
    writeTable(system + "/dev/sr0 /media/user/MY\\040DISC udf ro 0 0\n/dev/sr1 /media/user/B iso9660 ro 0 0\n");
    ZuDiscWatcher watcher(table);
    QSignalSpy removed(&watcher, &ZuDiscWatcher::discRemoved);

    // Another mount coming or going is not a disc leaving.
    writeTable(system
               + "/dev/sdb1 /media/stick vfat rw 0 0\n"
                 "/dev/sr0 /media/user/MY\\040DISC udf ro 0 0\n/dev/sr1 /media/user/B iso9660 ro 0 0\n");
    // Called by hand, so the outcome does not depend on a change notice for an ordinary file.
    watcher.rescan();
    QCOMPARE(removed.count(), 0);

    writeTable(system + "/dev/sr1 /media/user/B iso9660 ro 0 0\n");
    watcher.rescan();
    // Drive sr0's line is gone while sr1's stays, so exactly one report is due.
    QCOMPARE(removed.count(), 1);
    // The signal carries the drive's device id, the same number that a lookup by node name gives.
    QCOMPARE(removed.at(0).at(0).toUInt(), ZuFileUtils::getDeviceIDFromChar(QStringLiteral("/dev/sr0")));

    // The live table is watched through a notifier, not polled.
    ZuDiscWatcher live;
    QVERIFY(live.isWatching());
}

void TestWindows::fakeDrivesStandInForTheMachines()
{
    QTemporaryDir disc;
    QVERIFY(QDir(disc.path()).mkpath(QStringLiteral("VIDEO_TS")));
    // Only a path: the file is never made, so finding its drive must not depend on its being
    // there.
    const QString ifo = disc.filePath(QStringLiteral("VIDEO_TS/VTS_01_0.IFO"));
    const ZuFakeDrive dvd {QStringLiteral("/dev/sr7"), disc.path(), QStringLiteral("HOLIDAY"), 0x0b07};
    // An empty mount point stands for a drive without a disc.
    const ZuFakeDrive empty {QStringLiteral("/dev/sr8"), QString(), QString(), 0x0b08};
    ZuFileUtils::setFakeDrives({dvd, empty});
    QCOMPARE(ZuFileUtils::getCDDrivers(), (QStringList {"/dev/sr7", "/dev/sr8"}));
    QVERIFY(ZuFileUtils::isCDDriver(ifo));
    QVERIFY(!ZuFileUtils::isCDDriver(m_dir.path()));
    // A disc's id is its drive's, whatever path on it is asked about.
    QCOMPARE(ZuFileUtils::getDeviceIDFromChar(ifo), 0x0b07u);
    QCOMPARE(ZuFileUtils::getDeviceIDFromChar(QStringLiteral("/dev/sr8")), 0x0b08u);
    QVERIFY(ZuFileUtils::isDVDDiscInDriver(QStringLiteral("/dev/sr7")));
    QVERIFY(!ZuFileUtils::isBDDiscInDriver(QStringLiteral("/dev/sr7")));
    QVERIFY(!ZuFileUtils::isDVDDiscInDriver(QStringLiteral("/dev/sr8")));
    QCOMPARE(ZuFileUtils::getCDVolumeName(QStringLiteral("/dev/sr7")), QStringLiteral("HOLIDAY"));
    QVERIFY(ZuFileUtils::getCDVolumeName(QStringLiteral("/dev/sr8")).isEmpty());

    // The disc leaving its drive reaches the main window's frame.
    ZuMainWindow frame(nullptr);
    QSignalSpy left(&frame, &ZuMainWindow::DVDMoveComplete);
    // The same node and id without a mount point: the drive stays and the disc goes.
    ZuFileUtils::setFakeDrives({ZuFakeDrive {dvd.node, QString(), QString(), dvd.id}, empty});
    QTRY_COMPARE(left.count(), 1);
    QCOMPARE(left.at(0).at(0).toUInt(), 0x0b07u);
    QVERIFY(!ZuFileUtils::isDVDDiscInDriver(QStringLiteral("/dev/sr7")));
    // An empty list ends the fakes; left in place, they would reach the tests that follow.
    ZuFileUtils::setFakeDrives({});
    QVERIFY(!ZuFileUtils::hasFakeDrives());

    // Entries are separated by semicolons and read node=mount point=label. The empty entry between
    // the two semicolons is skipped, which leaves two drives.
    const QList<ZuFakeDrive> parsed = ZuFileUtils::parseFakeDrives(QStringLiteral("/dev/sr0=/media/A=DISC;;/dev/sr1="));
    QCOMPARE(parsed.size(), 2);
    QCOMPARE(parsed.at(0).mountPoint, QStringLiteral("/media/A"));
    QCOMPARE(parsed.at(0).label, QStringLiteral("DISC"));
    QCOMPARE(parsed.at(1).node, QStringLiteral("/dev/sr1"));
    QVERIFY(parsed.at(1).mountPoint.isEmpty());
    // The text gives no ids, so the parser has to hand out different ones.
    QVERIFY(parsed.at(0).id != parsed.at(1).id);
}

void TestWindows::splashDrawsItsTexts()
{
    ZuSplashScreen splash(nullptr);
    splash.setBackgroundImage(ZuResourceMgr::instance()->splashScreenImagePath(QStringLiteral("en")));
    // The rectangles below are laid out for this size: a picture of another height would need
    // other bands.
    QCOMPARE(splash.pixmap().size(), QSize(480, 300));
    const QImage plain = splash.grab().toImage();
    splash.showMessage(QStringLiteral("<font color = %1>%2</font>").arg(splash.MessageColor(), "Loading skin..."));
    splash.showVersion(QStringLiteral("<b><font color = %1>Version: 0.1.0</font>").arg(splash.VersionColor()));
    // The message is kept as given, markup included.
    QCOMPARE(splash.message(), QStringLiteral("<font color = #ffffff>Loading skin...</font>"));
    const QImage drawn = splash.grab().toImage();
    // Only the bottom band carries text; the picture above stays untouched.
    QCOMPARE(drawn.copy(0, 0, 480, 200), plain.copy(0, 0, 480, 200));
    // Rows 230 to 299 must have changed, which proves that text was drawn at all. Rows 200 to 229
    // are left unchecked.
    QVERIFY(drawn.copy(0, 230, 480, 70) != plain.copy(0, 230, 480, 70));

    // A later message is drawn as a splash that showed it first would draw it.
    const QString next =
        QStringLiteral("<font color = %1>%2</font>").arg(splash.MessageColor(), "Preparing main window...");
    splash.showMessage(next);
    ZuSplashScreen fresh(nullptr);
    fresh.setBackgroundImage(ZuResourceMgr::instance()->splashScreenImagePath(QStringLiteral("en")));
    // Version first and message second, the reverse of the order above, so the result must not
    // depend on it.
    fresh.showVersion(splash.version());
    fresh.showMessage(next);
    const QImage later = splash.grab().toImage();
    QVERIFY(later != drawn);
    // Equal images mean that no trace of "Loading skin..." is left under the new text.
    QCOMPARE(later, fresh.grab().toImage());
}

void TestWindows::splashFinishWaitsForTheWindow()
{
    ZuSplashScreen splash(nullptr);
    splash.show();
    QWidget window;
    window.resize(320, 200);
    window.show();
    // finish() has to return with the window exposed, because the next line checks this without
    // waiting.
    splash.finish(&window);
    QVERIFY(window.windowHandle()->isExposed());
    QVERIFY(!splash.isVisible());
}

void TestWindows::splashTakesAPictureDecodedAhead()
{
    const QString path = ZuResourceMgr::instance()->splashScreenImagePath(QStringLiteral("en"));
    PictureDecoder decoder(path);
    const QImage picture = decoder.picture();
    QCOMPARE(picture, QPixmap(path).toImage());

    ZuSplashScreen fromFile(nullptr);
    fromFile.setBackgroundImage(path);
    ZuSplashScreen decoded(nullptr);
    // The overload that takes an image has to draw just what the one taking a path draws.
    decoded.setBackgroundImage(picture);
    QCOMPARE(decoded.grab().toImage(), fromFile.grab().toImage());

    // A file that does not read keeps the plain background.
    PictureDecoder missing(m_dir.filePath(QStringLiteral("no-such-picture.png")));
    QVERIFY(missing.picture().isNull());
    ZuSplashScreen plain(nullptr);
    const QImage before = plain.grab().toImage();
    plain.setBackgroundImage(missing.picture());
    QCOMPARE(plain.grab().toImage(), before);
    // Shows that the comparisons above can fail: a splash with the picture does look different
    // from one without.
    QVERIFY(plain.grab().toImage() != decoded.grab().toImage());
}

void TestWindows::standardIconsAreSharedPerStyleAndTheme()
{
    auto* red = new ColourStyle(Qt::red);
    const QIcon first = StandardIcons::icon(red, QStyle::SP_TrashIcon);
    QCOMPARE(centreOf(first), QColor(Qt::red));
    // Equal cache keys mean that both calls returned the same shared icon, not two alike; the
    // count of 1 confirms that the style was not asked again.
    QCOMPARE(StandardIcons::icon(red, QStyle::SP_TrashIcon).cacheKey(), first.cacheKey());
    QCOMPARE(red->asked, 1);

    // Another style has icons of its own, and so does a style made where an
    // ended one was.
    ColourStyle green(Qt::green);
    QCOMPARE(centreOf(StandardIcons::icon(&green, QStyle::SP_TrashIcon)), QColor(Qt::green));
    delete red;
    // The new style may get the address the deleted one had. An icon remembered by address alone
    // would come out red here, with a count of 0.
    auto* blue = new ColourStyle(Qt::blue);
    QCOMPARE(centreOf(StandardIcons::icon(blue, QStyle::SP_TrashIcon)), QColor(Qt::blue));
    QCOMPARE(blue->asked, 1);

    // A new icon theme may give the style other icons.
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("harborline-test-theme"));
    // The icon itself does not matter here, just that the style is asked a second time.
    StandardIcons::icon(blue, QStyle::SP_TrashIcon);
    QCOMPARE(blue->asked, 2);
    QIcon::setThemeName(theme);
    delete blue;

    // The style's own pictures, as it would give them to each caller.
    QStyle* style = QApplication::style();
    for (QStyle::StandardPixmap which : {QStyle::SP_DriveHDIcon, QStyle::SP_MessageBoxInformation}) {
        const QIcon shared = StandardIcons::icon(style, which);
        // The icons are separate objects, so their pictures are compared and not their cache keys.
        QCOMPARE(shared.pixmap(32, 32).toImage(), style->standardIcon(which).pixmap(32, 32).toImage());
    }
    // Without a style the result is a null icon, so callers need no check of their own.
    QVERIFY(StandardIcons::icon(nullptr, QStyle::SP_DriveHDIcon).isNull());
}

void TestWindows::styleSheetTakesAPictureDecodedAhead()
{
    const QString path = ZuResourceMgr::instance()->productResourceRoot() + QStringLiteral("/getting_start_bg.png");
    const QString sheet = QStringLiteral("QFrame#zone{border-image: url(%1);}").arg(path);
    // Builds a new frame for each call, so the style sheet is worked out, and its picture looked
    // up, every time.
    auto drawn = [&sheet] {
        QFrame frame;
        frame.setObjectName(QStringLiteral("zone"));
        frame.resize(570, 424);
        frame.setStyleSheet(sheet);
        return frame.grab().toImage();
    };
    QPixmapCache::clear();
    const QImage fromFile = drawn();

    // Cleared again, or the second drawing could use the picture left over from the first and
    // prove nothing.
    QPixmapCache::clear();
    PictureDecoder decoder(path);
    const QPixmap kept = decoder.keepAsPixmapOfFile();
    QCOMPARE(kept.toImage(), QPixmap::fromImage(QImage(path)).toImage());
    // Filed where a pixmap of the file looks first.
    QCOMPARE(QPixmap(path).cacheKey(), kept.cacheKey());
    QCOMPARE(drawn(), fromFile);

    PictureDecoder missing(m_dir.filePath(QStringLiteral("no-such-picture.png")));
    // A file that cannot be read gives a null pixmap.
    QVERIFY(missing.keepAsPixmapOfFile().isNull());
}

void TestWindows::resourcesExist()
{
    ZuResourceMgr* resources = ZuResourceMgr::instance();
    // An unknown skin name is not kept; the resources fall back to "default".
    resources->setCurrentSkin(QStringLiteral("no-such-skin"));
    QCOMPARE(resources->currentSkin(), QStringLiteral("default"));
    QCOMPARE(resources->productResourceRoot(), QStringLiteral(":/skin/default/"));
    const QStringList pictures = {resources->applicationIconPath(), resources->applicationLargeIconPath(),
                                  resources->splashScreenImagePath(QStringLiteral("de")),
                                  resources->previewInitPictruePath(), resources->previewAudioPicturePath()};
    // Decoding each picture checks more than that the path exists, and a failure names the path.
    for (const QString& path : pictures)
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    QCOMPARE(QImage(resources->applicationIconPath()).size(), QSize(32, 32));
    QCOMPARE(QImage(resources->applicationLargeIconPath()).size(), QSize(256, 256));

    resources->setCurrentLanguage(QStringLiteral("en"));
    QCOMPARE(resources->currentLanguage(), QStringLiteral("en"));
    QCOMPARE(resources->longLanguage(QStringLiteral("en")), QStringLiteral("English"));
    QVERIFY(resources->longLanguage(QStringLiteral("xx")).isEmpty());
    QVERIFY(ZuResourceMgr::getZoomDPI() > 0.0);
}

void TestWindows::lazyIconAgreesWithQtsOwn_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("null");
    // A leading @ marks a file the test makes in its own temporary folder, whose path is not known
    // here yet.
    QTest::newRow("picture") << QStringList {"@red.png"} << false;
    // Naming a file is enough for a non-null icon, even if it cannot be read; the last two rows,
    // which name none, expect a null one.
    QTest::newRow("missing file") << QStringList {"@none.png"} << false;
    QTest::newRow("text, not a picture") << QStringList {"@note.png"} << false;
    QTest::newRow("missing, then picture") << QStringList {"@none.png", "@blue.png"} << false;
    QTest::newRow("no file") << QStringList {} << true;
    QTest::newRow("empty name") << QStringList {QString()} << true;
}

void TestWindows::lazyIconAgreesWithQtsOwn()
{
    QFETCH(QStringList, files);
    QFETCH(bool, null);
    QTemporaryDir dir;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.filePath(QStringLiteral("red.png"))));
    QImage blue(24, 24, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(dir.filePath(QStringLiteral("blue.png"))));
    QFile note(dir.filePath(QStringLiteral("note.png")));
    QVERIFY(note.open(QIODevice::WriteOnly) && note.write("not a picture") > 0);
    note.close();
    for (QString& file : files) {
        // "@red.png" becomes red.png inside dir. The empty name has no @ and stays empty.
        if (file.startsWith(QLatin1Char('@')))
            file = dir.filePath(file.mid(1));
    }

    QIcon eager;
    for (const QString& file : std::as_const(files))
        eager.addFile(file);
    // Qt's own icon is held against the row first, so the column is known to describe Qt's
    // behaviour before the lazy icon is measured by it.
    QCOMPARE(eager.isNull(), null);
    // Asked before anything is drawn, then after; read when first drawn, or
    // decoded ahead.
    for (const bool ahead : {false, true}) {
        // The QIcon made below takes ownership of the engine, so it is not deleted here.
        auto* engine = new LazyFileIconEngine(files);
        if (ahead)
            engine->decodeAhead();
        QIcon lazy(engine);
        QCOMPARE(lazy.isNull(), null);
        QCOMPARE(lazy.availableSizes(), eager.availableSizes());
        QCOMPARE(lazy.pixmap(24).toImage(), eager.pixmap(24).toImage());
        QCOMPARE(lazy.pixmap(16).toImage(), eager.pixmap(16).toImage());
        // Asked again after drawing: finding out that a file is missing must not change the
        // earlier answer.
        QCOMPARE(lazy.isNull(), null);
    }
}

void TestWindows::waitingBarMovesWhileShown()
{
    ZuWaitingBar bar(nullptr);
    QVERIFY(!bar.isRunning());
    bar.show();
    QVERIFY(bar.isRunning());
    // Remembered right after showing; the check that follows runs the event loop until the bar has
    // moved.
    const int start = bar.phase();
    QTRY_VERIFY(bar.phase() != start);
    bar.stop();
    QVERIFY(!bar.isRunning());
    bar.hide();
    bar.show();
    // An explicit stop outlasts hiding and showing: the first show started the bar, but after
    // stop() it takes start().
    QVERIFY(!bar.isRunning());
    bar.start();
    QVERIFY(bar.isRunning());
}

int main(int argc, char** argv)
{
    // Set before the application exists, so that early path lookups get test locations too.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestWindows test;
    return QTest::qExec(&test, argc, argv);
}

void TestWindows::shownWidgetsWaitForTheirWindow_data()
{
    QTest::addColumn<bool>("windowShownFirst");
    QTest::addColumn<bool>("hiddenBefore");
    QTest::addColumn<bool>("shown");
    // The columns are: whether the window is on screen before the child is made, whether the child
    // was hidden by hand, and whether it should end up shown.
    QTest::newRow("to be shown") << false << false << true;
    QTest::newRow("hidden, to be shown") << false << true << true;
    QTest::newRow("to be hidden") << false << false << false;
    QTest::newRow("made in a shown window") << true << false << true;
    QTest::newRow("hidden in a shown window") << true << false << false;
}

void TestWindows::shownWidgetsWaitForTheirWindow()
{
    QFETCH(bool, windowShownFirst);
    QFETCH(bool, hiddenBefore);
    QFETCH(bool, shown);
    QWidget window;
    if (windowShownFirst) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Qt does not show a child added to a window that is already visible, so in those rows
    // setShown() has to do it.
    auto* child = new QLabel(QStringLiteral("child"), &window);
    if (hiddenBefore)
        child->hide();
    ZuShowWithWindow::setShown(child, shown);
    // isHidden() tells whether the widget itself is held back; it can be false while the window,
    // and so the child, is not on screen yet.
    QCOMPARE(child->isHidden(), !shown);
    // Left to show with its window, its style is worked out with the window's.
    if (!windowShownFirst && !hiddenBefore)
        QVERIFY(!child->testAttribute(Qt::WA_WState_Polished));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Once the window is up, the child's real visibility must match the request in each row.
    QCOMPARE(child->isVisible(), shown);
}

#include "test_windows.moc"
