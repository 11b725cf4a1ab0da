#include <QApplication>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <QtTest>

#include "framework.h"
#include "zusingleinstance.h"

// The guard is tested with real processes: this binary starts itself again
// as the second instance.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondProcessIsRefusedAndRaisesTheFirst();
    void staleLockOfADeadProcessDoesNotBlock();
    void releaseLetsTheNextStartRun();
    void killedOwnerDoesNotBlock();

private:
    int runChild(QString* output = nullptr);
    QByteArray m_key;
};

void TestSingleInstance::init()
{
    m_key = "harborline-test-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    qputenv("HARBORLINE_INSTANCE_KEY", m_key);
}

void TestSingleInstance::cleanup()
{
    ZuSingleInstance::release();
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
    while (child.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        child.waitForFinished(20);
    }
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
    QVERIFY(!window.isVisible());
    QSignalSpy asked(guard, &ZuSingleInstance::activationRequested);

    QString output;
    QCOMPARE(runChild(&output), 0);
    QCOMPARE(output, QStringLiteral("refused"));
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 5000);
    QVERIFY(window.isVisible());
}

void TestSingleInstance::staleLockOfADeadProcessDoesNotBlock()
{
    // A lock file naming a process that no longer exists, as a crash leaves it.
    QProcess dead;
    dead.start(QStringLiteral("/bin/true"));
    QVERIFY(dead.waitForStarted(5000));
    const qint64 deadPid = dead.processId();
    QVERIFY(dead.waitForFinished(5000));
    const QString lockPath = ZuSingleInstance::instance()->lockFilePath();
    ZuSingleInstance::release();
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\nharborline\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    QVERIFY(ZuSingleInstance::instance()->isAppRunnabled());
}

void TestSingleInstance::releaseLetsTheNextStartRun()
{
    QVERIFY(ZuSingleInstance::instance()->isAppRunnabled());
    ZuSingleInstance::release();
    QString output;
    QCOMPARE(runChild(&output), 0);
    QCOMPARE(output, QStringLiteral("runs"));
}

void TestSingleInstance::killedOwnerDoesNotBlock()
{
    QProcess owner;
    owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    owner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-instance")});
    QVERIFY(owner.waitForStarted(10000));
    QVERIFY(owner.waitForReadyRead(10000));
    QCOMPARE(owner.readLine().trimmed(), QByteArray("held"));
    QVERIFY(!ZuSingleInstance::instance()->isAppRunnabled());
    ZuSingleInstance::release();

    // Killed with its lock file and socket left in place.
    owner.kill();
    QVERIFY(owner.waitForFinished(10000));
    QVERIFY(ZuSingleInstance::instance()->isAppRunnabled());
}

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--hold-instance") == 0) {
        Framework::init(argc, argv);
        std::printf("%s\n", ZuSingleInstance::instance()->isAppRunnabled() ? "held" : "refused");
        std::fflush(stdout);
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
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_singleinstance.moc"
