/*
 * Tests the wait dialog on its own, with the animation it takes from the skin, and the modal wait
 * of the controller that runs such a wait until a worker thread reports its end. The prompts are
 * installed before the first test, and the shared controller is released only after the last, so
 * the tests in between use one DeviceModel.
 */
#include <QApplication>
#include <QMovie>
#include <QTest>
#include <QThread>

#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "dialogprompts.h"
#include "tracks/id3saveprocessdialog.h"

// The controller's modal wait: a real modal loop ended by a worker's finished().
class TestWaitDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void skinGivesTheAnimation();
    void movieReplacedNotAdded();
    void workerEndClosesTheWait_data();
    void workerEndClosesTheWait();
    void noCheckMeansNoWait();
    void cleanupTestCase();
};

void TestWaitDialog::initTestCase()
{
    dialogprompts::install();
}

void TestWaitDialog::skinGivesTheAnimation()
{
    ZuResourceMgr::instance()->setCurrentSkin(QStringLiteral("default"));
    ID3SaveProcessDialog dialog;
    dialog.ensurePolished();
    QVERIFY2(dialog.movieImage().endsWith(QLatin1String("waiting.gif")), qPrintable(dialog.movieImage()));
    QVERIFY(dialog.movie());
    QVERIFY(dialog.movie()->isValid());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Saving..."));
}

void TestWaitDialog::movieReplacedNotAdded()
{
    ID3SaveProcessDialog dialog;
    dialog.setMovieImage(QStringLiteral(":/skin/default/waiting.gif"));
    QPointer<QMovie> first = dialog.movie();
    dialog.setMovieImage(QStringLiteral(":/skin/default/waiting.gif"));
    // A QPointer turns null when its object is destroyed, so this shows that the second call
    // deleted the old movie, even though the path was the same.
    QVERIFY(first.isNull());
    QVERIFY(dialog.movie());
    QCOMPARE(dialog.findChildren<QMovie*>().size(), 0);  // owned, not a child
    // An unreadable picture still gives a working dialog.
    dialog.setMovieImage(QStringLiteral("/nonexistent.gif"));
    QVERIFY(!dialog.movie()->isValid());
}

void TestWaitDialog::workerEndClosesTheWait_data()
{
    QTest::addColumn<int>("workMs");
    QTest::newRow("ends before the wait starts") << 0;
    QTest::newRow("ends during the wait") << 200;
}

void TestWaitDialog::workerEndClosesTheWait()
{
    QFETCH(int, workMs);
    DeviceModel* model = DeviceModel::instance();
    QThread* worker = QThread::create([workMs] { QThread::msleep(workMs); });
    // Connected before start(), so that a worker with no work can't finish unheard. The signal
    // comes from another thread, so the slot runs only once an event loop of the main thread takes
    // it up.
    connect(worker, &QThread::finished, model, &DeviceModel::onEndWaitDlg);
    worker->start();
    if (workMs == 0)
        worker->wait();  // finished() is queued: it must still end the wait
    model->execWaitDialog(QStringLiteral("Processing"));
    QVERIFY(!model->isWaitDialogShown());
    // finished() is emitted shortly before the thread has really ended, and a QThread must not be
    // deleted while it still runs.
    QVERIFY(worker->wait(5000));
    delete worker;
}

void TestWaitDialog::noCheckMeansNoWait()
{
    // No support check has ever run: the call returns without showing anything.
    DeviceModel::instance()->waitForVersionCheck();
    QVERIFY(!DeviceModel::instance()->isWaitDialogShown());
}

void TestWaitDialog::cleanupTestCase()
{
    DeviceModel::release();
}

QTEST_MAIN(TestWaitDialog)
#include "test_waitdialog.moc"
