/*
 * Tests the progress dialog at three depths: by emitting its detail signal, by handing made-up
 * engine reports to its callback, and by running real task lists on the engine against a device
 * folder. Results are read back from the widgets through View and, for real runs, from the item
 * statuses and exported files. Tests that need an exact moment stop the engine at one item with
 * EngineHold, act, and then let it go on. The device layer, the test seam, the write hook and the
 * preferences are process-wide, so cleanup() puts them back after each test.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

#include <atomic>
#include <functional>

#include "core/library/importconverter.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "device/writehooks.h"
#include "enginehold.h"
#include "iipod.h"
#include "ipodmedium.h"
#include "records.h"
#include "taskfixture.h"
#include "tasklist.h"
#include "tasks/transferprogressform.h"
#include "transfer.h"
#include "zucontainers.h"
#include "zutestseam.h"

namespace {

using taskfixture::addExports;
using taskfixture::List;
using taskfixture::Listener;
using taskfixture::readAll;
using taskfixture::trackFile;

// What the dialog shows, by object name.
struct View
{
    // Looks the widgets up once and borrows them from the form, so a View must not outlive it. The
    // names have to match the form's object names letter for letter, odd spellings included; a
    // name that is not found leaves a null pointer.
    explicit View(TransferProgressForm* form)
        : total(form->findChild<QLabel*>(QStringLiteral("totalFileLabel")))
        , succeeded(form->findChild<QLabel*>(QStringLiteral("sucessFileLabel")))
        , failed(form->findChild<QLabel*>(QStringLiteral("failedFileLabel")))
        , info(form->findChild<QLabel*>(QStringLiteral("lblScanInfo")))
        , picture(form->findChild<QLabel*>(QStringLiteral("lbl4GIF")))
        , bar(form->findChild<QProgressBar*>(QStringLiteral("progressBar")))
        , details(form->findChild<QTextBrowser*>(QStringLiteral("textBrowser")))
        , ok(form->findChild<QPushButton*>(QStringLiteral("btnOk")))
        , cancel(form->findChild<QPushButton*>(QStringLiteral("btnCancel")))
    {
    }
    // Blank lines are dropped, so "a", an empty line and "b" give two entries and the expected
    // lists need not mirror the spacing.
    QStringList detailLines() const { return details->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QString resultPicture() const
    {
        // The result picture is set through the label's style sheet, so it is recognised by the
        // file name in that text. With none of the three names present the result is an empty
        // string.
        for (const char* name : {"wrong.png", "warning.png", "compeleted.png"}) {
            if (picture->styleSheet().contains(QLatin1String(name)))
                return QLatin1String(name);
        }
        return QString();
    }
    QLabel* total;
    QLabel* succeeded;
    QLabel* failed;
    QLabel* info;
    QLabel* picture;
    QProgressBar* bar;
    QTextBrowser* details;
    QPushButton* ok;
    QPushButton* cancel;
};

// Jobs that end at once, writing nothing; those in `failing` fail.
class EndingConverter : public ImportConverter
{
public:
    // The numbers in failing are job numbers as startJob() receives them.
    EndingConverter(int jobs, QList<int> failing, QObject* parent)
        : ImportConverter(parent)
        , m_jobs(jobs)
        , m_failing(std::move(failing))
    {
    }
    int jobCount() const override { return m_jobs; }
    // Merely a name to report; no job of this class writes to it.
    QString outputPath(int job) const override { return QStringLiteral("/nowhere/out%1.m4a").arg(job); }
    QString sourceName(int job) const override { return QStringLiteral("source%1").arg(job); }
    void startJob(int job) override
    {
        emit convertStarted();
        const bool error = m_failing.contains(job);
        // The end is queued, so startJob() returns to its caller before convertStopped arrives;
        // emitting it directly would re-enter the caller in the middle of starting a job. The
        // error flag travels by value because the lambda runs later, and the call is dropped if
        // the converter is deleted first.
        QMetaObject::invokeMethod(
            this, [this, error] { emit convertStopped(error, false); }, Qt::QueuedConnection);
    }
    // Nothing to interrupt: the end of a job is already queued when startJob() returns.
    void stopJob() override { }

private:
    int m_jobs;
    QList<int> m_failing;
};

// One report of the engine, handed to the dialog's callback on this thread,
// so the dialog's slots run at once.
int report(TransferProgressForm* form, const List& list, int event, double percent, int current = 0)
{
    // Value initialisation zeroes the fields that are not set below.
    callback_st record {};
    record.event = event;
    record.item = list.at(current);
    record.list = list.head();
    record.total_percent = percent;
    // The user pointer chooses the dialog that receives the report. Reports with it return 0 in
    // these tests, while one without it returns -1, as reportsWithoutDialog() checks.
    record.user = form;
    return TransferProgressForm::taskProgressCallback(&record);
}

}  // namespace

// QtTest uses one object for all test functions, so these members carry over from one test to the
// next. The folder counter relies on that, while the layer flag is cleared after each test.
class TransferProgressFormTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Listener m_listener;
    // Never reset, so folders of different tests and data rows cannot share a name.
    int m_serial = 0;
    // Tells cleanup() whether there is a device layer to shut down; tests that use the form alone
    // never start one.
    bool m_layerStarted = false;

    // One counter serves all names: a first call for "device" gives device-1, and a following one
    // for "staging" gives staging-2.
    QString newFolder(const QString& name)
    {
        const QString folder = m_dir.filePath(QStringLiteral("%1-%2").arg(name).arg(++m_serial));
        QDir().mkpath(folder);
        return folder;
    }

    // A started device layer with one device holding three songs, imported
    // and written by the layer itself.
    IIPod* deviceWithSongs(QList<IPodMediaItem*>* tracks, QString* folderOut = nullptr)
    {
        // Set before the start, so that cleanup() also shuts the layer down when the start or the
        // import below fails halfway.
        m_layerStarted = true;
        const QString folder = newFolder(QStringLiteral("device"));
        if (folderOut)
            *folderOut = folder;
        IIPod* device = taskfixture::startLayerWithDevice(folder, &m_listener);
        // The import runs only if a device came up; either failure gives a null pointer, which
        // callers check before using the tracks.
        if (!device || !taskfixture::importThreeSongs(device, newFolder(QStringLiteral("staging")), tracks))
            return nullptr;
        return device;
    }

    // Three songs on a new device and the list that exports them into a new folder.
    struct ExportRun
    {
        QList<IPodMediaItem*> tracks;
        QString out;
        // The dialog works on this list through its head pointer, so tests declare the run before
        // the dialog. Locals are destroyed in reverse order, and the list then outlives its user.
        List list;
    };

    // Fills the caller's struct and returns false without a device. The output folder is new and
    // empty, so whatever is found there later was put there by the task.
    bool prepareExports(ExportRun* run)
    {
        if (!deviceWithSongs(&run->tracks))
            return false;
        run->out = newFolder(QStringLiteral("out"));
        addExports(&run->list, run->tracks, run->out);
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // With 0 here the dialog stays open at the end of a task; closesItselfWhenAsked() sets 1
        // to see it close.
        currentPreferences.promptInfo[0] = 0;
    }

    // QtTest calls this even after a failed check, which returns early from the test function.
    // State that outlives a test is therefore put back here and not just at the end of the test.
    void cleanup()
    {
        ZuTestSeam::reset();
        // An empty function takes the hook away, so a later test's device folder is not renamed by
        // it.
        WriteHooks::setReadBack({});
        currentPreferences.promptInfo[0] = 0;
        if (m_layerStarted)
            Uninitialize_IPodBase();
        m_layerStarted = false;
    }

    void constructedState()
    {
        TransferProgressForm form;
        View view(&form);
        QCOMPARE(form.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget()->objectName(),
                 QStringLiteral("pgConvert"));
        // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, which is the
        // state before any progress is known.
        QCOMPARE(view.bar->maximum(), 0);
        // The form has not been shown yet, so isVisible() would be false for all its children;
        // isHidden() reads the widget's own state.
        QVERIFY(view.ok->isHidden());
        QVERIFY(!view.ok->isEnabled());
        QVERIFY(!view.cancel->isHidden());
        QVERIFY(form.findChild<QFrame*>(QStringLiteral("frmTextBrowser"))->isHidden());
        QCOMPARE(view.total->text(), QStringLiteral("Total Files:"));

        // The details pane opens and closes by its two buttons.
        form.show();
        auto* show = form.findChild<QToolButton*>(QStringLiteral("infoButton"));
        auto* hide = form.findChild<QToolButton*>(QStringLiteral("infoButton_1"));
        show->click();
        // isVisible() is true only if every ancestor is visible as well, hence the show() above.
        // The two buttons swap places: the one that was clicked hides and the other appears.
        QVERIFY(view.details->isVisible());
        QVERIFY(show->isHidden());
        QVERIFY(!hide->isHidden());
        hide->click();
        QVERIFY(!view.details->isVisible());
        QVERIFY(!show->isHidden());
    }

    // The lines the other codes add; the server message opens the pane and
    // keeps it open when it comes again.
    void detailCodes()
    {
        TransferProgressForm form;
        View view(&form);
        auto* pane = form.findChild<QFrame*>(QStringLiteral("frmTextBrowser"));
        // Signals are public, so the test can emit this one from outside, as a worker would. Codes
        // 0 and 1 add their text after a fixed line or prefix, 5 adds a fixed line without needing
        // text, and the unknown code 99 adds nothing.
        emit form.updateDetails(0, QStringLiteral("a.avi"));
        emit form.updateDetails(1, QStringLiteral("2 files"));
        QVERIFY(form.isTaskStarted());
        emit form.updateDetails(5, QString());
        emit form.updateDetails(99, QStringLiteral("ignored"));
        QVERIFY(pane->isHidden());
        emit form.updateDetails(4, QString());
        QVERIFY(!pane->isHidden());
        // The second message must not toggle the pane shut.
        emit form.updateDetails(4, QString());
        QVERIFY(!pane->isHidden());
        const QStringList lines = view.detailLines();
        // The first four lines are compared exactly and in order, including the space that ends
        // "Conversion Completed ".
        QCOMPARE(lines.mid(0, 4),
                 (QStringList {QStringLiteral("Conversion failed:a.avi"), QStringLiteral("Conversion Completed "),
                               QStringLiteral("2 files"), QStringLiteral("(Unknow error!)")}));
        // Each arrival adds its own line, so two messages give two matches even though the pane
        // opened just once.
        QCOMPARE(lines.filter(QStringLiteral("Could not connect to server.")).size(), 2);
        QVERIFY(!view.details->toPlainText().contains(QLatin1String("ignored")));
    }

    // In the status lists 3 is an item that succeeded, 6 one that failed and 0 one that never ran.
    // The picture is compeleted.png when all succeeded, warning.png for a mixed outcome and
    // wrong.png when the one item failed.
    void endOfTask_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QStringList>("lines");
        // "Completed!" only when everything asked for was done.
        QTest::addColumn<QString>("info");
        QTest::newRow("all succeed") << int(TaskTrackToPC) << QList<int> {3, 3, 3} << "compeleted.png"
                                     << QStringList {"Transfer Completed ", "Succeeded: 3", "Failed: 0"}
                                     << "Completed!";
        QTest::newRow("one of three fails")
            << int(TaskTrackToPC) << QList<int> {3, 6, 3} << "warning.png"
            << QStringList {"Transfer failed:Song 2", "Transfer Completed ", "Succeeded: 2", "Failed: 1"}
            << "2 of 3 file(s) transferred.";
        QTest::newRow("single failure") << int(TaskTrackToPC) << QList<int> {6} << "wrong.png"
                                        << QStringList {"Transfer failed:Song 1", "Transfer Completed ", "Succeeded: 0",
                                                        "Failed: 1"}
                                        << "0 of 1 file(s) transferred.";
        // Failures are listed in the order in which they are reported, so Song 1 comes before Song
        // 3 with the success between them leaving no line.
        QTest::newRow("two failures in order") << int(TaskAlbumPhotoToPC) << QList<int> {6, 3, 6} << "warning.png"
                                               << QStringList {"Transfer failed:Song 1", "Transfer failed:Song 3",
                                                               "Transfer Completed ", "Succeeded: 1", "Failed: 2"}
                                               << "1 of 3 file(s) transferred.";
        // The kind of task chooses the wording: "Delete failed" and "deleted" in place of the
        // transfer texts.
        QTest::newRow("delete") << int(TaskDeleteTrack) << QList<int> {3, 6} << "warning.png"
                                << QStringList {"Delete failed:Song 2", "Delete Completed ", "Succeeded: 1",
                                                "Failed: 1"}
                                << "1 of 2 file(s) deleted.";
        // An item that never ran counts as failed at the end.
        QTest::newRow("stopped early") << int(TaskTrackToPC) << QList<int> {3, 0, 0} << "warning.png"
                                       << QStringList {"Transfer Completed ", "Succeeded: 1", "Failed: 2"}
                                       << "1 of 3 file(s) transferred.";
    }

    // Reports as the engine sends them, through the dialog's own callback.
    void endOfTask()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, statuses);
        QFETCH(QString, picture);
        QFETCH(QStringList, lines);
        List list;
        for (int i = 0; i < statuses.size(); ++i)
            list.append(type, QStringLiteral("Song %1").arg(i + 1));
        TransferProgressForm form;
        View view(&form);
        // No list is started here, so the kind is set by hand; this also starts the animation
        // checked on the next line.
        form.setTaskKind(type);
        QCOMPARE(view.picture->movie() != nullptr, true);
        for (int i = 0; i < statuses.size(); ++i) {
            // The report carries only a pointer to the item, so the status must be in place before
            // the callback runs. With three items the percentages are about 33.3, 66.7 and 100.
            list.at(i)->status = statuses.at(i);
            QCOMPARE(report(&form, list, TaskEventItemFinished, 100.0 * (i + 1) / statuses.size(), i), 0);
            // The same failure reported again adds nothing.
            QCOMPARE(report(&form, list, TaskEventProgress, 100.0 * (i + 1) / statuses.size(), i), 0);
        }
        QCOMPARE(report(&form, list, TaskEventFinished, 100.0), 0);
        QCOMPARE(view.total->text(), QStringLiteral("Total Files: %1").arg(statuses.size()));
        // QTEST compares with the data column of that name directly, which is why "info" is not
        // fetched above.
        QTEST(view.info->text(), "info");
        QCOMPARE(view.resultPicture(), picture);
        // The animation must be gone once the result picture is set.
        QVERIFY(!view.picture->movie());
        QCOMPARE(view.detailLines(), lines);
        QCOMPARE(view.bar->value(), 100);
        QVERIFY(view.ok->isEnabled());
        QVERIFY(!view.ok->isHidden());
        QVERIFY(view.cancel->isHidden());
        // The end of the task does not accept the dialog by itself; it waits for OK.
        QCOMPARE(form.result(), 0);
    }

    // A conversion into My Cache (no import) ends as the transfers do:
    // "Completed!" only when every job converted.
    void conversionEnd_data()
    {
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("picture");
        QTest::newRow("all convert") << QList<int> {} << "Completed!"
                                     << "compeleted.png";
        QTest::newRow("one of three fails") << QList<int> {1} << "2 of 3 file(s) converted."
                                            << "warning.png";
    }

    void conversionEnd()
    {
        QFETCH(QList<int>, failing);
        // The factory is process-wide and runs later, when the dialog needs a converter, so the
        // list of failing jobs is captured by value. The converter gets the given parent, which
        // then owns it.
        ImportConverter::setFactory([failing](const QStringList& files, IIPod*, QObject* parent) {
            return new EndingConverter(int(files.size()), failing, parent);
        });
        // Clears the factory even when a check returns early. The guard is declared before the
        // form, so it runs after the form is destroyed.
        const auto restore = qScopeGuard([] { ImportConverter::setFactory({}); });
        TransferProgressForm form;
        View view(&form);
        // The spy has to exist before the conversion starts, or the signal could be missed.
        QSignalSpy finished(form.session(), &TaskSession::conversionOnlyFinished);
        form.setConvertFiles({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
        form.convertNextItem();
        // The wait runs the event loop that delivers the stub's queued endings. It counts only
        // signals that arrive during the wait, which holds here because no job can end before the
        // loop runs.
        QVERIFY(finished.wait(5000));
        QTEST(view.info->text(), "info");
        QTEST(view.resultPicture(), "picture");
    }

    // A bar value of -1 stands for the busy indicator, which is expected as long as no usable
    // percentage exists.
    void progressShown_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("info");
        // The fraction is cut off and not rounded: 12.7 shows as 12. The item with status 7 is the
        // one named in the info text.
        QTest::newRow("truncated") << int(TaskTrackToPC) << 12.7 << QList<int> {7, 0} << 12
                                   << "Analyzing file info:Song 1";
        // A progress report of 100 still shows 99, because 100 is kept for the report that ends
        // the task.
        QTest::newRow("never 100 before the end")
            << int(TaskTrackToPC) << 100.0 << QList<int> {3, 7} << 99 << "Analyzing file info:Song 2";
        QTest::newRow("99.9") << int(TaskTrackToPC) << 99.9 << QList<int> {3, 3} << 99 << "Transfering files...";
        QTest::newRow("nothing yet") << int(TaskTrackToPC) << 0.0 << QList<int> {0, 0} << -1 << "Processing data ...";
        // Not-a-number is treated like no progress at all and must not reach the bar as an
        // integer.
        QTest::newRow("not a number") << int(TaskTrackToPC) << qQNaN() << QList<int> {0, 0} << -1
                                      << "Processing data ...";
        QTest::newRow("delete") << int(TaskDeleteTrack) << 50.0 << QList<int> {3, 0} << 50 << "Deleting files...";
        // For this kind the bar follows the finished items and not the reported percentage: one of
        // four is 25 although the report says 0.
        QTest::newRow("pictures by items")
            << int(TaskPictureToAlbum) << 0.0 << QList<int> {3, 0, 0, 0} << 25 << "Transfering files...";
        // A failed item counts as finished here, so four of four would be 100 and is held at 99.
        QTest::newRow("pictures all done")
            << int(TaskPictureToAlbum) << 0.0 << QList<int> {3, 3, 6, 3} << 99 << "Transfering files...";
    }

    void progressShown()
    {
        QFETCH(int, type);
        QFETCH(double, percent);
        QFETCH(QList<int>, statuses);
        QFETCH(int, bar);
        QFETCH(QString, info);
        List list;
        for (int i = 0; i < statuses.size(); ++i)
            list.append(type, QStringLiteral("Song %1").arg(i + 1))->status = statuses.at(i);
        TransferProgressForm form;
        View view(&form);
        form.setTaskKind(type);
        // The report names the first item by default, yet one row expects "Song 2" in the info
        // text. The dialog therefore finds the running item by going through the list, not from
        // the report's item.
        QCOMPARE(report(&form, list, TaskEventProgress, percent), 0);
        if (bar < 0) {
            QCOMPARE(view.bar->maximum(), 0);
        } else {
            QCOMPARE(view.bar->maximum(), 100);
            QCOMPARE(view.bar->value(), bar);
        }
        QCOMPARE(view.info->text(), info);
        // The label counts the items with status 3 at the time of the report, so it is right even
        // while the bar shows no progress.
        QCOMPARE(view.succeeded->text(), QStringLiteral("Succeeded: %1").arg(statuses.count(3)));
    }

    void reportsWithoutDialog()
    {
        // A null record is accepted and ignored.
        QCOMPARE(TransferProgressForm::taskProgressCallback(nullptr), 0);
        List list;
        list.append(TaskTrackToPC, QStringLiteral("Song 1"))->status = TaskItemSucceeded;
        // The order of these two declarations matters, since the dialog constructed last is the
        // one that hears reports without a user pointer.
        TransferProgressForm earlier;
        TransferProgressForm latest;
        callback_st record {};
        // This is a plain progress event, not the finishing one, and still the receiving dialog
        // shows the end.
        record.event = TaskEventProgress;
        record.item = list.at(0);
        record.list = list.head();
        // Without a user pointer the dialog made last hears that the task ended.
        QCOMPARE(TransferProgressForm::taskProgressCallback(&record), -1);
        QCOMPARE(View(&latest).info->text(), QStringLiteral("Completed!"));
        // The -1 above does not mean that nobody heard the report: the latest dialog reacted, the
        // earlier one did not.
        QVERIFY(View(&earlier).info->text().isEmpty());
    }

    void okHandsBackNoList()
    {
        TransferProgressForm form;
        QSignalSpy handed(&form, &TransferProgressForm::sendTransferedData);
        QSignalSpy finished(&form, &QDialog::finished);
        // Called directly because OK is disabled in a new dialog, and click() does nothing on a
        // disabled button.
        form.onBtnOkClicked();
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.at(0).at(0).value<tasklist_st*>(), nullptr);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // The main road: three checked songs exported through the dialog.
    void exportsThroughTheEngine_data()
    {
        QTest::addColumn<bool>("oneUnreadable");
        QTest::newRow("all readable") << false;
        QTest::newRow("one unreadable") << true;
    }

    void exportsThroughTheEngine()
    {
        QFETCH(bool, oneUnreadable);
        // Declared outside the inner block, so the list and the tracks are still there when the
        // files are compared after the dialog is gone.
        ExportRun run;
        QVERIFY(prepareExports(&run));
        if (oneUnreadable) {
            // A folder where the file was: it opens but cannot be read.
            const QString file = trackFile(run.tracks.at(1));
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        }
        {
            ZuDialogContainer<TransferProgressForm> frame(nullptr, false);
            TransferProgressForm* form = frame.contentWidget();
            form->setWindowTitle(QStringLiteral("Task Process"));
            View view(form);
            form->startTaskList(run.list.head(), false);
            // startTaskList() is not given a kind, so the dialog must have taken it from the list.
            QCOMPARE(form->taskKind(), int(TaskTrackToPC));
            QVERIFY(view.picture->movie());
            QCOMPARE(view.picture->movie()->fileName(), QStringLiteral(":/skin/default/ToPC_task.gif"));
            QVERIFY(view.picture->movie()->isValid());
            // The false passed to startTaskList() leaves the items unmarked;
            // closesItselfWhenAsked() passes true and expects 1.
            QCOMPARE(run.list.at(0)->to_itunes, 0);
            // The engine's reports reach the dialog through the event loop, which this macro keeps
            // running. The final text is awaited rather than the end of the engine, since the
            // widgets checked below are set along with it.
            QTRY_COMPARE_WITH_TIMEOUT(
                view.info->text(),
                oneUnreadable ? QStringLiteral("2 of 3 file(s) transferred.") : QStringLiteral("Completed!"), 20000);
            QVERIFY(!form->isTaskRunning());
            QCOMPARE(view.total->text(), QStringLiteral("Total Files: 3"));
            QVERIFY(!view.ok->isHidden());
            QVERIFY(view.cancel->isHidden());
            if (oneUnreadable) {
                QCOMPARE(run.list.statuses(), (QList<int> {3, 6, 3}));
                QCOMPARE(view.succeeded->text(), QStringLiteral("Succeeded: 2"));
                QCOMPARE(view.failed->text(), QStringLiteral("Failed: 1"));
                // Comparing the whole filtered list shows both the right name and that the failure
                // is listed once.
                QCOMPARE(view.detailLines().filter(QStringLiteral("Transfer failed:")),
                         QStringList {QStringLiteral("Transfer failed:Song 2")});
                QCOMPARE(view.resultPicture(), QStringLiteral("warning.png"));
            } else {
                QCOMPARE(view.succeeded->text(), QStringLiteral("Succeeded: 3"));
                QCOMPARE(view.failed->text(), QStringLiteral("Failed: 0"));
                QVERIFY(view.detailLines().filter(QStringLiteral("failed:")).isEmpty());
                QCOMPARE(view.resultPicture(), QStringLiteral("compeleted.png"));
            }
            // The picture the style sheet names is there.
            QVERIFY(!QImage(QStringLiteral(":/skin/default/") + view.resultPicture()).isNull());
            // A real click on the inner form's button has to close the surrounding container,
            // whose result is checked next.
            form->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            QCOMPARE(frame.result(), int(QDialog::Accepted));
        }
        for (int i = 0; i < 3; ++i) {
            const QString target = QDir(run.out).filePath(QStringLiteral("Song %1.m4a").arg(i + 1));
            // Index 1 is Song 2. Its failed export must leave no file at the target, not even a
            // partial one; the others must match their source byte for byte.
            if (oneUnreadable && i == 1)
                QVERIFY(!QFileInfo::exists(target));
            else
                QCOMPARE(readAll(target), readAll(trackFile(run.tracks.at(i))));
        }
    }

    // The device leaves while the second item waits to start: an import loses
    // every item (the first when the database cannot be written), an export
    // only the last two. Each failed item is listed once under its own name.
    void deviceLeavingListsEachFailureOnce_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("failed");
        QTest::newRow("import") << int(TaskFileToDevice)
                                << QStringList {QStringLiteral("Import 1"), QStringLiteral("Import 2"),
                                                QStringLiteral("Import 3")};
        QTest::newRow("export") << int(TaskTrackToPC)
                                << QStringList {QStringLiteral("Song 2"), QStringLiteral("Song 3")};
    }

    // Stops the engine at the second item, removes the device folder meanwhile, and then checks
    // the failures the dialog lists.
    void deviceLeavingListsEachFailureOnce()
    {
        QFETCH(int, type);
        QFETCH(QStringList, failed);
        QList<IPodMediaItem*> tracks;
        QString folder;
        IIPod* device = deviceWithSongs(&tracks, &folder);
        QVERIFY(device);
        const QString out = newFolder(QStringLiteral("out"));
        List list;
        taskfixture::addTransfers(&list, type, device, tracks, out);
        TransferProgressForm form;
        View view(&form);
        // The listener is shared by all tests, so the count is taken now and only an increase is
        // looked for.
        const int departuresBefore = m_listener.left();
        {
            // The hold lasts until the end of this block, so the engine goes on to the second item
            // only after the departure has been noticed.
            EngineHold hold(&form, list.at(1));
            form.startTaskList(list.head(), false);
            QVERIFY(hold.waitUntilHeld());
            QDir(folder).removeRecursively();
            // qWaitFor() keeps the event loop running while it waits for the listener's count to
            // rise.
            QVERIFY(QTest::qWaitFor([&] { return m_listener.left() > departuresBefore; }, 10000));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!form.isTaskRunning(), 20000);
        // The engine may be done before its last report has reached the labels, so the text is
        // awaited too.
        QTRY_COMPARE(view.failed->text(), QStringLiteral("Failed: %1").arg(failed.size()));
        QStringList listed = view.detailLines().filter(QStringLiteral("Transfer failed:"));
        // Sorting leaves the order of the failures open, while a name listed twice would still
        // make the lists differ.
        listed.sort();
        QStringList expected;
        for (const QString& name : failed)
            expected << QStringLiteral("Transfer failed:") + name;
        QCOMPARE(listed, expected);
    }

    // The write libgpod reports as failed cannot be read back (the device's folder is gone by then): the
    // three imports are neither succeeded nor failed, each is listed with the engine's reason, and the
    // dialog says when the outcome will be known.
    void unreadableDeviceLeavesTheOutcomeUnknown()
    {
        // Set by hand because this test starts the layer itself: it needs a bare device, without
        // the three songs deviceWithSongs() imports.
        m_layerStarted = true;
        const QString folder = newFolder(QStringLiteral("device"));
        IIPod* device = taskfixture::startLayerWithDevice(folder, &m_listener);
        QVERIFY(device);
        // A folder where libgpod writes a file of that name makes its write fail.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/iPod_Control/iTunes/OTGPlaylistInfo/kept")));
        const QString away = folder + QStringLiteral("-away");
        // Renames the device folder away at the moment the layer wants to read its write back. The
        // failed write then cannot be checked, which is what makes the outcome unknown. Both paths
        // are captured by value because the hook is called later.
        WriteHooks::setReadBack([folder, away] { QDir().rename(folder, away); });
        const QString staging = newFolder(QStringLiteral("staging"));
        QStringList files;
        for (int i = 1; i <= 3; ++i)
            files << taskfixture::makeTone(staging, QStringLiteral("import%1.m4a").arg(i),
                                           QStringLiteral("Import %1").arg(i));
        QList<IIPod*> targets {device};
        TransferProgressForm form;
        View view(&form);
        // Targets and files are set before convertNextItem() starts the work. The targets are
        // passed by pointer, so the list is declared before the form and outlives it.
        form.setImportTargets(&targets, QString(), 0);
        form.setTransferFiles(files);
        form.convertNextItem();
        // A task that has not begun is not running either, so isTaskStarted() must be part of the
        // condition. The enabled OK button shows that the dialog has handled the end as well.
        QTRY_VERIFY_WITH_TIMEOUT(form.isTaskStarted() && !form.isTaskRunning() && view.ok->isEnabled(), 30000);
        // The hook goes first, so that no later read-back can move the folder away once it is back
        // in place for the shutdown in cleanup().
        WriteHooks::setReadBack({});
        QVERIFY(QDir().rename(away, folder));

        // Taking the list makes this test its owner. The statuses are copied out first, then the
        // list is freed, and nothing may touch its nodes afterwards.
        tasklist_st* list = form.session()->takePendingList();
        QVERIFY(list);
        QList<int> statuses;
        for (tasklist_st* node = list; node; node = node->next)
            statuses << node->item->status;
        freeTaskList(list);
        QCOMPARE(statuses, (QList<int> {TaskItemUnknown, TaskItemUnknown, TaskItemUnknown}));
        QCOMPARE(view.total->text(), QStringLiteral("Total Files: 3"));
        QCOMPARE(view.succeeded->text(), QStringLiteral("Succeeded: 0"));
        QCOMPARE(view.failed->text(), QStringLiteral("Failed: 0"));
        QCOMPARE(view.resultPicture(), QStringLiteral("warning.png"));
        // Unknown items are neither successes nor failures: of 3 files 0 are imported and 0
        // failed, and the other 3 are named separately.
        QCOMPARE(view.info->text(), QStringLiteral("0 of 3 file(s) imported. The result of 3 is unknown."));
        const QStringList lines = view.detailLines();
        // Allows the summary line "Failed: 0" but no larger count and no line for a single failed
        // item.
        QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^Transfer failed:|^Failed: [1-9]"))).isEmpty(),
                 qPrintable(lines.join('\n')));
        // The slash picks the lines that begin with a file path and leaves out the summary "Result
        // unknown: 3".
        const QStringList unknown = lines.filter(QRegularExpression(QStringLiteral("^Result unknown: /")));
        QCOMPARE(unknown.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(unknown.at(i).startsWith(QStringLiteral("Result unknown: %1 (").arg(files.at(i))),
                     qPrintable(unknown.at(i)));
            QVERIFY2(unknown.at(i).contains(QStringLiteral("may or may not hold the change")),
                     qPrintable(unknown.at(i)));
        }
        // indexOf() with a regular expression has to match the whole line, hence the open ending
        // of the pattern.
        const int explained = lines.indexOf(QRegularExpression(QStringLiteral("^The device could not be read back.*"
                                                                              "next time the device is connected.*")));
        // The explanation must follow the last item line. If it were missing, its index of -1
        // would fail this check too.
        QVERIFY2(explained > lines.indexOf(unknown.last()), qPrintable(lines.join('\n')));
        // Taking everything after the explanation also shows that nothing follows the four closing
        // lines.
        QCOMPARE(lines.mid(explained + 1),
                 (QStringList {QStringLiteral("Transfer Completed "), QStringLiteral("Succeeded: 0"),
                               QStringLiteral("Failed: 0"), QStringLiteral("Result unknown: 3")}));
    }

    // The task is started and awaited inside exec(), and nobody clicks OK: the dialog has to
    // accept itself because of the preference.
    void closesItselfWhenAsked()
    {
        ExportRun run;
        QVERIFY(prepareExports(&run));
        currentPreferences.promptInfo[0] = 1;
        ZuDialogContainer<TransferProgressForm> frame(nullptr, false);
        ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
            auto* form = static_cast<TransferProgressForm*>(content);
            form->startTaskList(run.list.head(), true);
            const bool ended =
                QTest::qWaitFor([form] { return View(form).info->text() == QLatin1String("Completed!"); }, 20000);
            // With -1 exec() returns the dialog's own result. The other value marks a timeout and
            // makes the comparison below fail.
            return ended ? -1 : -2;
        });
        QCOMPARE(frame.exec(), int(QDialog::Accepted));
        // Sent to the music library as well: the dialog marks every item.
        QCOMPARE(frame.contentWidget()->taskKind(), int(TaskCacheToITunes));
        // Looks at the last item, since marking just the head of the list would not be enough.
        QCOMPARE(run.list.at(2)->to_itunes, 1);
        QCOMPARE(frame.contentWidget()
                     ->findChild<QLabel*>(QStringLiteral("lbl4GIF"))
                     ->styleSheet()
                     .contains(QLatin1String("compeleted.png")),
                 true);
    }

    // Cancel, then No: the task is held while the question is open and goes
    // on from there to the end, the animation running again.
    void cancelThenNoResumes()
    {
        // The order of events is: the engine stops in the first item, Cancel opens the question,
        // the hold is released while it is open, and No lets the task go on.
        ExportRun run;
        QVERIFY(prepareExports(&run));
        TransferProgressForm form;
        View view(&form);
        EngineHold hold(&form, run.list.at(0));
        bool heldWhileAsked = false;
        bool animationPaused = false;
        // Runs in place of the message box, inside onBtnCancelClicked(), so what it reads is the
        // state of the dialog while the question is open.
        ZuTestSeam::setMessageResponder([&](const ZuMessageRequest&) {
            animationPaused = view.picture->movie() && view.picture->movie()->state() == QMovie::Paused;
            // Let go while the question is open: the paused task does not go
            // on to the next file.
            hold.release();
            // Gives a task that was not really paused time to reach the second item, whose status
            // must still be pending afterwards.
            QTest::qWait(300);
            heldWhileAsked = form.isTaskRunning() && run.list.at(1)->status == TaskItemPending;
            return QDialogButtonBox::No;
        });
        form.startTaskList(run.list.head(), false);
        QVERIFY(hold.waitUntilHeld());
        // Returns only after the question has been answered, so the values set by the responder
        // can be checked right away.
        form.onBtnCancelClicked();
        QCOMPARE(ZuTestSeam::messages().size(), 1);
        const ZuMessageRequest asked = ZuTestSeam::messages().at(0);
        QCOMPARE(asked.kind, ZuMessageKind::Warning);
        QCOMPARE(asked.title, QStringLiteral("Transfer"));
        QCOMPARE(asked.text, QStringLiteral("Are you sure to cancel transferring?"));
        QCOMPARE(asked.buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
        QVERIFY(heldWhileAsked);
        QVERIFY(animationPaused);
        QVERIFY(!form.isStopping());
        // The small files may all be done by now, and the animation is removed at the end of a
        // task, so its state is read only while the task runs.
        if (form.isTaskRunning())
            QCOMPARE(view.picture->movie()->state(), QMovie::Running);
        QTRY_COMPARE_WITH_TIMEOUT(view.info->text(), QStringLiteral("Completed!"), 20000);
        QCOMPARE(run.list.statuses(), (QList<int> {3, 3, 3}));
        QCOMPARE(view.succeeded->text(), QStringLiteral("Succeeded: 3"));
        QCOMPARE(view.resultPicture(), QStringLiteral("compeleted.png"));
    }

    // Cancel, then Yes: the current file is finished, the rest is not run;
    // the dialog stays responsive while it waits, refuses to close meanwhile,
    // then offers OK.
    void cancelThenYesStops()
    {
        // The engine is held in the first item while Yes is answered, so the stop has to wait for
        // it and the state in between can be looked at.
        ExportRun run;
        QVERIFY(prepareExports(&run));
        ZuDialogContainer<TransferProgressForm> frame(nullptr, false);
        TransferProgressForm* form = frame.contentWidget();
        View view(form);
        EngineHold hold(form, run.list.at(0));
        bool buttonsDisabled = false;
        bool stoppingShown = false;
        bool closeRefused = false;
        ZuTestSeam::setMessageResponder([&](const ZuMessageRequest& request) {
            // The timer is set before Yes is returned and fires in the event loop that the dialog
            // runs while it waits for the engine. Its lambda is what releases the engine, so a
            // wait that blocked this thread would never end.
            if (request.text == QLatin1String("Are you sure to cancel transferring?")) {
                // Runs inside the stop wait.
                QTimer::singleShot(150, form, [&] {
                    buttonsDisabled = !view.ok->isEnabled() && !view.cancel->isEnabled();
                    stoppingShown = view.info->text() == QLatin1String("Stopping task ...");
                    // Tried while the engine is still held; the release comes last so that
                    // everything above it is seen during the wait.
                    frame.close();
                    closeRefused = frame.isVisible();
                    hold.release();
                });
                return QDialogButtonBox::Yes;
            }
            return QDialogButtonBox::Ok;
        });
        // The container has to be visible first, or the check that closing was refused would mean
        // nothing.
        frame.show();
        form->startTaskList(run.list.head(), false);
        QVERIFY(hold.waitUntilHeld());
        form->onBtnCancelClicked();
        // The wait returns only once the engine has let go of the list.
        QVERIFY(!form->isTaskRunning());
        // The stop flag stays set after the wait, unlike after answering No.
        QVERIFY(form->isStopping());
        QVERIFY(buttonsDisabled);
        QVERIFY(stoppingShown);
        QVERIFY(closeRefused);
        QStringList texts;
        for (const ZuMessageRequest& request : ZuTestSeam::messages())
            texts.append(request.text);
        // The second message belongs to the time of stopping, and the responder answers it with
        // Ok.
        QCOMPARE(texts,
                 (QStringList {QStringLiteral("Are you sure to cancel transferring?"),
                               QStringLiteral("Stopping task ...")}));
        // The file in progress is finished and the others are left untouched, which gives one
        // success and 3 - 1 = 2 in the "Failed" label.
        QCOMPARE(run.list.statuses(), (QList<int> {3, 0, 0}));
        // The engine has already stopped, but the closing text may arrive with a later event, so
        // it is awaited.
        QTRY_COMPARE(view.info->text(), QStringLiteral("1 of 3 file(s) transferred."));
        QVERIFY(!view.ok->isHidden());
        QVERIFY(view.ok->isEnabled());
        QCOMPARE(view.failed->text(), QStringLiteral("Failed: 2"));
        QCOMPARE(view.resultPicture(), QStringLiteral("warning.png"));
        // Hidden files are listed too, so a leftover under a hidden name would be noticed.
        QCOMPARE(QDir(run.out).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Song 1.m4a")});
        QCOMPARE(readAll(QDir(run.out).filePath(QStringLiteral("Song 1.m4a"))), readAll(trackFile(run.tracks.at(0))));
    }

    // Closing the window while the task runs asks; Cancel goes on, OK stops
    // and closes once the engine has let go of the list.
    void closeAsksAndStops()
    {
        // The engine is held in the second item, so the task is certain to be running at both
        // attempts to close.
        ExportRun run;
        QVERIFY(prepareExports(&run));
        ZuDialogContainer<TransferProgressForm> frame(nullptr, false);
        TransferProgressForm* form = frame.contentWidget();
        EngineHold hold(form, run.list.at(1));
        // Answers are used up in order. A further question would get Ok, and the count of messages
        // below would then reveal it.
        QList<QDialogButtonBox::StandardButton> answers {QDialogButtonBox::Cancel, QDialogButtonBox::Ok};
        ZuTestSeam::setMessageResponder([&](const ZuMessageRequest&) {
            const auto answer = answers.isEmpty() ? QDialogButtonBox::Ok : answers.takeFirst();
            // Only Ok releases the engine, and only after 100 ms, so the release falls into the
            // stop wait. After Cancel the engine remains held for the second attempt.
            if (answer == QDialogButtonBox::Ok)
                QTimer::singleShot(100, form, [&] { hold.release(); });
            return answer;
        });
        frame.show();
        form->startTaskList(run.list.head(), false);
        QVERIFY(hold.waitUntilHeld());
        frame.close();
        QVERIFY(frame.isVisible());
        QVERIFY(form->isTaskRunning());
        // This call returns only when the engine is done with the list, so the checks below need
        // no waiting.
        frame.close();
        QVERIFY(!form->isTaskRunning());
        QVERIFY(!frame.isVisible());
        QCOMPARE(frame.result(), int(QDialog::Rejected));
        QCOMPARE(ZuTestSeam::messages().size(), 2);
        QCOMPARE(ZuTestSeam::messages().at(0).title, QStringLiteral("Transfer"));
        QCOMPARE(ZuTestSeam::messages().at(0).text, QStringLiteral("Are you sure to cancel this task?"));
        QCOMPARE(ZuTestSeam::messages().at(0).buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The first item was done before the hold, the second was held and then finished, and the
        // third was never started.
        QCOMPARE(run.list.statuses(), (QList<int> {3, 3, 0}));
    }
};

// Creates the QApplication the dialogs need; the moc file below is included because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TransferProgressFormTest)
#include "test_transferprogressform.moc"
