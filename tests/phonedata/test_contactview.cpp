// The contacts page over a virtual iPhone in the controller's device tree:
// the list and its kept selection and check states, the detail page's rows,
// a contacts backup, and the edit page that grows as the user types.

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <deque>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/settings/productswitches.h"
#include "phonecontrollerfixture.h"
#include "phonedata.h"
#include "phonedata/contactdetailwdg.h"
#include "phonedata/contacteditframe.h"
#include "phonedata/contacteditrightpartframe.h"
#include "phonedata/contactview.h"
#include "phonedata/mhlineeditframe.h"
#include "phonedata/model/contactdetailmodel.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/model/contactnames.h"
#include "phonedatabases.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// One record-form contact made by hand; every text lives as long as it does.
class Contact
{
public:
    using Parts = QList<QPair<const char*, const char*>>;

    // The node points at this object's own record, so a copied Contact would still refer to the
    // record of the first one. Use the object in place.
    Contact()
    {
        record.id = 7;
        node.record = &record;
    }
    // Copies the text and returns a pointer into the copy. A null text stays null, so a value or
    // label can be left out, as the address entries do with their value.
    char* keep(const char* text)
    {
        if (!text)
            return nullptr;
        // Appending to a deque leaves its existing elements where they are, so pointers handed out
        // earlier stay valid while more texts come in.
        m_texts.emplace_back(text);
        return m_texts.back().data();
    }
    // Builds one value with its optional parts and hangs it at the end of the node's list, so the
    // page meets the values in the order of the add calls.
    void add(int property, const char* label, const char* value, const Parts& parts = {})
    {
        // The empty braces zero the struct first, so an entry without parts ends up with a null
        // parts list.
        m_values.push_back({});
        contact_value_st& entry = m_values.back();
        entry.property = property;
        entry.label = keep(label);
        entry.value = keep(value);
        // tail points at the link to fill next: first the entry's own parts pointer, then the next
        // field of the part just added. The parts thus keep their given order without a special
        // case for the first one.
        contact_value_part_st** tail = &entry.parts;
        for (const auto& [key, text] : parts) {
            m_parts.push_back({0, keep(key), keep(text), nullptr});
            *tail = &m_parts.back();
            tail = &m_parts.back().next;
        }
        // Values are linked through separate nodes. From the second one on, the node before has to
        // be pointed at the new one, or the list would end after the first value.
        m_nodes.push_back({&entry, nullptr});
        if (m_nodes.size() > 1)
            m_nodes[m_nodes.size() - 2].next = &m_nodes.back();
        // The front node stays the same after the first call, so setting it again does no harm and
        // saves a check for the first value.
        node.values = &m_nodes.front();
    }

    contact_record_st record {};
    contact_node_st node {};

private:
    // These must be deques, not vectors: the structs hold raw pointers to each other's elements,
    // and a growing vector would move them away.
    std::deque<QByteArray> m_texts;
    std::deque<contact_value_st> m_values;
    std::deque<contact_value_part_st> m_parts;
    std::deque<contact_value_node_st> m_nodes;
};

// Label, value and style of every value row of the detail page, top to bottom.
QStringList detailRows(ContactDetailWdg* page)
{
    auto* grid = page->findChild<QGridLayout*>("gridLayout");
    QStringList rows;
    // Value rows are counted from grid row 1. QGridLayout does not lower its row count when items
    // are taken out, so rows left empty by an earlier contact can still be counted here.
    for (int row = 1; row < grid->rowCount(); ++row) {
        QLayoutItem* label = grid->itemAtPosition(row, 0);
        QLayoutItem* value = grid->itemAtPosition(row, 1);
        // Such leftover rows have no item in one of the two cells and are passed over, which lets
        // the test compare the exact list after a second contact is shown.
        if (!label || !value)
            continue;
        auto* l = qobject_cast<QLabel*>(label->widget());
        auto* v = qobject_cast<QLabel*>(value->widget());
        // Texts from the device are never read as rich text.
        const bool plain = l->textFormat() == Qt::PlainText && v->textFormat() == Qt::PlainText;
        // A row reads like "mobile|111|TopLeft". A label that could interpret markup gets "|rich"
        // at the end, so the comparison fails and the printed row tells why.
        rows << QStringLiteral("%1|%2|%3").arg(l->text(), v->text(), l->property("BgMode").toString())
                + (plain ? QString() : QStringLiteral("|rich"));
    }
    return rows;
}

// A generated number as the address book keeps it: "+1 (555) 000-0007".
QString bookNumber(const QString& digits)
{
    return QStringLiteral("+1 (%1) %2-%3").arg(digits.mid(2, 3), digits.mid(5, 3), digits.mid(8, 4));
}

// The rows sqlite3 prints for the statements, one string per row.
QStringList sqliteRows(const QString& file, const QString& statements)
{
    // The arguments go to the program as a list, without a shell, so quotes in the SQL need no
    // escaping. The tests also use this for INSERT and DELETE and then ignore the result.
    QProcess sqlite;
    sqlite.start("sqlite3", {file, statements});
    sqlite.waitForFinished();
    // Errors go to the other output channel, so a failed statement shows up as missing rows. A
    // value with a line break in it would be split into several strings.
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// A contact's fields, entries and their parts as the address book keeps them.
QStringList contactRows(const QString& book, int id)
{
    // The first string is the person, the rest are the values sorted by property and identifier.
    // Columns are split by "|" and NULL prints as nothing, so a phone number reads
    // "3|0|_$!<Mobile>!$_|+1 (555) 222-3333|" with an empty parts column at the end. The LEFT JOIN
    // keeps values that have no label.
    return sqliteRows(book,
                      QStringLiteral("SELECT First, Last, Organization, JobTitle, Nickname, Note FROM ABPerson "
                                     "WHERE ROWID = %1; "
                                     "SELECT v.property, v.identifier, l.value, v.value, "
                                     "(SELECT group_concat(k.value || '=' || e.value, ',') FROM ABMultiValueEntry e "
                                     "JOIN ABMultiValueEntryKey k ON k.ROWID = e.key WHERE e.parent_id = v.UID) "
                                     "FROM ABMultiValue v LEFT JOIN ABMultiValueLabel l ON l.ROWID = v.label "
                                     "WHERE v.record_id = %1 ORDER BY v.property, v.identifier;")
                          .arg(id));
}

// Everything of the address book that does not belong to the contact.
QStringList otherRows(const QString& book, int id)
{
    // Taken before and after a save, the two lists must be equal. The label table is read whole,
    // so a save that added a label would show up as a difference too. An id that no contact has,
    // such as -1, leaves nothing out.
    return sqliteRows(book,
                      QStringLiteral("SELECT * FROM ABPerson WHERE ROWID <> %1 ORDER BY ROWID; "
                                     "SELECT * FROM ABMultiValue WHERE record_id <> %1 ORDER BY UID; "
                                     "SELECT * FROM ABMultiValueEntry WHERE parent_id IN (SELECT UID FROM "
                                     "ABMultiValue WHERE record_id <> %1) ORDER BY parent_id, key; "
                                     "SELECT * FROM ABMultiValueLabel ORDER BY ROWID;")
                          .arg(id));
}

// Searches the proxy, so the result is the row as the list shows it, after sorting and filtering,
// and can be passed to selectRow. A contact that is not shown gives -1.
int rowOfContact(QAbstractItemModel* proxy, qint64 id)
{
    for (int row = 0; row < proxy->rowCount(); ++row) {
        if (proxy->index(row, 0).data(ContactModel::ContactIdRole).toLongLong() == id)
            return row;
    }
    return -1;
}

QString selectedName(QTableView* list)
{
    // Column 1 holds the name; column 0 carries the contact id and the check box.
    const QModelIndexList rows = list->selectionModel()->selectedRows(1);
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

}  // namespace

// Runs the contacts page against one virtual phone that the tests share. Qt Test calls the slots
// in the order they are declared, and that order matters: the tests that read the generated
// contacts and count 200 of them come first, the ones that write to the address book come last. A
// new test that changes the book belongs after those that expect it untouched.
class TestContactView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordDates_data();
    void recordDates();
    void recordRowsAreGroupedByKind();
    void deviceRowsFollowTheLabelOrder();
    void selectionAndChecksSurvive();
    void backupShowsTheSameContacts();
    void editPageGrowsAsTheUserTypes();
    void doneSavesAnEditedNumber();
    void doneSavesEveryEditedField();
    void addWritesANewContact();

private:
    DeviceItem* kindItem(int kind) const;

    // Holds the phone's file tree and the backup folders, and is deleted together with the test
    // object.
    QTemporaryDir m_dir;
    DeviceModel* m_model = nullptr;
    AppleDevice* m_phone = nullptr;
    // The contacts list of the phone, fetched once at the start; its data provider feeds each load
    // from the device.
    AbstractPlaylist* m_contacts = nullptr;
};

// When a check in here fails, Qt Test skips the test functions, so they can use the pointers
// without testing them again.
void TestContactView::initTestCase()
{
    m_phone = startControllerOnPhone(m_dir.filePath("phone"), 200);
    m_model = DeviceModel::instance();
    QVERIFY(m_phone);
    // The tree fills while the event loop runs, so the test waits up to 20 seconds for the call
    // list to appear before it reads the contacts item.
    QVERIFY(QTest::qWaitFor([this] { return kindItem(KindCallList) != nullptr; }, 20000));
    m_contacts = kindItem(KindContacts)->playlist();
    QVERIFY(m_contacts && m_contacts->phoneDataProvider());
}

void TestContactView::cleanupTestCase()
{
    // One test switches the name order, so it is set explicitly before the model is released.
    setContactDisplayOrder(1);
    DeviceModel::release();
}

// Finds the phone's row first and searches below it for the kind. A missing item comes back as
// null, and the cast keeps it null, which the wait in initTestCase relies on.
DeviceItem* TestContactView::kindItem(int kind) const
{
    DeviceItemModel* tree = m_model->treeModel();
    return static_cast<DeviceItem*>(tree->findKindItem(tree->deviceRow(m_phone), kind));
}

// Seconds count from the start of 2001, and 86400 of them make a day.
void TestContactView::recordDates_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("date");
    QTest::newRow("start") << "0"
                           << "01/01/2001";
    QTest::newRow("a day") << "86400"
                           << "01/02/2001";
    QTest::newRow("a day before") << "-86400"
                                  << "12/31/2000";
    // 90000 seconds are 25 hours, which leads back to 23:00 on December 30, so the date has to be
    // rounded down and not towards zero.
    QTest::newRow("more than a day before") << "-90000"
                                            << "12/30/2000";
    QTest::newRow("an hour before") << "-3600"
                                    << "01/01/2001";
    // Two full days and half a second: the text may hold a fraction, and it does not change the
    // day.
    QTest::newRow("fraction") << "172800.5"
                              << "01/03/2001";
    // Text that is no number gives the same date as zero.
    QTest::newRow("no number") << "soon"
                               << "01/01/2001";
}

void TestContactView::recordDates()
{
    QFETCH(QString, seconds);
    QFETCH(QString, date);
    QCOMPARE(ContactDetailWdg::recordDateText(seconds), date);
}

// Shows a record made by hand, with two address forms, a custom label and a second messaging
// service, and compares the exact rows. The style in each row tells its place in its group: top,
// middle and bottom, or single.
void TestContactView::recordRowsAreGroupedByKind()
{
    Contact contact;
    contact.record.firstName = contact.keep("Ann");
    // The markup has to appear letter by letter in the name label, which proves that the page does
    // not interpret it.
    contact.record.lastName = contact.keep("<i>Lee</i>");
    contact.record.nickname = contact.keep("Annie");
    contact.record.jobTitle = contact.keep("Pilot");
    contact.record.department = contact.keep("Harbour");
    // A birthday is kept as seconds in text form; this one is a day after the start of 2001 and
    // shows as 01/02/2001.
    contact.record.birthday = contact.keep("86400");
    // Labels wrapped like this one are built-in and show as "mobile"; a label the user made, like
    // "Boat" below, shows as it is.
    contact.add(ContactPropertyPhone, "_$!<Mobile>!$_", "111");
    contact.add(ContactPropertyPhone, "_$!<Home>!$_", "222");
    contact.add(ContactPropertyPhone, "Boat", "333");
    // City and ZIP are left out here, so the page must join street and country without blank lines
    // between them.
    contact.add(ContactPropertyAddress, "_$!<Home>!$_", nullptr, {{"Street", "1 Quay"}, {"Country", "Norway"}});
    contact.add(ContactPropertyAddress, "_$!<Work>!$_", nullptr,
                {{"Street", "2 Dock"}, {"City", "Bergen"}, {"ZIP", "5003"}, {"Country", "Norway"}});
    contact.add(ContactPropertyMessaging, "_$!<Home>!$_", nullptr, {{"service", "jabber"}, {"username", "ann"}});
    contact.add(ContactPropertyRingtone, nullptr, "bells");
    // Without a label the service takes its place, and the user name gets an "@". It also stands
    // as a single row of its own, apart from the jabber account.
    contact.add(ContactPropertyMessaging, nullptr, nullptr, {{"service", "twitter"}, {"username", "abc"}});

    ContactView view;
    ContactDetailWdg* page = view.detailPage();
    // A null node is turned down with false instead of showing an empty page.
    QVERIFY(!page->showContactRecord(nullptr, &view));
    QVERIFY(page->showContactRecord(&contact.node, &view));
    QCOMPARE(page->findChild<QLabel*>("labelName")->text(), "Ann <i>Lee</i>");
    QCOMPARE(page->findChild<QLabel*>("labelName")->textFormat(), Qt::PlainText);
    QCOMPARE(page->findChild<QLabel*>("labelNickName")->text(), "\"Annie\"");
    QCOMPARE(page->findChild<QLabel*>("labelTitle")->text(), "Pilot - Harbour");
    QCOMPARE(
        detailRows(page),
        (QStringList {"mobile|111|TopLeft", "home|222|MiddleLeft", "Boat|333|BottomLeft", "home|1 Quay\nNorway|TopLeft",
                      "work|2 Dock\nBergen \n 5003\nNorway|BottomLeft", "home|ann (Jabber)|SingleLeft",
                      "ringtone|bells|SingleLeft", "Twitter|@abc|SingleLeft", "birthday|01/02/2001|SingleLeft"}));
    // A second contact leaves only its own rows.
    Contact other;
    // This contact has no name fields and a single value, so a row left over from the first
    // contact would stand out.
    other.add(ContactPropertyEmail, "_$!<Work>!$_", "a@example.org");
    QVERIFY(page->showContactRecord(&other.node, &view));
    QCOMPARE(detailRows(page), QStringList {"work|a@example.org|SingleLeft"});
}

// Loads the generated contacts from the phone and checks the first one, row by row, against the
// values the generator gave it.
void TestContactView::deviceRowsFollowTheLabelOrder()
{
    device_contact_node_st* objects = nullptr;
    ContactView view;
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    // The object list is read after the load, which is when the provider has been filled through
    // the view.
    objects = m_contacts->phoneDataProvider()->objectList();
    QVERIFY(objects);
    // The first generated contact: a mobile and a work number, a home e-mail, a birthday.
    ContactDetailWdg* page = view.detailPage();
    QVERIFY(page->showDeviceContact(objects->contact, &view));
    QCOMPARE(page->findChild<QLabel*>("labelName")->text(), "Dr. Ann J. Lee Jr.");
    const QStringList rows = detailRows(page);
    QCOMPARE(rows.size(), 5);
    // The generator makes plain digits while the book holds the number in its written form, so the
    // expected text goes through bookNumber.
    QCOMPARE(rows.at(0), "mobile|" + bookNumber(vdevice::contactNumber(0)) + "|TopLeft");
    QCOMPARE(rows.at(1), "work|" + bookNumber(vdevice::contactNumber(100000)) + "|BottomLeft");
    QCOMPARE(rows.at(2), "home|0.contact@example.org|SingleLeft");
    // The phone keeps the birthday as seconds from 2001; the page shows the date.
    QCOMPARE(rows.at(3), "birthday|01/01/1991|SingleLeft");
    QCOMPARE(rows.at(4), "notes|Met at the café|SingleLeft");
    // The list is a plain list of names, without header row or row numbers.
    auto* list = view.findChild<QTableView*>("lstContact");
    QVERIFY(list->horizontalHeader()->isHidden() && list->verticalHeader()->isHidden());
}

// Follows one selected and one unchecked contact through a reload, a filter, a change to another
// list and back, and a change of the name order.
void TestContactView::selectionAndChecksSurvive()
{
    DeviceItemModel* tree = m_model->treeModel();
    ContactView view;
    auto* list = view.findChild<QTableView*>("lstContact");
    ContactModel* model = m_model->contactModel();
    // Check states belong to a playlist, so the contacts must be the current one before the load;
    // the counts below refer to it.
    m_model->onDeviceItemSelected(tree->indexFromItem(kindItem(KindContacts)));
    QCOMPARE(m_model->currentPlaylist(), m_contacts);
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    QCOMPARE(model->rowCount(), 200);
    // A first load selects a row by itself, so the detail page has something to show.
    QVERIFY(!selectedName(list).isEmpty());

    list->selectRow(5);
    const QString chosen = selectedName(list);
    // Row 3 is a row of the sorted proxy, while the check box sits on the source item, so the
    // index has to be mapped back first.
    model->itemFromSourceIndex(model->mapToSource(model->proxyModel()->index(3, 0)))->setCheckState(Qt::Unchecked);
    // The id is kept because the list of unchecked contacts is compared by id further down, after
    // the rows have been loaded anew.
    const qint64 unchecked = model->proxyModel()->index(3, 0).data(ContactModel::ContactIdRole).toLongLong();
    QCOMPARE(m_model->checkedContactCount(), 199);

    // A reload reads the book anew and keeps the contact selected.
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    QCOMPARE(selectedName(list), chosen);
    QCOMPARE(m_model->checkedContactCount(), 199);

    // The filter keeps a selected row it still shows.
    m_model->onUpdateContactFilter(QStringLiteral("  ") + chosen.left(3) + QStringLiteral(" "));
    QTRY_VERIFY(model->rowCount() < 200);
    // Gives a late filter or selection change time to run, so the check does not pass just because
    // it came too early.
    QTest::qWait(350);
    QCOMPARE(selectedName(list), chosen);
    m_model->onUpdateContactFilter(QString());

    // Another list and back: the unchecked contact stays unchecked.
    m_model->onDeviceItemSelected(tree->indexFromItem(kindItem(KindCallList)));
    QCOMPARE(m_model->currentKind(), int(KindCallList));
    // Empties the model, so the unchecked state can return only from what was stored for the
    // playlist.
    view.clearContacts();
    QCOMPARE(model->rowCount(), 0);
    m_model->onDeviceItemSelected(tree->indexFromItem(kindItem(KindContacts)));
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    QCOMPARE(m_model->checkedContactCount(), 199);
    QCOMPARE(model->uncheckedIdsOfCurrentPlaylist(), QList<qint64> {unchecked});
    m_model->onCheckAllContact();
    QCOMPARE(m_model->checkedContactCount(), 200);

    // The name order reloads the pages.
    QSignalSpy reload(m_model, &DeviceModel::deviceItemChanged);
    m_model->onDisplayOrderLast();
    m_model->onDisplayOrderLast();
    QCOMPARE(reload.count(), 1);
    // Back to first name first, which later tests need when they compare names such as "Dr. Ann J.
    // Lee Jr.".
    m_model->onDisplayOrderFirst();
}

// Backs up the phone's contacts, loads the backup in a second view and expects the same names in
// the same order.
void TestContactView::backupShowsTheSameContacts()
{
    ContactView device;
    QVERIFY(device.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    QStringList shown;
    // Both views work on the one contact model, so this proxy shows the phone's contacts now and
    // the backup's further down.
    QAbstractItemModel* proxy = m_model->contactModel()->proxyModel();
    for (int row = 0; row < proxy->rowCount(); ++row)
        shown << proxy->index(row, 1).data().toString();
    const QString folder = m_dir.filePath("backup");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(device.dataStore()->backup(folder.toUtf8().constData()));
    // Emptied before the backup is loaded, so the names collected later cannot be left over from
    // the phone.
    device.clearContacts();
    char reason[256] = {};
    // On failure the checker's reason is printed as the message of the test.
    QVERIFY2(checkPhoneDataBackup(folder.toUtf8().constData(), PhoneDataContacts, reason, sizeof reason), reason);

    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    ContactView view;
    QVERIFY(!view.loadBackupContacts(nullptr, folder));
    QVERIFY(view.loadBackupContacts(reader, folder));
    // The source is named after the last part of the folder path.
    QCOMPARE(view.sourceName(), "backup");
    QCOMPARE(m_model->contactModel()->sourceKind(), 1);
    QVERIFY(m_model->contactModel()->backupContactList());
    QStringList fromBackup;
    for (int row = 0; row < proxy->rowCount(); ++row)
        fromBackup << proxy->index(row, 1).data().toString();
    QCOMPARE(fromBackup, shown);
    // The view drops its contact list before the reader it came from is closed below.
    view.clearContacts();
    QVERIFY(!m_model->contactModel()->backupContactList());
    UninitBackupContact(&reader);
}

// Works without loaded contacts. Rows are found by group number: 1 for phones, 100 for e-mails and
// 400 for addresses.
void TestContactView::editPageGrowsAsTheUserTypes()
{
    ContactView view;
    auto* add = view.findChild<QToolButton*>("btnContactAdd");
    auto* done = view.findChild<QToolButton*>("btnDone");
    auto* edit = view.findChild<QToolButton*>("btnDetailEdit");
    // isVisible is true only if the window itself is shown, so the button checks below need the
    // view on screen.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(done->isVisible() && !edit->isVisible() && !add->isEnabled());
    ContactEditframe* page = view.detailPage()->editPage();
    QVERIFY(page);
    auto* mobile = page->findChild<ContactEditRightPartFrame*>("frmPhoneMobile");
    auto* mobileLine = page->findChild<QToolButton*>("btnPhoneMobileLine");
    QVERIFY(!mobileLine->isEnabled());
    // Text in the last row enables its "-" button and adds an empty row with the next label below,
    // so one phone row becomes two with label 2 on the new one.
    mobile->setLineText("1");
    QVERIFY(mobileLine->isEnabled());
    QList<ContactEditRightPartFrame*> phones = page->groupParts(1);
    QCOMPARE(phones.size(), 2);
    QCOMPARE(phones.at(1)->labelId(), 2);
    phones.at(1)->setLineText("2");
    phones = page->groupParts(1);
    QCOMPARE(phones.size(), 3);
    QCOMPARE(phones.at(2)->labelId(), 3);
    // The "-" button shows Delete; Delete on a row with rows below it removes the row.
    QTest::mouseClick(mobileLine, Qt::LeftButton);
    QVERIFY(mobile->isDeleteButtonVisible());
    QTest::mouseClick(mobile->findChild<QToolButton*>("btnDelAllLine"), Qt::LeftButton);
    // The row may go a little after the click, so the check is repeated until it holds or times
    // out.
    QTRY_COMPARE(page->groupParts(1).size(), 2);
    // Delete on the last e-mail row keeps it, emptied, with Delete hidden again.
    auto* mail = page->findChild<ContactEditRightPartFrame*>("frmEmailHome");
    mail->setDeleteButtonVisible(true);
    QTest::mouseClick(mail->findChild<QToolButton*>("btnDelAllLine"), Qt::LeftButton);
    QCOMPARE(page->groupParts(100), QList<ContactEditRightPartFrame*> {mail});
    QVERIFY(!mail->isDeleteButtonVisible());
    // An emptied row above the last one goes when it loses the focus.
    mail->setLineText("a@example.org");
    QCOMPARE(page->groupParts(100).size(), 2);
    mail->setLineText(QString());
    // Calls the slot directly, so the result does not depend on the window system moving the
    // focus.
    page->onEditPartOutfocus(mail, 100, false);
    QTRY_COMPARE(page->groupParts(100).size(), 1);
    // Label 101 is the row that was added below, so the emptied one is the row that went.
    QCOMPARE(page->groupParts(100).first()->labelId(), 101);
    // Addresses: home, work, other, and other again.
    auto* addAddress = page->findChild<QToolButton*>("btnAddAddress_2");
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(addAddress, Qt::LeftButton);
    QList<int> ids;
    for (ContactEditRightPartFrame* part : page->groupParts(400))
        ids << part->labelId();
    // Four clicks give four rows, so the group starts out empty. When the labels run out, the last
    // one is used again.
    QCOMPARE(ids, (QList<int> {400, 401, 402, 402}));
    // A new edit starts empty again; Done goes back to the display.
    QTest::mouseClick(done, Qt::LeftButton);
    QVERIFY(edit->isVisible() && !done->isVisible() && add->isEnabled());
    QCOMPARE(view.detailPage()->findChild<QStackedWidget*>("stackedWidget")->currentIndex(), 0);
    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY(view.detailPage()->editPage() != nullptr);
    QCOMPARE(view.detailPage()->editPage()->groupParts(1).size(), 1);
}

// Edits a number of contact 1 and looks into the address book file itself, then tries the same on
// a backup, which must leave the file alone.
void TestContactView::doneSavesAnEditedNumber()
{
    const QString book = m_dir.filePath("phone/Library/AddressBook/AddressBook.sqlitedb");
    // Reads the phone numbers of contact 1 in their stored order, straight from the given file, so
    // it serves the book and its copy alike.
    const auto numbersIn = [](const QString& file) {
        QProcess sqlite;
        sqlite.start("sqlite3",
                     {file,
                      "SELECT value FROM ABMultiValue WHERE record_id = 1 AND property = 3 "
                      "ORDER BY identifier"});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    const QStringList before = numbersIn(book);
    QCOMPARE(before, (QStringList {bookNumber(vdevice::contactNumber(0)), bookNumber(vdevice::contactNumber(100000))}));

    ContactView view;
    auto* list = view.findChild<QTableView*>("lstContact");
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    QAbstractItemModel* proxy = m_model->contactModel()->proxyModel();
    int first = -1;
    // The loop stops at the first match, since its condition also asks that no row has been found
    // yet.
    for (int row = 0; row < proxy->rowCount() && first < 0; ++row)
        first = proxy->index(row, 0).data(ContactModel::ContactIdRole).toLongLong() == 1 ? row : -1;
    list->selectRow(first);
    QTest::mouseClick(view.findChild<QToolButton*>("btnDetailEdit"), Qt::LeftButton);
    QList<ContactEditRightPartFrame*> phones = view.detailPage()->editPage()->groupParts(1);
    // Two stored numbers and the empty row at the end for the next one.
    QCOMPARE(phones.size(), 3);
    QCOMPARE(phones.at(0)->lineText(), before.at(0));
    QCOMPARE(phones.at(1)->lineText(), before.at(1));
    phones.at(0)->setLineText("+1 (555) 123-4567");
    QTest::mouseClick(view.findChild<QToolButton*>("btnDone"), Qt::LeftButton);

    QCOMPARE(numbersIn(book), (QStringList {"+1 (555) 123-4567", before.at(1)}));
    // The copy beside the book holds the numbers from before the save.
    QCOMPARE(numbersIn(book + ".harborline-backup"), before);
    // The page shows what it read back, on the same contact.
    QCOMPARE(selectedName(list), "Dr. Ann J. Lee Jr.");
    QVERIFY(detailRows(view.detailPage()).contains("mobile|+1 (555) 123-4567|TopLeft"));

    // A backup's contacts are not written; Done says so.
    const QString folder = m_dir.filePath("edited");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(view.dataStore()->backup(folder.toUtf8().constData()));
    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    QVERIFY(view.loadBackupContacts(reader, folder));
    // Answers the message box with Ok, since nobody is there to click it.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    QTest::mouseClick(view.findChild<QToolButton*>("btnDetailEdit"), Qt::LeftButton);
    view.detailPage()->editPage()->groupParts(1).first()->setLineText("0");
    QTest::mouseClick(view.findChild<QToolButton*>("btnDone"), Qt::LeftButton);
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY(ZuTestSeam::messages().first().text.contains("not saved"));
    // Clears the recorded messages and the responder, so the next test counts from zero.
    ZuTestSeam::reset();
    view.clearContacts();
    UninitBackupContact(&reader);
    QCOMPARE(numbersIn(book).first(), "+1 (555) 123-4567");
}

// Changes, adds and deletes fields of contact 3 in one edit and compares the stored rows exactly.
// Two saves that must fail follow: one on a book that has changed meanwhile, one on a locked book.
void TestContactView::doneSavesEveryEditedField()
{
    // Contact 3 has one number, one e-mail and a messaging account; it gets a second e-mail, an address and a note.
    const QString book = m_dir.filePath("phone/Library/AddressBook/AddressBook.sqlitedb");
    // Written straight into the file before the view loads it. The high UIDs stay clear of the
    // generated values.
    sqliteRows(book,
               "INSERT INTO ABMultiValue (UID, record_id, property, identifier, label, value) VALUES "
               "(90001, 3, 4, 1, 3, 'second@example.org'), (90002, 3, 5, 0, 2, NULL); "
               "INSERT INTO ABMultiValueEntry (parent_id, key, value) VALUES (90002, 1, '3 Quay Street'), "
               "(90002, 2, 'Harbourtown'), (90002, 3, 'CA'), (90002, 4, '91002'), (90002, 5, 'United States'); "
               "UPDATE ABPerson SET Note = 'old note' WHERE ROWID = 3;");
    const QStringList before = contactRows(book, 3);
    const QStringList others = otherRows(book, 3);
    // The person, one number, two e-mails, the address and the messaging account.
    QCOMPARE(before.size(), 6);
    QCOMPARE(before.at(0), "Chloé|Lee||||old note");

    ContactView view;
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    auto* list = view.findChild<QTableView*>("lstContact");
    list->selectRow(rowOfContact(m_model->contactModel()->proxyModel(), 3));
    QTest::mouseClick(view.findChild<QToolButton*>("btnDetailEdit"), Qt::LeftButton);
    ContactEditframe* page = view.detailPage()->editPage();
    page->findChild<MhLineEditFrame*>("editName")->setText("Caroline");
    // What is typed into this field is stored as the last name, as the expected row below shows.
    page->findChild<MhLineEditFrame*>("editNameYinbiao")->setText("Abbot-Reed");
    page->findChild<ContactEditRightPartFrame*>("frmNotes")->setLineText("new note");
    const QList<ContactEditRightPartFrame*> mails = page->groupParts(100);
    QCOMPARE(mails.size(), 3);
    QCOMPARE(mails.at(1)->lineText(), "second@example.org");
    mails.at(0)->setLineText("carol@example.org");
    // The second e-mail goes through its "-" and Delete buttons.
    QTest::mouseClick(static_cast<QToolButton*>(page->rowModel()->widgetAt(mails.at(1), 0)), Qt::LeftButton);
    QTest::mouseClick(mails.at(1)->findChild<QToolButton*>("btnDelAllLine"), Qt::LeftButton);
    QTRY_COMPARE(page->groupParts(100).size(), 2);
    // Unlike phones and e-mails, addresses get no empty row at the end.
    QCOMPARE(page->groupParts(400).size(), 1);
    page->groupParts(400).first()->findChild<MhLineEditFrame*>("frmStreet")->setText("5 Dock Road");
    // The last phone row is the empty one, so this adds a second number and leaves the first as it
    // is.
    page->groupParts(1).last()->setLineText("+1 (555) 765-4321");
    QTest::mouseClick(view.findChild<QToolButton*>("btnDone"), Qt::LeftButton);

    QStringList expected = before;
    expected[0] = "Caroline|Abbot-Reed||||new note";
    // Each step shifts the rows after it. The new number goes in at 2, which moves the first
    // e-mail to 3 and the second to 4; removing 4 then brings the address from 5 to 4.
    expected.insert(2, "3|1|iPhone|+1 (555) 765-4321|");
    expected[3].replace("2.contact@example.org", "carol@example.org");
    expected.removeAt(4);
    expected[4].replace("Street=3 Quay Street", "Street=5 Dock Road");
    QCOMPARE(contactRows(book, 3), expected);
    QCOMPARE(otherRows(book, 3), others);
    // The copy contains the rows inserted above, so it was made for this save and is not one left
    // from an earlier save.
    QCOMPARE(contactRows(book + ".harborline-backup", 3), before);
    QCOMPARE(selectedName(list), "Caroline Abbot-Reed");

    // An entry gone from the address book meanwhile: nothing of the edit is written and the reason is told.
    QTest::mouseClick(view.findChild<QToolButton*>("btnDetailEdit"), Qt::LeftButton);
    page = view.detailPage()->editPage();
    page->findChild<MhLineEditFrame*>("editName")->setText("Carla");
    page->groupParts(100).first()->setLineText("carla@example.org");
    // Removes the e-mails behind the open edit page, which still refers to them.
    sqliteRows(book, "DELETE FROM ABMultiValue WHERE record_id = 3 AND property = 4;");
    // Read after the delete: if the new first name had been written before the save gave up, the
    // comparison below would show it.
    const QStringList stale = contactRows(book, 3);
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    QTest::mouseClick(view.findChild<QToolButton*>("btnDone"), Qt::LeftButton);
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY(ZuTestSeam::messages().first().text.contains("not in the address book any more"));
    ZuTestSeam::reset();
    QCOMPARE(contactRows(book, 3), stale);
    QCOMPARE(otherRows(book, 3), others);

    // An address book another program holds locked is not written either.
    QProcess holder;
    holder.start("sqlite3", {book});
    QVERIFY(holder.waitForStarted());
    // The SELECT prints its word after the lock has been taken, so reading "held" proves that the
    // book is locked before Done is clicked.
    holder.write("BEGIN EXCLUSIVE; SELECT 'held';\n");
    QVERIFY(QTest::qWaitFor([&holder] { return holder.readAllStandardOutput().contains("held"); }, 5000));
    QTest::mouseClick(view.findChild<QToolButton*>("btnDetailEdit"), Qt::LeftButton);
    view.detailPage()->editPage()->findChild<MhLineEditFrame*>("editName")->setText("Carla");
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    QTest::mouseClick(view.findChild<QToolButton*>("btnDone"), Qt::LeftButton);
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY2(ZuTestSeam::messages().first().text.contains("locked"), qPrintable(ZuTestSeam::messages().first().text));
    ZuTestSeam::reset();
    // Ends the transaction and the program. The book is read again after that, because the lock
    // could keep the reading sqlite3 out as well.
    holder.write("ROLLBACK;\n.quit\n");
    QVERIFY(holder.waitForFinished());
    QCOMPARE(contactRows(book, 3), stale);
}

// Creates a contact with a few fields filled in and checks that just those are stored, under the
// next free id.
void TestContactView::addWritesANewContact()
{
    const QString book = m_dir.filePath("phone/Library/AddressBook/AddressBook.sqlitedb");
    // No contact has the id -1, so this is the whole book before the save.
    const QStringList others = otherRows(book, -1);
    const QString newest = QStringLiteral("SELECT MAX(ROWID) FROM ABPerson;");
    const int last = sqliteRows(book, newest).value(0).toInt();
    ContactView view;
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_contacts->phoneDataProvider()));
    QTest::mouseClick(view.findChild<QToolButton*>("btnContactAdd"), Qt::LeftButton);
    ContactEditframe* page = view.detailPage()->editPage();
    page->findChild<MhLineEditFrame*>("editName")->setText("Nora");
    page->findChild<MhLineEditFrame*>("editCompany")->setText("Tide Co");
    page->groupParts(1).first()->setLineText("+1 (555) 222-3333");
    page->findChild<QToolButton*>("btnAddAddress_2")->click();
    // Filling in the city alone must store one part, "City=Portside", and no empty street or
    // country.
    page->groupParts(400).first()->findChild<MhLineEditFrame*>("frmCity")->setText("Portside");
    QTest::mouseClick(view.findChild<QToolButton*>("btnDone"), Qt::LeftButton);

    const int id = sqliteRows(book, newest).value(0).toInt();
    QCOMPARE(id, last + 1);
    QCOMPARE(
        contactRows(book, id),
        (QStringList {"Nora||Tide Co|||", "3|0|_$!<Mobile>!$_|+1 (555) 222-3333|", "5|0|_$!<Home>!$_||City=Portside"}));
    // With the new contact left out, the book must equal the one from before, labels included, so
    // the built-in labels were reused.
    QCOMPARE(otherRows(book, id), others);
    // The list has been loaded again after the save and contains the new contact.
    QVERIFY(rowOfContact(m_model->contactModel()->proxyModel(), id) >= 0);
}

// Creates the QApplication that widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestContactView)
#include "test_contactview.moc"
