/*
 * Checks which buttons, columns and view mode the two video pages get from different product
 * files. For each case the program starts itself again with --show-pages, so that global settings
 * are set up from nothing in a fresh process. The child builds both pages, prints three lines and
 * exits; runChild sorts them into a Shown for the test to compare. The prefixes printed by
 * showPages must match those runChild looks for.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"

#include "core/settings/globalsettings.h"
#include "productfile.h"
#include "videopages/ffvideoform.h"
#include "videopages/optiondialog.h"

namespace {

// The names are printed in this order, so the expected strings in the data function have to keep
// it. Each button must exist on both pages, hidden where it is not wanted, since describe uses it
// without a null check.
const char* const kToolButtons[] = {
    "btnLoadDVDRom", "btnLoadDVDFolder", "btnLoadIfoFiles",   "btnAddFiles",         "btnAddFolder", "btnLoadBD",
    "btnLoadDVD",    "btnAddVideo",      "btnVideoFormEdit",  "btnEffect",           "btnTrim",      "btnCrop",
    "btnWatermark",  "btnPreferences",   "btnProfileSetting", "btnProfileApplyToAll"};

// What a page shows, one line: its shown buttons, whether the list has a
// Trimmed Length column and takes drops.
QString describe(FfVideoForm& page)
{
    QStringList shown;
    for (const char* name : kToolButtons) {
        // The pages are never shown here, so isVisible would be false throughout; isVisibleTo
        // tells whether a button would appear together with its page.
        if (page.findChild<QToolButton*>(QLatin1String(name))->isVisibleTo(&page))
            shown << QLatin1String(name);
    }
    // A negative column number means that the list lacks the column. Both flags are printed as 0
    // or 1.
    const bool trimmed = page.ffVideoModel()->keyColumn(FfVideoModelItem::ffvideo_column_trimmed_length) >= 0;
    return QStringLiteral("%1|trimmed=%2|drops=%3")
        .arg(shown.join(QLatin1Char(',')), QString::number(trimmed), QString::number(page.acceptDrops()));
}

// The child: a product file is in force; builds both pages as the main
// window does and prints them, then the list's view mode and what was stored.
int showPages(int savedMode)
{
    initGlobalSettings();
    // Stored before the pages are built, so they find it as a mode saved earlier; 0 leaves the
    // setting untouched.
    if (savedMode > 0)
        OptionDialog::setVideoViewShowMode(savedMode);
    // The lists are declared before the pages and so outlive them.
    FfVideoModel ripList;
    FfVideoModel converterList;
    FfVideoForm rip;
    FfVideoForm converter;
    rip.setDVDRipMode(true);
    converter.setDVDRipMode(false);
    rip.setFfVideoModel(&ripList);
    converter.setFfVideoModel(&converterList);
    std::printf("rip %s\n", qPrintable(describe(rip)));
    std::printf("converter %s\n", qPrintable(describe(converter)));
    // Prints the mode in use and the one now in the settings, so a test can see when a saved value
    // was replaced.
    std::printf("mode %d stored %d\n", int(converter.videoView()->viewMode()), OptionDialog::videoViewShowMode());
    return 0;
}

// The child's three lines without their prefixes. All stay empty if the child fails, which matches
// no expected value, so the comparison then reports the failure.
struct Shown
{
    QString rip;
    QString converter;
    QString mode;
};

// Runs this program as the child with the product's parameters and facts.
Shown runChild(const QByteArray& params, const QByteArray& facts, int savedMode)
{
    // Lives until the function returns, by which time the child has ended and its output has been
    // read.
    QTemporaryDir home;
    if (!useProductFile(home.path(), params, facts))
        return {};
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the child's configuration and data at the new folder, so that a view mode saved in
    // one case, or by the user, cannot influence another.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--show-pages"), QString::number(savedMode)});
    // The wait also fails if the child could not be started or needs more than a minute; its error
    // output is then passed on as a warning.
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        qWarning() << child.readAllStandardError();
        return {};
    }
    Shown shown;
    // The numbers given to mid are the prefix lengths with the blank: 4, 10 and 5. Lines with
    // other beginnings are ignored.
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("rip ")))
            shown.rip = line.mid(4);
        else if (line.startsWith(QLatin1String("converter ")))
            shown.converter = line.mid(10);
        else if (line.startsWith(QLatin1String("mode ")))
            shown.mode = line.mid(5);
    }
    return shown;
}

}  // namespace

// The two video pages as product files make them: which loaders and edit
// buttons each mode shows, and the list's view mode.
class TestVideoPageModes : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowModeAndProduct_data();
    void buttonsFollowModeAndProduct();
    void viewModeFollowsSettingAndProduct_data();
    void viewModeFollowsSettingAndProduct();
};

void TestVideoPageModes::buttonsFollowModeAndProduct_data()
{
    QTest::addColumn<QByteArray>("params");
    QTest::addColumn<QByteArray>("facts");
    QTest::addColumn<QString>("rip");
    QTest::addColumn<QString>("converter");
    // Begins with a comma because it is appended to a list of other buttons.
    const QString settings = QStringLiteral(",btnProfileSetting,btnProfileApplyToAll");
    QTest::newRow("expanded loaders, edit on")
        << QByteArray("ExpandInputBtn=1\nenableEditVideo=1\nenableBDInput=1\n") << QByteArray()
        << "btnLoadDVDRom,btnLoadDVDFolder,btnLoadIfoFiles,btnVideoFormEdit" + settings + "|trimmed=1|drops=0"
        << "btnAddFiles,btnAddFolder,btnEffect,btnTrim,btnCrop,btnWatermark" + settings + "|trimmed=1|drops=1";
    QTest::newRow("one loader each, Blu-ray, a brand without watermarks")
        << QByteArray("ExpandInputBtn=0\nenableEditVideo=1\nenableBDInput=1\n") << QByteArray("Brand=Sixtune\n")
        << "btnLoadBD,btnLoadDVD,btnVideoFormEdit" + settings + "|trimmed=1|drops=0"
        << "btnAddVideo,btnEffect,btnTrim,btnCrop" + settings + "|trimmed=1|drops=1";
    // Compared with the row before, Blu-ray input is off, and btnLoadBD is gone from the rip page
    // while the DVD loader stays.
    QTest::newRow("no Blu-ray, the other brands without watermarks")
        << QByteArray("ExpandInputBtn=0\nenableEditVideo=1\nenableBDInput=0\n") << QByteArray("Brand=Bramblix\n")
        << "btnLoadDVD,btnVideoFormEdit" + settings + "|trimmed=1|drops=0"
        << "btnAddVideo,btnEffect,btnTrim,btnCrop" + settings + "|trimmed=1|drops=1";
    // Turning editing off takes away more than the edit buttons: both profile buttons go as well,
    // and so does the Trimmed Length column, hence trimmed=0.
    QTest::newRow("edit off") << QByteArray("ExpandInputBtn=0\nenableEditVideo=0\nenableBDInput=1\n")
                              << QByteArray("Brand=Quorvel\n")
                              << QStringLiteral("btnLoadBD,btnLoadDVD|trimmed=0|drops=0")
                              << QStringLiteral("btnAddVideo|trimmed=0|drops=1");
}

void TestVideoPageModes::buttonsFollowModeAndProduct()
{
    QFETCH(QByteArray, params);
    QFETCH(QByteArray, facts);
    QFETCH(QString, rip);
    QFETCH(QString, converter);
    const Shown shown = runChild(params, facts, 0);
    QCOMPARE(shown.rip, rip);
    QCOMPARE(shown.converter, converter);
}

void TestVideoPageModes::viewModeFollowsSettingAndProduct_data()
{
    QTest::addColumn<QByteArray>("params");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("mode");
    // A saved 3 is not accepted even with the switch on: the view uses 2, and the stored value
    // reads 2 afterwards.
    QTest::newRow("3 kept by the switch is no list") << QByteArray("switchVideoShowMode=1\n") << 3 << "2 stored 2";
    QTest::newRow("the saved list mode ignored without the switch")
        << QByteArray("switchVideoShowMode=0\n") << 1 << "2 stored 2";
    QTest::newRow("the saved list mode kept by the switch")
        << QByteArray("switchVideoShowMode=1\n") << 1 << "1 stored 1";
    // With 0 nothing is saved beforehand, so the product's default of 1 decides and is also what
    // the setting then reports.
    QTest::newRow("nothing saved, the product's list mode")
        << QByteArray("switchVideoShowMode=1\ndefaultVideoShowMode=1\n") << 0 << "1 stored 1";
}

void TestVideoPageModes::viewModeFollowsSettingAndProduct()
{
    QFETCH(QByteArray, params);
    QFETCH(int, saved);
    QFETCH(QString, mode);
    QCOMPARE(runChild(params, QByteArray(), saved).mode, mode);
}

int main(int argc, char** argv)
{
    // The child builds widgets and needs a QApplication, while the parent manages with
    // QCoreApplication. The exact test on count and first argument leaves the usual Qt Test
    // options to the parent; a mode that is no number becomes 0, meaning nothing saved.
    if (argc == 3 && qstrcmp(argv[1], "--show-pages") == 0) {
        QApplication app(argc, argv);
        return showPages(QByteArray(argv[2]).toInt());
    }
    QCoreApplication app(argc, argv);
    TestVideoPageModes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_videopagemodes.moc"
