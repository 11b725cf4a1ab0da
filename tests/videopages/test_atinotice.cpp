/*
 * Checks the notice about AMD's driver from the bottom up: the scan of a bus folder for an AMD
 * display controller, the rule that weighs four facts, the dialog that stores the user's choice,
 * and the main window that puts the notice up. The product comes from a file that main() writes
 * before the application object exists, so it stays the same for the whole run. Settings and
 * graphics probes change per test row instead: init() gives each row a new settings file, and
 * cleanup() takes the responders and probes away again.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "zucontainers.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/settings/globalsettings.h"
#include "dialogprompts.h"
#include "productfile.h"
#include "shell/mainwindow.h"
#include "videopages/atinoticerule.h"
#include "videopages/atisupportnotifydlg.h"
#include "videopages/graphicssupport.h"
#include "videopages/optiondialog.h"

namespace {

// Holds the opposite of the dialog's check box: true means the notice may come again.
const QString kShowKey = QStringLiteral("Conversion/ATISupportShowAtStartUp");

// AMD hardware present or not, its encoder usable or not, as a machine
// without such a card cannot show.
void useGraphics(bool hardware, bool system)
{
    // The probes are listed with system before hardware, the reverse of the parameters, and the
    // first one answers no in every test. They capture by value because they are called after this
    // function has returned.
    GraphicsSupport::setProbesForTesting({[] { return false; }, [=] { return system; }, [=] { return hardware; }});
}

}  // namespace

// The notice about AMD's graphics driver, its rule and the main window's
// once-per-run test, in a product that offers AMD acceleration.
class TestATINotice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void amdHardwareIsAnAMDDisplayController_data();
    void amdHardwareIsAnAMDDisplayController();
    void ruleNeedsAllFour_data();
    void ruleNeedsAllFour();
    void okStoresWhetherToShowAgain_data();
    void okStoresWhetherToShowAgain();
    void escapeStoresNothing();
    void mainWindowShowsItOncePerRun_data();
    void mainWindowShowsItOncePerRun();

private:
    // Holds the settings files, one per test row; m_files numbers them.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestATINotice::initTestCase()
{
    QVERIFY(m_dir.isValid());
    dialogprompts::install();
    initGlobalSettings();
    // Names a path in the new temporary folder that nothing here creates, and is set before the
    // device model is first asked for.
    qputenv("TRANSFER_DEVICE_PATHS", m_dir.filePath(QStringLiteral("no-device")).toUtf8());
    DeviceModel::instance();
}

void TestATINotice::init()
{
    // Runs before each data row, so the first gets settings1.ini, the next settings2.ini. A choice
    // stored by one row would otherwise decide the next, and escapeStoresNothing needs a file
    // without the key.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_files)));
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
}

void TestATINotice::cleanup()
{
    // Also runs after a failed check has left the test function early, so a responder that refers
    // to that function's locals does not stay for the next row.
    ZuTestSeam::reset();
    GraphicsSupport::resetProbes();
}

void TestATINotice::cleanupTestCase()
{
    DeviceModel::release();
}

void TestATINotice::amdHardwareIsAnAMDDisplayController_data()
{
    // Both halves must match: 0x1002 counts with class 0x030000 or 0x030200, but not with
    // 0x040300, and 0x10de with 0x030000 does not count either.
    QTest::addColumn<QStringList>("devices");  // vendor and class of each, as the bus lists them
    QTest::addColumn<bool>("present");
    QTest::newRow("no devices") << QStringList() << false;
    QTest::newRow("AMD graphics") << QStringList {"0x8086 0x060000", "0x1002 0x030000"} << true;
    QTest::newRow("AMD 3D controller") << QStringList {"0x1002 0x030200"} << true;
    QTest::newRow("AMD sound of a graphics card") << QStringList {"0x1002 0x040300"} << false;
    QTest::newRow("AMD processor parts") << QStringList {"0x1022 0x060000"} << false;
    QTest::newRow("other graphics") << QStringList {"0x10de 0x030000", "0x8086 0x038000"} << false;
}

void TestATINotice::amdHardwareIsAnAMDDisplayController()
{
    QFETCH(QStringList, devices);
    QFETCH(bool, present);
    QTemporaryDir bus;
    QVERIFY(bus.isValid());
    for (int i = 0; i < devices.size(); ++i) {
        const QStringList facts = devices.at(i).split(QLatin1Char(' '));
        // Device 1 becomes 0000:01:00.0, with its vendor and class files inside, as Linux lays out
        // its PCI devices. Without devices the bus folder stays empty.
        QDir folder(bus.filePath(QStringLiteral("0000:%1:00.0").arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        for (const auto& [name, value] : {std::pair("vendor", facts.at(0)), std::pair("class", facts.at(1))}) {
            // Closed at the end of each turn, so the text is on disk before the folder is scanned.
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(value.toLatin1() + "\n");
        }
    }
    QCOMPARE(GraphicsSupport::hasAMDDisplayController(bus.path()), present);
}

void TestATINotice::ruleNeedsAllFour_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("hardware");
    QTest::addColumn<bool>("system");
    QTest::addColumn<bool>("shown");
    // The counts fix the order too: product and setting come before any probe, and missing
    // hardware ends the matter before the system is asked.
    QTest::addColumn<int>("probed");  // how many of the two probes were asked
    QTest::newRow("all four") << true << true << true << false << true << 2;
    QTest::newRow("encoder usable already") << true << true << true << true << false << 2;
    QTest::newRow("no AMD hardware") << true << true << false << false << false << 1;
    QTest::newRow("turned off") << true << false << true << false << false << 0;
    QTest::newRow("product without AMD") << false << true << true << false << false << 0;
}

void TestATINotice::ruleNeedsAllFour()
{
    QFETCH(bool, product);
    QFETCH(bool, setting);
    QFETCH(bool, hardware);
    QFETCH(bool, system);
    QFETCH(bool, shown);
    QFETCH(int, probed);
    int asked = 0;
    ATINoticeRule::Facts facts;
    facts.productOffersATI = product;
    facts.showAtStartUp = setting;
    // The comma counts the call, then returns the row's answer.
    facts.hardwarePresent = [&] { return ++asked, hardware; };
    facts.systemSupported = [&] { return ++asked, system; };
    QCOMPARE(ATINoticeRule::applies(facts), shown);
    QCOMPARE(asked, probed);

    // The run's own facts: the product and the settings as they are.
    useGraphics(hardware, system);
    // Only "off" is stored; the other rows leave the key out, so they also check that the notice
    // is on by default.
    if (!setting)
        OptionDialog::setATISupportShowAtStartUp(false);
    // The run's product offers AMD, so the row without it cannot be repeated here: its other three
    // facts would give true where the row expects false.
    if (product)
        QCOMPARE(ATINoticeRule::applies(ATINoticeRule::currentFacts()), shown);
}

void TestATINotice::okStoresWhetherToShowAgain_data()
{
    QTest::addColumn<bool>("hide");
    QTest::newRow("may come again") << false;
    QTest::newRow("never again") << true;
}

void TestATINotice::okStoresWhetherToShowAgain()
{
    QFETCH(bool, hide);
    ZuDialogContainer<ATISupportNotifyDlg> notice(nullptr, true);
    ATISupportNotifyDlg* dialog = notice.contentWidget();
    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("chkHideThisMsg"));
    QVERIFY(!box->isChecked());
    QCOMPARE(box->text(), QStringLiteral("Do not show this message again"));
    // The product file has a=1&b=2 in the address; the ampersand must be escaped both in the link
    // target and in the visible text.
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("labelATISupport"))->text(),
             QStringLiteral("<a href=\"https://example.org/amd?a=1&amp;b=2\">https://example.org/amd?a=1&amp;b=2</a>"));
    box->setChecked(hide);
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(notice.result(), int(QDialog::Accepted));
    // The unticked box must store true as well, not just leave the key out.
    QCOMPARE(ZuSettings::instance()->applicationParam(kShowKey), QVariant(!hide));

    // Shown again, it starts from what was stored.
    ZuDialogContainer<ATISupportNotifyDlg> again(nullptr, true);
    QCOMPARE(again.contentWidget()->findChild<QCheckBox*>(QStringLiteral("chkHideThisMsg"))->isChecked(), hide);
}

void TestATINotice::escapeStoresNothing()
{
    ZuDialogContainer<ATISupportNotifyDlg> notice(nullptr, true);
    // Ticked first, so that there is a changed choice which Escape has to drop.
    notice.contentWidget()->findChild<QCheckBox*>(QStringLiteral("chkHideThisMsg"))->setChecked(true);
    QTest::keyClick(notice.contentWidget(), Qt::Key_Escape);
    QCOMPARE(notice.result(), int(QDialog::Rejected));
    QVERIFY(!ZuSettings::instance()->containsApplicationParam(kShowKey));
}

void TestATINotice::mainWindowShowsItOncePerRun_data()
{
    QTest::addColumn<bool>("hardware");
    QTest::addColumn<bool>("system");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<int>("shown");
    QTest::newRow("all four hold") << true << false << true << 1;
    QTest::newRow("encoder usable") << true << true << true << 0;
    QTest::newRow("no hardware") << false << false << true << 0;
    QTest::newRow("turned off") << true << false << false << 0;
}

void TestATINotice::mainWindowShowsItOncePerRun()
{
    QFETCH(bool, hardware);
    QFETCH(bool, system);
    QFETCH(bool, setting);
    QFETCH(int, shown);
    useGraphics(hardware, system);
    OptionDialog::setATISupportShowAtStartUp(setting);
    int notices = 0;
    QString title;
    // Accepts whatever dialog comes up but counts only the notice. The counter and title it refers
    // to are declared before the window and so outlive it.
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
        if (qobject_cast<ATISupportNotifyDlg*>(content)) {
            ++notices;
            title = frame->windowTitle();
        }
        return int(QDialog::Accepted);
    });
    MainWindow window;
    // The device page must not bring the notice up, even when all conditions hold; the first
    // change to the ripper page does.
    window.onViewZoneDisplayPageChange(MainWindow::DeviceDataPage);
    QCOMPARE(notices, 0);
    window.onViewZoneDisplayPageChange(MainWindow::RipperPage);
    QCOMPARE(notices, shown);
    if (shown)
        QCOMPARE(title, QStringLiteral("Harborline"));

    // Considered once: later pages and changed conditions make no difference.
    useGraphics(true, false);
    // In the "turned off" row all conditions hold from here on, yet the count must stay 0: the one
    // chance is used up even when nothing was shown.
    OptionDialog::setATISupportShowAtStartUp(true);
    window.onViewZoneDisplayPageChange(MainWindow::VideoPage);
    window.onViewZoneDisplayPageChange(MainWindow::RipperPage);
    QCOMPARE(notices, shown);
}

int main(int argc, char** argv)
{
    // Declared first and so removed last, which keeps the product file in place for the whole run.
    QTemporaryDir folder;
    // Each line is split at its first equals sign, so the address keeps those in its query.
    if (!useProductFile(folder.path(), "showATIControls=1\naboutATIUrl=https://example.org/amd?a=1&b=2\n"))
        return 1;
    QApplication app(argc, argv);
    TestATINotice test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_atinotice.moc"
