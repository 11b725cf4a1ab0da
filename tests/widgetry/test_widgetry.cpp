/*
 * Drives the video viewers and seek bars as a user would, with synthetic mouse and key events, and
 * compares pixels, rectangles and signal counts. Input positions are worked out from the known
 * widget sizes, so a changed size means new coordinates. The seek bar, trim bar and crop tests all
 * separate changes made by the user, which are reported, from changes made by the program. Within
 * a test the steps build on each other: each drag starts where the one before left the frame or
 * mark.
 */
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "zuplayseekingbar.h"
#include "zutrimseekingbar.h"
#include "zuvideofullscreenviewer.h"
#include "zuvideooperationviewer.h"
#include "zuvideoviewer.h"

namespace {

QImage filled(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// grab() paints the widget into a picture, so a viewer can be examined without being shown.
QColor pixel(QWidget& widget, const QPoint& point)
{
    return widget.grab().toImage().pixelColor(point);
}

QPoint alongBar(const ZuSlider& bar, int value)
{
    return QPoint(bar.pixelOfValue(value), bar.height() / 2);
}

// A 300 pixel bar over 0..100 on the screen.
template <typename Bar> void showBar(Bar& bar)
{
    bar.setRange(0, 100);
    bar.setFixedWidth(300);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
}

// Presses at one point, moves to the other and lets go, as a hand would.
void drag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    // The stop halfway makes the widget see a drag in progress and not a single jump to the end.
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, (from + to) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

}  // namespace

class TestWidgetry : public QObject
{
    Q_OBJECT

private slots:
    void viewerPaintsTheFrameBetweenBars();
    void videoHintKeepsAspectAndAlignment_data();
    void videoHintKeepsAspectAndAlignment();
    void cropFrameReportsSourcePixelsWhenDragged();
    void seekBarSeeksOnlyForTheUser();
    void trimMarksCannotCross();
    void fullScreenViewerGivesBackItsControlBar();
};

void TestWidgetry::viewerPaintsTheFrameBetweenBars()
{
    ZuVideoViewer viewer;
    viewer.setFixedSize(400, 300);
    // A 16:9 picture 400 wide is 225 high, which leaves about 37 pixels above and below. The
    // points at y = 10 and y = 290 lie in those bars, and y = 150 lies in the picture.
    viewer.onUpdateVideo(filled(QSize(160, 90), Qt::red));
    // 16:9 in a 4:3 box: bars above and below.
    QCOMPARE(pixel(viewer, QPoint(200, 150)), QColor(Qt::red));
    QCOMPARE(pixel(viewer, QPoint(200, 10)), QColor(Qt::black));
    QCOMPARE(pixel(viewer, QPoint(200, 290)), QColor(Qt::black));

    viewer.setAspectRatio(ZuVideoViewer::Aspect4x3);
    QCOMPARE(pixel(viewer, QPoint(200, 10)), QColor(Qt::red));

    viewer.setShowStaticPicture(true, filled(QSize(40, 30), Qt::green));
    QVERIFY(viewer.isShowStaticPicture());
    QCOMPARE(pixel(viewer, QPoint(200, 150)), QColor(Qt::green));
    // Red comes back without a new onUpdateVideo(), so the viewer must keep the last frame while
    // the static picture covers it.
    viewer.setShowStaticPicture(false);
    QCOMPARE(pixel(viewer, QPoint(200, 150)), QColor(Qt::red));

    viewer.ClearVideo();
    QCOMPARE(pixel(viewer, QPoint(200, 150)), QColor(Qt::black));
}

void TestWidgetry::videoHintKeepsAspectAndAlignment_data()
{
    QTest::addColumn<QSize>("video");
    QTest::addColumn<int>("aspectWidth");
    QTest::addColumn<int>("aspectHeight");
    QTest::addColumn<QSize>("hint");
    // Fitting 1920x1080 into 400x300 gives 400x225, and 225 is brought down to 224. The tall clip
    // shows the same for the width: 300 * 480 / 640 = 225, again 224. A side of 300 or 400 stays
    // as it is.
    QTest::newRow("1080p, own aspect") << QSize(1920, 1080) << 0 << 0 << QSize(400, 224);
    QTest::newRow("NTSC shown 4:3") << QSize(720, 480) << 4 << 3 << QSize(400, 300);
    QTest::newRow("NTSC shown 16:9") << QSize(720, 480) << 16 << 9 << QSize(400, 224);
    QTest::newRow("odd size") << QSize(1366, 767) << 0 << 0 << QSize(400, 224);
    QTest::newRow("tall") << QSize(480, 640) << 0 << 0 << QSize(224, 300);
}

void TestWidgetry::videoHintKeepsAspectAndAlignment()
{
    QFETCH(QSize, video);
    QFETCH(int, aspectWidth);
    QFETCH(int, aspectHeight);
    QFETCH(QSize, hint);
    ZuVideoOperationViewer viewer;
    viewer.resize(400, 300);
    QCOMPARE(viewer.calcVideoHintEx(video, aspectWidth, aspectHeight), hint);
}

void TestWidgetry::cropFrameReportsSourcePixelsWhenDragged()
{
    // 1280 x 720 shown at half size: 640 x 360 from y = 20.
    ZuVideoOperationViewer viewer;
    viewer.setFixedSize(640, 400);
    viewer.setInputVideo(QSize(1280, 720));
    viewer.setLogicVideo(QSize(1280, 720), QRect(100, 100, 400, 300), QSize(32, 24));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.videoRect(), QRect(0, 20, 640, 360));
    QSignalSpy changed(&viewer, &ZuVideoOperationViewer::focusRectChanged);

    // At half size the crop (100, 100, 400x300) sits at view (50, 70) with 200x150, so (150, 145)
    // is its centre and the drag moves it whole. The 40 and 20 view pixels become 80 and 40 in the
    // source: (180, 140).
    drag(&viewer, QPoint(150, 145), QPoint(190, 165));
    QCOMPARE(viewer.focusRect(), QRect(180, 140, 400, 300));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().at(0).toRect(), viewer.focusRect());

    // The bottom-right corner, now at view (290, 240).
    drag(&viewer, QPoint(289, 239), QPoint(339, 264));
    QCOMPARE(viewer.focusRect(), QRect(180, 140, 500, 350));

    // Dragged past the picture it stops at the edge; past the opposite edge
    // it keeps the minimum size.
    drag(&viewer, QPoint(215, 177), QPoint(2000, 177));
    QCOMPARE(viewer.focusRect(), QRect(780, 140, 500, 350));
    // Takes the left edge, at view 390 = 780 / 2. The right edge stays at 1280, so the minimum
    // width of 32 stops the left one at 1248.
    drag(&viewer, QPoint(390, 177), QPoint(1000, 177));
    QCOMPARE(viewer.focusRect(), QRect(1248, 140, 32, 350));

    // Set by the program: adjusted, but nothing reported.
    const int reports = changed.count();
    viewer.onFocusLeftChanged(0);
    viewer.onFocusWidthChanged(640);
    QCOMPARE(viewer.focusRect(), QRect(0, 140, 640, 350));
    QCOMPARE(changed.count(), reports);

    // A kept 16:9 answers a new width with the matching height.
    viewer.setFocusZoneKeepAspectRatioByLogic(true, 16, 9, false);
    QCOMPARE(viewer.focusRect(), QRect(0, 140, 640, 360));
    QCOMPARE(changed.count(), reports + 1);
    viewer.onFocusWidthChanged(320);
    QCOMPARE(viewer.focusRect(), QRect(0, 140, 320, 180));
}

void TestWidgetry::seekBarSeeksOnlyForTheUser()
{
    ZuPlaySeekingBar bar(Qt::Horizontal);
    showBar(bar);
    QSignalSpy actions(&bar, &QAbstractSlider::actionTriggered);
    QSignalSpy values(&bar, &QAbstractSlider::valueChanged);
    QSignalSpy seeks(&bar, &ZuSlider::userValueChanged);

    // A value set by the program emits valueChanged but must not count as a seek; otherwise
    // playback progress would make the player jump.
    bar.setValue(40);
    QCOMPARE(values.count(), 1);
    QCOMPARE(actions.count(), 0);
    QCOMPARE(seeks.count(), 0);

    QTest::mouseClick(&bar, Qt::LeftButton, {}, alongBar(bar, 75));
    // Neighbouring values are about three pixels apart, so the click may land one value off. The
    // reported seek is compared with the bar's own value, which needs no tolerance.
    QVERIFY(qAbs(bar.value() - 75) <= 1);
    QVERIFY(actions.count() >= 1);
    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.last().at(0).toInt(), bar.value());

    // A progress report after the click still seeks nothing.
    bar.setValue(10);
    QCOMPARE(seeks.count(), 1);

    bar.setUsableRange(20, 60);
    bar.setOutterTrimRangeClickable(false);
    // Value 90 lies outside the usable range 20 to 60. With such clicks turned off nothing moves;
    // turned on, the same click goes to the nearest usable value, 60.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, alongBar(bar, 90));
    QCOMPARE(bar.value(), 10);
    QCOMPARE(seeks.count(), 1);
    bar.setOutterTrimRangeClickable(true);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, alongBar(bar, 90));
    QCOMPARE(bar.value(), 60);
    // The keys keep to the usable range too: Right stays at 60, while Left goes to 59 and is
    // reported as a seek.
    QTest::keyClick(&bar, Qt::Key_Right);
    QCOMPARE(bar.value(), 60);
    QTest::keyClick(&bar, Qt::Key_Left);
    QCOMPARE(bar.value(), 59);
    QCOMPARE(seeks.last().at(0).toInt(), 59);
}

void TestWidgetry::trimMarksCannotCross()
{
    ZuTrimSeekingBar bar(Qt::Horizontal);
    showBar(bar);
    bar.setTrimStartEnd(20, 60, 1);
    bar.setValue(40);
    QSignalSpy starts(&bar, &ZuTrimSeekingBar::trimStartChanged);
    QSignalSpy ends(&bar, &ZuTrimSeekingBar::trimEndChanged);
    QSignalSpy actions(&bar, &QAbstractSlider::actionTriggered);

    // Drags the end mark from 60 to the far left. It stops at 21, one above the start mark at 20.
    drag(&bar, alongBar(bar, 60), QPoint(0, bar.height() / 2));
    QCOMPARE(bar.trimEnd(), 21);
    QCOMPARE(ends.last().at(0).toInt(), 21);
    // Moving a mark is not a seek.
    QCOMPARE(bar.value(), 40);
    QCOMPARE(actions.count(), 0);

    // The marks are now one value, about three pixels, apart. Pressing three pixels to the left of
    // 20 takes hold of the start mark and not the end mark.
    drag(&bar, QPoint(bar.pixelOfValue(20) - 3, bar.height() / 2), QPoint(bar.width(), bar.height() / 2));
    QCOMPARE(bar.trimStart(), 20);
    QCOMPARE(starts.count(), 0);

    const int endReports = int(ends.count());
    // Set by the program, a start of 90 or an end of 5 would cross the other mark and changes
    // nothing. A length of 30 moves the end to 20 + 30 = 50. None of the three calls emits a
    // signal.
    bar.onTrimStartChanged(90);
    QCOMPARE(bar.trimStart(), 20);
    bar.onTrimEndChanged(5);
    QCOMPARE(bar.trimEnd(), 21);
    bar.onTrimLengthChanged(30);
    QCOMPARE(bar.trimEnd(), 50);
    QCOMPARE(starts.count(), 0);
    QCOMPARE(ends.count(), endReports);

    // Shrinking the range pulls the end down to 10 and pushes the start to 9, so the marks stay
    // one apart.
    bar.setRange(0, 10);
    QCOMPARE(bar.trimEnd(), 10);
    QCOMPARE(bar.trimStart(), 9);
}

void TestWidgetry::fullScreenViewerGivesBackItsControlBar()
{
    // The guarded pointer turns null if the bar is destroyed, which is how the test can tell after
    // deleting the viewer. Were the bar still a child then, Qt would delete it with its parent;
    // the test deletes it itself at the end.
    QPointer<QWidget> bar = new QWidget;
    auto* viewer = new ZuVideoFullScreenViewer;
    viewer->setControlBar(bar);
    QCOMPARE(bar->parentWidget(), viewer);
    QSignalSpy left(viewer, &ZuVideoFullScreenViewer::exitFullScreenRequested);
    viewer->show();
    QTest::keyClick(viewer, Qt::Key_Escape);
    QCOMPARE(left.count(), 1);
    QVERIFY(!viewer->isVisible());

    delete viewer;
    QVERIFY(bar);
    QVERIFY(!bar->parentWidget());
    delete bar;
}

QTEST_MAIN(TestWidgetry)
#include "test_widgetry.moc"
