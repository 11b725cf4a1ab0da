/*
 * Checks that the main window opens at a sensible size, inside the screen, and at the same place
 * after each restart. Most tests are tables fed to plain functions that take rectangles, sizes or
 * strings, so they need no window. The restart test goes through startAndQuit instead, which
 * builds a real frame, places it, shows it and saves it. What one start saves reaches the next
 * through ZuSettings, so initTestCase points the settings at a file in the temporary directory
 * before any other test runs.
 */
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include "zucontainers.h"
#include "zumainwindow.h"
#include "zuproductinfo.h"
#include "zusettings.h"

#include "shell/windowplacement.h"

namespace {

// One start and orderly end of the application's frame: placed, shown,
// saved. Answers where the outer frame and the client area were on screen.
QList<QRect> startAndQuit()
{
    ZuMainWindow frame;
    placeMainWindow(frame, 600, 400);
    frame.show();
    // On a timeout the empty list makes the caller's size check fail before it indexes the list.
    if (!QTest::qWaitForWindowExposed(&frame))
        return {};
    const QList<QRect> shown {frame.frameGeometry(), frame.geometry()};
    // Saved last, while the frame still exists; the next call's placeMainWindow has to find its
    // position from this.
    frame.saveWindowPos();
    return shown;
}

}  // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void placement_data();
    void placement();
    void defaultSizes();
    void firstStartSize_data();
    void firstStartSize();
    void aboutIcon_data();
    void aboutIcon();
    void framedWindowStaysInPlaceOverRestarts_data();
    void framedWindowStaysInPlaceOverRestarts();
    void frameShowsTheProductsNameAndIcon();

private:
    // Lives as long as the test object, so the settings file inside it stays usable for every test
    // and is removed at the end.
    QTemporaryDir m_dir;
};

void TestWindowPlacement::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
}

void TestWindowPlacement::placement_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("expected");

    const QRect area(0, 0, 1920, 1040);
    QTest::newRow("inside stays") << QRect(100, 50, 960, 700) << area << QPoint(100, 50);
    QTest::newRow("negative x to left edge") << QRect(-30, 50, 960, 700) << area << QPoint(0, 50);
    QTest::newRow("negative y to top edge") << QRect(10, -5, 960, 700) << area << QPoint(10, 0);
    // The rightmost x that fits is 1920 - 960 = 960, so 1500 is pulled back to it and y stays.
    QTest::newRow("too far right meets right edge") << QRect(1500, 50, 960, 700) << area << QPoint(960, 50);
    // The lowest y that fits is 1040 - 700 = 340.
    QTest::newRow("too low meets bottom edge") << QRect(10, 600, 960, 700) << area << QPoint(10, 340);
    // Touches both far edges at once (960 + 960 = 1920, 340 + 700 = 1040); an off-by-one in the
    // limits would move it.
    QTest::newRow("exactly fitting stays") << QRect(960, 340, 960, 700) << area << QPoint(960, 340);
    // A panel on the left and on top moves the work area's origin.
    const QRect offset(64, 32, 1856, 1048);
    QTest::newRow("negative x to offset left") << QRect(-1, 100, 800, 600) << offset << QPoint(64, 100);
    // The limit counts from the area's origin: 64 + 1856 - 800 = 1120. Using the width alone would
    // give 1056.
    QTest::newRow("right edge of offset area") << QRect(1500, 100, 800, 600) << offset << QPoint(1120, 100);
}

void TestWindowPlacement::placement()
{
    QFETCH(QRect, window);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, expected);
    QCOMPARE(placeInsideWorkArea(window, workArea), expected);
}

void TestWindowPlacement::defaultSizes()
{
    QCOMPARE(defaultMainWindowWidth(6), 700);
    for (int type : {0, 1, 2, 3, 4, 5, 7, 8})
        QCOMPARE(defaultMainWindowWidth(type), 960);
    QCOMPARE(kDefaultMainWindowHeight, 700);
}

void TestWindowPlacement::firstStartSize_data()
{
    QTest::addColumn<QSize>("base");
    QTest::addColumn<QRect>("workArea");
    // The rows fit 80% of the work area's width and 85% of its height, cut to whole pixels, not
    // below the base and not above 1440 x 960. For the first one, 1600 * 0.8 = 1280 and 970 * 0.85
    // = 824.5, which becomes 824.
    QTest::addColumn<QSize>("expected");
    // A 1600 x 1000 screen with a panel: most of it, not a small box in the middle.
    QTest::newRow("desktop") << QSize(960, 700) << QRect(0, 30, 1600, 970) << QSize(1280, 824);
    // 80% of 1024 is 819 and 85% of 768 is 652, both under the base, so the base wins.
    QTest::newRow("laptop keeps the base") << QSize(960, 700) << QRect(0, 0, 1024, 768) << QSize(960, 700);
    QTest::newRow("large screen stops at a comfortable size")
        << QSize(960, 700) << QRect(0, 0, 3840, 2160) << QSize(1440, 960);
    // The base is kept even where it is larger than the screen; this function does not shrink it.
    QTest::newRow("small screen keeps the base") << QSize(960, 700) << QRect(0, 0, 800, 600) << QSize(960, 700);
    QTest::newRow("no screen") << QSize(700, 700) << QRect() << QSize(700, 700);
}

void TestWindowPlacement::firstStartSize()
{
    QFETCH(QSize, base);
    QFETCH(QRect, workArea);
    QFETCH(QSize, expected);
    QCOMPARE(roomyDefaultSize(base, workArea), expected);
}

void TestWindowPlacement::aboutIcon_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<bool>("hidden");
    // Text that is no number behaves like zero, while an empty parameter counts as not set and
    // leaves the icon shown.
    QTest::newRow("zero hides") << "0" << true;
    QTest::newRow("text hides") << "no" << true;
    QTest::newRow("one shows") << "1" << false;
    QTest::newRow("two shows") << "2" << false;
    QTest::newRow("empty shows") << "" << false;
}

void TestWindowPlacement::aboutIcon()
{
    QFETCH(QString, parameter);
    QFETCH(bool, hidden);
    QCOMPARE(aboutIconHiddenByProduct(parameter), hidden);
}

// The offscreen platform frames top-level windows with margins, as a window
// manager does: a restore that mixes frame and client positions moves the
// window by the frame's top margin on every start.
void TestWindowPlacement::framedWindowStaysInPlaceOverRestarts_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("expected");
    // The offscreen screen is 800 x 800; a first start grows the window to
    // most of it and centres it.
    QTest::newRow("first start, centred") << QRect() << QRect(80, 60, 640, 680);
    QTest::newRow("stored inside comes back") << QRect(40, 60, 600, 400) << QRect(40, 60, 600, 400);
    // Both axes run past the 800 x 800 screen, so the window is pushed back to 800 - 600 = 200 and
    // 800 - 400 = 400.
    QTest::newRow("stored past the bottom right") << QRect(500, 450, 600, 400) << QRect(200, 400, 600, 400);
}

void TestWindowPlacement::framedWindowStaysInPlaceOverRestarts()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, expected);
    // The row before saved its own geometry under this key; without the removal the first-start
    // row would restore it.
    ZuSettings::instance()->removeApplicationParam(ZuMainWindow::geometrySettingsKey());
    // The null rectangle of the first-start row is not valid, so that row leaves the key absent.
    if (stored.isValid()) {
        QWidget earlier;
        earlier.setGeometry(stored);
        ZuSettings::instance()->setApplicationParam(ZuMainWindow::geometrySettingsKey(), earlier.saveGeometry());
    }

    const QList<QRect> first = startAndQuit();
    QCOMPARE(first.size(), 2);
    QCOMPARE(first.at(1), expected);
    // The next two checks prove that the frame really has margins; without them a mix-up of frame
    // and client positions would go unnoticed.
    QVERIFY(first.at(0).contains(first.at(1)));
    QVERIFY(first.at(0) != first.at(1));
    // Each round restores what the round before saved, so even a shift of one pixel per start
    // shows up.
    for (int restart = 1; restart <= 3; ++restart)
        QCOMPARE(startAndQuit(), first);
}

void TestWindowPlacement::frameShowsTheProductsNameAndIcon()
{
    ZuMainWndContainer<QMainWindow> frame(nullptr, true);
    // A title the content already carries must not win over the product's name.
    frame.contentWidget()->setWindowTitle(QStringLiteral("MainWindow"));
    showProductIdentity(frame);
    QCOMPARE(frame.windowTitle(), ZuProductInfo::instance()->productName());
    QVERIFY(!frame.windowTitle().isEmpty());
    const QList<QSize> sizes = frame.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(256, 256)));
    // An opaque pixel in the middle shows that the icon is really drawn, not just listed with its
    // sizes.
    QCOMPARE(frame.windowIcon().pixmap(32).toImage().pixelColor(16, 16).alpha(), 255);
}

QTEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
