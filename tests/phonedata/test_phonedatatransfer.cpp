// A virtual iPhone's phone data out of the content view: to a PC folder and
// into dated backups, each with its result summary.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/appledevice.h"
#include "core/controller/devicemodel.h"
#include "core/deviceitem.h"
#include "core/deviceitemkind.h"
#include "core/deviceitemmodel.h"
#include "core/preferencevalues.h"
#include "core/productswitches.h"
#include "core/sharedhelpers.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "phonedata.h"
#include "phonedatabases.h"
#include "tasks/iphonetransferresultdlg.h"
#include "tracks/trackview.h"
#include "virtualdevice.h"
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

QList<Result> s_results;

void answerResults()
{
    s_results.clear();
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        auto* dialog = qobject_cast<IPhoneTransferResultDlg*>(content);
        if (dialog) {
            auto* open = dialog->findChild<QPushButton*>("btnOpenFolder");
            s_results.append({dialog->windowTitle(), dialog->findChild<QLabel*>("labelResult")->text(),
                              !open->isHidden() && open->isEnabled(), dialog->folder()});
        }
        return int(QDialog::Accepted);
    });
}

int lineCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count('\n'));
}

}  // namespace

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
    void backupReportsEachKind();
    void pageTransferOfTheCallList();

private:
    DeviceItem* kindItem(int kind) const;

    QTemporaryDir m_dir;
    DeviceModel* m_model = nullptr;
    AppleDevice* m_phone = nullptr;
    TrackView* m_view = nullptr;
    QString m_name;
    static constexpr int Calls = 12;
};

void TestPhoneDataTransfer::initTestCase()
{
    isContainSMS = isContainContacts = isContainCalllist = isContainIPhones = true;
    ProductType = 3;
    const QString folder = m_dir.filePath("phone");
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    vdevice::PhoneContent content;
    content.contacts = 20;
    content.calls = Calls;
    QString error;
    QVERIFY2(vdevice::createSkeleton(folder, options, &error), qPrintable(error));
    QVERIFY2(vdevice::writePhoneDatabases(folder, content, nullptr, &error), qPrintable(error));
    qputenv("TRANSFER_DEVICE_PATHS", folder.toUtf8());
    currentPreferences.backupDirectory = m_dir.filePath("Backup");
    dialogprompts::install();
    m_model = DeviceModel::instance();
    QVERIFY(m_model->init());
    QVERIFY(QTest::qWaitFor([this] { return m_model->deviceCount() == 1; }, 20000));
    m_phone = m_model->appleDevices().value(0);
    QVERIFY(m_phone);
    QVERIFY(QTest::qWaitFor([this] { return kindItem(KindCallList) != nullptr; }, 20000));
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
    ZuTestSeam::reset();
}

DeviceItem* TestPhoneDataTransfer::kindItem(int kind) const
{
    DeviceItemModel* tree = m_model->treeModel();
    return static_cast<DeviceItem*>(tree->findKindItem(tree->deviceRow(m_phone), kind));
}

void TestPhoneDataTransfer::callListAloneToAFolder()
{
    phone_data_provider* calls = TrackView::findPhoneDataPlaylist(m_phone, KindCallList);
    QVERIFY(calls);
    QVERIFY(!TrackView::findPhoneDataPlaylist(m_phone, KindMusic));
    QVERIFY(!TrackView::findPhoneDataPlaylist(nullptr, KindCallList));
    const QString folder = m_dir.filePath("calls");
    QVERIFY(m_view->transferPhoneDataToPC(m_phone->iPod(), nullptr, nullptr, calls, folder, 3));
    const QStringList written = QDir(folder + "/Call List").entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY2(QRegularExpression("^Call_History_" + QRegularExpression::escape(m_name) + "_\\d{14}\\.txt$")
                 .match(written.first())
                 .hasMatch(),
             qPrintable(written.first()));
    QCOMPARE(lineCount(folder + "/Call List/" + written.first()), Calls);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"Call List"});
    QCOMPARE(s_results.size(), 1);
    QCOMPARE(s_results.first().title, "Transfer Results");
    QCOMPARE(s_results.first().text, "Transfer Call List in " + m_name + " Successfully.");
    QVERIFY(s_results.first().openFolderShown);
    QCOMPARE(QDir(s_results.first().folder), QDir(folder + "/Call List"));

    // A folder that cannot take the file: the line says so and nothing opens.
    const QString blocked = m_dir.filePath("blocked");
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(m_view->transferPhoneDataToPC(m_phone->iPod(), nullptr, nullptr, calls, blocked, 3));
    QCOMPARE(s_results.size(), 2);
    QCOMPARE(s_results.last().text, "Transfer Call List in " + m_name + " Failed.");
    QVERIFY(!s_results.last().openFolderShown);
}

void TestPhoneDataTransfer::nothingWithoutADevice()
{
    phone_data_provider* calls = TrackView::findPhoneDataPlaylist(m_phone, KindCallList);
    QVERIFY(!m_view->transferPhoneDataToPC(nullptr, nullptr, nullptr, calls, m_dir.filePath("none"), 3));
    QVERIFY(!m_view->backupPhoneData(nullptr, true, true, true, m_dir.filePath("Backup"), nullptr));
    QVERIFY(s_results.isEmpty());
    QVERIFY(!QFileInfo::exists(m_dir.filePath("none")));
}

void TestPhoneDataTransfer::backupReportsEachKind()
{
    const QString root = currentPreferences.backupDirectory;
    QString folder;
    QVERIFY(m_view->backupPhoneData(m_phone, false, true, true, root, &folder));
    QCOMPARE(s_results.size(), 1);
    QCOMPARE(s_results.first().title, "Backup Results");
    QCOMPARE(s_results.first().text,
             "Backup Contacts in " + m_name + " Successfully.\nBackup Call List in " + m_name + " Successfully.");
    QVERIFY(!s_results.first().openFolderShown);
    // The last folder written is the call list's.
    QVERIFY2(folder.startsWith(root + "/Call List/" + m_name + " "), qPrintable(folder));
    char reason[256] = {};
    QVERIFY2(checkPhoneDataBackup(folder.toUtf8().constData(), PhoneDataCallList, reason, sizeof reason), reason);
    QCOMPARE(QDir(root + "/Contacts").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

void TestPhoneDataTransfer::pageTransferOfTheCallList()
{
    // Nothing to write from a page that holds no phone data.
    QVERIFY(!m_view->transferCurrentPhoneDataToPC(m_dir.filePath("nopage"), 3));
    m_model->onDeviceItemSelected(m_model->treeModel()->indexFromItem(kindItem(KindCallList)));
    m_view->onUpdateDisplayDataType(TrackView::CallList);
    QVERIFY(m_view->isPhoneDataPage() && !m_view->isBackupSource());
    const QString target = m_dir.filePath("page");
    QVERIFY(m_view->transferCurrentPhoneDataToPC(target, 3));
    const QStringList written = QDir(target + "/Call List").entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY2(written.first().startsWith("Call_History_" + m_name + "_"), qPrintable(written.first()));
    QCOMPARE(lineCount(target + "/Call List/" + written.first()), Calls);
    QCOMPARE(s_results.size(), 1);
    QCOMPARE(s_results.last().text, "Transfer Call List in " + m_name + " Successfully.");
    QVERIFY(s_results.last().openFolderShown);
}

QTEST_MAIN(TestPhoneDataTransfer)
#include "test_phonedatatransfer.moc"
