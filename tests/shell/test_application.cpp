/*
 * Runs the built program as a child process and judges it from outside: by exit status, settings
 * file, standard output, screenshots and the bytes of the device's files. init() makes a new
 * temporary home before each test function and data row, and environment() points the child at it,
 * so no settings pass from one run to the next. A test first waits for a sign of life, either a
 * settings key through waitForStartUp() or a line on standard output, and only then sends a
 * signal. The device tests first build a virtual iPod with makeDevice(), damage a file in it and
 * then start the program.
 */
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
    void signalEndsTheProgramBehindADialog_data();
    void signalEndsTheProgramBehindADialog();
    void scriptedScreenshotsOfADamagedDevice();

private:
    QProcessEnvironment environment() const;
    void start(QProcess& process);
    bool waitForStartUp(QProcess& process);
    QString settingsFile() const;
    // A virtual classic iPod in the home, empty or with the demo's media;
    // an empty path on failure.
    QString makeDevice(const QString& name, bool demo = false);

    QString m_program;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestApplication::initTestCase()
{
    // With the variable unset the path falls back to the current directory; the check below then
    // prints the path that was tried.
    m_program = QDir(qEnvironmentVariable("HARBORLINE_BIN_DIR")).filePath(QStringLiteral("harborline"));
    QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
}

void TestApplication::init()
{
    // Assigning the new folder destroys the previous one, which deletes all that the last test
    // left in it.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    for (const char* sub : {"config", "data", "runtime", "home"})
        QVERIFY(QDir(m_home->path()).mkpath(QLatin1String(sub)));
    // The XDG rules want the runtime directory open to its owner alone, mode 0700, while mkpath()
    // just follows the umask.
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
    // The folder's name differs from test to test but is the same for all processes started within
    // one test, so both programs in secondInstanceEndsAtOnce() get an equal key.
    env.insert(QStringLiteral("HARBORLINE_INSTANCE_KEY"), QFileInfo(m_home->path()).fileName());
    // A value inherited from the shell would reach the child and bring in a foreign device. Tests
    // that want a device insert their own path into the returned copy.
    env.remove(QStringLiteral("TRANSFER_DEVICE_PATHS"));
    return env;
}

void TestApplication::start(QProcess& process)
{
    // The environment and the channel mode take effect only if they are set before the process
    // starts.
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_program, {});
}

QString TestApplication::settingsFile() const
{
    // The file may lie in a subfolder, so the whole config tree is searched and the first .ini
    // file is taken. Until the child has written one, the result is empty.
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
    // The state is part of the condition so that a child which dies early fails the wait at once,
    // not after the full 20 s.
    while (timer.elapsed() < 20000 && process.state() == QProcess::Running) {
        const QString file = settingsFile();
        // A new QSettings object in each round reads what the child has written since the last
        // look.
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
    // The awaited key is written before the main window is built, so this pause gives the window
    // time to appear; its saved place is looked for below.
    QTest::qWait(300);
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    QVERIFY(app.waitForFinished(15000));
    // A process that SIGTERM kills outright is reported as CrashExit. NormalExit with code 0
    // therefore shows that the program handled the signal itself.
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
    // These are the key names as stored, and they must match letter for letter, unusual spelling
    // included.
    for (const char* key :
         {"Input Content", "Backup Directory", "Destination Directory", "Cache Directory", "iTunes Directory",
          "Output Rule", "Sub Folder Rule", "PromptInfo", "Copy Rule", "CovertReplaceRule"})
        QVERIFY2(settings.contains(QStringLiteral("Preferences/") + QLatin1String(key)), key);
}

void TestApplication::secondInstanceEndsAtOnce()
{
    QProcess first;
    start(first);
    // The second start has to wait until the first instance is up; otherwise the two would race
    // and either could be the one that ends.
    QVERIFY(waitForStartUp(first));

    QProcess second;
    start(second);
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // Looked at before the SIGTERM below, because the first instance has to outlive the second
    // one's exit.
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(15000));
    QCOMPARE(first.exitCode(), 0);
}

// Runs harborline-mkdevice and waits up to 30 s for it. A tool that cannot start, takes too long,
// crashes or returns a code other than 0 gives the empty path, so callers check for that before
// they use the device.
QString TestApplication::makeDevice(const QString& name, bool demo)
{
    const QString folder = m_home->filePath(name);
    QStringList arguments {QStringLiteral("--model"), QStringLiteral("classic"), folder};
    if (demo)
        arguments << QStringLiteral("--demo");
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.start(QDir(qEnvironmentVariable("HARBORLINE_BIN_DIR")).filePath(QStringLiteral("harborline-mkdevice")),
               arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString();
    return folder;
}

namespace {

// A file that cannot be read and an empty file give the same empty array. The signal test
// therefore checks that databaseBefore is not empty before it relies on a comparison.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void TestApplication::signalEndsTheProgramBehindADialog_data()
{
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("signalNumber");
    // In the repair rows the damaged file is the database itself, so both comparisons at the end
    // of the test look at one file. In the artwork rows the database stays as the tool wrote it.
    const QString database = QStringLiteral("iPod_Control/iTunes/iTunesDB");
    const QString artwork = QStringLiteral("iPod_Control/Artwork/ArtworkDB");
    // The repair wizard refuses to close while it is open: a quit that asks
    // the windows first never ended the program.
    QTest::newRow("SIGTERM behind the repair offer") << database << "DeviceRepair" << SIGTERM;
    QTest::newRow("SIGHUP behind the repair offer") << database << "DeviceRepair" << SIGHUP;
    QTest::newRow("SIGTERM behind the damaged-artwork warning") << artwork << "ZuMessageBox" << SIGTERM;
    QTest::newRow("SIGINT behind the damaged-artwork warning") << artwork << "ZuMessageBox" << SIGINT;
}

// A damaged device arrives and its dialog opens; the signal ends the program
// within seconds, as an orderly quit, and the device's files are as they were.
void TestApplication::signalEndsTheProgramBehindADialog()
{
    QFETCH(QString, damaged);
    QFETCH(QString, dialog);
    QFETCH(int, signalNumber);
    const QString device = makeDevice(QStringLiteral("Worn"));
    QVERIFY(!device.isEmpty());
    const QString broken = QDir(device).filePath(damaged);
    // Opening a file for writing creates the file but not its folder, which a device without demo
    // media may lack.
    QVERIFY(QDir().mkpath(QFileInfo(broken).path()));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // WriteOnly has truncated the file, so it now holds exactly these 200 bytes, the same ones the
    // last comparison expects.
    file.write(QByteArray(200, 'x'));
    file.close();
    const QString database = QDir(device).filePath(QStringLiteral("iPod_Control/iTunes/iTunesDB"));
    // Read after the damage is done, so that in the repair rows this is the damaged content too.
    const QByteArray databaseBefore = fileBytes(database);
    QVERIFY(!databaseBefore.isEmpty());

    QProcess app;
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TRANSFER_DEVICE_PATHS"), device);
    env.insert(QStringLiteral("HARBORLINE_REPORT_MODAL_WINDOWS"), QStringLiteral("1"));
    app.setProcessEnvironment(env);
    // With separate channels no error output can land in the middle of an awaited MODAL line.
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.setReadChannel(QProcess::StandardOutput);
    app.start(m_program, {});
    QVERIFY(app.waitForStarted(10000));
    QByteArray shown;
    // Two forms of the line are accepted: with DeviceRepair the first is "MODAL ZuDialogEx
    // DeviceRepair", and with ZuMessageBox the second is "MODAL ZuMessageBox".
    const QByteArray awaited = "MODAL ZuDialogEx " + dialog.toLatin1();
    const QByteArray awaitedBox = "MODAL " + dialog.toLatin1();
    QElapsedTimer opening;
    opening.start();
    while (!shown.contains(awaited) && !shown.contains(awaitedBox) && opening.elapsed() < 30000
           && app.state() == QProcess::Running) {
        // The short wait lets the loop look at the clock and the process state again. Output is
        // gathered in shown because a line can arrive in pieces.
        app.waitForReadyRead(200);
        shown += app.readAllStandardOutput();
    }
    QVERIFY2(shown.contains(awaited) || shown.contains(awaitedBox), shown.constData());

    ::kill(static_cast<pid_t>(app.processId()), signalNumber);
    QElapsedTimer ending;
    ending.start();
    const bool ended = app.waitForFinished(5000);
    // A program that is still running is killed before the check fails, so that it does not
    // outlive the test; ended keeps the verdict from before the kill.
    if (!ended) {
        app.kill();
        app.waitForFinished(5000);
    }
    QVERIFY2(ended, "the program was still running 5 s after the signal");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    QVERIFY2(ending.elapsed() < 5000, qPrintable(QString::number(ending.elapsed())));
    // Nothing was written to the device on the way out.
    QCOMPARE(fileBytes(database), databaseBefore);
    QCOMPARE(fileBytes(broken), QByteArray(200, 'x'));
}

// The scripted screenshots meet the warning of a device whose artwork is
// damaged: the box is pictured and answered, and the run goes on to the
// device's Music list and ends as a complete run.
void TestApplication::scriptedScreenshotsOfADamagedDevice()
{
    const QString device = makeDevice(QStringLiteral("Worn"), true);
    QVERIFY(!device.isEmpty());
    QFile artwork(QDir(device).filePath(QStringLiteral("iPod_Control/Artwork/ArtworkDB")));
    QVERIFY(artwork.open(QIODevice::WriteOnly));
    artwork.write(QByteArray(96, 'x'));
    artwork.close();
    const QString database = QDir(device).filePath(QStringLiteral("iPod_Control/iTunes/iTunesDB"));
    const QByteArray databaseBefore = fileBytes(database);
    // The test does not create this folder, yet the pictures must be in it after the run.
    const QString pictures = m_home->filePath(QStringLiteral("shots"));

    QProcess app;
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TRANSFER_DEVICE_PATHS"), device);
    env.insert(QStringLiteral("HARBORLINE_SCREENSHOT_DIR"), pictures);
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(m_program, {});
    // No signal is sent here: the run has to come to its end unaided within 70 s.
    QVERIFY(app.waitForFinished(70000));
    // 2 would say that a picture was not reached: the run stopped at the box.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    for (const char* name : {"dialog.png", "music-list.png", "capacity-view.png"}) {
        const QFileInfo picture(QDir(pictures).filePath(QLatin1String(name)));
        // A missing file also has size 0, so this covers both a picture never written and an empty
        // one.
        QVERIFY2(picture.size() > 0, name);
    }
    // Equal bytes would mean that the same screen was saved under both names.
    QVERIFY(fileBytes(QDir(pictures).filePath(QStringLiteral("dialog.png")))
            != fileBytes(QDir(pictures).filePath(QStringLiteral("music-list.png"))));
    QCOMPARE(fileBytes(database), databaseBefore);
}

// The test process opens no windows itself; only the child does, on the offscreen platform.
QTEST_GUILESS_MAIN(TestApplication)
#include "test_application.moc"
