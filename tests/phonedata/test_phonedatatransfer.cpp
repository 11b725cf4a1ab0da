// A virtual iPhone's phone data out of the content view: to a PC folder and
// into dated backups, each with its result summary.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "phonecontrollerfixture.h"
#include "phonedata.h"
#include "phonedata/smssavemegtypedialog.h"
#include "shell/phonedatacommands.h"
#include "tasks/iphonetransferresultdlg.h"
#include "tracks/trackview.h"
#include "zutestseam.h"

namespace {

// What a result dialog showed.
struct Result
{
    QString title;
    QString text;
    bool openFolderShown = false;
    QString folder;
};

// Shared by the responder and the tests. It collects results in the order the dialogs appear,
// until answerResults empties it.
QList<Result> s_results;

// Replaces whatever responder is set and starts with no results. Result dialogs are recorded and
// accepted; other dialogs are accepted without a trace.
void answerResults()
{
    s_results.clear();
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        auto* dialog = qobject_cast<IPhoneTransferResultDlg*>(content);
        if (dialog) {
            auto* open = dialog->findChild<QPushButton*>("btnOpenFolder");
            // The values are copied because the dialog may not outlive the call, and in the order
            // of Result's fields. isHidden() reads the button's own state, while isVisible() would
            // also depend on its parents being on screen.
            s_results.append({dialog->windowTitle(), dialog->findChild<QLabel*>("labelResult")->text(),
                              !open->isHidden() && open->isEnabled(), dialog->folder()});
        }
        return int(QDialog::Accepted);
    });
}

// The application's prompter with a folder picker that answers by itself:
// the desktop's folder dialog cannot run here.
class FolderPrompter : public DialogPrompter
{
public:
    // Ignores what it is asked and gives the preset folder, counting the calls so that a test can
    // tell the question was put.
    QString chooseFolder(QWidget*, const QString&, const QString&) override
    {
        ++asked;
        return folder;
    }

    QString folder;
    int asked = 0;
};

// Returns -1 for a file that cannot be opened, which keeps it apart from an empty file with 0
// lines. Only line breaks count, so a last line without one is left out.
int lineCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count('\n'));
}

}  // namespace

// The phone and its controller start once and serve all tests, while each test gets a new
// TrackView and an empty result list. The tests call the view or the menu commands, let the
// responder answer the dialogs, and then compare the dialog text with the files on disk.
class TestPhoneDataTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void callListAloneToAFolder();
    void nothingWithoutADevice();
    void allPhoneDataToAFolder();
    void backupReportsEachKind();
    void pageTransferOfTheCallList();
    void menuCommandsAskThenWrite();

private:
    DeviceItem* kindItem(int kind) const;

    QTemporaryDir m_dir;
    DeviceModel* m_model = nullptr;
    AppleDevice* m_phone = nullptr;
    TrackView* m_view = nullptr;
    QString m_name;
    // The calls a generated phone holds by default.
    static constexpr int Calls = 12;
};

void TestPhoneDataTransfer::initTestCase()
{
    // The switch, the backup folder and the prompter are set before the controller starts, so
    // nothing done during the start sees other values.
    isContainIPhones = true;
    currentPreferences.backupDirectory = m_dir.filePath("Backup");
    dialogprompts::install();
    m_phone = startControllerOnPhone(m_dir.filePath("phone"), 20);
    QVERIFY(m_phone);
    m_model = DeviceModel::instance();
    // The phone being there is not enough: the tests select its rows in the tree, so wait for one
    // of them to appear.
    QVERIFY(QTest::qWaitFor([this] { return kindItem(KindCallList) != nullptr; }, 20000));
    // Expected file names and messages are built from the name in its file-name form, not from the
    // raw device name.
    m_name = makeValidFileName(deviceText(m_phone->iPod(), &IIPod::deviceName));
    QVERIFY(!m_name.isEmpty());
}

void TestPhoneDataTransfer::cleanupTestCase()
{
    DeviceModel::release();
}

void TestPhoneDataTransfer::init()
{
    m_view = new TrackView;
    answerResults();
}

void TestPhoneDataTransfer::cleanup()
{
    delete m_view;
    m_view = nullptr;
    // Comes after the view is deleted, so the responder still answers for the view to its end and
    // then does not carry over into the next test.
    ZuTestSeam::reset();
}

DeviceItem* TestPhoneDataTransfer::kindItem(int kind) const
{
    DeviceItemModel* tree = m_model->treeModel();
    // Looked up anew on each call and null while the row is missing, which is what the wait in
    // initTestCase relies on.
    return static_cast<DeviceItem*>(tree->findKindItem(tree->deviceRow(m_phone), kind));
}

void TestPhoneDataTransfer::callListAloneToAFolder()
{
    phone_data_provider* calls = TrackView::findPhoneDataPlaylist(m_phone, KindCallList);
    QVERIFY(calls);
    // Music is no phone data, so asking for it gives null, as does asking without a device.
    QVERIFY(!TrackView::findPhoneDataPlaylist(m_phone, KindMusic));
    QVERIFY(!TrackView::findPhoneDataPlaylist(nullptr, KindCallList));
    const QString folder = m_dir.filePath("calls");
    // The two null providers leave SMS and contacts out; the checks below see that no folders are
    // made for them.
    QVERIFY(m_view->transferPhoneDataToPC(m_phone->iPod(), nullptr, nullptr, calls, folder, 3));
    const QStringList written = QDir(folder + "/Call List").entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    // The name is escaped because it may hold characters with a meaning in a regular expression.
    QVERIFY2(QRegularExpression("^Call_History_" + QRegularExpression::escape(m_name) + "_\\d{14}\\.txt$")
                 .match(written.first())
                 .hasMatch(),
             qPrintable(written.first()));
    QCOMPARE(lineCount(folder + "/Call List/" + written.first()), Calls);
    // The call list's folder must be the only entry in the target.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"Call List"});
    QCOMPARE(s_results.size(), 1);
    QCOMPARE(s_results.first().title, "Transfer Results");
    QCOMPARE(s_results.first().text, "Transfer Call List in " + m_name + " Successfully.");
    QVERIFY(s_results.first().openFolderShown);
    // Compared as QDir objects, so a different spelling of the same path, such as a trailing
    // slash, does not matter.
    QCOMPARE(QDir(s_results.first().folder), QDir(folder + "/Call List"));

    // A folder that cannot take the file: the line says so and nothing opens.
    const QString blocked = m_dir.filePath("blocked");
    // A plain file takes the place of the target folder, so no "Call List" folder can be made
    // below it.
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Still returns true although nothing could be written: the return value tells that the
    // transfer ran, and the dialog tells how it ended.
    QVERIFY(m_view->transferPhoneDataToPC(m_phone->iPod(), nullptr, nullptr, calls, blocked, 3));
    // The first transfer's result is still in the list, so the failed one is the second.
    QCOMPARE(s_results.size(), 2);
    QCOMPARE(s_results.last().text, "Transfer Call List in " + m_name + " Failed.");
    QVERIFY(!s_results.last().openFolderShown);
}

void TestPhoneDataTransfer::nothingWithoutADevice()
{
    phone_data_provider* calls = TrackView::findPhoneDataPlaylist(m_phone, KindCallList);
    // A valid provider does not help without a device: the call returns false, shows no dialog and
    // does not create the folder.
    QVERIFY(!m_view->transferPhoneDataToPC(nullptr, nullptr, nullptr, calls, m_dir.filePath("none"), 3));
    QVERIFY(!m_view->backupPhoneData(nullptr, true, true, true, m_dir.filePath("Backup"), nullptr));
    QVERIFY(s_results.isEmpty());
    QVERIFY(!QFileInfo::exists(m_dir.filePath("none")));
}

void TestPhoneDataTransfer::allPhoneDataToAFolder()
{
    phone_data_provider* sms = TrackView::findPhoneDataPlaylist(m_phone, KindSMS);
    phone_data_provider* contacts = TrackView::findPhoneDataPlaylist(m_phone, KindContacts);
    phone_data_provider* calls = TrackView::findPhoneDataPlaylist(m_phone, KindCallList);
    QVERIFY(sms && contacts && calls);
    // The main window transfers the current device's data.
    m_model->onDeviceItemSelected(m_model->treeModel()->indexFromItem(kindItem(KindSMS)));
    const QString folder = m_dir.filePath("all");
    QVERIFY(m_view->transferPhoneDataToPC(m_phone->iPod(), sms, contacts, calls, folder, 3));
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // entryList() sorts by name, so the order here is alphabetical and not the order of writing.
    QCOMPARE(entries, (QStringList {"Call List", "Contacts", "SMS"}));
    const QStringList texts = QDir(folder + "/SMS").entryList({"SMS_*.txt"}, QDir::Files);
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts.first().startsWith("SMS_" + m_name + "_"));
    QVERIFY(lineCount(folder + "/SMS/" + texts.first()) > 0);
    // With SMS asked for, the contacts go as one vCard file.
    const QStringList cards = QDir(folder + "/Contacts").entryList(QDir::Files);
    QCOMPARE(cards.size(), 1);
    QVERIFY2(cards.first().startsWith("Contact_" + m_name + "_") && cards.first().endsWith(".vcf"),
             qPrintable(cards.first()));
    QFile vcard(folder + "/Contacts/" + cards.first());
    QVERIFY(vcard.open(QIODevice::ReadOnly));
    // One file holds a card for each of the phone's 20 contacts.
    QCOMPARE(vcard.readAll().count("BEGIN:VCARD"), 20);
    QCOMPARE(QDir(folder + "/Call List").entryList(QDir::Files).size(), 1);
    // One result for the whole transfer, a line per kind. The contacts export
    // reports nothing of its own.
    QCOMPARE(s_results.size(), 1);
    QCOMPARE(s_results.first().text,
             "Transfer SMS in " + m_name + " Successfully.\nTransfer Contacts in " + m_name
                 + " Successfully.\nTransfer Call List in " + m_name + " Successfully.");
    // With several kinds written, the dialog's folder is the call list's, the last in the summary.
    QCOMPARE(QDir(s_results.first().folder), QDir(folder + "/Call List"));
}

void TestPhoneDataTransfer::backupReportsEachKind()
{
    const QString root = currentPreferences.backupDirectory;
    QString folder;
    // The false leaves SMS out, so the summary below has two lines and not three.
    QVERIFY(m_view->backupPhoneData(m_phone, false, true, true, root, &folder));
    QCOMPARE(s_results.size(), 1);
    QCOMPARE(s_results.first().title, "Backup Results");
    QCOMPARE(s_results.first().text,
             "Backup Contacts in " + m_name + " Successfully.\nBackup Call List in " + m_name + " Successfully.");
    QVERIFY(!s_results.first().openFolderShown);
    // The last folder written is the call list's.
    QVERIFY2(folder.startsWith(root + "/Call List/" + m_name + " "), qPrintable(folder));
    char reason[256] = {};
    // The backup is checked as a call-list backup and not just for being there. On failure the
    // test prints the reason; the buffer starts zeroed, so it is a valid string even if nothing
    // was put in.
    QVERIFY2(checkPhoneDataBackup(folder.toUtf8().constData(), PhoneDataCallList, reason, sizeof reason), reason);
    // Holds only while no other test backs up contacts into this root, which is why the menu test
    // uses another one.
    QCOMPARE(QDir(root + "/Contacts").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

void TestPhoneDataTransfer::pageTransferOfTheCallList()
{
    // Nothing to write from a page that holds no phone data.
    QVERIFY(!m_view->transferCurrentPhoneDataToPC(m_dir.filePath("nopage"), 3));
    // Two steps put the call list on show: the model gets the current row, and the view is told
    // which kind of page to display.
    m_model->onDeviceItemSelected(m_model->treeModel()->indexFromItem(kindItem(KindCallList)));
    m_view->onUpdateDisplayDataType(TrackView::CallList);
    QVERIFY(m_view->isPhoneDataPage() && !m_view->isBackupSource());
    const QString target = m_dir.filePath("page");
    QVERIFY(m_view->transferCurrentPhoneDataToPC(target, 3));
    const QStringList written = QDir(target + "/Call List").entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY2(written.first().startsWith("Call_History_" + m_name + "_"), qPrintable(written.first()));
    QCOMPARE(lineCount(target + "/Call List/" + written.first()), Calls);
    // The refused transfer at the top showed no dialog, so there is just this one result.
    QCOMPARE(s_results.size(), 1);
    QCOMPARE(s_results.last().text, "Transfer Call List in " + m_name + " Successfully.");
    QVERIFY(s_results.last().openFolderShown);
}

void TestPhoneDataTransfer::menuCommandsAskThenWrite()
{
    // This selection also decides what the tool bar's backup at the end takes: the call list
    // alone.
    m_model->onDeviceItemSelected(m_model->treeModel()->indexFromItem(kindItem(KindCallList)));
    PhoneDataCommands commands(nullptr, m_view);
    // The call list alone: the folder is asked for.
    const QString folder = m_dir.filePath("menu");
    FolderPrompter picker;
    picker.folder = folder;
    // The picker lives on this function's stack, so the usual prompter is installed again right
    // after the one command that needs it.
    UserPrompter::install(&picker);
    // The three flags stand for SMS, contacts and call list, in that order.
    commands.exportPhoneDataToPC(false, false, true);
    dialogprompts::install();
    QCOMPARE(picker.asked, 1);
    QCOMPARE(QDir(folder + "/Call List").entryList(QDir::Files).size(), 1);
    QCOMPARE(s_results.size(), 1);

    // Contacts: the export-type dialog asks first; cancelled, nothing is written.
    int typeDialogs = 0;
    // Takes the place of the recording responder. It refers to a local counter, so it must not
    // stay installed after this test; answerResults replaces it below.
    ZuTestSeam::setDialogResponder([&typeDialogs](QDialog*, QWidget* content) {
        if (auto* dialog = qobject_cast<smsSaveMegTypeDialog*>(content)) {
            ++typeDialogs;
            dialog->reject();
        }
        return 0;
    });
    const QString before = toolbarOutputFolder;
    // A folder is preset so that anything written in spite of the cancel would land where the test
    // can look. The former value goes back right after the command.
    toolbarOutputFolder = m_dir.filePath("cancelled");
    commands.exportPhoneDataToPC(false, true, false);
    toolbarOutputFolder = before;
    QCOMPARE(typeDialogs, 1);
    QVERIFY(!QFileInfo::exists(m_dir.filePath("cancelled")));

    // The tool bar's backup of the call-list page backs up the call list and lists it.
    answerResults();
    // Backup folders are named to the second: a root of its own keeps this one apart.
    const QString root = m_dir.filePath("MenuBackup");
    // This stays changed afterwards. The test is the last in the class, and a test added after it
    // would back up into this root.
    currentPreferences.backupDirectory = root;
    commands.onPrepareBackupStart(QString());
    QCOMPARE(s_results.size(), 1);
    QCOMPARE(s_results.first().text, "Backup Call List in " + m_name + " Successfully.");
    QCOMPARE(QDir(root + "/Call List").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // The selected page limits the backup to its own kind, so the other two folders must not
    // exist.
    QVERIFY(!QFileInfo::exists(root + "/Contacts") && !QFileInfo::exists(root + "/SMS"));
}

QTEST_MAIN(TestPhoneDataTransfer)
#include "test_phonedatatransfer.moc"
