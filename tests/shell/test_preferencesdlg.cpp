/*
 * Tests the preferences dialog through its named widgets, inside the frame that runs it. A test
 * sets currentPreferences and ProductType, calls openDialog() to load them into the pages, edits,
 * and leaves by Ok, Cancel or closing the frame. It then compares the text of the settings file,
 * single stored values and currentPreferences, which have to change together or not at all.
 * Message boxes are answered through the test seam with m_answer, and folder pickers by an
 * installed prompter, so nothing waits for a user.
 */
#include <algorithm>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "codecline.h"
#include "zucontainers.h"
#include "zufileutils.h"
#include "zuproductinfo.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "dialogprompts.h"
#include "shell/preferencesdlg.h"
#include "shell/showcontentspage.h"
#include "virtualdevice.h"

namespace {

using Frame = ZuDialogContainer<preferencesdlg>;

// The class counts as well as the name: a widget of that name but another type is not found.
// Callers use the result at once, so the warning is what tells which name was missing.
template <class W> W* child(QWidget* root, const char* name)
{
    W* widget = root->findChild<W*>(QLatin1String(name));
    if (!widget)
        qWarning() << "no widget" << name;
    return widget;
}

// Returns the whole file as it is on disk, so comparing two results shows a write to any key, not
// just to those a test thinks of. A file that does not exist yet gives an empty text, which still
// compares equal if nothing is written.
QString settingsText()
{
    QFile file(ZuSettings::instance()->fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Asks the live settings object for one key, where settingsText() reads the disk.
QVariant stored(const char* key)
{
    return ZuSettings::instance()->applicationParam(QLatin1String(key));
}

// The desktop's folder picker is out of the test seam's reach: this one
// answers with a set folder and counts its openings.
class FolderPrompter : public DialogPrompter
{
public:
    // The parent and the starting folder are ignored; only the title is kept, so that a test can
    // tell which picker was opened.
    QString chooseFolder(QWidget*, const QString& title, const QString&) override
    {
        ++openings;
        lastTitle = title;
        return answer;
    }

    QString answer;
    QString lastTitle;
    int openings = 0;
};

}  // namespace

// The preferences dialog on a settings file of its own per test, the
// product's switches as the built-in product has them.
class TestPreferencesDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelWithoutChangesWritesNothing_data();
    void cancelWithoutChangesWritesNothing();
    void cancelAfterAChangeAsks_data();
    void cancelAfterAChangeAsks();
    void typedFoldersAreCheckedBeforeSaving_data();
    void typedFoldersAreCheckedBeforeSaving();
    void pickedFoldersFollowTheWritabilityRule();
    void restoreDefaultsGivesTheProductDefaults_data();
    void restoreDefaultsGivesTheProductDefaults();
    void ringtoneProductSavesPageTwoFolderAsDestination();
    void gpuGroupWithoutACardSaysSoAndWritesNothing();
    void headBoxesCombineAndSetTheirMembers();
    void phoneProductsFollowTheCategoriesByte();
    void subFolderRuleKeepsOneBoxChecked();

private:
    std::unique_ptr<Frame> openDialog();
    // Only builds the path and creates nothing, which the tests of folders still to be made rely
    // on.
    QString folder(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    int m_settingsFiles = 0;
    // Read when a message comes up, not when the responder is set, so a test can change the answer
    // between two clicks.
    QDialogButtonBox::StandardButton m_answer = QDialogButtonBox::Ok;
};

void TestPreferencesDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
    dialogprompts::install();
}

void TestPreferencesDlg::init()
{
    // init() runs before each data row as well as each plain test, so rows do not share a settings
    // file either. The folder around the files is shared by the whole run.
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_settingsFiles)));
    initGlobalSettings();
    // The folders in force lie in the test's folder, and exist.
    currentPreferences.cacheDirectory = folder("cache");
    currentPreferences.iTunesDirectory = folder("itunes");
    currentPreferences.backupDirectory = folder("backup");
    currentPreferences.destinationDirectory = folder("out");
    // Made here so that a field a test leaves alone names a folder that exists.
    for (const QString& path : {currentPreferences.cacheDirectory, currentPreferences.iTunesDirectory,
                                currentPreferences.backupDirectory, currentPreferences.destinationDirectory})
        QDir().mkpath(path);
    m_answer = QDialogButtonBox::Ok;
    ZuTestSeam::reset();
    ZuTestSeam::setMessageResponder([this](const ZuMessageRequest&) { return m_answer; });
}

void TestPreferencesDlg::cleanup()
{
    ZuTestSeam::reset();
    // Replaces the picker that pickedFoldersFollowTheWritabilityRule() installs from its own
    // stack, which no longer exists at this point.
    dialogprompts::install();
    ProductType = ProductFull;
}

// The fields are filled here from the values in force, so whatever a test wants to see loaded has
// to be set before this call. The caller owns the frame and has to keep it for as long as it uses
// the content widget.
std::unique_ptr<Frame> TestPreferencesDlg::openDialog()
{
    auto frame = std::make_unique<Frame>(nullptr, true);
    frame->contentWidget()->loadPreferences();
    return frame;
}

void TestPreferencesDlg::cancelWithoutChangesWritesNothing_data()
{
    QTest::addColumn<bool>("touchInterval");
    QTest::addColumn<bool>("windowClose");
    QTest::newRow("untouched") << false << false;
    // The frame's close button and Escape reach the dialog's close handling.
    QTest::newRow("untouched, window closed") << false << true;
    // The interval only counts while automatic updates were on.
    QTest::newRow("interval with updates off") << true << false;
}

void TestPreferencesDlg::cancelWithoutChangesWritesNothing()
{
    QFETCH(bool, touchInterval);
    QFETCH(bool, windowClose);
    // This writes to the settings itself, so it comes before the text is taken for comparison.
    ZuSettings::instance()->setAppAutoUpdateEnabled(false);
    const QString before = settingsText();
    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    if (touchInterval) {
        auto* interval = child<QComboBox>(dialog, "cmbUpdateInterval");
        // Moves to a neighbouring entry and wraps at the end: with four entries, index 3 goes to
        // 0. The choice therefore changes whichever interval was loaded, as long as there are at
        // least two.
        interval->setCurrentIndex((interval->currentIndex() + 1) % interval->count());
    }
    QSignalSpy finished(frame.get(), &QDialog::finished);
    if (windowClose)
        frame->reject();
    else
        child<QDialogButtonBox>(dialog, "PredlgButtonBox")->button(QDialogButtonBox::Cancel)->click();
    // Exactly one: the dialog and its frame both take part in closing, and the end must not be
    // reported twice.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(frame->result(), int(QDialog::Rejected));
    QVERIFY(ZuTestSeam::messages().isEmpty());
    QCOMPARE(settingsText(), before);
}

void TestPreferencesDlg::cancelAfterAChangeAsks_data()
{
    QTest::addColumn<int>("answer");
    // ends tells whether the dialog closes, saved whether the typed values are kept. Yes gives
    // both, No closes without saving, and Cancel does neither.
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("windowClose");
    QTest::newRow("yes") << int(QDialogButtonBox::Yes) << true << true << false;
    QTest::newRow("no") << int(QDialogButtonBox::No) << true << false << false;
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << false << false << false;
    QTest::newRow("window closed, yes") << int(QDialogButtonBox::Yes) << true << true << true;
    QTest::newRow("window closed, cancel") << int(QDialogButtonBox::Cancel) << false << false << true;
}

void TestPreferencesDlg::cancelAfterAChangeAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, ends);
    QFETCH(bool, saved);
    QFETCH(bool, windowClose);
    // A copy, because saving changes the global that the later comparisons are about.
    const PreferenceValues loaded = currentPreferences;
    const QString before = settingsText();
    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    // Typed, not picked: a folder still to be made, with a trailing separator,
    // and one of the Preferences record next to one of the dialog's own.
    const QString typedCache = folder("typed/cache") + QLatin1Char('/');
    const QString typedITunes = folder("typed/itunes");
    child<QLineEdit>(dialog, "editMyCacheFolder")->setText(typedCache);
    child<QLineEdit>(dialog, "EditiTunes")->setText(typedITunes);

    m_answer = QDialogButtonBox::StandardButton(answer);
    QSignalSpy finished(frame.get(), &QDialog::finished);
    QSignalSpy reset(dialog, &preferencesdlg::resetpreparms);
    // Closing the frame and rejecting the dialog directly have to lead to the same single
    // question.
    if (windowClose)
        frame->reject();
    else
        dialog->reject();

    // One question covers both changed fields.
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    const ZuMessageRequest asked = ZuTestSeam::messages().first();
    QCOMPARE(asked.kind, ZuMessageKind::Question);
    QCOMPARE(asked.title, QStringLiteral("Preferences"));
    QCOMPARE(asked.text,
             QStringLiteral("You have changed some settings. Do you want to save the changes before exiting?"));
    QCOMPARE(asked.defaultButton, QDialogButtonBox::Yes);
    QCOMPARE(finished.count(), ends ? 1 : 0);
    if (ends)
        QCOMPARE(frame->result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(reset.count(), saved ? 1 : 0);
    if (saved) {
        // The typed text is kept to the letter, trailing separator included, both in memory and in
        // the store.
        QCOMPARE(currentPreferences.cacheDirectory, typedCache);
        QCOMPARE(stored("Preferences/Cache Directory").toString(), typedCache);
        QCOMPARE(currentPreferences.iTunesDirectory, typedITunes);
        QCOMPARE(stored("Preferences/iTunes Directory").toString(), typedITunes);
        // Saving accepts a folder that does not exist yet and leaves it unmade.
        QVERIFY(!QDir(typedCache).exists());
    } else {
        QCOMPARE(settingsText(), before);
        QCOMPARE(currentPreferences.cacheDirectory, loaded.cacheDirectory);
        QCOMPARE(currentPreferences.iTunesDirectory, loaded.iTunesDirectory);
    }
    // After Cancel the dialog goes on with what was typed, so the user loses nothing.
    if (!ends)
        QCOMPARE(child<QLineEdit>(dialog, "editMyCacheFolder")->text(), typedCache);
}

void TestPreferencesDlg::typedFoldersAreCheckedBeforeSaving_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");

    // Nothing can be made under /proc, whoever runs the test.
    const QString locked = QStringLiteral("/proc/harborline-preferences/cache");
    QTest::newRow("not writable") << "editMyCacheFolder" << locked
                                  << QStringLiteral("\"%1\" is not writable. Please select another one.").arg(locked);
    QTest::newRow("iTunes not writable")
        << "EditiTunes" << locked << QStringLiteral("\"%1\" is not writable. Please select another one.").arg(locked);
    // Only the path is needed here: this function runs before the rows, and the test body makes
    // the device folder around it.
    const QString inDevice = folder("device/Music");
    QTest::newRow("inside a device")
        << "editMyCacheFolder" << inDevice
        << QStringLiteral("\"%1\" is inside a device. Please select a folder on the computer.").arg(inDevice);
    QTest::newRow("relative") << "editMyCacheFolder"
                              << "cache"
                              << QStringLiteral("\"cache\" is not a full folder path. Please enter another one.");
    const QString file = folder("plain.txt");
    QTest::newRow("a file") << "editMyCacheFolder" << file
                            << QStringLiteral("\"%1\" is not a folder. Please select another one.").arg(file);
    QTest::newRow("empty") << "editMyCacheFolder" << QString() << QStringLiteral("Please enter a folder.");
}

void TestPreferencesDlg::typedFoldersAreCheckedBeforeSaving()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QString error;
    // Made by the first row only, since the rows share one temporary folder.
    if (!QDir(folder("device")).exists())
        QVERIFY2(vdevice::createSkeleton(folder("device"), vdevice::Options(), &error), qPrintable(error));
    // Opening for writing is enough to create the empty file that the "a file" row types in as a
    // folder.
    QFile plain(folder("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    const PreferenceValues loaded = currentPreferences;
    const QString before = settingsText();
    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    auto* edit = child<QLineEdit>(dialog, field.toLatin1().constData());
    edit->setText(typed);
    QSignalSpy finished(frame.get(), &QDialog::finished);
    QSignalSpy reset(dialog, &preferencesdlg::resetpreparms);
    child<QDialogButtonBox>(dialog, "PredlgButtonBox")->button(QDialogButtonBox::Ok)->click();

    // A refusal is a single notice, not a question, and its text has to name the typed path
    // exactly.
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().kind, ZuMessageKind::Information);
    QCOMPARE(ZuTestSeam::messages().first().text, reason);
    // A refused field stops the whole save: the dialog stays open, no signal goes out, and neither
    // the file nor the values in force change.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(settingsText(), before);
    QCOMPARE(currentPreferences.cacheDirectory, loaded.cacheDirectory);
    QCOMPARE(currentPreferences.iTunesDirectory, loaded.iTunesDirectory);
    QCOMPARE(edit->text(), typed);
    // The page of the refused field is brought up.
    QVERIFY(child<QStackedWidget>(dialog, "stackedWidget")->currentWidget()->isAncestorOf(edit));

    // A folder that can be made passes, and only then is anything written.
    const QString good = folder("made/later");
    edit->setText(good);
    // The same dialog is used again, so this also shows that a refusal does not block a later Ok.
    // The count of 1 covers both attempts.
    child<QDialogButtonBox>(dialog, "PredlgButtonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(frame->result(), int(QDialog::Accepted));
    // Which value received the folder depends on the field of the row. The cache field maps to
    // cacheDirectory here because the product is not the ringtone one.
    QCOMPARE(field == QLatin1String("EditiTunes") ? currentPreferences.iTunesDirectory
                                                  : currentPreferences.cacheDirectory,
             good);
}

void TestPreferencesDlg::pickedFoldersFollowTheWritabilityRule()
{
    FolderPrompter picker;
    // The picker lives on this function's stack, so it may stay installed only until cleanup()
    // replaces it.
    UserPrompter::install(&picker);
    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    auto* cache = child<QLineEdit>(dialog, "editMyCacheFolder");
    auto* backup = child<QLineEdit>(dialog, "lineEditTempDir");
    const QString loadedCache = cache->text();

    picker.answer = QStringLiteral("/proc/harborline-preferences");
    child<QToolButton>(dialog, "prebtnBrowserMyCache")->click();
    QCOMPARE(picker.lastTitle, QStringLiteral("Select Output Folder"));
    // A picked folder that cannot be written to is reported at once, without waiting for Ok, and
    // the field keeps its old text.
    QCOMPARE(cache->text(), loadedCache);
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().title, ZuProductInfo::instance()->productName());

    const QString chosen = folder("picked");
    QDir().mkpath(chosen);
    picker.answer = chosen;
    child<QToolButton>(dialog, "prebtnBrowserMyCache")->click();
    // A picked path is shown in the form makeOSLikePath() gives it, whereas typed text is left as
    // it was entered.
    QCOMPARE(cache->text(), ZuFileUtils::makeOSLikePath(chosen));

    // The backup picker opens only after the warning was answered Yes.
    ZuTestSeam::clearMessages();
    m_answer = QDialogButtonBox::No;
    // The cache button has opened the picker twice by now, so this is 2: it has to stay 2 after No
    // and become 3 after Yes.
    const int openings = picker.openings;
    child<QToolButton>(dialog, "prebtnBrowser")->click();
    // Gives the event loop time to run, so that a picker opened with a delay would still be
    // counted.
    QTest::qWait(20);
    QCOMPARE(picker.openings, openings);
    m_answer = QDialogButtonBox::Yes;
    picker.answer = QStringLiteral("/proc/harborline-preferences");
    child<QToolButton>(dialog, "prebtnBrowser")->click();
    QTRY_COMPARE(picker.openings, openings + 1);
    QCOMPARE(picker.lastTitle, QStringLiteral("Select Backup Folder"));
    QCOMPARE(backup->text(), currentPreferences.backupDirectory);
    // The warning answered No, the warning answered Yes, and the notice that the folder is not
    // writable.
    QCOMPARE(ZuTestSeam::messages().size(), 3);
    QCOMPARE(ZuTestSeam::messages().last().title, QStringLiteral("Preferences"));
}

void TestPreferencesDlg::restoreDefaultsGivesTheProductDefaults_data()
{
    QTest::addColumn<int>("productType");
    QTest::newRow("manager") << int(ProductFull);
    QTest::newRow("ringtone maker") << int(ProductRingtoneMaker);
}

void TestPreferencesDlg::restoreDefaultsGivesTheProductDefaults()
{
    QFETCH(int, productType);
    // Has to be set before the dialog is opened, since the meaning of the folder field on page two
    // depends on it.
    ProductType = productType;
    const PreferenceValues& d = defaultPreferences;
    QDir().mkpath(d.cacheDirectory);
    QDir().mkpath(d.destinationDirectory);
    // Everything in force differs from the defaults.
    currentPreferences.promptInfo[0] = 1;
    currentPreferences.promptInfo[1] = 0;
    std::fill(std::begin(currentPreferences.inputContent), std::end(currentPreferences.inputContent), 0);
    currentPreferences.covertReplaceRule = 2;
    currentPreferences.copyRule = 3;
    currentPreferences.outputRule = 1;
    currentPreferences.subFolderRule[0] = 0;
    // These four are not part of PreferenceValues but live in the settings themselves. They are
    // written before the text is taken, so that any later difference comes from the dialog.
    ZuSettings::instance()->setAppAutoUpdateEnabled(false);
    ZuSettings::instance()->setAppUpdateCheckInterval(30);
    ZuSettings::instance()->setApplicationParam(QStringLiteral("DVD/DVDLoadingMode"), 2);
    ZuSettings::instance()->setApplicationParam(QStringLiteral("DVD/ShowModeSel"), false);
    const QString before = settingsText();

    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    QAbstractButton* restore =
        child<QDialogButtonBox>(dialog, "PredlgButtonBox")->button(QDialogButtonBox::RestoreDefaults);
    // The values checked below are spread over several pages, so each page is opened and restored
    // in turn.
    for (const char* tab : {"btnGeneral", "btnShowContents", "btnFile", "btnConvert", "btnOutput"}) {
        child<QToolButton>(dialog, tab)->click();
        restore->click();
    }

    QCOMPARE(child<QLineEdit>(dialog, "EditiTunes")->text(), d.iTunesDirectory);
    // The folder stands in for iTunes, and the page says so beside it.
    QVERIFY(child<QLabel>(dialog, "lbliTunesNote")->text().startsWith(QStringLiteral("iTunes is not installed")));
    QCOMPARE(child<QCheckBox>(dialog, "chkTaskCompletedInfo")->isChecked(), bool(d.promptInfo[0]));
    QCOMPARE(child<QCheckBox>(dialog, "chkConvertInfo")->isChecked(), bool(d.promptInfo[1]));
    QVERIFY(child<QCheckBox>(dialog, "chkAutoUpdate")->isChecked());
    QCOMPARE(child<QComboBox>(dialog, "cmbUpdateInterval")->currentText(), QStringLiteral("Every Week"));
    // The size is given because the bytes may be zero, and a bare char pointer would end at the
    // first of them.
    QCOMPARE(dialog->showContents()->savedBytes(), QByteArray(d.inputContent, PreferenceValues::InputContentSize));
    QVERIFY(child<QRadioButton>(dialog, "rdbAskme_convert")->isChecked());
    // One field serves two purposes: the ringtone product shows the destination folder in it, the
    // others the cache folder.
    const QString page2Default = productType == ProductRingtoneMaker ? d.destinationDirectory : d.cacheDirectory;
    QCOMPARE(child<QLineEdit>(dialog, "editMyCacheFolder")->text(), ZuFileUtils::makeOSLikePath(page2Default));
    QCOMPARE(child<QCheckBox>(dialog, "chkBoxShowModeSel")->checkState(), Qt::Checked);
    QVERIFY(child<QRadioButton>(dialog, "rBtnNavigatorMode")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "rdbOutToFolder")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "cbArtist")->isChecked());
    // The box shows its default although it is disabled with this output rule.
    // subFolderRuleKeepsOneBoxChecked() sets the rule to 1 and finds such a box enabled.
    QVERIFY(!child<QCheckBox>(dialog, "cbArtist")->isEnabled());
    QVERIFY(child<QRadioButton>(dialog, "rdbAskme")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "lineEditTempDir")->text(), d.backupDirectory);
    QCOMPARE(child<QLineEdit>(dialog, "lineEditDestination")->text(), d.destinationDirectory);
    // Restoring changes only what the pages show; the store is untouched until the dialog is
    // saved.
    QCOMPARE(settingsText(), before);
    QVERIFY(ZuTestSeam::messages().isEmpty());

    // The restored values differ from those loaded: leaving asks.
    m_answer = QDialogButtonBox::No;
    dialog->reject();
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(settingsText(), before);
}

void TestPreferencesDlg::ringtoneProductSavesPageTwoFolderAsDestination()
{
    ProductType = ProductRingtoneMaker;
    const QString cacheBefore = stored("Preferences/Cache Directory").toString();
    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    QCOMPARE(child<QToolButton>(dialog, "btnFile")->text(), QStringLiteral("Option"));
    QCOMPARE(child<QGroupBox>(dialog, "gbMyCache")->title(), QStringLiteral("Directory"));
    QCOMPARE(child<QLineEdit>(dialog, "editMyCacheFolder")->text(),
             ZuFileUtils::makeOSLikePath(currentPreferences.destinationDirectory));
    const QString chosen = folder("ringtones");
    child<QLineEdit>(dialog, "editMyCacheFolder")->setText(chosen);
    // Both folder fields are edited, and only the one on page two may reach the store in this
    // product.
    child<QLineEdit>(dialog, "lineEditDestination")->setText(folder("ignored"));
    child<QRadioButton>(dialog, "rdbSkip_convert")->setChecked(true);
    child<QRadioButton>(dialog, "rdbReplace")->setChecked(true);
    dialog->accept();

    QCOMPARE(stored("Preferences/Destination Directory").toString(), chosen);
    QCOMPARE(currentPreferences.destinationDirectory, chosen);
    QCOMPARE(stored("Preferences/Cache Directory").toString(), cacheBefore);
    // The two rules number their choices separately: 3 stands for skipping in the conversion rule
    // but for replacing in the copy rule.
    QCOMPARE(stored("Preferences/CovertReplaceRule").toInt(), 3);
    QCOMPARE(stored("Preferences/Copy Rule").toInt(), 3);
    QCOMPARE(currentPreferences.copyRule, 3);
}

void TestPreferencesDlg::gpuGroupWithoutACardSaysSoAndWritesNothing()
{
    // What is tested is the page as it looks without a usable card, so a machine that has one
    // cannot run it.
    if (Codecline::isCUDASystemSupported() || Codecline::isATISystemSupported())
        QSKIP("this machine has a graphics card the media engine can encode with");
    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    // The dialog is never shown here, so isVisible() would be false for every widget. isHidden()
    // tells which ones were hidden on purpose.
    QVERIFY(!child<QGroupBox>(dialog, "grpCUDASetting")->isHidden());
    QVERIFY(child<QCheckBox>(dialog, "chkCUDAFlag")->isHidden());
    QVERIFY(child<QCheckBox>(dialog, "chkATIFlag")->isHidden());
    QVERIFY(!child<QLabel>(dialog, "lblNoGPU")->isHidden());
    child<QToolButton>(dialog, "btnConvert")->click();
    // Restoring this page must not tick a box the user cannot see, or accepting would store it.
    child<QDialogButtonBox>(dialog, "PredlgButtonBox")->button(QDialogButtonBox::RestoreDefaults)->click();
    QVERIFY(!child<QCheckBox>(dialog, "chkCUDAFlag")->isChecked());
    dialog->accept();
    // The keys have to be absent, not merely false.
    QVERIFY(!ZuSettings::instance()->containsApplicationParam(QStringLiteral("Conversion/CUDAEnabled")));
    QVERIFY(!ZuSettings::instance()->containsApplicationParam(QStringLiteral("Conversion/ATIEnabled")));
}

void TestPreferencesDlg::headBoxesCombineAndSetTheirMembers()
{
    // Boxes and bytes share their index, so box(9) shows byte 9. All start at 1 and three members
    // are then switched off.
    std::fill(std::begin(currentPreferences.inputContent), std::end(currentPreferences.inputContent), 1);
    currentPreferences.inputContent[11] = 0;  // Custom Playlist
    currentPreferences.inputContent[16] = 0;  // Camera Shot
    currentPreferences.inputContent[17] = 0;  // Voice Memos
    auto frame = openDialog();
    ShowContentsPage* page = frame->contentWidget()->showContents();

    // Heads are worked out from their members: 9 is partial because 11 is off, 0 is full, and 15
    // is off because 16 and 17 both are.
    QCOMPARE(page->box(9)->checkState(), Qt::PartiallyChecked);
    QCOMPARE(page->box(0)->checkState(), Qt::Checked);
    QCOMPARE(page->box(15)->checkState(), Qt::Unchecked);
    QByteArray expected(PreferenceValues::InputContentSize, 1);
    // Byte 15 was loaded as 1 but is saved as 0, following its members. Byte 9 is saved as 1
    // although its box is only partial.
    expected[11] = expected[15] = expected[16] = expected[17] = 0;
    QCOMPARE(page->savedBytes(), expected);

    // An enabled head box sets all its members, both ways.
    QVERIFY(page->box(15)->isEnabled());
    page->box(15)->click();
    QCOMPARE(page->box(15)->checkState(), Qt::Checked);
    QVERIFY(page->box(16)->isChecked() && page->box(17)->isChecked());
    page->box(15)->click();
    QVERIFY(!page->box(16)->isChecked() && !page->box(17)->isChecked());

    // A member left alone makes its head partial; a click on it ends checked.
    page->box(19)->click();
    QCOMPARE(page->box(18)->checkState(), Qt::PartiallyChecked);
    page->box(18)->click();
    QCOMPARE(page->box(18)->checkState(), Qt::Checked);
    QVERIFY(page->box(19)->isChecked());
    // The clicks on 18 and 19 have cancelled out, but byte 15 was loaded as 1 and would now be
    // saved as 0.
    QVERIFY(frame->contentWidget()->preferencesChanged());
}

void TestPreferencesDlg::phoneProductsFollowTheCategoriesByte()
{
    ProductType = ProductPhoneTransfer;
    std::fill(std::begin(currentPreferences.inputContent), std::end(currentPreferences.inputContent), 1);
    // Bytes 1 to 8 stay at 1, so the loop below shows that a 0 in byte 0 overrules them all.
    currentPreferences.inputContent[0] = 0;
    currentPreferences.inputContent[13] = currentPreferences.inputContent[14] = 0;
    currentPreferences.inputContent[21] = 0;  // Call List, hidden in this product
    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    ShowContentsPage* page = dialog->showContents();

    for (int byte = 0; byte <= 8; ++byte)
        QVERIFY2(!page->box(byte)->isChecked(), qPrintable(page->box(byte)->objectName()));
    QVERIFY(page->box(0)->isEnabled());
    QVERIFY(page->box(12)->isEnabled());
    QVERIFY(!page->box(13)->isEnabled() && !page->box(18)->isEnabled());
    QVERIFY(page->box(21)->isHidden());

    // Disabled members follow their head.
    QCOMPARE(page->box(12)->checkState(), Qt::Unchecked);
    page->box(12)->click();
    QVERIFY(page->box(13)->isChecked() && page->box(14)->isChecked());

    dialog->accept();
    const QByteArray saved = stored("Preferences/Input Content").toByteArray();
    QCOMPARE(saved.size(), PreferenceValues::InputContentSize);
    // The overruled bytes are saved as zeros, so the 1s loaded in bytes 1 to 8 are not kept.
    QCOMPARE(saved.left(9), QByteArray(9, 0));
    QCOMPARE(int(saved[13]), 1);
    // The hidden box still takes part in saving and passes its loaded 0 on unchanged.
    QCOMPARE(int(saved[21]), 0);
    QCOMPARE(QByteArray(currentPreferences.inputContent, PreferenceValues::InputContentSize), saved);
    QVERIFY(child<QGroupBox>(dialog, "gbSettings")->isHidden());
    QVERIFY(!child<QGroupBox>(dialog, "gbOutput")->isHidden());
}

void TestPreferencesDlg::subFolderRuleKeepsOneBoxChecked()
{
    // With this rule the sub folder boxes are enabled. Only genre, byte 2, starts checked.
    currentPreferences.outputRule = 1;
    currentPreferences.subFolderRule[0] = currentPreferences.subFolderRule[1] = 0;
    currentPreferences.subFolderRule[2] = 1;
    auto frame = openDialog();
    preferencesdlg* dialog = frame->contentWidget();
    auto* genre = child<QCheckBox>(dialog, "cbGenre");
    QVERIFY(genre->isEnabled());
    // Genre is the last box checked, so this click must not clear it. Once album is checked as
    // well, the same click goes through.
    genre->click();
    QVERIFY(genre->isChecked());
    child<QCheckBox>(dialog, "cbAlbum")->click();
    genre->click();
    QVERIFY(!genre->isChecked());
    dialog->accept();
    // The bytes go from 0,0,1 to 0,1,1 with album and to 0,1,0 without genre. The length is given
    // because the literal begins with a zero byte.
    QCOMPARE(stored("Preferences/Sub Folder Rule").toByteArray(), QByteArray("\x00\x01\x00", 3));
    QCOMPARE(stored("Preferences/Output Rule").toInt(), 1);
}

int main(int argc, char** argv)
{
    // The default folders lie in the documents folder of a home of the test's own.
    QTemporaryDir home;
    // Has to come before the application object and before the first initGlobalSettings() in
    // init(), since the default folders are worked out from it.
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    TestPreferencesDlg test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preferencesdlg.moc"
