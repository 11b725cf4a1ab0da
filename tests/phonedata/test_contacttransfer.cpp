// The contact commands over a virtual iPhone: the task lists they build and
// the files they name, the waiting widget that ends with the task, a device
// that leaves, and the controller's questions and results.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <deque>

#include "contactlistfixture.h"
#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/backupdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/backupplaylist.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "phonecontrollerfixture.h"
#include "phonedata.h"
#include "phonedata/contactview.h"
#include "phonedata/dnddlg.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/smssavemegtypedialog.h"
#include "phonedata/transfercontact.h"
#include "tasklist.h"
#include "tracks/bsmstoolbarform.h"
#include "zumessagebox.h"
#include "zutestseam.h"
#include "zuwaitingwidget.h"

namespace {

// A hand-made record-form list of people named "first|last".
class RecordList
{
public:
    // Everything after the first bar is the last name, and an empty half is passed as null: "A/B|"
    // has no last name, "|" has no name at all. The byte arrays live for one round of the loop, so
    // their pointers are valid only during add().
    explicit RecordList(const QStringList& names)
    {
        for (const QString& name : names) {
            const QByteArray first = name.section(QLatin1Char('|'), 0, 0).toUtf8();
            const QByteArray last = name.section(QLatin1Char('|'), 1).toUtf8();
            m_contacts.add(first.isEmpty() ? nullptr : first.constData(), last.isEmpty() ? nullptr : last.constData());
        }
        // Copies only the head of the list and therefore comes after the last add(). The nodes
        // still belong to m_contacts and are valid as long as this object lives.
        list = *m_contacts.list();
    }
    // Gives null when the list has fewer than i + 1 nodes.
    contact_node_st* node(int i)
    {
        contact_node_st* node = list.first;
        while (node && i-- > 0)
            node = node->next;
        return node;
    }

    contact_list_st list {};

private:
    Contacts m_contacts;
};

// The items are borrowed from the list and must not be used after freeTaskList(). A null list
// gives an empty result.
QList<const taskitem_st*> itemsOf(const tasklist_st* list)
{
    QList<const taskitem_st*> items;
    for (const tasklist_st* node = list; node; node = node->next)
        items << node->item;
    return items;
}

QList<int> typesOf(const tasklist_st* list)
{
    QList<int> types;
    for (const tasklist_st* node = list; node; node = node->next)
        types << node->type;
    return types;
}

// What the address book holds: "first last" of every person, in row order.
QStringList peopleIn(const QString& book)
{
    // The file is read by the sqlite3 command line tool, which must be installed, so the answer
    // does not depend on the code under test. Without ifnull() one missing name would make the
    // whole joined text NULL. A person with neither name yields a single space, which is not an
    // empty part, so the number of entries still equals the number of people.
    QProcess sqlite;
    sqlite.start("sqlite3", {book, "SELECT ifnull(First, '') || ' ' || ifnull(Last, '') FROM ABPerson ORDER BY ROWID"});
    sqlite.waitForFinished();
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Checks the first rows of the contact page and unchecks the others.
void keepChecked(ContactModel* contacts, int count)
{
    // Rows are counted in the order shown, but the items belong to the source model, hence the
    // mapping. A count of 0 unchecks every shown row.
    QSortFilterProxyModel* proxy = contacts->proxyModel();
    for (int row = 0; row < proxy->rowCount(); ++row)
        contacts->itemFromSourceIndex(contacts->mapToSource(proxy->index(row, 0)))
            ->setCheckState(row < count ? Qt::Checked : Qt::Unchecked);
}

// Filled by the responder that answerResults() installs. It is static because that lambda captures
// nothing.
QStringList s_results;

// Accepts every dialog and notes the text of those with a result label. The responder stays in
// place until another one is set or cleanup() resets it; calling this again between two commands
// starts with an empty list.
void answerResults()
{
    s_results.clear();
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        if (auto* label = content->findChild<QLabel*>("labelResult"))
            s_results << label->text();
        return int(QDialog::Accepted);
    });
}

// The application's prompter with a file picker that answers by itself:
// the desktop's file dialog cannot run here.
class PickingPrompter : public DialogPrompter
{
public:
    // Notes the filter it was asked with, so that the test can check it, and returns the file set
    // beforehand.
    QString chooseFile(QWidget*, const QString&, const QString&, const QString& filter) override
    {
        filters << filter;
        return file;
    }

    QString file;
    QStringList filters;
};

// Frees the list when the scope ends, including when a failed check returns early from the test.
// It owns the list, so a copy would free it twice.
struct FreeList
{
    tasklist_st* list;
    ~FreeList() { freeTaskList(list); }
};

}  // namespace

// The tests share one controller, one contact model and one address book file, and Qt Test runs
// them in the order they are declared. The CSV import leaves two more contacts on the phone, so
// later tests compare with peopleIn() and not with 200.
class TestContactTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void exportTypes_data();
    void exportTypes();
    void perContactFilesHaveCleanUniqueNames();
    void csvExportNamesOneFile();
    void backupExportCarriesTheRecord();
    void importAndRestoreItems();
    void aDeviceThatLeavesStopsTheCommand();
    void waitEndsWithAFailedList();
    void deleteAsksWithTheCountAndItsKind();
    void exportWritesTheCheckedContacts();
    void exportSelectedAsksForTheType();
    void csvImportGoesThroughTheMatchingDialog();
    void deleteAndRestoreChangeTheAddressBook();
    void backupCommandsAskAndNameTheBackup();

private:
    DeviceItem* kindItem(int kind) const;
    DeviceItem* backupItem(const QString& folder) const;
    void showContacts(ContactView* view);

    QTemporaryDir m_dir;
    QString m_backupRoot;
    // The phone's address book file. Import, delete and restore change it, and peopleIn() reads it
    // back.
    QString m_book;
    // The shared instance, given up through release() in cleanupTestCase() and not deleted here.
    DeviceModel* m_model = nullptr;
    AppleDevice* m_phone = nullptr;
    AbstractPlaylist* m_contacts = nullptr;
};

void TestContactTransfer::initTestCase()
{
    // The switch, the backup folder and the prompter are set before the controller starts, so it
    // never runs with other values.
    isContainIPhones = true;
    m_backupRoot = m_dir.filePath("Backup");
    currentPreferences.backupDirectory = m_backupRoot;
    dialogprompts::install();
    const QString folder = m_dir.filePath("phone");
    m_book = folder + "/Library/AddressBook/AddressBook.sqlitedb";
    m_phone = startControllerOnPhone(folder, 200);
    QVERIFY(m_phone);
    m_model = DeviceModel::instance();
    // The wait is for the call list row, but the contacts row is dereferenced right after it
    // without a check, so it has to be in the tree by then.
    QVERIFY(QTest::qWaitFor([this] { return kindItem(KindCallList) != nullptr; }, 20000));
    m_contacts = kindItem(KindContacts)->playlist();
    QVERIFY(m_contacts && m_contacts->phoneDataProvider());
}

void TestContactTransfer::cleanupTestCase()
{
    DeviceModel::release();
}

void TestContactTransfer::cleanup()
{
    // Responders and recorded messages outlast a test function. Without the reset, a test that
    // counts messages would also count those of the test before it.
    ZuTestSeam::reset();
}

// Gives null while the row is not in the tree yet, which is what the wait in initTestCase() relies
// on.
DeviceItem* TestContactTransfer::kindItem(int kind) const
{
    DeviceItemModel* tree = m_model->treeModel();
    return static_cast<DeviceItem*>(tree->findKindItem(tree->deviceRow(m_phone), kind));
}

// Selects the contacts node first, since the commands act on the node that is current, and then
// fills the shared contact model. The expected row count is read from the file because other tests
// change it. A failed check in here returns only from this helper and not from the calling test.
void TestContactTransfer::showContacts(ContactView* view)
{
    m_model->onDeviceItemSelected(m_model->treeModel()->indexFromItem(kindItem(KindContacts)));
    QVERIFY(view->loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    QCOMPARE(m_model->contactModel()->rowCount(), peopleIn(m_book).size());
}

void TestContactTransfer::exportTypes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("oneFile");
    QTest::addColumn<int>("flavour");
    // The CSV format is filled in for vCards as well. It holds the same value an unknown code
    // falls back to, although the file ends in .vcf.
    QTest::newRow("vCard, one file") << 1 << ".vcf" << true << int(TaskCsvHotmail);
    QTest::newRow("vCard, a file each") << 2 << ".vcf" << false << int(TaskCsvHotmail);
    QTest::newRow("Google") << 3 << ".csv" << true << int(TaskCsvGoogle);
    QTest::newRow("Hotmail") << 4 << ".csv" << true << int(TaskCsvHotmail);
    QTest::newRow("Yahoo") << 5 << ".csv" << true << int(TaskCsvYahoo);
    QTest::newRow("Outlook") << 6 << ".csv" << true << int(TaskCsvOutlook);
    QTest::newRow("unknown code: Hotmail") << 9 << ".csv" << true << int(TaskCsvHotmail);
}

void TestContactTransfer::exportTypes()
{
    QFETCH(int, code);
    QFETCH(QString, suffix);
    QFETCH(bool, oneFile);
    QFETCH(int, flavour);
    RecordList contacts({"Ann|Lee", "Ben|Okafor"});
    ContactModel model;
    model.loadContactList(&contacts.list);
    // Each row of the table gets a folder of its own, so no row finds the files or folders of
    // another.
    const QString destination = m_dir.filePath(QStringLiteral("types%1").arg(code));
    TransferContact transfer(nullptr);
    // The type has to be set before the list is built: file suffix, CSV format and the choice
    // between one file and many are all fixed in the items.
    transfer.setExportType(code);
    // There is no device here, so the title "Home" supplies the middle part of the output name.
    const FreeList built {transfer.buildExportTaskList(model.allIndexes(), nullptr, "Home", destination, QString())};
    const QList<const taskitem_st*> items = itemsOf(built.list);
    QCOMPARE(typesOf(built.list), (QList<int> {TaskExportContacts, TaskExportContacts}));
    QCOMPARE(items.at(0)->contact_entry, contacts.node(0));
    QCOMPARE(items.at(1)->contact_entry, contacts.node(1));
    const QString first = QString::fromUtf8(items.at(0)->contact_export_path);
    const QString second = QString::fromUtf8(items.at(1)->contact_export_path);
    for (const taskitem_st* item : items) {
        QCOMPARE(item->contact_csv_format, flavour);
        QCOMPARE(item->status, int(TaskItemPending));
    }
    QVERIFY(first.endsWith(suffix) && second.endsWith(suffix));
    // With one file both items carry the same path; otherwise each contact has its own.
    QCOMPARE(first == second, oneFile);
    // The stamped name belongs to the file in one case and to a folder in the other:
    // "Contacts/Contact_Home_" and fourteen digits with ".vcf" or ".csv" added, against a folder
    // of that name with "Ann Lee.vcf" inside it.
    const QRegularExpression stamp(QStringLiteral("^Contact_Home_\\d{14}$"));
    const QString outputName = QFileInfo(transfer.outputFolder()).fileName();
    if (oneFile) {
        QCOMPARE(transfer.outputFolder(), destination + "/Contacts");
        QCOMPARE(QFileInfo(first).path(), destination + "/Contacts");
        QVERIFY2(stamp.match(QFileInfo(first).completeBaseName()).hasMatch(), qPrintable(first));
    } else {
        QVERIFY2(stamp.match(outputName).hasMatch(), qPrintable(outputName));
        QCOMPARE(QFileInfo(transfer.outputFolder()).path(), destination + "/Contacts");
        QCOMPARE(first, transfer.outputFolder() + "/Ann Lee.vcf");
        QCOMPARE(second, transfer.outputFolder() + "/Ben Okafor.vcf");
    }
    // The folder exists as soon as the list is built, before any task has run.
    QVERIFY(QFileInfo(transfer.outputFolder()).isDir());
}

void TestContactTransfer::perContactFilesHaveCleanUniqueNames()
{
    // Traced through the naming: the second "Ann Lee" gets _0. "ann lee" clashes with both when
    // case is ignored and gets _1. The slash in "A/B" becomes an underscore. "../x" loses its
    // leading dots and ends as "_x", while ".." has nothing left and counts as nameless, like the
    // two empty entries before it.
    RecordList contacts({"Ann|Lee", "Ann|Lee", "ann|lee", "A/B|", "|", "|", "../x|", "..|", "Taken|"});
    ContactModel model;
    model.loadContactList(&contacts.list);
    const QString folder = m_dir.filePath("names");
    QVERIFY(QDir().mkpath(folder));
    // A file of an earlier export keeps its name.
    QFile earlier(folder + "/Taken.vcf");
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    TransferContact transfer(nullptr);
    transfer.setExportType(2);
    const FreeList built {
        transfer.buildContactTaskList(model.allIndexes(), nullptr, TaskExportContacts, folder, {}, nullptr)};
    QStringList names;
    // The folder is compared for every item, so a name such as "../x" must not lead out of it.
    for (const taskitem_st* item : itemsOf(built.list)) {
        const QFileInfo target(QString::fromUtf8(item->contact_export_path));
        QCOMPARE(target.path(), folder);
        names << target.fileName();
    }
    QCOMPARE(names,
             (QStringList {"Ann Lee.vcf", "Ann Lee_0.vcf", "ann lee_1.vcf", "A_B.vcf", "no_name.vcf", "no_name_0.vcf",
                           "_x.vcf", "no_name_1.vcf", "Taken_0.vcf"}));
}

void TestContactTransfer::csvExportNamesOneFile()
{
    ContactView view;
    showContacts(&view);
    const QString destination = m_dir.filePath("csv");
    TransferContact transfer(nullptr);
    transfer.setExportType(4);
    // The title is empty this time, so the output name is taken from the device.
    const FreeList built {transfer.buildExportTaskList(m_model->contactModel()->allIndexes(), m_phone->iPod(),
                                                       QString(), destination, QString())};
    const QList<const taskitem_st*> items = itemsOf(built.list);
    QCOMPARE(items.size(), 200);
    const QString target = QString::fromUtf8(items.first()->contact_export_path);
    // The device name passes through the same cleaning as file names do, otherwise a character not
    // allowed there would make the comparison fail.
    const QString device = makeValidFileName(deviceText(m_phone->iPod(), &IIPod::deviceName));
    QVERIFY(!device.isEmpty());
    QVERIFY2(target.startsWith(destination + "/Contacts/Contact_" + device + "_") && target.endsWith(".csv"),
             qPrintable(target));
    // All items share one path, so the path cannot tell them apart. 200 different entries show
    // that each contact is in the list exactly once.
    QSet<const void*> entries;
    for (const taskitem_st* item : items) {
        QCOMPARE(QString::fromUtf8(item->contact_export_path), target);
        QCOMPARE(item->device, m_phone->iPod());
        QVERIFY(item->contact_entry);
        entries.insert(item->contact_entry);
    }
    QCOMPARE(entries.size(), 200);
}

void TestContactTransfer::backupExportCarriesTheRecord()
{
    RecordList contacts({"Ann|Lee"});
    ContactModel model;
    model.loadContactList(&contacts.list);
    TransferContact transfer(nullptr);
    transfer.setExportType(5);
    const QString folder = m_dir.filePath("backupexport");
    const FreeList built {
        transfer.buildContactTaskList(model.allIndexes(), nullptr, TaskExportBackupContacts, folder, {}, nullptr)};
    const QList<const taskitem_st*> items = itemsOf(built.list);
    QCOMPARE(items.size(), 1);
    QCOMPARE(built.list->param, -1);
    // Type 5 selects Yahoo as in the device export, but a backup item has its own field for the
    // format.
    QCOMPARE(items.first()->backup_csv_format, int(TaskCsvYahoo));
    // A backup item points at the record and the values of the node and leaves the fields of the
    // device export null. These pointers are borrowed from the list, which must outlive the task
    // list.
    QCOMPARE(items.first()->backup_record, contacts.node(0)->record);
    QCOMPARE(items.first()->backup_values, contacts.node(0)->values);
    QVERIFY(!items.first()->contact_entry && !items.first()->contact_export_path);
}

void TestContactTransfer::importAndRestoreItems()
{
    TransferContact transfer(nullptr);
    IIPod* iPod = m_phone->iPod();
    // The test never creates these files, so building the list must not depend on their being
    // there.
    const QStringList files {"/tmp/a.vcf", "/tmp/b.vcf"};
    // Each file becomes one item, in the order given. vCards need no column matching, so the CSV
    // map stays null.
    const FreeList imports {transfer.buildContactTaskList({}, iPod, TaskImportContacts, QString(), files, nullptr)};
    QCOMPARE(typesOf(imports.list), (QList<int> {TaskImportContacts, TaskImportContacts}));
    QStringList paths;
    for (const taskitem_st* item : itemsOf(imports.list)) {
        QCOMPARE(item->contact_import_flag, 1);
        QVERIFY(!item->contact_csv_map);
        QCOMPARE(item->device, iPod);
        paths << QString::fromUtf8(item->contact_import_path);
    }
    QCOMPARE(paths, files);

    RecordList backup({"Ann|Lee", "Ben|Okafor"});
    // Restoring is one task for the whole list, not one per contact. The item keeps the caller's
    // pointer, so the list has to live until the task is done.
    const FreeList restore {transfer.buildContactTaskList({}, iPod, TaskRestoreContacts, QString(), {}, &backup.list)};
    QCOMPARE(itemsOf(restore.list).size(), 1);
    QCOMPARE(restore.list->item->contact_restore_list, &backup.list);

    // Rows that are no index are left out; none left, no list.
    QVERIFY(!transfer.buildContactTaskList({QModelIndex()}, iPod, TaskDeleteContacts, QString(), {}, nullptr));
}

void TestContactTransfer::aDeviceThatLeavesStopsTheCommand()
{
    RecordList contacts({"Ann|Lee"});
    ContactModel model;
    model.loadContactList(&contacts.list);
    IIPod* iPod = m_phone->iPod();
    // Has to exist before the signal is sent, since it hears of a leaving device only through
    // deviceDeleting.
    TransferContact transfer(nullptr);
    // Another device leaving changes nothing.
    emit m_model->deviceDeleting(DeviceModel::deviceKey(iPod) + 8);
    const FreeList before {transfer.buildContactTaskList(model.allIndexes(), iPod, TaskDeleteContacts, {}, {}, {})};
    QCOMPARE(itemsOf(before.list).size(), 1);
    QCOMPARE(before.list->item->contact_delete_entry, contacts.node(0));
    // From here on this object refuses the device for good, though the phone itself stays
    // connected. Other tests are not affected, as they create their own TransferContact.
    emit m_model->deviceDeleting(DeviceModel::deviceKey(iPod));
    QVERIFY(!transfer.buildContactTaskList(model.allIndexes(), iPod, TaskDeleteContacts, {}, {}, {}));
    // Nothing is built or started any more, nor waited for.
    transfer.deleteContacts(model.allIndexes(), iPod);
    QVERIFY(!transfer.succeeded());
}

void TestContactTransfer::waitEndsWithAFailedList()
{
    // A list the engine refuses ends with a failure, never with success: the
    // wait still ends.
    RecordList contacts({"Ann|Lee"});
    ContactModel model;
    model.loadContactList(&contacts.list);
    TransferContact transfer(nullptr);
    // The list can still be built for task type 14; it is the start that fails.
    const FreeList refused {transfer.buildContactTaskList(model.allIndexes(), m_phone->iPod(), 14, {}, {}, {})};
    QVERIFY(refused.list);
    // Returns only when the wait is over, so the result can be read directly afterwards.
    transfer.startTaskList(refused.list);
    QVERIFY(!transfer.succeeded());
    QCOMPARE(transfer.succeededItems(), 0);
    QCOMPARE(refused.list->item->status, int(TaskItemFailed));
    // The waiting widget may go away only in a later event. The macro therefore keeps the event
    // loop running and looks again until no top-level window is a ZuWaitingWidget.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()
                || std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                                [](QWidget* w) { return qobject_cast<ZuWaitingWidget*>(w) != nullptr; }));
}

void TestContactTransfer::deleteAsksWithTheCountAndItsKind()
{
    ContactView view;
    showContacts(&view);
    ContactModel* contacts = m_model->contactModel();
    // Rows 2 to 199 are unchecked, which leaves the two that the question has to name.
    for (int row = 2; row < 200; ++row)
        contacts->itemFromSourceIndex(contacts->mapToSource(contacts->proxyModel()->index(row, 0)))
            ->setCheckState(Qt::Unchecked);
    QCOMPARE(m_model->checkedContactCount(), 2);
    // Every question is answered with No and recorded, so the commands run up to the question and
    // change nothing.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::No; });
    m_model->onDeleteCheckedContact();
    // The page selects its first row when it loads.
    QCOMPARE(contacts->selectedIndexes().size(), 1);
    m_model->onDeleteSelectedContact();
    const QList<ZuMessageRequest> asked = ZuTestSeam::messages();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).kind, ZuMessageKind::Question);
    QCOMPARE(asked.at(0).title, "Delete Contact(s)");
    // The count appears twice in the text, as the name of the anchor and as the red number.
    QCOMPARE(asked.at(0).text,
             "<a name=\"2\" style=\"color:rgb(255,0,0)\">2</a> checked item(s) will be deleted. "
             "Are you sure?");
    QCOMPARE(asked.at(0).buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
    QCOMPARE(asked.at(1).text,
             "<a name=\"1\" style=\"color:rgb(255,0,0)\">1</a> selected item(s) will be deleted. "
             "Are you sure?");
    // The phone-data bar's Delete asks the same for the checked ones.
    BSmsToolBarForm bar;
    // A disabled button ignores click(), so its state has to be brought up to date first.
    bar.updateButtonStatus();
    auto* remove = bar.findChild<QToolButton*>("btnDelete");
    QVERIFY(remove->isEnabled());
    remove->click();
    QCOMPARE(ZuTestSeam::messages().size(), 3);
    QCOMPARE(ZuTestSeam::messages().last().text, asked.at(0).text);
    // Declined: the address book still holds every contact.
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    QCOMPARE(contacts->rowCount(), 200);
    // The contact model is shared, and the export test that follows expects every contact to be
    // checked.
    m_model->onCheckAllContact();
}

void TestContactTransfer::exportWritesTheCheckedContacts()
{
    ContactView view;
    showContacts(&view);
    ContactModel* contacts = m_model->contactModel();
    const QString name = makeValidFileName(deviceText(m_phone->iPod(), &IIPod::deviceName));
    // One vCard of every contact.
    const QString all = m_dir.filePath("exportall");
    answerResults();
    // Type 1 puts all contacts into one file, so the cards inside are counted and not the files.
    m_model->onExportCheckedContact(all, 1);
    QCOMPARE(s_results, QStringList {"Transfer Contacts in " + name + " Successfully.\n"});
    const QStringList single = QDir(all + "/Contacts").entryList(QDir::Files);
    QCOMPARE(single.size(), 1);
    QFile card(all + "/Contacts/" + single.first());
    QVERIFY(card.open(QIODevice::ReadOnly));
    QCOMPARE(card.readAll().count("BEGIN:VCARD"), 200);

    // A file each for the three checked, named after them.
    keepChecked(contacts, 3);
    // Taken from the name column before the export runs. This matches the file names only because
    // the three shown names need no cleaning and do not clash; a clash would add a suffix such as
    // _0.
    QStringList names;
    for (const QModelIndex& row : contacts->checkedIndexes())
        names << row.siblingAtColumn(1).data().toString() + ".vcf";
    const QString each = m_dir.filePath("exporteach");
    answerResults();
    m_model->onExportCheckedContact(each, 2);
    QCOMPARE(s_results, QStringList {"Transfer Contacts in " + name + " Successfully.\n"});
    const QStringList folders = QDir(each + "/Contacts").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    QStringList written = QDir(each + "/Contacts/" + folders.first()).entryList(QDir::Files);
    // The directory lists its files by name and the rows come in page order, so both are sorted
    // before the comparison.
    written.sort();
    names.sort();
    QCOMPARE(written, names);

    // Nothing checked: nothing written, and the result says so.
    keepChecked(contacts, 0);
    answerResults();
    m_model->onExportCheckedContact(m_dir.filePath("exportnone"), 2);
    // An empty task list counts as a failure and is still reported to the user.
    QCOMPARE(s_results, QStringList {"Transfer Contacts in " + name + " Failed.\n"});
    m_model->onCheckAllContact();
}

void TestContactTransfer::exportSelectedAsksForTheType()
{
    ContactView view;
    showContacts(&view);
    QCOMPARE(m_model->contactModel()->selectedIndexes().size(), 1);
    const QString selected = m_model->contactModel()->selectedIndexes().first().siblingAtColumn(1).data().toString();
    // The answer the type dialog will give. The responder holds it by reference, so changing it
    // later changes the next answer; 0 stands for cancelling.
    int code = 0;
    QList<int> pages;
    const QString target = m_dir.filePath("selected");
    ZuTestSeam::setDialogResponder([&code, &pages, &target](QDialog*, QWidget* content) {
        if (auto* dialog = qobject_cast<smsSaveMegTypeDialog*>(content)) {
            pages << dialog->findChild<QStackedWidget*>()->currentIndex();
            // As if the user had picked the folder.
            toolbarOutputFolder = target;
            // Closes the dialog with the same code that the responder returns, so both ways of
            // reading the result agree.
            dialog->done(code);
            return code;
        }
        if (auto* label = content->findChild<QLabel*>("labelResult"))
            s_results << label->text();
        return int(QDialog::Accepted);
    });
    s_results.clear();
    // The folder is a global that the responder overwrites. It is kept here and put back at the
    // end.
    const QString before = toolbarOutputFolder;
    // Cancelled: nothing is written or reported.
    m_model->onExportSelectedContact();
    QCOMPARE(pages, QList<int> {smsSaveMegTypeDialog::ContactPage});
    QVERIFY(s_results.isEmpty());
    // The responder had already set the folder when the dialog was cancelled, so it is the zero
    // code that must prevent the export.
    QVERIFY(!QFileInfo::exists(target + "/Contacts"));
    // A file per contact into the folder the dialog showed.
    code = 2;
    m_model->onExportSelectedContact();
    QCOMPARE(s_results.size(), 1);
    const QStringList folders = QDir(target + "/Contacts").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    QCOMPARE(QDir(target + "/Contacts/" + folders.first()).entryList(QDir::Files), QStringList {selected + ".vcf"});
    toolbarOutputFolder = before;
}

void TestContactTransfer::csvImportGoesThroughTheMatchingDialog()
{
    ContactView view;
    showContacts(&view);
    const QString file = m_dir.filePath("import.csv");
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // The header row names the columns that the matching dialog assigns to contact fields.
    csv.write("First Name,Last Name,Mobile Phone\r\nZoe,Quay,+1 555 0101\r\nYann,Pier,+1 555 0102\r\n");
    csv.close();
    const QStringList before = peopleIn(m_book);
    QCOMPARE(before.size(), 200);

    // Cancelled: the file is not imported.
    int shown = 0;
    // Rejects the matching dialog and counts it, so the test can tell a cancelled import from one
    // that never asked.
    ZuTestSeam::setDialogResponder([&shown](QDialog*, QWidget* content) {
        if (auto* dialog = qobject_cast<DndDlg*>(content)) {
            ++shown;
            dialog->reject();
        }
        return int(QDialog::Rejected);
    });
    TransferContact cancelled(nullptr);
    cancelled.importContacts({file}, m_phone->iPod(), true);
    QCOMPARE(shown, 1);
    QVERIFY(!cancelled.succeeded());
    QCOMPARE(peopleIn(m_book), before);

    // The device leaves while the dialog is open: accepted or not, nothing is imported.
    DeviceModel* model = m_model;
    IIPod* iPod = m_phone->iPod();
    // The signal is sent while the dialog is open, and the dialog is accepted all the same. The
    // import has to check for the device again afterwards instead of relying on the accepted
    // result.
    ZuTestSeam::setDialogResponder([model, iPod](QDialog*, QWidget* content) {
        if (auto* dialog = qobject_cast<DndDlg*>(content)) {
            emit model->deviceDeleting(DeviceModel::deviceKey(iPod));
            dialog->accept();
        }
        return int(QDialog::Accepted);
    });
    // A new object for each attempt, since one that has seen its device leave builds no more lists
    // for it.
    TransferContact abandoned(nullptr);
    abandoned.importContacts({file}, iPod, true);
    QVERIFY(!abandoned.succeeded());
    QCOMPARE(peopleIn(m_book), before);

    // Accepted: the two rows become contacts, and the page reloads.
    QStringList titles;
    ZuTestSeam::setDialogResponder([&titles](QDialog*, QWidget* content) {
        if (auto* dialog = qobject_cast<DndDlg*>(content)) {
            titles << dialog->windowTitle();
            dialog->accept();
        }
        return int(QDialog::Accepted);
    });
    // The prompter lives on the stack while a pointer to it is installed, so the standard one has
    // to be put back before this function ends. That happens right after the command.
    PickingPrompter picker;
    picker.file = file;
    UserPrompter::install(&picker);
    QSignalSpy reload(m_model, &DeviceModel::deviceItemChanged);
    m_model->onImportContact4Csv();
    dialogprompts::install();
    QCOMPARE(picker.filters, QStringList {"All Support CSV Files(*.csv)"});
    QCOMPARE(titles, QStringList {"Information"});
    // Two contacts were imported, but the page is reloaded once for the whole command.
    QCOMPARE(reload.count(), 1);
    const QStringList after = peopleIn(m_book);
    // peopleIn() sorts by ROWID, so the 200 earlier people come first and unchanged, and the new
    // ones follow in file order.
    QCOMPARE(after.mid(0, 200), before);
    QCOMPARE(after.mid(200), (QStringList {"Zoe Quay", "Yann Pier"}));
}

void TestContactTransfer::deleteAndRestoreChangeTheAddressBook()
{
    const QString folder = m_backupRoot + "/Contacts/Phone 02-02-2013 10_00_00";
    QVERIFY(QDir().mkpath(folder));
    // The names before the deletion, which the restore at the end has to bring back.
    const QStringList kept = peopleIn(m_book);
    {
        ContactView view;
        showContacts(&view);
        // The backup is made before anything is deleted, so it holds every contact.
        QVERIFY(view.dataStore()->backup(folder.toUtf8().constData()));
        ContactModel* contacts = m_model->contactModel();
        keepChecked(contacts, 2);
        QStringList gone;
        for (const QModelIndex& row : contacts->checkedIndexes())
            gone << row.siblingAtColumn(1).data().toString();
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
        QSignalSpy reload(m_model, &DeviceModel::deviceItemChanged);
        m_model->onDeleteCheckedContact();
        QCOMPARE(reload.count(), 1);
        const QStringList left = peopleIn(m_book);
        QCOMPARE(left.size(), kept.size() - 2);
        // A deleted name may still be found if another contact shares it, so only names that
        // occurred once must be gone.
        for (const QString& name : gone)
            QVERIFY2(!left.contains(name) || kept.count(name) > 1, qPrintable(name));
        m_model->onCheckAllContact();
    }
    // Changing the address book leaves a copy with this suffix beside it.
    QVERIFY(QFileInfo::exists(m_book + ".harborline-backup"));

    m_model->onUpdateBackupNodes(folder);
    // The tree takes up the new folder only after events have run, so the row is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(backupItem(folder) != nullptr, 10000);
    // Restoring works on the node that is current, so the backup has to be selected and its
    // contacts loaded before the command is given.
    m_model->onDeviceItemSelected(m_model->treeModel()->indexFromItem(backupItem(folder)));
    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    ContactView view;
    QVERIFY(view.loadBackupContacts(reader, folder));
    // Drops the delete question recorded above, so the count below covers the restore alone. The
    // responder itself stays and answers Yes.
    ZuTestSeam::clearMessages();
    m_model->onRestoreContact();
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().title, "Restore Contact(s)");
    QStringList restored = peopleIn(m_book);
    QStringList expected = kept;
    // A restore may write the people in another order, so only the names and how often they occur
    // are compared.
    restored.sort();
    expected.sort();
    QCOMPARE(restored, expected);
    // The view lets go of its contacts before the reader they were loaded with is released.
    view.clearContacts();
    UninitBackupContact(&reader);
}

// Backups sit two levels below the row of the backup device, inside groups. Folders are compared
// as QDir and not as text, so a trailing slash makes no difference. Gives null while no row
// matches, which the callers use to wait for it.
DeviceItem* TestContactTransfer::backupItem(const QString& folder) const
{
    DeviceItemModel* tree = m_model->treeModel();
    DeviceItem* row = tree->deviceRow(m_model->backupDevice());
    for (int g = 0; row && g < row->rowCount(); ++g) {
        for (int i = 0; i < row->child(g)->rowCount(); ++i) {
            auto* item = static_cast<DeviceItem*>(row->child(g)->child(i));
            auto* list = qobject_cast<BackupPlaylist*>(item->playlist());
            if (list && QDir(list->path()) == QDir(folder))
                return item;
        }
    }
    return nullptr;
}

void TestContactTransfer::backupCommandsAskAndNameTheBackup()
{
    const QString folder = m_backupRoot + "/Contacts/Home 01-02-2013 10_00_00";
    QVERIFY(QDir().mkpath(folder));
    {
        ContactView device;
        showContacts(&device);
        QVERIFY(device.dataStore()->backup(folder.toUtf8().constData()));
        // Restore needs a contacts backup shown.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
        // The phone's own contacts are shown here, so the command has to end without a question,
        // even though the responder would say Yes.
        m_model->onRestoreContact();
        QVERIFY(ZuTestSeam::messages().isEmpty());
    }
    m_model->onUpdateBackupNodes(folder);
    QTRY_VERIFY_WITH_TIMEOUT(backupItem(folder) != nullptr, 10000);
    m_model->onDeviceItemSelected(m_model->treeModel()->indexFromItem(backupItem(folder)));
    QCOMPARE(m_model->currentKind(), int(KindContactsBackup));
    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    ContactView view;
    QVERIFY(view.loadBackupContacts(reader, folder));
    QCOMPARE(m_model->contactModel()->rowCount(), peopleIn(m_book).size());

    // Now declined, so the address book stays as it is and only the question is examined.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::No; });
    m_model->onRestoreContact();
    const QList<ZuMessageRequest> asked = ZuTestSeam::messages();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, ZuMessageKind::Warning);
    QCOMPARE(asked.first().title, "Restore Contact(s)");
    // Only the beginning of the warning is compared; the rest of its wording is left open.
    QVERIFY(asked.first().text.startsWith("All Contacts of the device will be cleared up"));
    QCOMPARE(asked.first().buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);

    // An export of the backup's contacts is named after the backup folder.
    const QString destination = m_dir.filePath("frombackup");
    QStringList results;
    ZuTestSeam::setDialogResponder([&results](QDialog*, QWidget* content) {
        if (auto* label = content->findChild<QLabel*>("labelResult"))
            results << label->text();
        return int(QDialog::Accepted);
    });
    // Type 2 writes a folder with one file per contact, so it is the folder that carries the name
    // of the backup.
    m_model->onExportCheckedContact(destination, 2);
    QCOMPARE(results.size(), 1);
    const QStringList made = QDir(destination + "/Contacts").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    // "Contact_" is followed by the last part of the backup's path and then by the usual fourteen
    // digits.
    QVERIFY2(QRegularExpression("^Contact_Home 01-02-2013 10_00_00_\\d{14}$").match(made.first()).hasMatch(),
             qPrintable(made.first()));
    view.clearContacts();
    UninitBackupContact(&reader);
}

QTEST_MAIN(TestContactTransfer)
#include "test_contacttransfer.moc"
