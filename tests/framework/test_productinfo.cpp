/*
 * Checks where the product facts come from: the built-in values when the environment names no
 * file, the file's values when it can be used, and the built-in values again, with one message,
 * when it cannot. The first two cases build a ZuProductInfo in this process. The fallback case
 * starts this binary again with --print-product, because the message has to be read from a
 * process's stderr. main() therefore has a short child mode that prints three values, which the
 * test compares with the built-in ones.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "zuproductinfo.h"

class TestProductInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInProduct();
    void overrideReplacesTheProduct();
    void unusableFileFallsBackWithOneMessage_data();
    void unusableFileFallsBackWithOneMessage();

private:
    // Returns the full path, or an empty string if the file cannot be opened. The QFile closes on
    // return, so the content is on disk before a caller hands the path on.
    QString writeFile(const QString& name, const QByteArray& content);
    QTemporaryDir m_dir;
};

void TestProductInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestProductInfo::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

void TestProductInfo::builtInProduct()
{
    // A variable inherited from the shell would replace the values checked here.
    qunsetenv("HARBORLINE_PRODUCT_FILE");
    const ZuProductInfo product;
    QVERIFY(product.usedBuiltIn());
    QCOMPARE(product.productName(), QStringLiteral("Harborline"));
    QCOMPARE(product.productNativeName(), QStringLiteral("Harborline"));
    QCOMPARE(product.productVersion(), QStringLiteral(HARBORLINE_VERSION));
    QCOMPARE(product.defaultLanguage(), QStringLiteral("en"));
    QCOMPARE(product.defaultSkin(), QStringLiteral("default"));
    QVERIFY(!product.isSupportAutoUpdate());
    QCOMPARE(product.extendParam(QStringLiteral("ProductType")), QStringLiteral("3"));
    QCOMPARE(product.extendParam(QStringLiteral("isAboutIconShow")), QStringLiteral("1"));
    QVERIFY(product.extendParam(QStringLiteral("aboutTransferDataUrl")).isEmpty());
    // An unknown key gives an empty string, so a caller cannot tell it from a parameter that is
    // set to nothing.
    QVERIFY(product.extendParam(QStringLiteral("noSuchKey")).isEmpty());
    // These are lookup keys, odd spellings included; correcting one here would ask for a different
    // key. The key is also the failure text, so a failing switch is named.
    const QStringList switches = {
        "isContainCategories",   "isContainAllmedia",   "isContainPodcats",       "isContainMusic",
        "isContainiTunesU",      "isContainMovies",     "isContainBooks",         "isContainTVShows",
        "isContainRingtones",    "isContainPlaylist",   "isContainSmartPlaylist", "isContainCustomPlaylist",
        "isContainPhotos",       "isContainCameraRoll", "isContainPictures",      "isContainRecordings",
        "isContainCameraShot",   "isContainVoiceMenos", "isContainIPhones",       "isContainSMS",
        "isContainContacts",     "isContainCalllist",   "isContainDVDRip",        "isContainVideoConvter",
        "isContainRintoneMaker", "ExpandInputBtn",      "enableEditVideo",        "isContainPlayer",
        "isContainMycache",      "isSupportPlay",       "isSupportImport",        "isSupportExport",
        "isSupportID3Edit",      "isSupportIdoctor",    "isSupportDelete",        "isSupportOperatePlaylist"};
    for (const QString& key : switches)
        QVERIFY2(product.extendParam(key) == QLatin1String("1"), qPrintable(key));
}

void TestProductInfo::overrideReplacesTheProduct()
{
    const QString path =
        writeFile(QStringLiteral("variant.ini"),
                  "[Product]\nProductName=Harborline Lite\nCompanyFullName=Harbour Works, Ltd.\nisSupportAutoUpdate=1\n"
                  "[Params]\nProductType=6\nisContainSMS=0\nprofile_group_id=12\nnewSwitch=01\n");
    qputenv("HARBORLINE_PRODUCT_FILE", QFile::encodeName(path));
    const ZuProductInfo product;
    // Unset before the first check: a failed check returns from the function at once and would
    // leave the variable set for later tests.
    qunsetenv("HARBORLINE_PRODUCT_FILE");
    QVERIFY(!product.usedBuiltIn());
    QCOMPARE(product.sourceFile(), path);
    QCOMPARE(product.productName(), QStringLiteral("Harborline Lite"));
    // A comma is text here, not a list separator.
    QCOMPARE(product.companyFullName(), QStringLiteral("Harbour Works, Ltd."));
    QVERIFY(product.isSupportAutoUpdate());
    // Named facts the file leaves out keep the built-in values.
    QCOMPARE(product.productNativeName(), QStringLiteral("Harborline"));
    QCOMPARE(product.extendParam(QStringLiteral("ProductType")), QStringLiteral("6"));
    QCOMPARE(product.extendParam(QStringLiteral("isContainSMS")), QStringLiteral("0"));
    QCOMPARE(product.extendParam(QStringLiteral("profile_group_id")), QStringLiteral("12"));
    // Parameters are handed over as text: read as a number, "01" would come back as "1".
    QCOMPARE(product.extendParam(QStringLiteral("newSwitch")), QStringLiteral("01"));
    // Parameters come from the file alone.
    QVERIFY(product.extendParam(QStringLiteral("isContainMusic")).isEmpty());
}

void TestProductInfo::unusableFileFallsBackWithOneMessage_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("absent.ini"));
    // The name X would show in the child's output if part of this file were used.
    QTest::newRow("unterminated group") << writeFile(QStringLiteral("bad1.ini"), "[Product\nProductName=X\n");
    // The length of 10 keeps the three zero bytes, where a plain C string would end. The literal
    // is split after \x7f because the E of ELF is a hex digit and would join the escape.
    QTest::newRow("binary") << writeFile(QStringLiteral("bad2.ini"),
                                         QByteArray("\x7f"
                                                    "ELF\x02\x01\x01\0\0\0",
                                                    10));
    // A key that stands before any group makes the file unusable, though the line itself is well
    // formed.
    QTest::newRow("no groups") << writeFile(QStringLiteral("bad3.ini"), "ProductName=X\n");
    QTest::newRow("folder") << m_dir.path();
}

void TestProductInfo::unusableFileFallsBackWithOneMessage()
{
    QFETCH(QString, path);
    QProcess child;
    // Starting from the parent's environment keeps the settings the child needs to run; the
    // product file is the one entry changed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HARBORLINE_PRODUCT_FILE"), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-product")});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitCode(), 0);
    // Built-in name, ProductType and isContainMusic, in the order main() prints them.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("Harborline 3 1"));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    QCOMPARE(errors.count(QStringLiteral("product file")), 1);
    QVERIFY2(errors.contains(path), qPrintable(errors));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Handled before qExec(), which would take --print-product for an option of its own.
    if (argc == 2 && qstrcmp(argv[1], "--print-product") == 0) {
        // Asked twice: the message must still come once.
        ZuProductInfo* product = ZuProductInfo::instance();
        ZuProductInfo::instance();
        std::printf("%s %s %s\n", qPrintable(product->productName()),
                    qPrintable(product->extendParam(QStringLiteral("ProductType"))),
                    qPrintable(product->extendParam(QStringLiteral("isContainMusic"))));
        return 0;
    }
    TestProductInfo test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_productinfo.moc"
