#include <QtTest>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include "ipodmedium.h"
#include "taskfixture.h"
#include "tasklist.h"
#include "tasks/model/tasksession.h"
#include "transfer.h"

namespace {

using taskfixture::addExports;
using taskfixture::List;
using taskfixture::Listener;
using taskfixture::readAll;
using taskfixture::trackFile;

// The files of a folder, sorted, hidden ones included.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

// The session alone, without a dialog: real lists run on the engine against
// a virtual device.
class TaskSessionTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Listener m_listener;
    QList<IPodMediaItem*> m_tracks;
    int m_serial = 0;

    QString newFolder(const QString& name)
    {
        const QString folder = m_dir.filePath(QStringLiteral("%1-%2").arg(name).arg(++m_serial));
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_tracks.clear();
        IIPod* device = taskfixture::startLayerWithDevice(newFolder(QStringLiteral("device")), &m_listener);
        QVERIFY(device);
        QVERIFY(taskfixture::importThreeSongs(device, newFolder(QStringLiteral("staging")), &m_tracks));
    }

    void cleanup() { Uninitialize_IPodBase(); }

    // Three songs exported, the second unreadable: the counts, the failed
    // item named once, and the files; what the session reports arrives on
    // its own thread, not the engine's.
    void exportRunsToTheEnd()
    {
        // A folder where the file was: it opens but cannot be read.
        const QString unreadable = trackFile(m_tracks.at(1));
        QVERIFY(QFile::remove(unreadable));
        QVERIFY(QDir().mkpath(unreadable));
        const QString out = newFolder(QStringLiteral("out"));
        List list;
        addExports(&list, m_tracks, out);

        TaskSession session;
        QSignalSpy finished(&session, &TaskSession::taskFinished);
        QSignalSpy failedItems(&session, &TaskSession::itemFailed);
        bool offThread = false;
        int reports = 0;
        connect(
            &session, &TaskSession::progressUpdated, this,
            [&] {
                ++reports;
                offThread = offThread || QThread::currentThread() != session.thread();
            },
            Qt::DirectConnection);
        session.startTaskList(list.head(), false);
        QCOMPARE(session.taskKind(), int(TaskTrackToPC));
        QVERIFY(session.isTaskStarted());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);

        QVERIFY(!session.isTaskRunning());
        QVERIFY(session.isTaskEnded());
        QVERIFY(reports > 0);
        QVERIFY(!offThread);
        QCOMPARE(session.total(), 3);
        QCOMPARE(session.succeeded(), 2);
        QCOMPARE(session.failed(), 1);
        QCOMPARE(session.failedItems(), QStringList {QStringLiteral("Song 2")});
        QCOMPARE(failedItems.size(), 1);
        QCOMPARE(list.statuses(), (QList<int> {TaskItemSucceeded, TaskItemFailed, TaskItemSucceeded}));
        QCOMPARE(filesIn(out), (QStringList {QStringLiteral("Song 1.m4a"), QStringLiteral("Song 3.m4a")}));
        QCOMPARE(readAll(QDir(out).filePath(QStringLiteral("Song 1.m4a"))), readAll(trackFile(m_tracks.at(0))));
        QCOMPARE(readAll(QDir(out).filePath(QStringLiteral("Song 3.m4a"))), readAll(trackFile(m_tracks.at(2))));
    }

    // Two sessions run at once, each hears only its own engine; a report
    // that names no session reaches neither.
    void twoSessionsHearOnlyTheirOwn()
    {
        const QString outA = newFolder(QStringLiteral("a"));
        const QString outB = newFolder(QStringLiteral("b"));
        List listA;
        addExports(&listA, m_tracks, outA);
        List listB;
        addExports(&listB, {m_tracks.at(2)}, outB);

        TaskSession sessionA;
        TaskSession sessionB;
        QSignalSpy reportsA(&sessionA, &TaskSession::progressUpdated);
        QSignalSpy reportsB(&sessionB, &TaskSession::progressUpdated);
        QSignalSpy finishedA(&sessionA, &TaskSession::taskFinished);
        QSignalSpy finishedB(&sessionB, &TaskSession::taskFinished);
        sessionA.startTaskList(listA.head(), false);
        sessionB.startTaskList(listB.head(), false);
        QTRY_VERIFY_WITH_TIMEOUT(finishedA.size() == 1 && finishedB.size() == 1, 20000);

        QCOMPARE(sessionA.total(), 3);
        QCOMPARE(sessionA.succeeded(), 3);
        QCOMPARE(sessionB.total(), 1);
        QCOMPARE(sessionB.succeeded(), 1);
        QCOMPARE(filesIn(outA).size(), 3);
        QCOMPARE(filesIn(outB), QStringList {QStringLiteral("Song 1.m4a")});
        QCOMPARE(readAll(QDir(outB).filePath(QStringLiteral("Song 1.m4a"))), readAll(trackFile(m_tracks.at(2))));

        const qsizetype seenA = reportsA.size();
        const qsizetype seenB = reportsB.size();
        callback_st record {};
        record.event = TaskEventFinished;
        record.item = listA.at(0);
        record.list = listA.head();
        record.total_percent = 100.0;
        QCOMPARE(TaskSession::taskProgressCallback(&record), -1);
        QCoreApplication::processEvents();
        QCOMPARE(reportsA.size(), seenA);
        QCOMPARE(reportsB.size(), seenB);
        QCOMPARE(finishedA.size(), 1);
        QCOMPARE(finishedB.size(), 1);
    }

    // The session goes while its engine is inside a report: the engine ends
    // the file it works on, calls nobody afterwards and lets go of the list
    // before the session is gone.
    void goneWhileTheEngineReports()
    {
        const QString out = newFolder(QStringLiteral("out"));
        List list;
        addExports(&list, m_tracks, out);

        auto* session = new TaskSession;
        QSemaphore held;
        QSemaphore gate;
        std::atomic<bool> used {false};
        connect(
            session, &TaskSession::receiveProgress, session,
            [&](percent_st*) {
                if (list.at(0)->status != TaskItemRunning || used.exchange(true))
                    return;
                held.release();
                gate.acquire();
            },
            Qt::DirectConnection);
        session->startTaskList(list.head(), false);
        QVERIFY(held.tryAcquire(1, 10000));

        // The deletion waits for the engine, which is held until then.
        std::thread releaser([&gate] {
            QThread::msleep(300);
            gate.release();
        });
        delete session;
        releaser.join();

        QCOMPARE(list.statuses(), (QList<int> {TaskItemSucceeded, TaskItemPending, TaskItemPending}));
        QCOMPARE(filesIn(out), QStringList {QStringLiteral("Song 1.m4a")});
        QCOMPARE(readAll(QDir(out).filePath(QStringLiteral("Song 1.m4a"))), readAll(trackFile(m_tracks.at(0))));
    }
};

QTEST_GUILESS_MAIN(TaskSessionTest)
#include "test_tasksession.moc"
