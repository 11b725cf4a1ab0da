#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Runs the real application executable, headless, in a private home.
class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsAndClosesCleanly();
    void secondInstanceEndsAtOnce();

private:
    QProcessEnvironment environment() const;
    void start(QProcess& process);
    bool waitForStartUp(QProcess& process);
    QString settingsFile() const;

    QString m_program;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestApplication::initTestCase()
{
    m_program = QDir(qEnvironmentVariable("HARBORLINE_BIN_DIR")).filePath(QStringLiteral("harborline"));
    QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
}

void TestApplication::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    for (const char* sub : {"config", "data", "runtime", "home"})
        QVERIFY(QDir(m_home->path()).mkpath(QLatin1String(sub)));
    QFile::setPermissions(m_home->filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QProcessEnvironment TestApplication::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), m_home->filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("HARBORLINE_INSTANCE_KEY"), QFileInfo(m_home->path()).fileName());
    env.remove(QStringLiteral("TRANSFER_DEVICE_PATHS"));
    return env;
}

void TestApplication::start(QProcess& process)
{
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_program, {});
}

QString TestApplication::settingsFile() const
{
    QDirIterator it(m_home->filePath(QStringLiteral("config")), {QStringLiteral("*.ini")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// Start-up is over once the Preferences defaults are in the settings file:
// they are written just before the main window is built.
bool TestApplication::waitForStartUp(QProcess& process)
{
    if (!process.waitForStarted(10000))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && process.state() == QProcess::Running) {
        const QString file = settingsFile();
        if (!file.isEmpty() && QSettings(file, QSettings::IniFormat).contains(QStringLiteral("Preferences/Copy Rule")))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void TestApplication::startsAndClosesCleanly()
{
    QProcess app;
    start(app);
    QVERIFY(waitForStartUp(app));
    QTest::qWait(300);
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    QVERIFY(app.waitForFinished(15000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    // The orderly shutdown saved the window's place, and the first start wrote
    // every Preferences default.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    bool sawGeometry = false;
    for (const QString& key : settings.allKeys())
        sawGeometry = sawGeometry || key.contains(QStringLiteral("Geometry"), Qt::CaseInsensitive)
            || key.contains(QStringLiteral("WindowPos"), Qt::CaseInsensitive);
    QVERIFY2(sawGeometry, qPrintable(settings.allKeys().join(QLatin1Char(','))));
    for (const char* key :
         {"Input Content", "Backup Directory", "Destination Directory", "Cache Directory", "iTunes Directory",
          "Output Rule", "Sub Folder Rule", "PromptInfo", "Copy Rule", "CovertReplaceRule"})
        QVERIFY2(settings.contains(QStringLiteral("Preferences/") + QLatin1String(key)), key);
}

void TestApplication::secondInstanceEndsAtOnce()
{
    QProcess first;
    start(first);
    QVERIFY(waitForStartUp(first));

    QProcess second;
    start(second);
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(15000));
    QCOMPARE(first.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestApplication)
#include "test_application.moc"
