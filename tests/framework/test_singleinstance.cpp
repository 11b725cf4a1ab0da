/*
 * Tests the guard that lets one instance of the program run at a time: refusing a second start,
 * raising the first window, surviving dead owners, and running unguarded when its folder cannot be
 * used. init() puts a new key into the environment for each test; child processes inherit it and
 * so compete for the same lock. The guard is a per-process object made by instance() and dropped
 * by release(), so a test releases it whenever the next instance() has to look at the folder
 * afresh. main() provides the two child modes, one holding the lock and one reporting "runs" or
 * "refused".
 */
#include <QApplication>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <QtTest>

#include <sys/stat.h>

#include "framework.h"
#include "zusingleinstance.h"

// The guard is tested with real processes: this binary starts itself again
// as the second instance.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void guardTrustsOnlyItsPrivateFolder_data();
    void guardTrustsOnlyItsPrivateFolder();
    void secondProcessIsRefusedAndRaisesTheFirst();
    void staleLockOfADeadProcessDoesNotBlock();
    void releaseLetsTheNextStartRun();
    void killedOwnerDoesNotBlock();

private:
    // Starts a second instance and returns its exit code, -1 if it did not start, or -2 if it was
    // still running after 15 seconds. The verdict is in the output, as the child exits with 0
    // whether it runs or is refused.
    int runChild(QString* output = nullptr);
    QByteArray m_key;
    // The folder that holds the lock files. It stays the same for the whole run, while the file
    // name follows the key.
    QString m_folder;
    // Holds what the planted links point at, away from the guard's folder.
    QTemporaryDir m_outside;
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(m_outside.isValid());
    // This guard is made just to learn the folder, and is released so that the first test starts
    // without one.
    m_folder = QFileInfo(ZuSingleInstance::instance()->lockFilePath()).path();
    ZuSingleInstance::release();
}

void TestSingleInstance::init()
{
    m_key = "harborline-test-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    qputenv("HARBORLINE_INSTANCE_KEY", m_key);
}

void TestSingleInstance::cleanup()
{
    // The guard lets go of its files before the folder is put right under it.
    ZuSingleInstance::release();
    // The guard's folder as a start makes it, for the next test.
    if (QFileInfo(m_folder).isSymLink())
        QFile::remove(m_folder);
    // Done after a link in the folder's place is gone, because setting permissions follows a link
    // and would change the folder behind it.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QDir::System also lists links whose target no longer exists.
    for (const QFileInfo& entry : QDir(m_folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (entry.isSymLink())
            QFile::remove(entry.filePath());
}

void TestSingleInstance::guardTrustsOnlyItsPrivateFolder_data()
{
    QTest::addColumn<QString>("fixture");
    // What the start warns of when it runs unguarded; empty when it is guarded.
    QTest::addColumn<QString>("warning");
    QTest::newRow("made by the start") << QString() << QString();
    // The text is the system's own message for ELOOP, so this row expects English system messages.
    QTest::newRow("lock file is a link to another file")
        << QStringLiteral("link") << QStringLiteral("Too many levels of symbolic links");
    QTest::newRow("folder others may enter") << QStringLiteral("open") << QStringLiteral("other users may enter it");
    QTest::newRow("folder is a link") << QStringLiteral("folder link") << QStringLiteral("it is not a folder");
}

void TestSingleInstance::guardTrustsOnlyItsPrivateFolder()
{
    QFETCH(QString, fixture);
    QFETCH(QString, warning);
    // Asking for the path makes a guard, so it is released before anything is planted; the
    // instance() call further down then meets the fixture as a fresh start would.
    const QString lockPath = ZuSingleInstance::instance()->lockFilePath();
    ZuSingleInstance::release();
    QCOMPARE(QFileInfo(lockPath).path(), m_folder);

    // A file of the user's that a planted link points at, and a folder one points at.
    const QString victim = m_outside.filePath(QStringLiteral("precious.txt"));
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("precious\n");
    }
    const QString elsewhere = m_outside.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (fixture == QLatin1String("link")) {
        // Arguments are target first, link second. The call fails if the lock path is taken, so
        // the release above must have left no file there.
        QVERIFY(QFile::link(victim, lockPath));
    } else if (fixture == QLatin1String("open")) {
        // chmod() sets exactly these bits, whereas a mode given when a folder is made is cut down
        // by the umask.
        QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0777) == 0);
    } else if (fixture == QLatin1String("folder link")) {
        // The real folder has to go first, since a link cannot be made under a name in use.
        QVERIFY(QDir(m_folder).removeRecursively());
        QVERIFY(QFile::link(elsewhere, m_folder));
    }

    // Announced before the guard is made, as the message comes during that step. QTest also fails
    // the test if an announced message never arrives. The text is escaped so that it matches
    // literally inside the pattern.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("cannot be used \\(.*%1.*\\); running without the guard")
                                                    .arg(QRegularExpression::escape(warning))));
    ZuSingleInstance* guard = ZuSingleInstance::instance();
    // True in all rows: a folder that cannot be used leads to an unguarded start, not to a refused
    // one.
    QVERIFY(guard->isAppRunnabled());

    QFile victimFile(victim);
    QVERIFY(victimFile.open(QIODevice::ReadOnly));
    // Unchanged content shows that the lock was not written through the link.
    QCOMPARE(victimFile.readAll(), QByteArray("precious\n"));
    // Nothing, hidden files and sockets included, was made in the folder the link leads to.
    QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
    if (!warning.isEmpty()) {
        // Nothing listens for second starts.
        QVERIFY(!QFileInfo::exists(guard->serverName()));
        return;
    }
    // Guarded: the folder and the lock file are the user's alone.
    struct stat folder;
    struct stat lock;
    // lstat() describes a link itself, where stat() would follow it and report a proper folder or
    // file.
    QCOMPARE(::lstat(QFile::encodeName(m_folder).constData(), &folder), 0);
    QCOMPARE(::lstat(QFile::encodeName(lockPath).constData(), &lock), 0);
    QVERIFY(S_ISDIR(folder.st_mode));
    // The mask takes in the setuid, setgid and sticky bits too, so the mode must be exactly 0700.
    QCOMPARE(folder.st_mode & 07777, mode_t(0700));
    QVERIFY(S_ISREG(lock.st_mode));
    // Looks at the group and other bits alone: 0600 passes, while 0644 leaves 044 and fails.
    QCOMPARE(lock.st_mode & 077, mode_t(0));
    QString output;
    QCOMPARE(runChild(&output), 0);
    QCOMPARE(output, QStringLiteral("refused"));
}

int TestSingleInstance::runChild(QString* output)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-instance")});
    if (!child.waitForStarted(10000))
        return -1;
    // The first instance keeps serving its event loop meanwhile.
    QElapsedTimer clock;
    clock.start();
    // One long waitForFinished() would stop this process's event loop, and with it the guard's
    // answers to the child. Each round therefore handles events for up to 20 ms and then waits for
    // the child for up to 20 ms.
    while (child.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        child.waitForFinished(20);
    }
    // Leaving now destroys the QProcess, which kills a child that hangs.
    if (child.state() != QProcess::NotRunning)
        return -2;
    if (output)
        *output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    return child.exitCode();
}

void TestSingleInstance::secondProcessIsRefusedAndRaisesTheFirst()
{
    ZuSingleInstance* guard = ZuSingleInstance::instance();
    QVERIFY(guard->isAppRunnabled());
    QWidget window;
    window.setWindowTitle(QStringLiteral("first"));
    guard->setTopLevelWidget(&window);
    // Checked first, so that a visible window at the end can be put down to the second start.
    QVERIFY(!window.isVisible());
    // The spy is connected before the child starts, or an early signal would be missed.
    QSignalSpy asked(guard, &ZuSingleInstance::activationRequested);

    QString output;
    QCOMPARE(runChild(&output), 0);
    QCOMPARE(output, QStringLiteral("refused"));
    // The request may be handled after the child has ended, so the signal is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 5000);
    QVERIFY(window.isVisible());
}

void TestSingleInstance::staleLockOfADeadProcessDoesNotBlock()
{
    // A lock file naming a process that no longer exists, as a crash leaves it.
    QProcess dead;
    dead.start(QStringLiteral("/bin/true"));
    QVERIFY(dead.waitForStarted(5000));
    // Read while QProcess still counts the process as running; after the end, processId() gives 0.
    const qint64 deadPid = dead.processId();
    QVERIFY(dead.waitForFinished(5000));
    const QString lockPath = ZuSingleInstance::instance()->lockFilePath();
    // Released before the file is written, so that this guard cannot hold or remove the forged
    // lock.
    ZuSingleInstance::release();
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lines follow QLockFile's layout: process id, application name, host name. The host
        // has to be this machine, because a process id from another one cannot be checked here.
        lock.write(QByteArray::number(deadPid) + "\nharborline\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    QVERIFY(ZuSingleInstance::instance()->isAppRunnabled());
}

void TestSingleInstance::releaseLetsTheNextStartRun()
{
    QVERIFY(ZuSingleInstance::instance()->isAppRunnabled());
    // The lock is given up although this process lives on, so the child must be let through.
    ZuSingleInstance::release();
    QString output;
    QCOMPARE(runChild(&output), 0);
    QCOMPARE(output, QStringLiteral("runs"));
}

void TestSingleInstance::killedOwnerDoesNotBlock()
{
    QProcess owner;
    // The owner's warnings go to the test's own stderr, while its stdout stays a pipe for the
    // "held" line.
    owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    owner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-instance")});
    QVERIFY(owner.waitForStarted(10000));
    // The line is printed after the lock is taken, so waiting for it rules out a race in which
    // this process gets the lock first.
    QVERIFY(owner.waitForReadyRead(10000));
    QCOMPARE(owner.readLine().trimmed(), QByteArray("held"));
    // The refused start says who holds the lock.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Another instance .*process %1\\)").arg(owner.processId())));
    QVERIFY(!ZuSingleInstance::instance()->isAppRunnabled());
    // Drops the refused guard; the instance() call after the kill then tries for the lock anew.
    ZuSingleInstance::release();

    // Killed with its lock file and socket left in place.
    owner.kill();
    // Waiting also collects the dead process. Until then its id still exists and the lock would
    // look owned.
    QVERIFY(owner.waitForFinished(10000));
    QVERIFY(ZuSingleInstance::instance()->isAppRunnabled());
}

int main(int argc, char** argv)
{
    // Both child modes come before the runtime folder is made below. They inherit the parent's
    // XDG_RUNTIME_DIR; with a folder of their own they would never meet the parent's lock.
    if (argc == 2 && qstrcmp(argv[1], "--hold-instance") == 0) {
        Framework::init(argc, argv);
        std::printf("%s\n", ZuSingleInstance::instance()->isAppRunnabled() ? "held" : "refused");
        // Output to a pipe is buffered, so without the flush the parent would wait for a line that
        // is not sent.
        std::fflush(stdout);
        // Keeps the lock held until the parent kills this process.
        return QCoreApplication::exec();
    }
    if (argc == 2 && qstrcmp(argv[1], "--second-instance") == 0) {
        Framework::init(argc, argv);
        const bool runs = ZuSingleInstance::instance()->isAppRunnabled();
        std::printf("%s\n", runs ? "runs" : "refused");
        ZuSingleInstance::release();
        Framework::uninit();
        return 0;
    }
    // Lock files and sockets of the test stay in a folder of its own.
    QTemporaryDir runtime;
    // QStandardPaths expects a runtime folder that its owner alone can use.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Set before the application and the first guard exist, and inherited by the processes the
    // tests start.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_singleinstance.moc"
