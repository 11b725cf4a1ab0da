/*
 * Drives the small widgets of the shell without a user and compares what they show, store or
 * signal with fixed values. The modal notices run through a dialog responder set on ZuTestSeam,
 * which gets the dialog and its content and acts as the user would; the frames are built on the
 * stack and driven through their own methods and child buttons, found by object name.
 * StatusInfoText and ScreenshotRunner are checked as plain functions. The tests share the
 * responder and the stored settings, so the first is reset after each test and the second is set
 * at the start of each test that reads it.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "shell/loadingdevicedlg.h"
#include "shell/loadmobilefaileddlg.h"
#include "shell/maintitleframe.h"
#include "shell/maintitleinfoframe.h"
#include "shell/screenshotrunner.h"
#include "shell/statusinfotext.h"
#include "zucontainers.h"
#include "zusettings.h"
#include "zutestseam.h"

// The shell's small dialogs, the title bar frames and the status texts.
class TestShellDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and after each data row, so a responder set by one cannot
    // answer a dialog of the next.
    void cleanup() { ZuTestSeam::reset(); }

    void loadFailedNoticeStoresTheChoice_data();
    void loadFailedNoticeStoresTheChoice();
    void loadFailedNoticeClosedOtherwiseWritesNothing();
    void connectingNoticeOnlyLeavesWhenRemoved();

    void statusTotals_data();
    void statusTotals();

    void systemButtonAlignmentMovesSpacers();
    void systemButtonsFollowWindowFlags();
    void maximizeFollowsTheHostWindow();
    void brandIconFillsItsLabel();
    void blankScreenshotsAreTold();
};

void TestShellDialogs::loadFailedNoticeStoresTheChoice_data()
{
    QTest::addColumn<bool>("ticked");
    // The setting holds the reverse of the tick: unticked leaves true, which keeps the notice, and
    // ticked leaves false.
    QTest::newRow("unticked keeps the notice") << false;
    QTest::newRow("ticked switches it off") << true;
}

void TestShellDialogs::loadFailedNoticeStoresTheChoice()
{
    QFETCH(bool, ticked);
    ZuSettings::instance()->setApplicationParam(loadmobilefaileddlg::settingsKey(), QVariant(!ticked));
    ZuDialogContainer<loadmobilefaileddlg> frame(nullptr, true);
    // The responder has to be set before exec(), as nobody is there to end the modal dialog. The
    // capture is by value, so it does not depend on the local variable.
    ZuTestSeam::setDialogResponder([ticked](QDialog*, QWidget* content) {
        content->findChild<QCheckBox*>(QStringLiteral("chkShowAgain"))->setChecked(ticked);
        content->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return 7;
    });
    // The responder returns 7 and exec() still has to give 0, so the result is not the responder's
    // own value.
    QCOMPARE(frame.exec(), 0);
    QCOMPARE(ZuSettings::instance()->applicationParam(loadmobilefaileddlg::settingsKey()).toBool(), !ticked);
}

void TestShellDialogs::loadFailedNoticeClosedOtherwiseWritesNothing()
{
    ZuSettings::instance()->setApplicationParam(loadmobilefaileddlg::settingsKey(), QVariant(true));
    ZuDialogContainer<loadmobilefaileddlg> frame(nullptr, true);
    ZuTestSeam::setDialogResponder([](QDialog* dialog, QWidget* content) {
        // Ticking first gives the test its force. Had reject() stored the choice, the setting
        // would now be false, so a value that is still true shows that nothing was written.
        content->findChild<QCheckBox*>(QStringLiteral("chkShowAgain"))->setChecked(true);
        dialog->reject();
        return 0;
    });
    frame.exec();
    QCOMPARE(ZuSettings::instance()->applicationParam(loadmobilefaileddlg::settingsKey()).toBool(), true);
    // The container is on the stack and still exists after exec(), so its content can be read
    // here.
    QCOMPARE(frame.contentWidget()->findChild<QLabel*>(QStringLiteral("label"))->text(),
             QStringLiteral("3. Restart this program."));
}

void TestShellDialogs::connectingNoticeOnlyLeavesWhenRemoved()
{
    // Made on the heap because deleteLater() destroys it at the end of this test.
    auto* frame = new ZuDialogContainer<LoadingDeviceDlg>(nullptr, true);
    frame->setModal(true);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // Two usual ways out of a dialog are tried in turn, the Escape key and close(). Events are
    // then processed, so that a hide or close still waiting in the queue would take effect before
    // the visibility check.
    QTest::keyClick(frame, Qt::Key_Escape);
    frame->close();
    QCoreApplication::processEvents();
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->contentWidget()->findChild<QLabel*>(QStringLiteral("lblLoadingTip"))->text(),
             QStringLiteral("The device is connecting. Please wait..."));
    // QPointer turns null when the dialog is destroyed. deleteLater() does its work once events
    // are handled, which the retrying check does while it waits.
    QPointer<QDialog> watch(frame);
    frame->hide();
    frame->deleteLater();
    QTRY_VERIFY(!watch);
}

void TestShellDialogs::statusTotals_data()
{
    // Six numbers in two groups of three, the total and then the checked files. Each group holds a
    // count, a size in bytes and a length in milliseconds; -1 leaves its part out of the text.
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("text");
    // 1572864 bytes divided by 1048576 give 1.50 MB, and 5400000 ms are 5400 s, or 01:30:00. A
    // size of 0 is known and prints as 0.00 MB.
    QTest::newRow("all parts") << QList<qint64> {2, 1572864, 5400000, 1, 0, 3600000} << 3
                               << QStringLiteral(
                                      "Total: 2 file(s), 1.50 MB, 01:30:00; Checked: 1 file(s), 0.00 MB, 01:00:00");
    // The sizes vanish, but a length of 0 is still printed as 00:00:00, since just -1 counts as
    // unknown.
    QTest::newRow("unknown size") << QList<qint64> {2, -1, 5400000, 1, -1, 0} << 3
                                  << QStringLiteral("Total: 2 file(s), 01:30:00; Checked: 1 file(s), 00:00:00");
    // Lengths round to the nearest second: 59499 ms stay at 59 s, while 59500 ms become 60 s and
    // carry over into 00:01:00.
    QTest::newRow("seconds round") << QList<qint64> {1, 0, 59499, 1, 0, 59500} << 3
                                   << QStringLiteral(
                                          "Total: 1 file(s), 0.00 MB, 00:00:59; Checked: 1 file(s), 0.00 MB, 00:01:00");
    // Product 5 drops the lengths although they are given. 1048575 bytes are one short of a full
    // MB and round up to 1.00.
    QTest::newRow("books keep no hours") << QList<qint64> {2, 1048575, 5400000, 1, 0, 0} << 5
                                         << QStringLiteral("Total: 2 file(s), 1.00 MB; Checked: 1 file(s), 0.00 MB");
    QTest::newRow("nothing known") << QList<qint64> {-1, -1, -1, -1, -1, -1} << 3 << QString();
    // Entries past the end of the list count as unknown, so a lone 4 prints the total count and no
    // checked group.
    QTest::newRow("short list") << QList<qint64> {4} << 3 << QStringLiteral("Total: 4 file(s)");
}

void TestShellDialogs::statusTotals()
{
    QFETCH(QList<qint64>, values);
    QFETCH(int, product);
    QFETCH(QString, text);
    QCOMPARE(StatusInfoText::totals(values, product), text);
    for (int type : {2, 6, 8})
        QVERIFY(!StatusInfoText::showsTotals(type));
    QVERIFY(StatusInfoText::showsTotals(5));
    // A checked count of -1 leaves out the checked part, as in the totals.
    QCOMPARE(StatusInfoText::contacts(5, -1), QStringLiteral("Total: 5 Contact(s)"));
}

void TestShellDialogs::systemButtonAlignmentMovesSpacers()
{
    MainTitleFrame bar;
    auto* column = bar.findChild<QVBoxLayout*>(QStringLiteral("sysBtnVLayout"));
    QVERIFY(column);
    QCOMPARE(column->count(), 3);
    // The two spacers around the middle item are remembered by address, to tell later which one
    // was taken out and that the same objects are still used.
    QSpacerItem* top = column->itemAt(0)->spacerItem();
    QSpacerItem* bottom = column->itemAt(2)->spacerItem();
    QVERIFY(top && bottom);

    // Aligning to the top takes out the upper spacer. The middle item moves to index 0 and the
    // lower spacer to index 1.
    bar.setSysBtnAlign(MainTitleFrame::SysBtnAlign_Top);
    QCOMPARE(column->count(), 2);
    QCOMPARE(column->itemAt(1), static_cast<QLayoutItem*>(bottom));
    bar.setSysBtnAlign(MainTitleFrame::SysBtnAlign_Bottom);
    QCOMPARE(column->count(), 2);
    QCOMPARE(column->itemAt(0), static_cast<QLayoutItem*>(top));
    // Asking again for the alignment already in force must not take out a second item, so the
    // count stays at 2.
    bar.setSysBtnAlign(MainTitleFrame::SysBtnAlign_Bottom);
    QCOMPARE(column->count(), 2);
    // From the bottom alignment, the way back to the middle has to put the missing lower spacer in
    // again, giving 3 items.
    bar.setSysBtnAlign(MainTitleFrame::SysBtnAlign_Middle);
    QCOMPARE(column->count(), 3);
    QCOMPARE(bar.property("sysBtnAlign").toInt(), int(MainTitleFrame::SysBtnAlign_Middle));
    // Left out of the layout on destruction: the bar frees it (checked by the sanitizer runs).
    bar.setSysBtnAlign(MainTitleFrame::SysBtnAlign_Top);
}

void TestShellDialogs::systemButtonsFollowWindowFlags()
{
    MainTitleFrame bar;
    bar.show();
    auto* close = bar.findChild<QToolButton*>(QStringLiteral("btnClose"));
    auto* minimize = bar.findChild<QToolButton*>(QStringLiteral("btnMinimize"));
    auto* maximize = bar.findChild<QToolButton*>(QStringLiteral("btnMaximize"));
    // One hint is enough to show all three buttons; those without a hint of their own are disabled
    // instead of hidden. With no flags at all the three disappear.
    bar.updateSysBtn(Qt::WindowCloseButtonHint);
    for (QToolButton* button : {close, minimize, maximize})
        QVERIFY(!button->isHidden());
    QVERIFY(close->isEnabled());
    QVERIFY(!minimize->isEnabled());
    QVERIFY(!maximize->isEnabled());
    bar.updateSysBtn(Qt::WindowFlags());
    for (QToolButton* button : {close, minimize, maximize})
        QVERIFY(button->isHidden());

    QSignalSpy closing(&bar, &MainTitleFrame::sig_windowClose);
    QSignalSpy minimizing(&bar, &MainTitleFrame::sig_windowMinimize);
    // The flags were just cleared, so both hints are set again first: click() does nothing on a
    // disabled button.
    bar.updateSysBtn(Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    close->click();
    minimize->click();
    QCOMPARE(closing.size(), 1);
    QCOMPARE(minimizing.size(), 1);
}

void TestShellDialogs::maximizeFollowsTheHostWindow()
{
    MainTitleFrame bar;
    QSignalSpy maximizing(&bar, &MainTitleFrame::sig_windowMaximize);
    QSignalSpy restoring(&bar, &MainTitleFrame::sig_windowRestore);
    // Without a host window there is no state to toggle, so neither signal may be sent.
    bar.onBtnMaximizeClicked();
    QCOMPARE(maximizing.size() + restoring.size(), 0);

    QWidget host;
    host.setWindowTitle(QStringLiteral("Host"));
    bar.setHostWindow(&host);
    // The button reports a wish and leaves the host as it is. The test maximizes the host itself,
    // and the next click then has to send the restore signal, because the bar reads the host's
    // state.
    bar.onBtnMaximizeClicked();
    QCOMPARE(maximizing.size(), 1);
    host.showMaximized();
    QTRY_VERIFY(host.isMaximized());
    bar.onBtnMaximizeClicked();
    QCOMPARE(restoring.size(), 1);

    // The title is changed after the host was set, so the product label has to follow later
    // changes as well.
    host.setWindowTitle(QStringLiteral("Renamed"));
    QCOMPARE(bar.infoFrame()->findChild<QLabel*>(QStringLiteral("lblProductName"))->text(), QStringLiteral("Renamed"));
}

void TestShellDialogs::brandIconFillsItsLabel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brand.png"));
    QPixmap picture(10, 10);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));

    MainTitleInfoFrame frame;
    frame.show();
    auto* icon = frame.findChild<QLabel*>(QStringLiteral("lblBrandIco"));
    icon->resize(24, 16);
    // The 10 x 10 picture is stretched to the label's 24 x 16, by 2.4 across and 1.6 down, so its
    // proportions are not kept.
    frame.setBrandIcon(path);
    QCOMPARE(icon->pixmap().size(), QSize(24, 16));
    // The picture has to follow a resize at once, before events are processed. Processing them may
    // let a layout change the label again, so the last check compares with whatever size the label
    // has then.
    icon->resize(40, 30);
    QCOMPARE(icon->pixmap().size(), QSize(40, 30));
    QCoreApplication::processEvents();
    QCOMPARE(icon->pixmap().size(), icon->size());
}

void TestShellDialogs::blankScreenshotsAreTold()
{
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QVERIFY(!ScreenshotRunner::showsSomething(image));
    QVERIFY(!ScreenshotRunner::showsSomething(QImage()));
    // One black pixel is enough to count as content. In a 30 x 20 image, column 28 and row 18 are
    // next to the last ones, so a scan that ends early or looks only at the middle would miss it.
    image.setPixel(28, 18, qRgb(0, 0, 0));
    QVERIFY(ScreenshotRunner::showsSomething(image));
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc output is
// included below because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestShellDialogs)
#include "test_shelldialogs.moc"
