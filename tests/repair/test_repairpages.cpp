/*
 * Drives the repair wizard, its pages and its worker threads without a real device. FoundFiles
 * builds the list of records, and take() hands it to a page, which then owns it until takeList
 * gives it back. ZuTestSeam stands in for the user: it answers message boxes and dialogs through
 * responders and records the requests, so a test can check what was asked. Work on other threads
 * is awaited through signals or atomic flags, and each thread must have ended before the objects
 * it uses go away.
 */
#include <QtTest>

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

#include "foundfiles.h"
#include "repair/devicerepair.h"
#include "repair/devicerepairframe.h"
#include "repair/drcheckresultframe.h"
#include "repair/dreditfileframe.h"
#include "repair/drid3editdialog.h"
#include "repair/drrepairdbthread.h"
#include "repair/drrepairframe.h"
#include "repair/drtrackitemdelegate.h"
#include "repair/filethumbnailthread.h"
#include "repair/model/drtrack.h"
#include "repair/model/drtrackmodel.h"
#include "workerhold.h"
#include "zutestseam.h"

using foundfiles::FoundFiles;
using workerhold::holdUntilReleased;

namespace {

// Answers every box with the given button when it is offered, else with the first one; keeps the texts.
void answerMessages(QDialogButtonBox::StandardButton answer)
{
    // The responder is called after this function has returned, so it holds its own copy of the
    // answer. A box that does not offer that button is answered with Ok.
    ZuTestSeam::setMessageResponder([answer](const ZuMessageRequest& request) {
        return request.buttons.testFlag(answer) ? answer : QDialogButtonBox::Ok;
    });
}

// Comparing the whole list of texts also catches a box that should not have appeared.
QStringList messageTexts()
{
    QStringList texts;
    for (const ZuMessageRequest& request : ZuTestSeam::messages())
        texts << request.text;
    return texts;
}

QToolButton* button(QWidget* page, const char* name)
{
    return page->findChild<QToolButton*>(QLatin1String(name));
}

const QString noRepair = QStringLiteral("iTunes Database is consistent with Device Database. No repair is needed.");

}  // namespace

class TestRepairPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and after each data row, so responders and recorded
    // messages do not carry over into the next one.
    void cleanup() { ZuTestSeam::reset(); }

    // An empty text means that no message may be posted. Codes 8 and 15 lie on either side of the
    // codes tested with a text, and 8 gets a name as well to show that a name alone does not cause
    // a message.
    void rebuildProgressTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 9 << QByteArray() << "Start to repair the Database.";
        // The name arrives as UTF-8 bytes, where c3 a9 is a single letter; read as Latin-1 it
        // would turn into two.
        QTest::newRow("track") << 10 << QByteArray("Ch\xc3\xa9ri.m4a")
                               << QString::fromUtf8("Repair for Ch\xc3\xa9ri.m4a.");
        QTest::newRow("saved") << 13 << QByteArray() << "Finish saving the Database.";
        QTest::newRow("no space") << 14 << QByteArray() << "Local disk do not enough free space for repair.";
        QTest::newRow("scan code") << 8 << QByteArray("x") << "";
        QTest::newRow("past the end") << 15 << QByteArray() << "";
    }

    void rebuildProgressTexts()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        DRRepairDBThread thread;
        QSignalSpy posted(&thread, &DRRepairDBThread::postProgressMessage);
        // A default QByteArray is null, so those rows pass a null name pointer and not an empty
        // string.
        const restore_progress_st progress {code, name.isNull() ? nullptr : name.constData()};
        // Called directly with the thread not started, so the signal reaches the spy before the
        // call returns.
        thread.reportProgress(&progress);
        QCOMPARE(posted.count(), text.isEmpty() ? 0 : 1);
        if (!text.isEmpty())
            QCOMPARE(posted.first().first().toString(), text);
    }

    // A rebuild the layer refuses reports failure, with no reload text, and the page frees its list once.
    void failedRebuildIsReported()
    {
        FoundFiles files;
        files.add("One", 100, false, false);
        DRRepairFrame page;
        QSignalSpy finished(&page, &DRRepairFrame::repairFinished);
        page.start(nullptr, files.take());
        // The rebuild runs on its own thread, so its end is awaited in an event loop for up to ten
        // seconds.
        QVERIFY(finished.wait(10000));
        QVERIFY(!page.repairSucceeded());
        QVERIFY(!page.findChild<QLabel*>(QStringLiteral("labelProgress"))->text().contains(QLatin1String("reload")));
    }

    // Destroying the page while its rebuild runs waits for the rebuild to end.
    void destroyingThePageWaitsForTheRebuild()
    {
        FoundFiles files;
        for (int i = 0; i < 50; ++i)
            files.add("Song", 100, false, false);
        // Held by pointer so that the page can be destroyed at a chosen moment, while the flags
        // below are still alive.
        auto page = std::make_unique<DRRepairFrame>();
        // The rebuild holds in its last report until a while after the page has begun to go.
        QAtomicInt held;
        QAtomicInt released;
        QAtomicInt ended;
        // This signal hands out the thread before it runs, which leaves time to connect to its
        // report.
        connect(page.get(), &DRRepairFrame::rebuildThreadStarting, this, [&](DRRepairDBThread* thread) {
            // The thread object belongs to the main thread, so a default connection would queue
            // the lambda there. The direct connection runs it on the rebuild thread, and holding
            // it there keeps the rebuild from ending.
            connect(
                thread, &DRRepairDBThread::databaseStatus, thread,
                [&](bool) {
                    holdUntilReleased(held, released);
                    ended.storeRelease(1);
                },
                Qt::DirectConnection);
        });
        page->start(nullptr, files.take());
        // Destruction may begin only once the rebuild is known to be held inside its report;
        // otherwise it might already be over and the test would prove nothing.
        QVERIFY(QTest::qWaitFor([&] { return held.loadAcquire() != 0; }, 10000));
        // The main thread will be blocked in the page's destructor, so another thread has to let
        // the rebuild go. The 200 ms give the destructor time to start first.
        std::unique_ptr<QThread> releaser(QThread::create([&] {
            QThread::msleep(200);
            released.storeRelease(1);
        }));
        releaser->start();
        page.reset();
        // If the destructor returned without waiting, the rebuild would still be held and this
        // flag would be 0.
        QVERIFY(ended.loadAcquire());
        // Destroying a QThread that is still running aborts the program, so the releaser must
        // finish before it goes out of scope.
        releaser->wait();
    }

    void consistentFilesNeedNoRepair_data()
    {
        QTest::addColumn<bool>("iTunesDamaged");
        QTest::addColumn<bool>("empty");
        QTest::newRow("sound files") << false << false;
        QTest::newRow("nothing found") << false << true;
        QTest::newRow("iTunes damaged") << true << false;
    }

    void consistentFilesNeedNoRepair()
    {
        QFETCH(bool, iTunesDamaged);
        QFETCH(bool, empty);
        answerMessages(QDialogButtonBox::Ok);
        FoundFiles files;
        if (!empty) {
            files.add("One", 100, true, true);
            files.add("Two", 200, true, true);
        }
        DREditFileFrame page;
        // The spy has to exist before setList, because the page cancels from within that call.
        QSignalSpy cancelled(&page, &DREditFileFrame::cancelFromEditResult);
        page.setList(nullptr, files.take(), iTunesDamaged);
        // With a sound iTunes database, consistent files or no files at all end the page with one
        // message. A damaged one keeps the page open although both files are consistent.
        const bool told = !iTunesDamaged;
        QCOMPARE(cancelled.count(), told ? 1 : 0);
        QCOMPARE(messageTexts(), told ? QStringList {noRepair} : QStringList());
        QVERIFY(page.cancelWarning().isEmpty());
    }

    // The selected file's status, the tag editor's button and the grey rows of files not on the device.
    void selectedFileShowsItsStatus()
    {
        // The missing file is added first but expected in the last row, since files on the device
        // are listed before it.
        FoundFiles files;
        files.add("Gone", 0, true, true);
        files.add("Free", 300, false, false);
        // Apart from the title, the media type is all that sets this record apart from "Free", and
        // it is what turns the tag editor's button off.
        files.add("Book", 300, false, false)->mediaType = 10;
        DREditFileFrame page;
        page.setList(nullptr, files.take(), true);
        auto* table = page.findChild<QTableView*>(QStringLiteral("tableViewInDB"));
        auto* status = page.findChild<QTextEdit*>(QStringLiteral("textEdit"));
        QToolButton* id3 = button(&page, "toolButtonID3");
        QAbstractItemModel* model = table->model();
        struct Row
        {
            const char* title;
            const char* statusStart;
            bool editable;
            bool grey;
        };
        const Row rows[] = {
            {"Free", "This file exists in device file catalogue, not in iTunes", true, false},
            {"Book", "This file exists in device file catalogue, not in iTunes", false, false},
            {"Gone", "This file exists in iTunes Database or Device Database, not in device", false, true}};
        for (int row = 0; row < 3; ++row) {
            // Changing the current row is what makes the page update the status text and the
            // button, so the checks follow each change.
            table->setCurrentIndex(model->index(row, 2));
            QCOMPARE(model->index(row, 2).data().toString(), QLatin1String(rows[row].title));
            QVERIFY2(status->toPlainText().startsWith(QLatin1String(rows[row].statusStart)), rows[row].title);
            QCOMPARE(id3->isEnabled(), rows[row].editable);
            QCOMPARE(DRTrackItemDelegate::isAbsentRow(model->index(row, 0)), rows[row].grey);
        }
        QVERIFY(page.cancelWarning().startsWith(QLatin1String("Some files in device need repair.")));
    }

    // The count shows in red; "No" leaves the page as it was; no checked file asks for a new database.
    void continuingAsksFirst()
    {
        FoundFiles files;
        for (int i = 0; i < 12; ++i)
            files.add("Free", 100 + i, false, false);
        DREditFileFrame page;
        page.setList(nullptr, files.take(), true);
        QSignalSpy continued(&page, &DREditFileFrame::continueFromEditResult);
        answerMessages(QDialogButtonBox::No);
        button(&page, "toolButtonContinue")->click();
        QCOMPARE(continued.count(), 0);
        // value(0) gives an empty text when no box appeared, so the check fails cleanly instead of
        // reading past the list.
        QVERIFY(messageTexts().value(0).startsWith(QLatin1String("<font color=\"#ff0000\">12</font> files need")));
        QCOMPARE(ZuTestSeam::messages().value(0).defaultButton, QDialogButtonBox::Yes);

        page.trackModel()->uncheckAll();
        // Without this the first question would still be entry 0 and the check below would read
        // the wrong text.
        ZuTestSeam::clearMessages();
        answerMessages(QDialogButtonBox::Yes);
        button(&page, "toolButtonContinue")->click();
        QCOMPARE(continued.count(), 1);
        QVERIFY(messageTexts().value(0).startsWith(QLatin1String("The program will generate a brand new")));
        // Every record went to its unchecked row; the nodes stay.
        RestoreItemList* list = page.takeList();
        // takeList passes ownership to the test. All 12 files were unchecked, so each node is
        // still there with a null item.
        int nodes = 0;
        for (RestoreItemList* node = list; node; node = node->next, ++nodes)
            QVERIFY(!node->item);
        QCOMPARE(nodes, 12);
        freeRestoreItemList(list);
        // A second call gives null, so the page no longer holds the list freed above and cannot
        // free it again.
        QVERIFY(!page.takeList());
    }

    // A second list replaces the rows of the first before the first is freed.
    void secondListReplacesTheRows()
    {
        FoundFiles first;
        first.add("Old", 100, false, false);
        first.add("Older", 100, false, false);
        FoundFiles second;
        second.add("New", 100, false, false);
        DREditFileFrame page;
        page.setList(nullptr, first.take(), true);
        // The edit writes into a record of the first list, and nothing of it may be left once the
        // second list is set.
        page.trackModel()->model()->item(0, 2)->setData(QStringLiteral("Renamed"), Qt::EditRole);
        page.setList(nullptr, second.take(), true);
        QStandardItemModel* model = page.trackModel()->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->item(0, 2)->text(), QStringLiteral("New"));
        // The tracks have to be replaced along with the rows, or they would point to records of
        // the freed first list.
        QCOMPARE(page.trackModel()->tracks().size(), 1);
    }

    // The editor walks the table past books; number fields take digits only; a save rewrites only what changed.
    void tagEditorSavesWhatChanged()
    {
        FoundFiles files;
        RestoreItem* first = files.add("First", 100, false, false);
        // strdup gives the record a heap string of its own in place of a pointer to a literal.
        first->composer = strdup("Composer");
        first->year = 1999;
        files.add("Book", 100, false, false)->mediaType = 10;
        RestoreItem* third = files.add("Third", 100, false, false);
        third->genre = strdup("Own Genre");
        DREditFileFrame page;
        page.setList(nullptr, files.take(), true);
        // The address is kept, not the text: a save that rewrote the unchanged composer would put
        // a new string there.
        const char* composerBefore = first->composer;
        QStringList shown;
        // Starts as true so that the check for false fails if the dialog never opens.
        bool prevOnFirst = true;
        // Runs during the click on the editor button below, while these locals are alive, so
        // capturing them by reference works.
        ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
            auto* dialog = qobject_cast<DRID3EditDialog*>(content);
            auto field = [dialog](const char* name) { return dialog->findChild<QLineEdit*>(QLatin1String(name)); };
            prevOnFirst = dialog->findChild<QPushButton*>(QStringLiteral("pushButtonPrev"))->isEnabled();
            field("lineEditYear")->clear();
            // The minus sign and the letters are refused, so "-2x0a07" leaves 2007. The field is
            // cleared first because it still shows 1999.
            QTest::keyClicks(field("lineEditYear"), QStringLiteral("-2x0a07"));
            QTest::keyClicks(field("lineEditName"), QStringLiteral(" One"));
            // Next saves the first file and skips the book, so the third file is shown.
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonNext"))->click();
            shown << field("lineEditName")->text()
                  << dialog->findChild<QComboBox*>(QStringLiteral("cmbGenre"))->currentText();
            QTest::keyClicks(field("lineEditBPM"), QStringLiteral("120"));
            ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::No; });
            // The typed BPM is an unsaved change, so closing the dialog raises the question that
            // the responder answers with No.
            dialog->reject();
            return 0;
        });
        page.findChild<QTableView*>()->setCurrentIndex(page.trackModel()->model()->index(0, 2));
        button(&page, "toolButtonID3")->click();
        QVERIFY(!prevOnFirst);
        QCOMPARE(shown, (QStringList {QStringLiteral("Third"), QStringLiteral("Own Genre")}));
        QCOMPARE(first->year, 2007);
        QCOMPARE(QString::fromUtf8(first->title), QStringLiteral("First One"));
        QCOMPARE(page.trackModel()->model()->item(0, 2)->text(), QStringLiteral("First One"));
        QCOMPARE(first->composer, composerBefore);
        // "No" to the question drops the BPM typed on the third file.
        QCOMPARE(third->bpm, 0);
        // The one message is the question on closing; moving on with Next saved without asking.
        QCOMPARE(ZuTestSeam::messages().size(), 1);
    }

    // Of the requests made between two polls only the latest is served.
    void thumbnailWorkerServesTheLatestRequest()
    {
        FoundFiles files;
        DRTrack first(nullptr, files.add("First", 0, true, true));
        DRTrack second(nullptr, files.add("Second", 0, true, true));
        FileThumbnailThread worker;
        QSignalSpy done(&worker, &FileThumbnailThread::thumbnailDone);
        // Both requests are made before the worker starts, so its first poll already finds the
        // second in place of the first. Both files are missing, so no device is needed to finish
        // loading.
        worker.setPendingTrack(&first);
        worker.setPendingTrack(&second);
        worker.start();
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().value<DRTrack*>(), &second);
        QVERIFY(second.isArtworkLoaded());
        QVERIFY(!first.isArtworkLoaded());
        // stop() asks the loop to end and wait() confirms it. The worker must not be destroyed
        // while running, and the tracks it points to must outlive it.
        worker.stop();
        QVERIFY(worker.wait(1000));
    }

    // Only the pages or the device leaving end the wizard.
    void wizardClosesOnlyWhenItsPagesSay()
    {
        answerMessages(QDialogButtonBox::Cancel);
        // There is no object at this address. It serves as an identity to compare with the value
        // passed to deviceChange and must not be dereferenced.
        auto* fakeDevice = reinterpret_cast<IIPod*>(quintptr(0x1000));
        DeviceRepair wizard;
        QSignalSpy finished(&wizard, &QDialog::finished);
        // This status gives case 0, which has a cancel warning; case 2 would let Cancel end the
        // wizard without a question.
        const DeviceDBStatus_st damaged {0, 1, 1};
        wizard.showCheckResult(fakeDevice, &damaged);
        wizard.show();
        // These are the usual ways to end a QDialog: reject, accept, a close event and Escape.
        // None of them may finish the wizard.
        wizard.reject();
        wizard.accept();
        QCloseEvent close;
        QApplication::sendEvent(&wizard, &close);
        QTest::keyClick(&wizard, Qt::Key_Escape);
        // The value differs from the wizard's own device, 0x1000, so this change has to be
        // ignored.
        wizard.deviceChange(0x2000);
        // Cancel on the check page asks first; answering Cancel keeps the page.
        button(wizard.frame()->checkPage(), "toolButtonCancel")->click();
        // One message in total: the attempts above were refused silently, and only the page's
        // Cancel button asked.
        QCOMPARE(ZuTestSeam::messages().size(), 1);
        QCOMPARE(finished.count(), 0);
        QVERIFY(wizard.isVisible());

        // Now the value matches the wizard's own device, so it ends as rejected without a further
        // question.
        wizard.deviceChange(quintptr(fakeDevice));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    }

    void unrepairableCaseEndsWithoutAQuestion()
    {
        // Should a box appear after all, this answer would keep the wizard open, and the count of
        // finished signals would fail.
        answerMessages(QDialogButtonBox::Cancel);
        DeviceRepair wizard;
        QSignalSpy finished(&wizard, &QDialog::finished);
        // Three unknown states give case 2, whose cancel warning is empty, so there is nothing to
        // ask before closing.
        const DeviceDBStatus_st unknown {-1, -1, -1};
        wizard.showCheckResult(reinterpret_cast<IIPod*>(quintptr(0x1000)), &unknown);
        wizard.show();
        button(wizard.frame()->checkPage(), "toolButtonCancel")->click();
        QCOMPARE(finished.count(), 1);
        QVERIFY(ZuTestSeam::messages().isEmpty());
    }
};

QTEST_MAIN(TestRepairPages)
#include "test_repairpages.moc"
