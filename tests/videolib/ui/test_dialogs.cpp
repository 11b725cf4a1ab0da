/*
 * Drives the dialogs for adding files, loading a DVD, choosing its parser mode and confirming a
 * replacement as a user would, and checks their texts, signals and result codes. The modal tests
 * share one path: a container hosts the dialog, a responder is installed through ZuTestSeam, and
 * container.exec() then has that responder click or close things while the dialog is up. What the
 * responder sees goes into locals and signal spies, which are compared once exec() has returned.
 * The responder must be installed before exec(), and cleanup() resets the seam between tests.
 */
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>

#include "ffadddvdprocessingdlg.h"
#include "ffaddfileprocessingdlg.h"
#include "ffaddfileresultdlg.h"
#include "ffconvertfileoverwritedlg.h"
#include "ffdvdparsermodedlg.h"
#include "zucontainers.h"
#include "zuresourcemgr.h"
#include "zutestseam.h"

namespace {

// Searches the whole widget tree, as findChild is recursive. A missing name or wrong type ends the
// run in qFatal, so callers use the pointer unchecked.
template <class T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// sendEvent delivers before it returns, so a caller can compare the new texts on its next line. It
// takes no ownership, which allows the event to live on the stack.
void retranslate(QWidget* widget)
{
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(widget, &change);
}

}  // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void processingDialogOnlyAsksToCancel();
    void processingProgressStaysWithinItsMaximum_data();
    void processingProgressStaysWithinItsMaximum();
    void processingTextsAndPages();

    void resultDialogListsFailures();
    void resultExportWritesOneLinePerFailure();

    void parserModeChoice_data();
    void parserModeChoice();
    void parserModeShowAgainFollowsTheLastClick();
    void discProgressClosesOnlyWhenItsWorkerEnds();

    void overwriteAnswers_data();
    void overwriteAnswers();
};

// Runs after each test and each data row, also when a failed check left the test early. Responders
// capture test locals by reference, so one kept installed would refer to dead variables.
void TestDialogs::cleanup()
{
    ZuTestSeam::reset();
}

// Cancelling is only a request here: the dialog signals it and stays up until accept(). Two button
// clicks, Escape on the dialog, closing the frame and Escape on the frame each have to emit the
// signal, hence the count of 5.
void TestDialogs::processingDialogOnlyAsksToCancel()
{
    ZuDialogContainer<FfAddFileProcessingDlg> container(nullptr, true);
    FfAddFileProcessingDlg* dialog = container.contentWidget();
    QSignalSpy cancels(dialog, &FfAddFileProcessingDlg::userCancelProcess);
    QVERIFY(!dialog->isUserCanceled());
    QCOMPARE(container.windowTitle(), QStringLiteral("Add File(s)"));

    bool stayedOpen = false;
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget*) {
        QTest::mouseClick(child<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Escape);
        frame->close();
        QTest::keyClick(frame, Qt::Key_Escape);
        // Stored, not asserted: QVERIFY leaves with a bare return, which does not fit a lambda
        // returning int. Both widgets are tested because Escape on a plain QDialog hides that
        // dialog, which could leave an empty frame standing.
        stayedOpen = frame->isVisible() && dialog->isVisible();
        // What the add does once its worker has ended.
        dialog->accept();
        return -1;
    });
    QCOMPARE(container.exec(), int(QDialog::Accepted));
    QVERIFY(stayedOpen);
    QCOMPARE(cancels.count(), 5);
    QVERIFY(dialog->isUserCanceled());
}

void TestDialogs::processingProgressStaysWithinItsMaximum_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("expected");

    // The expected value is the last one clamped to 0..maximum. In "beyond", 3 is shown, then 5
    // and 6 are both cut to 4; a plain QProgressBar ignores values out of range and would stay at
    // 3. With a maximum of 0 nothing but 0 fits.
    QTest::newRow("within") << 4 << QList<int> {3} << 3;
    QTest::newRow("at the end") << 4 << QList<int> {4} << 4;
    // A CUE sheet added for two profiles counts twice.
    QTest::newRow("beyond") << 4 << QList<int> {3, 5, 6} << 4;
    QTest::newRow("no files") << 0 << QList<int> {1} << 0;
    QTest::newRow("below") << 4 << QList<int> {-2} << 0;
}

void TestDialogs::processingProgressStaysWithinItsMaximum()
{
    QFETCH(int, maximum);
    QFETCH(QList<int>, values);
    QFETCH(int, expected);
    FfAddFileProcessingDlg dialog;
    auto* bar = child<QProgressBar>(&dialog, "loadProgress");
    dialog.setProgressMaximum(maximum);
    for (int value : values)
        dialog.setProgressValue(value);
    QCOMPARE(bar->value(), expected);
    QCOMPARE(bar->maximum(), maximum);

    // A smaller maximum brings the value along instead of emptying the bar.
    dialog.setProgressMaximum(10);
    dialog.setProgressValue(8);
    // On its own QProgressBar resets when its value falls outside a new range, so 8 under a
    // maximum of 6 needs the dialog to step in.
    dialog.setProgressMaximum(6);
    QCOMPARE(bar->value(), 6);
}

void TestDialogs::processingTextsAndPages()
{
    FfAddFileProcessingDlg dialog;
    const double zoom = ZuResourceMgr::getZoomDPI();
    // Each side is scaled and rounded separately: a zoom of 1.25 gives 522.5 and 171.25, so 523 by
    // 171.
    QCOMPARE(dialog.minimumSize(), QSize(int(std::lround(418 * zoom)), int(std::lround(137 * zoom))));
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    auto* stack = child<QStackedWidget>(&dialog, "stackedWidget");
    QCOMPARE(stack->currentIndex(), 1);
    QCOMPARE(child<QLabel>(&dialog, "lblInfo")->text(), QStringLiteral("Scanning. Please wait a moment."));
    QVERIFY(child<QProgressBar>(&dialog, "progressBar")->isHidden());
    // The dialog starts on the scan page, so false comes first; true would change nothing yet and
    // prove nothing.
    dialog.showScanPage(false);
    QCOMPARE(stack->currentIndex(), 0);
    dialog.showScanPage(true);
    QCOMPARE(stack->currentIndex(), 1);

    dialog.setProcessingResult(QStringLiteral("Succeeded"));
    QCOMPARE(child<QLabel>(&dialog, "lblProcessResult")->text(), QStringLiteral("Result:Succeeded"));

    // A long path keeps its beginning and is cut at the right.
    auto* pathLabel = child<QLabel>(&dialog, "lblProcessFilePath");
    // The width is fixed before the text is set because the cut is measured against it. The path
    // has 317 characters, and the prefix and the ellipsis must fit into the 400 pixels too.
    pathLabel->resize(400, 32);
    const QString path = QStringLiteral("/media/films/") + QString(300, QLatin1Char('x')) + QStringLiteral(".mp4");
    dialog.setProcessingFilePath(path);
    const QString shown = pathLabel->text();
    QVERIFY2(shown.startsWith(QStringLiteral("Processing:/media/films/x")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY(QFontMetrics(pathLabel->font()).horizontalAdvance(shown) <= 400);
    dialog.setProcessingFilePath(QStringLiteral("/a.mp4"));
    QCOMPARE(pathLabel->text(), QStringLiteral("Processing:/a.mp4"));
}

void TestDialogs::resultDialogListsFailures()
{
    ZuDialogContainer<FfAddFileResultDlg> container(nullptr, true);
    FfAddFileResultDlg* dialog = container.contentWidget();
    QCOMPARE(container.windowTitle(), QStringLiteral("Add File"));
    auto* info = child<QLabel>(dialog, "lblInfo");
    dialog->setInfoText(QStringLiteral("Succeeded: 4 , Failed: 2"));
    QCOMPARE(info->text(), QStringLiteral("Succeeded: 4 , Failed: 2"));

    const QStringList paths {QStringLiteral("/films/missing.mp4"), QStringLiteral("/films/short.wav")};
    const QStringList reasons {QStringLiteral("File doesn't exist."),
                               QStringLiteral("File duration is less than 1 second.")};
    // The lists are paired by position: row 0 takes the first path and the first reason. The
    // tooltips repeat the full text, which a 200 pixel column may cut off.
    dialog->setFailedFiles(paths, reasons);
    auto* table = child<QTableWidget>(dialog, "tblFailedFiles");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("File Name"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Reason"));
    QCOMPARE(table->columnWidth(0), 200);
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(table->item(row, 0)->text(), paths.at(row));
        QCOMPARE(table->item(row, 0)->toolTip(), paths.at(row));
        QCOMPARE(table->item(row, 1)->text(), reasons.at(row));
        QCOMPARE(table->item(row, 1)->toolTip(), reasons.at(row));
    }
    QVERIFY(table->verticalHeader()->minimumWidth() >= 18);

    QStringList many;
    for (int i = 0; i < 100; ++i)
        many.append(QStringLiteral("/films/%1.mp4").arg(i));
    // The new list replaces the old one, giving 100 rows and not 102. The column of row numbers
    // follows the row count, from at least 18 for two rows to 38 here.
    dialog->setFailedFiles(many, QStringList(100, QStringLiteral("Failed to load file.")));
    QCOMPARE(table->rowCount(), 100);
    QCOMPARE(table->verticalHeader()->minimumWidth(), 38);

    // A language change puts the default text back, so a text given to setInfoText has to be set
    // again afterwards.
    retranslate(dialog);
    QCOMPARE(info->text(), QStringLiteral("Failed to add the following file(s):"));

    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget*) {
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        return -1;
    });
    QCOMPARE(container.exec(), int(QDialog::Accepted));
}

void TestDialogs::resultExportWritesOneLinePerFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FfAddFileResultDlg dialog;
    // The second name holds an accented letter and a tab. It is written as it stands, in UTF-8, so
    // its line has two tabs and the reason follows the last.
    dialog.setFailedFiles({QStringLiteral("/films/missing.mp4"), QStringLiteral("/films/Café\tclip.avi")},
                          {QStringLiteral("File doesn't exist."), QStringLiteral("Failed to load file.")});

    // An older, longer list is replaced, not added to.
    const QString target = dir.filePath("loadError.txt");
    {
        // Leaving this block closes the file and flushes the 500 bytes before the export opens the
        // same path. The expected text is shorter, so leftovers would show at its end.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'z'));
    }
    QVERIFY(dialog.exportFailedFiles(target));
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()),
             QStringLiteral("/films/missing.mp4\tFile doesn't exist.\n"
                            "/films/Café\tclip.avi\tFailed to load file.\n"));

    // The export reports a missing folder with false and does not create it; an empty path gives
    // false as well.
    const QString unwritable = dir.filePath("no such folder/loadError.txt");
    QVERIFY(!dialog.exportFailedFiles(unwritable));
    QVERIFY(!QFile::exists(unwritable));
    QVERIFY(!dialog.exportFailedFiles(QString()));
}

void TestDialogs::parserModeChoice_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("parserChecked");

    // 2 and 3 are the modes with a button of their own; the other presets tried, 1 and 0, end up
    // as 3.
    QTest::newRow("parser") << 2 << 2 << true;
    QTest::newRow("navigator") << 3 << 3 << false;
    QTest::newRow("one") << 1 << 3 << false;
    QTest::newRow("unknown") << 0 << 3 << false;
}

void TestDialogs::parserModeChoice()
{
    QFETCH(int, preset);
    QFETCH(int, mode);
    QFETCH(bool, parserChecked);
    ZuDialogContainer<FfDVDParserModeDlg> container(nullptr, true);
    FfDVDParserModeDlg* dialog = container.contentWidget();
    QCOMPARE(dialog->mode(), 3);
    // Starting from the other button shows that setMode really switches.
    dialog->setMode(parserChecked ? 3 : 2);
    // Row "one" runs setMode(2) and then setMode(1), and the navigator button must be checked.
    // Were an unknown value ignored, the parser button would stay checked and the row would fail.
    dialog->setMode(preset);
    QCOMPARE(child<QRadioButton>(dialog, "radParserMode")->isChecked(), parserChecked);
    QCOMPARE(child<QRadioButton>(dialog, "radNavMode")->isChecked(), !parserChecked);

    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget*) {
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        return -1;
    });
    QCOMPARE(container.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog->mode(), mode);
}

void TestDialogs::parserModeShowAgainFollowsTheLastClick()
{
    FfDVDParserModeDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select DVD Loading Mode"));
    auto* hide = child<QCheckBox>(&dialog, "chkBoxHide");
    QVERIFY(dialog.isShowAgain());
    hide->click();
    QVERIFY(!dialog.isShowAgain());
    hide->click();
    QVERIFY(dialog.isShowAgain());
    // A check set by code is no click of the user's.
    hide->setChecked(true);
    // setChecked() emits toggled but not clicked. The box is now checked, yet the answer stays
    // with the last click, which had cleared it.
    QVERIFY(dialog.isShowAgain());

    ZuDialogContainer<FfDVDParserModeDlg> container(nullptr, true);
    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget*) {
        child<QDialogButtonBox>(container.contentWidget(), "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        return -1;
    });
    QCOMPARE(container.exec(), int(QDialog::Rejected));
}

// The ways of cancelling are counted apart because they differ. Two closes of the frame give one
// signal, while two Escapes on the dialog give two. After setUserCanceled(false) a close signals
// once more, and the button adds the last one: 1 + 2 + 1 + 1 = 5.
void TestDialogs::discProgressClosesOnlyWhenItsWorkerEnds()
{
    ZuDialogContainer<FfAddDVDProcessingDlg> container(nullptr, true);
    FfAddDVDProcessingDlg* dialog = container.contentWidget();
    QCOMPARE(container.windowTitle(), QStringLiteral("Load DVD"));
    const double zoom = ZuResourceMgr::getZoomDPI();
    QCOMPARE(dialog->minimumSize(), QSize(int(std::lround(418 * zoom)), int(std::lround(141 * zoom))));
    QVERIFY(child<QProgressBar>(dialog, "progressBar")->isHidden());
    QSignalSpy cancels(dialog, &FfAddDVDProcessingDlg::userCanceled);

    // The worker holds until the test lets it end, as a disc analysis would.
    QSemaphore release;
    QThread* worker = QThread::create([&release] { release.acquire(); });
    // finished is emitted in the worker's thread while the dialog lives in this one, so accept()
    // is queued and runs when events are processed here.
    connect(worker, &QThread::finished, dialog, &FfAddDVDProcessingDlg::accept);

    int escapes = -1;
    int closes = -1;
    int afterReset = -1;
    bool stayedOpen = false;
    bool closedByWorker = false;
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget*) {
        worker->start();
        dialog->setAddDVDProcessingInfo(QStringLiteral("Title 3 of 12"));
        frame->close();
        frame->close();
        closes = int(cancels.count());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Escape);
        escapes = int(cancels.count()) - closes;
        dialog->setUserCanceled(false);
        frame->close();
        afterReset = int(cancels.count()) - escapes - closes;
        QTest::mouseClick(child<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
        // Read before the semaphore is released, so the later closing can be put down to the
        // worker.
        stayedOpen = frame->isVisible();
        release.release();
        // qWaitFor processes events and so delivers the queued accept(); blocking on the thread
        // here would hold it back. It returns once the frame is hidden, with 10 seconds as the
        // limit.
        closedByWorker = QTest::qWaitFor([frame] { return !frame->isVisible(); }, 10000);
        return -1;
    });
    QCOMPARE(container.exec(), int(QDialog::Accepted));
    // Deleting a running QThread aborts the program, so the wait comes first. It also keeps the
    // semaphore alive for as long as the thread may use it.
    worker->wait();
    delete worker;
    QCOMPARE(child<QLabel>(dialog, "labelInfo")->text(), QStringLiteral("Title 3 of 12"));
    QCOMPARE(escapes, 2);
    QCOMPARE(closes, 1);
    QCOMPARE(afterReset, 1);
    QCOMPARE(cancels.count(), 5);
    QVERIFY(stayedOpen);
    QVERIFY(closedByWorker);
    QVERIFY(dialog->isUserCanceled());
}

void TestDialogs::overwriteAnswers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("applyToFollowing");
    QTest::addColumn<int>("code");

    // The codes are Qt's standard button values. Applying the answer to the following files turns
    // Yes, 16384, into YesToAll, 32768, and No, 65536, into NoToAll, 131072. Cancel keeps its code
    // whether the box is checked or not.
    QTest::newRow("yes") << int(QDialogButtonBox::Yes) << false << 16384;
    QTest::newRow("yes to all") << int(QDialogButtonBox::Yes) << true << 32768;
    QTest::newRow("no") << int(QDialogButtonBox::No) << false << 65536;
    QTest::newRow("no to all") << int(QDialogButtonBox::No) << true << 131072;
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << false << 4194304;
    QTest::newRow("cancel, applied") << int(QDialogButtonBox::Cancel) << true << 4194304;
}

void TestDialogs::overwriteAnswers()
{
    QFETCH(int, button);
    QFETCH(bool, applyToFollowing);
    QFETCH(int, code);
    ZuDialogContainer<FfConvertFileOverwriteDlg> container(nullptr, true);
    FfConvertFileOverwriteDlg* dialog = container.contentWidget();
    QCOMPARE(container.windowTitle(), QStringLiteral("Confirm File Replace"));
    QCOMPARE(dialog->objectName(), QStringLiteral("FfConvertFileOverwriteDlg"));
    dialog->setExistingFilePath(QStringLiteral("/films/out/clip.mp4"));
    // The path is set before the language change, so the message has to be rebuilt with the path
    // still in it.
    retranslate(dialog);
    QCOMPARE(child<QLabel>(dialog, "labelMessage")->text(),
             QStringLiteral("File \"/films/out/clip.mp4\" exists, Would you like to replace it?"));
    auto* box = child<QDialogButtonBox>(dialog, "buttonBox");
    QVERIFY(box->button(QDialogButtonBox::Yes)->isDefault());

    ZuTestSeam::setDialogResponder([&](QDialog*, QWidget*) {
        // Set by code, so no clicked signal is sent: the dialog has to go by the state of the box.
        child<QCheckBox>(dialog, "chkApplyToFollowing")->setChecked(applyToFollowing);
        QTest::mouseClick(box->button(QDialogButtonBox::StandardButton(button)), Qt::LeftButton);
        return -1;
    });
    QCOMPARE(container.exec(), code);
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
