/*
 * Exercises ZuSettings as a store of typed values in a file: types, defaults, a damaged file,
 * writes from several threads, and the named accessors that sit on top of the plain keys. Each
 * test works on a file name of its own in m_dir, so no test sees another's values. Where a restart
 * is meant, the writing object lives in an inner scope and is gone before the reading one is made.
 * The damaged file is opened by a child process, for which main() has the --open-settings mode.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "zusettings.h"

// Settings are checked across a "restart": one object writes, a fresh one
// reads the same file.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesKeepTheirTypeAcrossRestart_data();
    void valuesKeepTheirTypeAcrossRestart();
    void missingKeyGivesTheDefault();
    void malformedFileIsSetAsideAndReported();
    void concurrentWritersLoseNothing();
    void folderAndUpdateValues();
    void registeredProfileRoundTrip();
    void instanceFollowsTestFile();

private:
    QString m_self;
    QTemporaryDir m_dir;
};

void TestSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_self = QCoreApplication::applicationFilePath();
}

void TestSettings::valuesKeepTheirTypeAcrossRestart_data()
{
    QTest::addColumn<QVariant>("value");
    // The expected type has a column of its own, since an INI file holds plain text and the type
    // could easily be lost on the way back.
    QTest::addColumn<int>("type");
    QTest::newRow("bool true") << QVariant(true) << int(QMetaType::Bool);
    QTest::newRow("bool false") << QVariant(false) << int(QMetaType::Bool);
    QTest::newRow("int") << QVariant(7) << int(QMetaType::Int);
    QTest::newRow("negative int") << QVariant(-1) << int(QMetaType::Int);
    QTest::newRow("zero") << QVariant(0) << int(QMetaType::Int);
    // The comma matters: QSettings' INI format reads an unquoted one as a list separator, which
    // would turn this path into two strings.
    QTest::newRow("string") << QVariant(QStringLiteral("/home/user/Music, old")) << int(QMetaType::QString);
    QTest::newRow("empty string") << QVariant(QString()) << int(QMetaType::QString);
    // Taken for a number, this would come back as 7.
    QTest::newRow("number-like text") << QVariant(QStringLiteral("007")) << int(QMetaType::QString);
    // The length of 4 is given because the second byte is zero and would end a C string after one
    // byte. The last byte, 0xff, is not valid UTF-8, so a detour through text would change it.
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x00\x01\xff", 4)) << int(QMetaType::QByteArray);
    QTest::newRow("22 flags") << QVariant(QByteArray(22, '\x01')) << int(QMetaType::QByteArray);
}

void TestSettings::valuesKeepTheirTypeAcrossRestart()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    const QString file = m_dir.filePath(QStringLiteral("types.ini"));
    {
        ZuSettings writer(file);
        writer.setApplicationParam(QStringLiteral("Preferences/Value"), value);
    }
    ZuSettings reader(file);
    // The default is an invalid QVariant, so a lost key fails the type check below instead of
    // passing as some value.
    const QVariant back = reader.applicationParam(QStringLiteral("Preferences/Value"), QVariant());
    QCOMPARE(back.typeId(), type);
    // Text is compared as QString, where null and empty are equal; the empty row starts from a
    // null string.
    if (type == QMetaType::QString)
        QCOMPARE(back.toString(), value.toString());
    else
        QCOMPARE(back, value);
}

void TestSettings::missingKeyGivesTheDefault()
{
    ZuSettings settings(m_dir.filePath(QStringLiteral("missing.ini")));
    QVERIFY(settings.applicationParam(QStringLiteral("Preferences/Nothing")).isNull());
    QCOMPARE(settings.applicationParam(QStringLiteral("Preferences/Nothing"), 5).toInt(), 5);
    // A stored empty text is a value, not a missing key.
    settings.setApplicationParam(QStringLiteral("Preferences/Empty"), QString());
    // The default "x" tells the two cases apart: it would come back here if the empty text counted
    // as missing.
    const QVariant empty = settings.applicationParam(QStringLiteral("Preferences/Empty"), QStringLiteral("x"));
    QVERIFY(!empty.isNull());
    QCOMPARE(empty.toString(), QString());
}

void TestSettings::malformedFileIsSetAsideAndReported()
{
    const QString file = m_dir.filePath(QStringLiteral("broken.ini"));
    // The group header has no closing bracket and the last line starts with control bytes. There
    // is no zero byte inside, so the C string carries the whole content.
    const QByteArray damaged("[Preferences\nCopy Rule=2\n\x01\x02garbage\n");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(damaged);
    }
    // In a child, so that its stderr can be read.
    QProcess child;
    // The child opens the damaged file and then stores Preferences/Written = 1 through the same
    // object, so the write comes after the recovery.
    child.start(m_self, {QStringLiteral("--open-settings"), file});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    QCOMPARE(errors.count(QStringLiteral("could not be parsed")), 1);
    QVERIFY(errors.contains(file));

    QFile kept(file + QStringLiteral(".bad"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The copy under the .bad name must hold the damaged bytes unchanged, so that a user can still
    // rescue values by hand.
    QCOMPARE(kept.readAll(), damaged);

    ZuSettings fresh(file);
    QVERIFY(fresh.loadProblem().isEmpty());
    // Nothing is salvaged from the damaged text: Copy Rule was 2 there, yet the default 0 comes
    // back. Written, stored by the child afterwards, is 1.
    QCOMPARE(fresh.applicationParam(QStringLiteral("Preferences/Copy Rule"), 0).toInt(), 0);
    QCOMPARE(fresh.applicationParam(QStringLiteral("Preferences/Written")).toInt(), 1);
}

void TestSettings::concurrentWritersLoseNothing()
{
    const QString file = m_dir.filePath(QStringLiteral("threads.ini"));
    constexpr int kThreads = 4;
    constexpr int kWrites = 50;
    {
        ZuSettings settings(file);
        QList<QThread*> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is captured by value because the loop variable changes and ends
            // before the threads run. The settings object is captured by reference: sharing one
            // object is the point of the test.
            threads.append(QThread::create([&settings, t]() {
                for (int i = 0; i < kWrites; ++i) {
                    // The value names its writer: thread 2 stores 72 under Key7. As t stays below
                    // 10, no two of the 200 values are equal, and a mixed-up key would show.
                    settings.setApplicationParam(QStringLiteral("Thread%1/Key%2").arg(t).arg(i), i * 10 + t);
                    // Reads the next thread's group, with thread 3 wrapping round to Thread0. The
                    // result is ignored, since that key may not be written yet; the call is there
                    // to let reads overlap with writes.
                    settings.applicationParam(QStringLiteral("Thread%1/Key%2").arg((t + 1) % kThreads).arg(i));
                }
            }));
        }
        for (QThread* thread : threads)
            thread->start();
        // No time limit here: returning early would leave the writers running on a
        // destroyed object. A stuck writer ends the run at the test's own limit.
        for (QThread* thread : threads) {
            // A QThread must not be deleted while it still runs, so the wait comes first.
            thread->wait();
            delete thread;
        }
    }
    // Made after the shared object is gone, so the values come from the file and not from the
    // writer's memory.
    ZuSettings reader(file);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kWrites; ++i)
            QCOMPARE(reader.applicationParam(QStringLiteral("Thread%1/Key%2").arg(t).arg(i)).toInt(), i * 10 + t);
    }
}

void TestSettings::folderAndUpdateValues()
{
    ZuSettings settings(m_dir.filePath(QStringLiteral("folders.ini")));
    QVERIFY(!settings.defaultOutputRootDir().isEmpty());
    // With nothing stored, the getter falls back to the default folder.
    QCOMPARE(settings.snapshotDir(), settings.defaultSnapshotDir());
    settings.setSnapshotDir(QStringLiteral("/tmp/shots"));
    QCOMPARE(settings.snapshotDir(), QStringLiteral("/tmp/shots"));
    settings.setOutputVideoDir(QStringLiteral("/tmp/video"));
    QCOMPARE(settings.outputVideoDir(), QStringLiteral("/tmp/video"));

    QCOMPARE(settings.snapshotFormat(), QStringLiteral("PNG"));
    settings.setSnapshotFormat(QStringLiteral("jpeg"));
    // The format comes back in capitals, however it was given.
    QCOMPARE(settings.snapshotFormat(), QStringLiteral("JPEG"));
    // Stored under the raw key, past the setter, as a hand-edited file might hold it. The getter
    // has to check what it reads: TIFF is not accepted and gives PNG.
    settings.setApplicationParam(QStringLiteral("Application/SnapshotFormat"), QStringLiteral("TIFF"));
    QCOMPARE(settings.snapshotFormat(), QStringLiteral("PNG"));

    settings.setAppAutoUpdateEnabled(true);
    QVERIFY(settings.appAutoUpdateEnabled());
    settings.setAppUpdateCheckInterval(14);
    QCOMPARE(settings.appUpdateCheckInterval(), 14);
    // The same check for the interval: -3 is stored as it is, but read back as the default of 7
    // days.
    settings.setApplicationParam(QStringLiteral("Application/UpdateCheckInterval"), -3);
    QCOMPARE(settings.appUpdateCheckInterval(), 7);

    // The argument is the answer while no language is stored; once "de" is set, it is ignored.
    QCOMPARE(settings.currentLanguage(QStringLiteral("en")), QStringLiteral("en"));
    settings.setCurrentLanguage(QStringLiteral("de"));
    QCOMPARE(settings.currentLanguage(QStringLiteral("en")), QStringLiteral("de"));
}

void TestSettings::registeredProfileRoundTrip()
{
    const QString file = m_dir.filePath(QStringLiteral("profile.ini"));
    // Values the store would not return for an empty file, so an output left untouched by the call
    // is noticed.
    int g = -1, p = -1, v1 = -1, v2 = -1, v3 = -1, v4 = -1, v5 = -1, v6 = -1, e1 = -1, e2 = -1, e3 = -1;
    QString t1 = QStringLiteral("x"), t2 = QStringLiteral("y");
    {
        ZuSettings settings(file);
        settings.registerProfile(g, p, t1, v1, v2, v3, v4, v5, v6, t2, e1, e2, e3);
        // Round brackets make a list of eleven zeros; braces would make a list of the two numbers
        // 11 and 0.
        QCOMPARE(QList<int>({g, p, v1, v2, v3, v4, v5, v6, e1, e2, e3}), QList<int>(11, 0));
        QVERIFY(t1.isEmpty() && t2.isEmpty());
        // The eleven numbers are nonzero and differ, so two swapped fields would show. 70000 does
        // not fit in 16 bits, and the text holds a comma.
        settings.setRegisterProfile(3, 70000, QStringLiteral("mp4, h264"), 1, 2, 3, 4, 5, 6, QStringLiteral("aac"), 7,
                                    8, 9);
    }
    ZuSettings settings(file);
    settings.registerProfile(g, p, t1, v1, v2, v3, v4, v5, v6, t2, e1, e2, e3);
    QCOMPARE(QList<int>({g, p, v1, v2, v3, v4, v5, v6, e1, e2, e3}), QList<int>({3, 70000, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(t1, QStringLiteral("mp4, h264"));
    QCOMPARE(t2, QStringLiteral("aac"));
}

void TestSettings::instanceFollowsTestFile()
{
    const QString file = m_dir.filePath(QStringLiteral("shared.ini"));
    ZuSettings::setSettingsFileForTesting(file);
    QCOMPARE(ZuSettings::instance()->fileName(), file);
    ZuSettings::instance()->setApplicationParam(QStringLiteral("Preferences/Output Rule"), 1);
    // Takes the shared instance off the test file again; the next line checks that it really
    // moved.
    ZuSettings::setSettingsFileForTesting(QString());
    QVERIFY(ZuSettings::instance()->fileName() != file);
    // A separate object reads the file, which shows that the value was written there and not just
    // kept by the shared instance.
    QCOMPARE(ZuSettings(file).applicationParam(QStringLiteral("Preferences/Output Rule")).toInt(), 1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // QStandardPaths now answers with test locations, so settings looked up through it stay apart
    // from the user's. It has to come before the first lookup.
    QStandardPaths::setTestModeEnabled(true);
    if (argc == 3 && qstrcmp(argv[1], "--open-settings") == 0) {
        ZuSettings settings(QString::fromLocal8Bit(argv[2]));
        settings.setApplicationParam(QStringLiteral("Preferences/Written"), 1);
        return 0;
    }
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings.moc"
