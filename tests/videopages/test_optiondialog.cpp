/*
 * Tests the preferences dialog end to end: settings are stored, the dialog is opened on them, its
 * widgets are worked by object name, and the stored values are read back. A test must store its
 * values before openDialog(), because that call loads the form. Message boxes are answered through
 * ZuTestSeam with m_answer, and the graphics probes and folder picker are replaced where a test
 * needs them. init() gives each test or data row a fresh settings file, and cleanup() takes the
 * replacements away again. main() fixes the product, including its six processors, before the
 * application object exists.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "zucontainers.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/services/userprompter.h"
#include "productfile.h"
#include "savechangesquestion.h"
#include "videopages/converteroptionholder.h"
#include "videopages/graphicssupport.h"
#include "videopages/optiondialog.h"

namespace {

using Frame = ZuDialogContainer<OptionDialog>;

// Finds a widget or layout at any depth by its object name. A miss logs the name and returns null,
// so a crash in a test that uses the result directly is preceded by the name it looked for. The
// processor grid test relies on the null to show that a box does not exist.
template <class W> W* child(QWidget* root, const char* name)
{
    W* widget = root->findChild<W*>(QLatin1String(name));
    if (!widget)
        qWarning() << "no widget" << name;
    return widget;
}

// A key that is not stored comes back as an invalid QVariant, which the graphics card rows use to
// tell "missing" from "off".
QVariant stored(const char* key)
{
    return ZuSettings::instance()->applicationParam(QLatin1String(key));
}

// Writes past the dialog, so a test can set up values that the form itself would not offer, such
// as an unknown DVD mode.
void store(const char* key, const QVariant& value)
{
    ZuSettings::instance()->setApplicationParam(QLatin1String(key), value);
}

// The raw text of the settings file, compared before and after to show that no key at all changed.
// A file that cannot be opened gives an empty string, the same as an empty file.
QString settingsText()
{
    QFile file(ZuSettings::instance()->fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Answers the folder picker with a set folder.
class FolderAnswer : public UserPrompter
{
public:
    // Ignores the parent and the start folder and returns at once, so no native picker blocks the
    // test. The title is kept to tell which of the browse buttons asked.
    QString chooseFolder(QWidget*, const QString& title, const QString&) override
    {
        lastTitle = title;
        return answer;
    }
    QString answer;
    QString lastTitle;
};

}  // namespace

// The preferences of the video pages on a settings file of their own per
// test, in a product that offers every group and states six processors.
class TestOptionDialog : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase() once, and init() and cleanup() around each test, or around each
    // row where a test has data. The tests run in the order declared here.
    void initTestCase();
    void init();
    void cleanup();

    void roundTripsItsSettings();
    void cpuGridHasABoxPerProcessor();
    void maskBitsBeyondTheProcessorsAreNoChange();
    void gpuBoxes_data();
    void gpuBoxes();
    void leavingWithChangesAsks_data();
    void leavingWithChangesAsks();
    void unmatchedStoredValuesAreKept();
    void restoreDefaultsChangesOnlyTheForm();
    void dvdModeIsStoredAsNavigatorOrParser_data();
    void dvdModeIsStoredAsNavigatorOrParser();
    void browsedFoldersMustBeWritable();

private:
    // The caller owns the frame, and the content widget taken from it must not be used after the
    // frame is gone.
    std::unique_ptr<Frame> openDialog();
    QString folder(const char* name) const;

    // Shared by all tests, so folders made in one test still exist in the next; just the settings
    // file changes.
    QTemporaryDir m_dir;
    // Numbers the settings files; raised before use, so the first is settings1.ini.
    int m_files = 0;
    QDialogButtonBox::StandardButton m_answer = QDialogButtonBox::Ok;
};

void TestOptionDialog::initTestCase()
{
    // A failure here makes QtTest skip all the tests, which could not store anything without the
    // folder.
    QVERIFY(m_dir.isValid());
}

void TestOptionDialog::init()
{
    // A new name rather than a cleared file: nothing stored by an earlier test or row can be read
    // here, so "missing" in a data row really means missing.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_files)));
    m_answer = QDialogButtonBox::Ok;
    // The responder captures this and reads m_answer when a question is asked, so a test may
    // change the answer after the dialog is open.
    ZuTestSeam::setMessageResponder([this](const ZuMessageRequest&) { return m_answer; });
}

void TestOptionDialog::cleanup()
{
    ZuTestSeam::reset();
    GraphicsSupport::resetProbes();
    // A test may have installed a picker that lives on its own stack, so the pointer must be
    // dropped before the next test runs.
    UserPrompter::install(nullptr);
}

QString TestOptionDialog::folder(const char* name) const
{
    const QString path = m_dir.filePath(QLatin1String(name));
    // mkpath() also succeeds on a folder that exists, so folder("out") can be called again for the
    // expected value and gives the same path.
    QDir().mkpath(path);
    return path;
}

std::unique_ptr<Frame> TestOptionDialog::openDialog()
{
    auto frame = std::make_unique<Frame>(nullptr, true);
    // Building the frame does not fill the form for these tests; loadOptions() reads the settings
    // as they are at this moment. Values stored later do not belong to what the form was loaded
    // with.
    frame->contentWidget()->loadOptions();
    return frame;
}

void TestOptionDialog::roundTripsItsSettings()
{
    // Both cards are reported as usable, so their boxes can be switched on any machine.
    GraphicsSupport::setProbesForTesting({[] { return true; }, [] { return true; }, {}});
    ZuSettings* settings = ZuSettings::instance();
    settings->setOutputVideoDir(folder("out"));
    settings->setSnapshotDir(folder("shots"));
    // Stored in lower case on purpose, like "shut down" below: the lists show "BMP" and "Shut
    // Down", so stored names are matched without regard to case.
    settings->setSnapshotFormat(QStringLiteral("bmp"));
    store("Conversion/DoneAction", QStringLiteral("shut down"));
    // Bit i stands for processor i: 0b000101 has bits 0 and 2 set, so boxes 0 and 2 are expected
    // to be checked.
    store("Conversion/CPUAffinity", 0b000101);
    store("Conversion/CUDAEnabled", false);
    settings->setAppAutoUpdateEnabled(true);
    settings->setAppUpdateCheckInterval(30);
    store("DVD/ShowModeSel", false);
    store("DVD/DVDLoadingMode", 2);

    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    QCOMPARE(frame->windowTitle(), QStringLiteral("Preferences"));
    QCOMPARE(child<QLineEdit>(dialog, "editOutputFolder")->text(), folder("out"));
    QCOMPARE(child<QLineEdit>(dialog, "editSnapshotFolder")->text(), folder("shots"));
    QCOMPARE(child<QComboBox>(dialog, "cmbSnapshotType")->currentText(), QStringLiteral("BMP"));
    QCOMPARE(child<QComboBox>(dialog, "cmbConvertionDoneAction")->currentData().toString(),
             QStringLiteral("Shut Down"));
    QList<bool> cpus;
    for (int i = 0; i < 6; ++i)
        cpus << child<QCheckBox>(dialog, qPrintable(QStringLiteral("chkCPUAffinity%1").arg(i)))->isChecked();
    QCOMPARE(cpus, (QList<bool> {true, false, true, false, false, false}));
    QVERIFY(!child<QCheckBox>(dialog, "chkCUDAFlag")->isChecked());
    // No value was stored for this card, and a usable card without one starts switched on.
    QVERIFY(child<QCheckBox>(dialog, "chkATIFlag")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "chkAutoUpdate")->isChecked());
    QCOMPARE(child<QComboBox>(dialog, "cmbUpdateInterval")->currentData().toInt(), 30);
    QVERIFY(!child<QCheckBox>(dialog, "chkBoxShowModeSel")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "rBtnParserMode")->isChecked());

    // From here on the settings are moved to other values than the loaded ones, so that the checks
    // after OK cannot pass on what was stored before. The two folders are left alone to show that
    // they survive.
    child<QComboBox>(dialog, "cmbSnapshotType")->setCurrentIndex(2);
    child<QComboBox>(dialog, "cmbConvertionDoneAction")->setCurrentIndex(0);
    child<QCheckBox>(dialog, "chkCPUAffinity5")->setChecked(true);
    child<QCheckBox>(dialog, "chkCPUAffinity0")->setChecked(false);
    child<QCheckBox>(dialog, "chkCUDAFlag")->setChecked(true);
    child<QCheckBox>(dialog, "chkATIFlag")->setChecked(false);
    child<QComboBox>(dialog, "cmbUpdateInterval")->setCurrentIndex(0);
    child<QCheckBox>(dialog, "chkBoxShowModeSel")->setChecked(true);
    child<QRadioButton>(dialog, "rBtnNavigatorMode")->setChecked(true);
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();

    QCOMPARE(frame->result(), int(QDialog::Accepted));
    QVERIFY(ZuTestSeam::messages().isEmpty());
    QCOMPARE(settings->snapshotFormat(), QStringLiteral("JPEG"));
    QCOMPARE(stored("Conversion/DoneAction").toString(), QStringLiteral("No Action"));
    // Boxes 0 and 2 were checked; with 5 added and 0 removed, bits 2 and 5 remain, which is
    // 0b100100.
    QCOMPARE(stored("Conversion/CPUAffinity").toInt(), 0b100100);
    QCOMPARE(stored("Conversion/CUDAEnabled"), QVariant(true));
    QCOMPARE(stored("Conversion/ATIEnabled"), QVariant(false));
    QCOMPARE(settings->appUpdateCheckInterval(), 1);
    QCOMPARE(stored("DVD/ShowModeSel"), QVariant(true));
    // Navigator is stored as 3 and parser as 2.
    QCOMPARE(stored("DVD/DVDLoadingMode").toInt(), 3);
    QCOMPARE(settings->outputVideoDir(), folder("out"));
    QCOMPARE(settings->snapshotDir(), folder("shots"));

    // Opened again it shows what was saved, and leaving it asks nothing.
    auto again = openDialog();
    QCOMPARE(child<QComboBox>(again->contentWidget(), "cmbSnapshotType")->currentText(), QStringLiteral("JPEG"));
    again->reject();
    QCOMPARE(again->result(), int(QDialog::Rejected));
    QVERIFY(ZuTestSeam::messages().isEmpty());
}

void TestOptionDialog::cpuGridHasABoxPerProcessor()
{
    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    auto* grid = child<QGridLayout>(dialog, "layoutCPUAffinity");
    // The layout holds the boxes and nothing else, so its count is the number of processors.
    QCOMPARE(grid->count(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* box = child<QCheckBox>(dialog, qPrintable(QStringLiteral("chkCPUAffinity%1").arg(i)));
        QCOMPARE(box->text(), QStringLiteral("CPU %1").arg(i));
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(box), &row, &column, &rows, &columns);
        // Four boxes to a row, filled from the left: processor 5 sits in column 5 % 4 = 1 of row 5
        // / 4 = 1.
        QCOMPARE(QPoint(column, row), QPoint(i % 4, i / 4));
        // No mask is stored in this test, and that counts as all processors chosen.
        QVERIFY(box->isChecked());
    }
    // The warning that child() logs here is expected.
    QVERIFY(!child<QCheckBox>(dialog, "chkCPUAffinity6"));

    // One processor stays chosen.
    for (int i = 0; i < 5; ++i)
        child<QCheckBox>(dialog, qPrintable(QStringLiteral("chkCPUAffinity%1").arg(i)))->setChecked(false);
    auto* last = child<QCheckBox>(dialog, "chkCPUAffinity5");
    // With the other five off, a click that would clear the last box leaves it checked, so the
    // saved mask is bit 5 alone and not 0.
    last->click();
    QVERIFY(last->isChecked());
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(stored("Conversion/CPUAffinity").toInt(), 0b100000);
}

// Bits of processors this machine does not have were never shown: leaving
// asks nothing, and OK keeps only the shown ones.
void TestOptionDialog::maskBitsBeyondTheProcessorsAreNoChange()
{
    // 0xFF sets bits 0 to 7 while the product has processors 0 to 5. The six boxes stand for 0x3F,
    // and bits 6 and 7 have no box.
    store("Conversion/CPUAffinity", 0xFF);
    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    for (int i = 0; i < 6; ++i)
        QVERIFY(child<QCheckBox>(dialog, qPrintable(QStringLiteral("chkCPUAffinity%1").arg(i)))->isChecked());
    frame->reject();
    QVERIFY(ZuTestSeam::messages().isEmpty());
    // Leaving without OK keeps the full mask, including the two bits that were not shown.
    QCOMPARE(stored("Conversion/CPUAffinity").toInt(), 0xFF);

    auto again = openDialog();
    // OK builds the mask from the boxes alone, even though none was touched, and so 0xFF becomes
    // 0x3F.
    child<QDialogButtonBox>(again->contentWidget(), "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(stored("Conversion/CPUAffinity").toInt(), 0x3F);
}

void TestOptionDialog::gpuBoxes_data()
{
    QTest::addColumn<bool>("supported");
    // An invalid QVariant stands for a key that is not stored, both here and in "after".
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<bool>("checkedAtLoad");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<int>("changes");
    // A card this machine cannot use keeps its stored switch, whatever the box shows.
    QTest::newRow("unusable, missing") << false << QVariant() << false << false << QVariant() << 0;
    QTest::newRow("unusable, off") << false << QVariant(false) << false << false << QVariant(false) << 0;
    // The box shows checked but OK stores nothing: the value used at load is not written until the
    // user changes it.
    QTest::newRow("usable, missing") << true << QVariant() << true << false << QVariant() << 0;
    QTest::newRow("usable, switched off") << true << QVariant() << true << true << QVariant(false) << 1;
    QTest::newRow("usable, switched on") << true << QVariant(false) << false << true << QVariant(true) << 1;
}

void TestOptionDialog::gpuBoxes()
{
    QFETCH(bool, supported);
    QFETCH(QVariant, before);
    QFETCH(bool, checkedAtLoad);
    QFETCH(bool, click);
    QFETCH(QVariant, after);
    QFETCH(int, changes);
    // Both cards get the same answer, so one row checks the two of them alike.
    GraphicsSupport::setProbesForTesting({[=] { return supported; }, [=] { return supported; }, {}});
    for (const char* key : {"Conversion/CUDAEnabled", "Conversion/ATIEnabled"}) {
        // An invalid value is not written, which leaves the key missing as the row asks.
        if (before.isValid())
            store(key, before);
    }
    ConverterOptionHolder* holder = ConverterOptionHolder::instance();
    // The holder is one object shared by all rows, while the spies are new in each, so they count
    // the signals of this row alone.
    QSignalSpy cuda(holder, &ConverterOptionHolder::CUDAAccelerationChanged);
    QSignalSpy ati(holder, &ConverterOptionHolder::ATIAccelerationChanged);

    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    // The group stays on view even when the card is unusable; it is the box inside that gets
    // disabled.
    QVERIFY(!child<QGroupBox>(dialog, "grpCUDASetting")->isHidden());
    for (const char* name : {"chkCUDAFlag", "chkATIFlag"}) {
        auto* box = child<QCheckBox>(dialog, name);
        QCOMPARE(box->isEnabled(), supported);
        QCOMPARE(box->isChecked(), checkedAtLoad);
        // QAbstractButton::click() does nothing on a disabled button, so the rows that click are
        // ones with a usable card.
        if (click)
            box->click();
    }
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(stored("Conversion/CUDAEnabled"), after);
    QCOMPARE(stored("Conversion/ATIEnabled"), after);
    // One signal for a changed switch and none when OK leaves it as it was.
    QCOMPARE(cuda.count(), changes);
    QCOMPARE(ati.count(), changes);
}

void TestOptionDialog::leavingWithChangesAsks_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("windowClose");
    QTest::addColumn<int>("result");  // -1: the dialog stays open
    QTest::addColumn<bool>("saved");
    // Nothing should be asked in this row. The answer is Yes so that a question asked by mistake
    // would show up as an accepted result.
    QTest::newRow("unchanged") << false << int(QDialogButtonBox::Yes) << false << int(QDialog::Rejected) << false;
    QTest::newRow("unchanged, window closed")
        << false << int(QDialogButtonBox::Yes) << true << int(QDialog::Rejected) << false;
    // Saved on the way out tells the caller that the settings changed.
    QTest::newRow("yes") << true << int(QDialogButtonBox::Yes) << false << int(QDialog::Accepted) << true;
    QTest::newRow("no") << true << int(QDialogButtonBox::No) << false << int(QDialog::Rejected) << false;
    // Cancel answers the question, not the dialog: it goes back to the form with the change still
    // unsaved.
    QTest::newRow("cancel") << true << int(QDialogButtonBox::Cancel) << false << -1 << false;
    QTest::newRow("window closed, yes") << true << int(QDialogButtonBox::Yes) << true << int(QDialog::Accepted) << true;
    QTest::newRow("window closed, no") << true << int(QDialogButtonBox::No) << true << int(QDialog::Rejected) << false;
    QTest::newRow("window closed, cancel") << true << int(QDialogButtonBox::Cancel) << true << -1 << false;
}

void TestOptionDialog::leavingWithChangesAsks()
{
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(bool, windowClose);
    QFETCH(int, result);
    QFETCH(bool, saved);
    // Stored first so that choosing entry 1, "Shut Down", is a real change, and so that the text
    // taken next already holds this key.
    store("Conversion/DoneAction", QStringLiteral("No Action"));
    const QString before = settingsText();
    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    if (change)
        child<QComboBox>(dialog, "cmbConvertionDoneAction")->setCurrentIndex(1);
    m_answer = QDialogButtonBox::StandardButton(answer);
    // Connected before leaving, because the count tells a dialog that closed from one that stayed
    // open.
    QSignalSpy finished(frame.get(), &QDialog::finished);
    // Closing the window is stood in for by reject() on the frame, the other way out by the Cancel
    // button; both must ask the same question.
    if (windowClose)
        frame->reject();
    else
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();

    QCOMPARE(ZuTestSeam::messages().size(), change ? 1 : 0);
    if (change) {
        compareSaveChangesQuestion(ZuTestSeam::messages().first(), QStringLiteral("Preferences"));
        // A failed comparison inside the helper returns from the helper alone, so the test has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(finished.count(), result < 0 ? 0 : 1);
    // In the rows with -1 the dialog has not finished, so there is no result to compare.
    if (result >= 0)
        QCOMPARE(frame->result(), result);
    if (saved)
        QCOMPARE(stored("Conversion/DoneAction").toString(), QStringLiteral("Shut Down"));
    else
        QCOMPARE(settingsText(), before);
}

// Values no list entry matches stay stored as they are.
void TestOptionDialog::unmatchedStoredValuesAreKept()
{
    store("Conversion/DoneAction", QStringLiteral("Hibernate"));
    ZuSettings::instance()->setAppAutoUpdateEnabled(true);
    // Three days is not among the intervals offered, so the list has no current entry, as with
    // "Hibernate".
    ZuSettings::instance()->setAppUpdateCheckInterval(3);
    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    QCOMPARE(child<QComboBox>(dialog, "cmbConvertionDoneAction")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(dialog, "cmbUpdateInterval")->currentIndex(), -1);
    // OK with an index of -1 must not write an empty action or an interval of 0 over the stored
    // values.
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(stored("Conversion/DoneAction").toString(), QStringLiteral("Hibernate"));
    QCOMPARE(ZuSettings::instance()->appUpdateCheckInterval(), 3);
}

void TestOptionDialog::restoreDefaultsChangesOnlyTheForm()
{
    ZuSettings* settings = ZuSettings::instance();
    // The values from here on differ from the defaults expected further down, so that each of
    // those checks shows a change made by the button.
    settings->setSnapshotFormat(QStringLiteral("PNG"));
    store("Conversion/DoneAction", QStringLiteral("Shut Down"));
    store("Conversion/CPUAffinity", 1);
    settings->setAppAutoUpdateEnabled(false);
    store("DVD/ShowModeSel", false);
    store("DVD/DVDLoadingMode", 2);
    const QString before = settingsText();
    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::RestoreDefaults)->click();
    // Compared before the form is looked at: the button fills in the widgets, and storing still
    // takes OK.
    QCOMPARE(settingsText(), before);
    QCOMPARE(child<QComboBox>(dialog, "cmbSnapshotType")->currentText(), QStringLiteral("JPEG"));
    QCOMPARE(child<QComboBox>(dialog, "cmbConvertionDoneAction")->currentData().toString(),
             QStringLiteral("No Action"));
    for (int i = 0; i < 6; ++i)
        QVERIFY(child<QCheckBox>(dialog, qPrintable(QStringLiteral("chkCPUAffinity%1").arg(i)))->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "chkAutoUpdate")->isChecked());
    // The stored switch was off; turning automatic updates back on also makes the interval
    // available again, at seven days.
    QVERIFY(child<QComboBox>(dialog, "cmbUpdateInterval")->isEnabled());
    QCOMPARE(child<QComboBox>(dialog, "cmbUpdateInterval")->currentData().toInt(), 7);
    QVERIFY(child<QCheckBox>(dialog, "chkBoxShowModeSel")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "rBtnNavigatorMode")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "editSnapshotFolder")->text(), settings->defaultSnapshotDir());

    // The default output folder may not exist yet: it is refused then, and
    // said so; the question is what counts here.
    ZuTestSeam::clearMessages();
    // Restored defaults count as unsaved changes, so leaving asks once, and No keeps the old file.
    m_answer = QDialogButtonBox::No;
    frame->reject();
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().kind, ZuMessageKind::Question);
    QCOMPARE(frame->result(), int(QDialog::Rejected));
    QCOMPARE(settingsText(), before);
}

void TestOptionDialog::dvdModeIsStoredAsNavigatorOrParser_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<bool>("parser");
    QTest::addColumn<int>("after");
    // Of the stored values tried here, 2 alone selects the parser. A missing key, 1 and 7 all
    // select the navigator and are stored as 3 by OK, without the user touching the buttons.
    QTest::newRow("missing") << QVariant() << false << 3;
    QTest::newRow("retired navigator") << QVariant(1) << false << 3;
    QTest::newRow("parser") << QVariant(2) << true << 2;
    QTest::newRow("unknown") << QVariant(7) << false << 3;
}

void TestOptionDialog::dvdModeIsStoredAsNavigatorOrParser()
{
    QFETCH(QVariant, before);
    QFETCH(bool, parser);
    QFETCH(int, after);
    if (before.isValid())
        store("DVD/DVDLoadingMode", before);
    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    auto* tabs = child<QTabWidget>(dialog, "tabWidget");
    // The DVD page is the second of two tabs in this product.
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QStringLiteral("DVD"));
    QCOMPARE(child<QRadioButton>(dialog, "rBtnParserMode")->isChecked(), parser);
    QCOMPARE(child<QRadioButton>(dialog, "rBtnNavigatorMode")->isChecked(), !parser);
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(stored("DVD/DVDLoadingMode").toInt(), after);
}

void TestOptionDialog::browsedFoldersMustBeWritable()
{
    FolderAnswer picker;
    UserPrompter::install(&picker);
    ZuSettings::instance()->setOutputVideoDir(folder("out"));
    auto frame = openDialog();
    OptionDialog* dialog = frame->contentWidget();
    auto* output = child<QLineEdit>(dialog, "editOutputFolder");
    auto* snapshot = child<QLineEdit>(dialog, "editSnapshotFolder");
    // No snapshot folder is stored in this test, so the one shown at load is noted for the
    // comparison after a refusal.
    const QString loadedSnapshot = snapshot->text();

    // The folder shown already: nothing to do, nothing to say.
    picker.answer = folder("out");
    child<QPushButton>(dialog, "btnOutputFolderBrowse")->click();
    QCOMPARE(picker.lastTitle, QStringLiteral("Select Folder"));
    QVERIFY(ZuTestSeam::messages().isEmpty());

    // Built with filePath() and not folder(), which would create it.
    const QString missing = m_dir.filePath(QStringLiteral("not/there"));
    picker.answer = missing;
    child<QPushButton>(dialog, "btnOutputFolderBrowse")->click();
    child<QPushButton>(dialog, "btnSnapshotFolderBrowse")->click();
    // The picker keeps just the latest title, so this one belongs to the snapshot button pressed
    // second.
    QCOMPARE(picker.lastTitle, QStringLiteral("Select Snapshot Folder"));
    QCOMPARE(ZuTestSeam::messages().size(), 2);
    for (const ZuMessageRequest& refused : ZuTestSeam::messages()) {
        QCOMPARE(refused.kind, ZuMessageKind::Information);
        QCOMPARE(refused.title, QStringLiteral("Harborline"));
        QCOMPARE(refused.text, QStringLiteral("\"%1\" is not writable. Please select another one.").arg(missing));
    }
    // A refused folder leaves the field as it was, here and for the snapshots.
    QCOMPARE(output->text(), folder("out"));
    QCOMPARE(snapshot->text(), loadedSnapshot);

    // folder() creates these two, so they are writable and the fields take them without a further
    // message. The settings follow when OK is clicked.
    picker.answer = folder("elsewhere");
    child<QPushButton>(dialog, "btnOutputFolderBrowse")->click();
    picker.answer = folder("pictures");
    child<QPushButton>(dialog, "btnSnapshotFolderBrowse")->click();
    QCOMPARE(output->text(), folder("elsewhere"));
    QCOMPARE(snapshot->text(), folder("pictures"));
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(ZuSettings::instance()->outputVideoDir(), folder("elsewhere"));
    QCOMPARE(ZuSettings::instance()->snapshotDir(), folder("pictures"));
}

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    // The processor count comes from this file and not from the machine, which is why the tests
    // can expect six boxes anywhere. It has to be in place before the application and the dialogs;
    // without it the program ends with 1 and runs no test.
    if (!useProductFile(
            folder.path(),
            "ProcessorsCount=6\nenableDVDInput=1\nshowCPUAccelControls=1\nshowCUDAControls=1\n"
            "showATIControls=1\naboutCUDAUrl=https://example.org/cuda\naboutATIUrl=https://example.org/amd\n",
            "isSupportAutoUpdate=1\n"))
        return 1;
    QApplication app(argc, argv);
    TestOptionDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_optiondialog.moc"
