#include <QTest>

#include "shell/windowplacement.h"

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void defaultSizes();
    void aboutIcon_data();
    void aboutIcon();
};

void TestWindowPlacement::placement_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("expected");

    const QRect area(0, 0, 1920, 1040);
    QTest::newRow("inside stays") << QRect(100, 50, 960, 700) << area << QPoint(100, 50);
    QTest::newRow("negative x to left edge") << QRect(-30, 50, 960, 700) << area << QPoint(0, 50);
    QTest::newRow("negative y to top edge") << QRect(10, -5, 960, 700) << area << QPoint(10, 0);
    QTest::newRow("too far right meets right edge") << QRect(1500, 50, 960, 700) << area << QPoint(960, 50);
    QTest::newRow("too low meets bottom edge") << QRect(10, 600, 960, 700) << area << QPoint(10, 340);
    QTest::newRow("exactly fitting stays") << QRect(960, 340, 960, 700) << area << QPoint(960, 340);
    // A panel on the left and on top moves the work area's origin.
    const QRect offset(64, 32, 1856, 1048);
    QTest::newRow("negative x to offset left") << QRect(-1, 100, 800, 600) << offset << QPoint(64, 100);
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

void TestWindowPlacement::aboutIcon_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<bool>("hidden");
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

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
