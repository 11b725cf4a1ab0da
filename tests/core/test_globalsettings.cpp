/*
 * Checks how initGlobalSettings() turns a product file and a stored settings file into the
 * process-wide currentPreferences, defaultPreferences and product switches. Each test writes its
 * inputs into a temporary folder that init() renews, runs the start-up call once, then compares
 * the globals. Where storage matters, it also opens another ZuSettings on the same path to see
 * what the file holds. The globals outlive a test, so each test has to run the start-up call
 * before reading them.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "zuproductinfo.h"
#include "zusettings.h"

#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"

// Runs the start-up configuration against real product files and a real
// settings file in a private folder.
class TestGlobalSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyStoreWritesEveryDefault();
    void storedRulesAreReadNotRewritten_data();
    void storedRulesAreReadNotRewritten();
    void storedFoldersAndBytes();
    void switches_data();
    void switches();
    void myCacheFolderByVariant_data();
    void myCacheFolderByVariant();
    void logFolderForTheDeviceLayer();

private:
    ZuProductInfo product(const QMap<QString, QString>& params);
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("settings.ini")); }

    // Owns the current test's folder. settingsPath() and product() dereference it, so both depend
    // on init() having run.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and each data row, so settings seeded by one row
// cannot reach the next. Assigning the new QTemporaryDir destroys the previous one, which removes
// its folder.
void TestGlobalSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Default folders hang off the documents folder; keep them in the sandbox.
    qputenv("HOME", m_dir->path().toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", m_dir->filePath(QStringLiteral("Documents")).toUtf8());
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("data")).toUtf8());
    // On Linux, QStandardPaths looks for user-dirs.dirs in the config folder. Pointing that at the
    // sandbox keeps the real user's documents path out; without the file, Documents under HOME is
    // used.
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toUtf8());
}

// Writes a product file with a fixed native name and one Params/ entry per map pair, then loads
// it; {"ProductType", "3"} becomes Params/ProductType with the text 3. The file name is fixed and
// QSettings keeps existing keys, so a second call within one test would still see the entries of
// the first.
ZuProductInfo TestGlobalSettings::product(const QMap<QString, QString>& params)
{
    const QString path = m_dir->filePath(QStringLiteral("product.ini"));
    {
        // The block ends this object's life before ZuProductInfo opens the path, because the
        // QSettings destructor is what writes pending values to disk.
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("Product/NativeName"), QStringLiteral("Harborline"));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            file.setValue(QStringLiteral("Params/") + it.key(), it.value());
    }
    return ZuProductInfo(path);
}

// No settings file exists at the start, so whatever the second ZuSettings reads back must have
// been stored by initGlobalSettings() itself.
void TestGlobalSettings::emptyStoreWritesEveryDefault()
{
    ZuSettings settings(settingsPath());
    initGlobalSettings(product({{"ProductType", "3"}}), settings);

    // The first object is still alive here, so its writes must be visible to another object on the
    // same path without waiting for its destructor.
    ZuSettings reread(settingsPath());
    // The size comes first, then the fill value: 22 bytes of numeric value 1, not the character
    // '1'.
    QCOMPARE(reread.applicationParam("Preferences/Input Content").toByteArray(), QByteArray(22, 1));
    QCOMPARE(reread.applicationParam("Preferences/Sub Folder Rule").toByteArray(), QByteArray(3, 1));
    // The explicit length is needed because the literal begins with a zero byte; without it the
    // array would come out empty.
    QCOMPARE(reread.applicationParam("Preferences/PromptInfo").toByteArray(), QByteArray("\x00\x01", 2));
    QCOMPARE(reread.applicationParam("Preferences/Output Rule").toInt(), 0);
    QCOMPARE(reread.applicationParam("Preferences/Copy Rule").toInt(), 0);
    QCOMPARE(reread.applicationParam("Preferences/CovertReplaceRule").toInt(), 0);

    // Harborline is the native name written by product(), so the folder name must come from the
    // product file. The backup, cache and iTunes folders are expected inside this root.
    const QString root = QDir::toNativeSeparators(settings.defaultOutputRootDir() + "/Harborline");
    QCOMPARE(reread.applicationParam("Preferences/Destination Directory").toString(), root);
    QCOMPARE(reread.applicationParam("Preferences/Backup Directory").toString(), root + "/Backup");
    QCOMPARE(reread.applicationParam("Preferences/Cache Directory").toString(), root + "/MyCache");
    QCOMPARE(reread.applicationParam("Preferences/iTunes Directory").toString(), root + "/iTunes");

    // With nothing stored, the values in force must equal the defaults. The byte fields are
    // compared with explicit lengths since they may hold zeros, where a C string compare would
    // stop.
    const PreferenceValues& c = currentPreferences;
    const PreferenceValues& d = defaultPreferences;
    QCOMPARE(QByteArray(c.inputContent, 22), QByteArray(d.inputContent, 22));
    QCOMPARE(QByteArray(c.subFolderRule, 3), QByteArray(d.subFolderRule, 3));
    QCOMPARE(QByteArray(c.promptInfo, 2), QByteArray(d.promptInfo, 2));
    QCOMPARE(c.backupDirectory, d.backupDirectory);
    QCOMPARE(c.destinationDirectory, d.destinationDirectory);
    QCOMPARE(c.cacheDirectory, d.cacheDirectory);
    QCOMPARE(c.iTunesDirectory, d.iTunesDirectory);
    QCOMPARE(c.outputRule, d.outputRule);
    QCOMPARE(c.copyRule, d.copyRule);
    QCOMPARE(c.covertReplaceRule, d.covertReplaceRule);
}

// Each row holds a key, the number seeded and the number expected in memory. Copy rules 7 and -1
// fall back to 0 while 2 stays, but output rule 5 becomes 1 rather than 0.
void TestGlobalSettings::storedRulesAreReadNotRewritten_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("inForce");

    QTest::newRow("copy rule 7 asks") << "Preferences/Copy Rule" << 7 << 0;
    QTest::newRow("copy rule -1 asks") << "Preferences/Copy Rule" << -1 << 0;
    QTest::newRow("copy rule 2 kept") << "Preferences/Copy Rule" << 2 << 2;
    QTest::newRow("convert rule 9 asks") << "Preferences/CovertReplaceRule" << 9 << 0;
    QTest::newRow("convert rule 3 kept") << "Preferences/CovertReplaceRule" << 3 << 3;
    QTest::newRow("output rule 5 is sub folders") << "Preferences/Output Rule" << 5 << 1;
    QTest::newRow("output rule 0 is one folder") << "Preferences/Output Rule" << 0 << 0;
}

// Start-up may correct a value in memory but must leave the stored one alone. For copy rule 7,
// currentPreferences.copyRule becomes 0 while the file still says 7.
void TestGlobalSettings::storedRulesAreReadNotRewritten()
{
    QFETCH(QString, key);
    QFETCH(int, stored);
    QFETCH(int, inForce);
    {
        // The seeding object is gone before start-up opens the same path, as if an earlier run had
        // left the value.
        ZuSettings seed(settingsPath());
        seed.setApplicationParam(key, stored);
    }
    ZuSettings settings(settingsPath());
    initGlobalSettings(product({}), settings);

    // A key matching neither ending is taken to be the output rule, so a data row for another key
    // needs its own branch here.
    const int value = key.endsWith("Copy Rule") ? currentPreferences.copyRule
        : key.endsWith("CovertReplaceRule")     ? currentPreferences.covertReplaceRule
                                                : currentPreferences.outputRule;
    QCOMPARE(value, inForce);
    QCOMPARE(ZuSettings(settingsPath()).applicationParam(key).toInt(), stored);
}

// A stored empty folder counts as a choice: the backup folder stays empty instead of taking its
// default. Byte 3 of the input content is cleared and its neighbour 4 checked, so a shifted read
// would show.
void TestGlobalSettings::storedFoldersAndBytes()
{
    {
        ZuSettings seed(settingsPath());
        seed.setApplicationParam("Preferences/Backup Directory", QString(""));
        seed.setApplicationParam("Preferences/Cache Directory", QString("/srv/cache"));
        QByteArray content(22, 1);
        content[3] = 0;
        seed.setApplicationParam("Preferences/Input Content", content);
        // Shorter than the field: the bytes it lacks keep their defaults.
        seed.setApplicationParam("Preferences/Sub Folder Rule", QByteArray("\x00", 1));
    }
    ZuSettings settings(settingsPath());
    initGlobalSettings(product({}), settings);

    QCOMPARE(currentPreferences.backupDirectory, QString());
    QCOMPARE(currentPreferences.cacheDirectory, QString("/srv/cache"));
    QCOMPARE(int(currentPreferences.inputContent[3]), 0);
    QCOMPARE(int(currentPreferences.inputContent[4]), 1);
    // One stored zero byte plus two default bytes gives 0, 1, 1.
    QCOMPARE(QByteArray(currentPreferences.subFolderRule, 3), QByteArray("\x00\x01\x01", 3));

    ZuSettings reread(settingsPath());
    QCOMPARE(reread.applicationParam("Preferences/Backup Directory").toString(), QString());
    // The filled-up bytes exist in memory only; the file keeps its single byte.
    QCOMPARE(reread.applicationParam("Preferences/Sub Folder Rule").toByteArray(), QByteArray("\x00", 1));
}

// The 01 row rules out a plain text compare with "1", and the rows 2 and true rule out accepting
// any non-zero or true-like value.
void TestGlobalSettings::switches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("01") << "01" << true;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("empty") << "" << false;
}

void TestGlobalSettings::switches()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    ZuSettings settings(settingsPath());
    initGlobalSettings(product({{"isContainMusic", text}, {"isSupportImport", text}}), settings);
    QCOMPARE(isContainMusic, on);
    QCOMPARE(isSupportImport, on);
    // A key the product lacks is off.
    QCOMPARE(isContainSMS, false);
}

// The last row writes ProductType with empty text, which toInt() turns into 0. Types 3 and 4 both
// create the cache folder, but just 3 turns on isContainCameraRoll2.
void TestGlobalSettings::myCacheFolderByVariant_data()
{
    QTest::addColumn<QString>("productType");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("cameraRoll2");
    QTest::newRow("3") << "3" << true << true;
    QTest::newRow("4") << "4" << true << false;
    QTest::newRow("5") << "5" << false << false;
    QTest::newRow("missing") << "" << false << false;
}

void TestGlobalSettings::myCacheFolderByVariant()
{
    QFETCH(QString, productType);
    QFETCH(bool, created);
    QFETCH(bool, cameraRoll2);
    ZuSettings settings(settingsPath());
    initGlobalSettings(product({{"ProductType", productType}}), settings);
    QCOMPARE(ProductType, productType.toInt());
    QCOMPARE(isContainCameraRoll2, cameraRoll2);
    // Nothing is stored, and init() has moved the home folder to an empty place, so a folder found
    // here was made by this start-up.
    QCOMPARE(QDir(defaultPreferences.cacheDirectory).exists(), created);
    // Only My Cache is ever made at start-up.
    QVERIFY(!QDir(defaultPreferences.backupDirectory).exists());
}

void TestGlobalSettings::logFolderForTheDeviceLayer()
{
    // The variable belongs to the whole process and init() does not set it, so its old value is
    // kept for restoring at the end.
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    const QString state = m_dir->filePath(QStringLiteral("state"));
    // Must be set before initGlobalSettings(), which derives the log folder from it.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    ZuSettings settings(settingsPath());
    const ZuProductInfo facts = product({});
    initGlobalSettings(facts, settings);
    // The product's folder of the user's state data, named once.
    const QString expected = state + QLatin1Char('/') + facts.productNativeName() + QStringLiteral("/log");
    // The same path has to arrive in three places: the LOG_PATH_TRANSFER variable, the current and
    // the default preferences. Start-up names the folder without creating it.
    QCOMPARE(qEnvironmentVariable("LOG_PATH_TRANSFER"), expected);
    QCOMPARE(currentPreferences.logDirectory, expected);
    QCOMPARE(defaultPreferences.logDirectory, expected);
    QVERIFY(!QDir(expected).exists());

    // Unset or relative, the state folder is the desktop's default.
    const QString home = QDir::homePath() + QStringLiteral("/.local/state/Harborline/log");
    qputenv("XDG_STATE_HOME", "relative/state");
    // logFolder() follows the environment at each call, so no new start-up is needed after the
    // change. The expected path lies in the sandbox because homePath() reads the HOME set by
    // init().
    QCOMPARE(logFolder(QStringLiteral("Harborline")), home);
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(logFolder(QStringLiteral("Harborline")), home);
    // qgetenv() gives a null array for an unset variable. That case must be unset again, since an
    // empty value is not the same as none.
    if (savedState.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", savedState);
}

// No widgets are used, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestGlobalSettings)
#include "test_globalsettings.moc"
