// The contact list model, the label texts and the edit-row bookkeeping, over
// the address book of a virtual iPhone read by the device layer and over
// small hand-made record lists.

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <vector>

#include "contactlistfixture.h"
#include "core/devices/backupdevice.h"
#include "core/library/backupplaylist.h"
#include "phonedata.h"
#include "phonedata/model/contactdetailmodel.h"
#include "phonedata/model/contactlabels.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/model/contactnames.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "transfer.h"
#include "virtualdevice.h"

namespace {

// A chain of structured-value parts from key/value pairs (null = absent).
class Parts
{
public:
    // Each next pointer refers to a neighbour inside m_parts, so the vector gets its final size
    // before the loop; growing it afterwards would move the parts and leave the links dangling.
    // For the same reason a copy of the object would still be chained to the original's parts. The
    // const_cast only fits the texts to the char* fields, and they are literals that must not be
    // written to.
    explicit Parts(const QList<QPair<const char*, const char*>>& pairs)
    {
        m_parts.resize(pairs.size());
        for (int i = 0; i < pairs.size(); ++i) {
            m_parts[i].key = const_cast<char*>(pairs[i].first);
            m_parts[i].value = const_cast<char*>(pairs[i].second);
            m_parts[i].next = i + 1 < pairs.size() ? &m_parts[i + 1] : nullptr;
        }
    }
    // An empty pair list gives a null chain, because front() of an empty vector is undefined.
    const contact_value_part_st* first() const { return m_parts.empty() ? nullptr : &m_parts.front(); }

private:
    std::vector<contact_value_part_st> m_parts;
};

// An object-form contact with phone numbers only; the layer's own objects
// carry the generated book's labels, which never need the ordering rule.
class PhoneOnlyContact : public IDeviceContact
{
public:
    // Pairs of label text (or "_$!<...>!$_" key) and number.
    explicit PhoneOnlyContact(const QList<QPair<QByteArray, QByteArray>>& phones)
        : m_texts(phones)
    {
        // The entries point into the byte arrays held by m_texts, which is why the loop binds by
        // reference: data() of a copied pair would be gone after the round. m_texts must not
        // change once the entries are built.
        for (auto& [label, number] : m_texts) {
            // A label goes into one of two fields and the other stays null: "Gym" fills the first
            // as plain text, while "_$!<Mobile>!$_" fills the second as a key.
            const bool isKey = label.startsWith("_$!<");
            m_entries.push_back({isKey ? nullptr : label.data(), isKey ? label.data() : nullptr, number.data()});
        }
    }
    int64_t id() override { return 1; }
    const char* firstName() override { return nullptr; }
    const char* firstPhonetic() override { return nullptr; }
    const char* middleName() override { return nullptr; }
    const char* lastName() override { return nullptr; }
    const char* lastPhonetic() override { return nullptr; }
    const char* nickname() override { return nullptr; }
    const char* prefix() override { return nullptr; }
    const char* suffix() override { return nullptr; }
    const char* note() override { return nullptr; }
    const char* organization() override { return nullptr; }
    const char* department() override { return nullptr; }
    const char* jobTitle() override { return nullptr; }
    const char* birthday() override { return nullptr; }
    device_contact_photo_st* photo() override { return nullptr; }
    int addressCount() override { return 0; }
    // The one count that can be above zero, so a lookup of another kind of value has to find
    // nothing.
    int phoneCount() override { return int(m_entries.size()); }
    int emailCount() override { return 0; }
    int messagingCount() override { return 0; }
    int urlCount() override { return 0; }
    int dateCount() override { return 0; }
    device_contact_value_st* address(int) override { return nullptr; }
    // The index is not checked and has to be below phoneCount(). The entry stays owned by the
    // contact and is valid as long as the contact lives.
    device_contact_value_st* phone(int index) override { return &m_entries[size_t(index)]; }
    device_contact_value_st* email(int) override { return nullptr; }
    device_contact_value_st* messaging(int) override { return nullptr; }
    device_contact_value_st* url(int) override { return nullptr; }
    device_contact_value_st* date(int) override { return nullptr; }
    const char* dateText(int) override { return nullptr; }

private:
    QList<QPair<QByteArray, QByteArray>> m_texts;
    std::vector<device_contact_value_st> m_entries;
};

// Reads through the proxy, so the names come in the order and selection the user sees. Column 1
// holds the name, column 0 the check mark. rowCount() has to count the filtered rows too: with two
// of three contacts shown, a count of 3 would add an empty name at the end.
QStringList shownNames(ContactModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.proxyModel()->index(row, 1).data().toString();
    return names;
}

}  // namespace

// The virtual phone started in initTestCase() serves deviceContactsInBothDisplayOrders() alone;
// the other tests work on values and lists they make themselves.
class TestContactModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void labelLookups_data();
    void labelLookups();
    void structuredValueTexts();
    void preferredPhoneFollowsLabelOrder();
    void editRowsTrackTheirGroups();
    void deviceContactsInBothDisplayOrders();
    void namelessContactsFallBack();
    void filterIsCaseInsensitiveSubstring();
    void checkCommandsAndSelection();
    void uncheckedIdsStayWithTheirList();
    void clearHandsOutNothing();

private:
    QTemporaryDir m_dir;
    // Handed to the medium by address, so it is a member that outlives initTestCase().
    ReadyDevices m_devices;
    phone_data_provider* m_provider = nullptr;
};

// The order matters: the skeleton has to exist before the databases are written into it, and the
// folder is complete and named in TRANSFER_DEVICE_PATHS before the device layer starts. If a check
// fails here, Qt Test skips the test functions, so they can use m_provider without testing it.
void TestContactModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    const QString phone = m_dir.filePath("phone");
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    vdevice::PhoneContent content;
    // deviceContactsInBothDisplayOrders() expects exactly this number of rows.
    content.contacts = 200;
    QVERIFY2(vdevice::createSkeleton(phone, options, &error), qPrintable(error));
    QVERIFY2(vdevice::writePhoneDatabases(phone, content, nullptr, &error), qPrintable(error));
    qputenv("TRANSFER_DEVICE_PATHS", phone.toUtf8());
    Initialize_IPodBase(nullptr);
    // The listener is attached before the ready checks, so that a device reported as soon as they
    // run is not missed.
    GetIPodMedium()->addListener(&m_devices);
    QVERIFY(GetIPodMedium()->readyCheck1() && GetIPodMedium()->readyCheck2());
    // Keeps the event loop running until the device is reported, for at most 20 seconds.
    QVERIFY(QTest::qWaitFor([this] { return m_devices.current() != nullptr; }, 20000));
    m_provider = phoneDataProviderOf(m_devices.current(), 14);
    QVERIFY(m_provider);
    // The holder is a pointer to the store pointer. Both levels are checked, since the device test
    // dereferences them straight away.
    QVERIFY(*m_provider->storeHolder());
}

void TestContactModel::cleanupTestCase()
{
    // The display order is global to the process. The test that changes it sets it back itself,
    // but a failed comparison would leave that test before it gets there.
    setContactDisplayOrder(1);
    Uninitialize_IPodBase();
}

// The functions under test are called while the table is filled, so each row already carries a
// finished result. Ids are turned into text to share the one column type, and labelLookups() is
// left with a plain comparison.
void TestContactModel::labelLookups_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("built-in key ignoring case") << contactLabelText("_$!<MOBILE>!$_", false) << "mobile";
    // With true as second argument the text is the user's own label and comes back unchanged.
    QTest::newRow("custom label") << contactLabelText("Gym", true) << "Gym";
    QTest::newRow("social key") << contactLabelText("linkedin", false) << "LinkedIn";
    QTest::newRow("service inside a name") << messagingServiceName("Yahoo Messenger") << "Yahoo!";
    QTest::newRow("unknown service") << messagingServiceName("examplenet") << "examplenet";
    QTest::newRow("label of an id") << ContactDetailModel::labelText(601) << "work";
    // "other" has an id of its own for each kind of value: 10 among the phones here, 711 for kind
    // 7 below.
    QTest::newRow("phone other") << ContactDetailModel::labelText(10) << "other";
    // An id without a label falls back to "other", whereas groupName() answers an unknown id such
    // as 11 with an empty text.
    QTest::newRow("unknown id") << ContactDetailModel::labelText(999) << "other";
    QTest::newRow("birthday before notes") << ContactDetailModel::labelText(901) << "birthday";
    QTest::newRow("group of 602") << ContactDetailModel::groupName(602) << "InstantMessage";
    QTest::newRow("no group") << ContactDetailModel::groupName(11) << QString();
    // The word is matched without regard to case, so "HOME" finds the same id as "home" would.
    QTest::newRow("messaging HOME") << QString::number(ContactDetailModel::labelIdOf(5, "HOME"))
                                    << QString::number(600);
    QTest::newRow("home fax") << QString::number(ContactDetailModel::labelIdOf(0, "home fax")) << "6";
    QTest::newRow("iPhone") << QString::number(ContactDetailModel::labelIdOf(0, "iPhone")) << "2";
    // Labels are looked up within one kind: "mobile" belongs to kind 0, and kind 1 answers -1
    // rather than borrowing the phone label.
    QTest::newRow("mobile is no e-mail label") << QString::number(ContactDetailModel::labelIdOf(1, "mobile")) << "-1";
    QTest::newRow("related other") << QString::number(ContactDetailModel::labelIdOf(7, "other")) << "711";
    QTest::newRow("profile twitter") << QString::number(ContactDetailModel::labelIdOf(6, "twitter")) << "500";
    QTest::newRow("category of an address")
        << QString::number(ContactDetailModel::valueCategory(401)) << QString::number(2);
    QTest::newRow("category of a date") << QString::number(ContactDetailModel::valueCategory(800)) << "0";
}

void TestContactModel::labelLookups()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// The same values exist in two forms, a chain of key/value parts and the structs of the device
// layer, and each has its own formatter. Their line breaks differ, so the expected texts must not
// be made alike.
void TestContactModel::structuredValueTexts()
{
    bool social = false;
    // Street, city, state with ZIP, and country get a line each, and the space after the city is
    // part of the result. A key that is not known, here "Other", adds nothing.
    const Parts full({{"Street", "1 Main St"},
                      {"City", "Springfield"},
                      {"State", "IL"},
                      {"ZIP", "12345"},
                      {"Country", "USA"},
                      {"Other", "ignored"}});
    QCOMPARE(formatContactParts(full.first(), &social), "1 Main St\nSpringfield \nIL 12345\nUSA");
    // In the chain form a line without parts disappears completely, so the country follows the
    // street directly.
    const Parts streetOnly({{"Street", "1 Main St"}, {"Country", "USA"}});
    QCOMPARE(formatContactParts(streetOnly.first(), &social), "1 Main St\nUSA");
    const Parts aim({{"service", "aim"}, {"username", "bob"}});
    QCOMPARE(formatContactParts(aim.first(), &social), "bob (AIM)");
    QVERIFY(!social);
    // The parts come in reverse order compared with the AIM chain, so they must be found by key
    // and not by position. The profile keeps the service as it was spelled.
    const Parts twitter({{"username", "bob"}, {"service", "TWITTER"}});
    ContactSocialProfile profile;
    formatContactParts(twitter.first(), &social, &profile);
    QVERIFY(social);
    QCOMPARE(profile.user, "bob");
    QCOMPARE(profile.service, "TWITTER");
    QCOMPARE(formatContactParts(nullptr, &social), QString());

    char street[] = "1 Main St";
    char country[] = "USA";
    // Only the street and the country are set. Unlike the chain form, the struct form keeps the
    // separators of empty fields: three line breaks stand between the two texts and a space ends
    // the result.
    device_contact_address_st address {street, nullptr, nullptr, country, nullptr, nullptr};
    device_contact_value_st entry {nullptr, nullptr, &address};
    QCOMPARE(formatDeviceContactValue(&entry, 3), "1 Main St\n\n\nUSA ");
    char service[] = "GoogleTalk";
    char user[] = "ann";
    device_contact_messaging_st account {service, user};
    // The entry carries no type of its own. The number passed along decides how value is read, so
    // the address goes with 3 and the account with 5.
    entry.value = &account;
    QCOMPARE(formatDeviceContactValue(&entry, 5), "ann (Google)");
    // Without a service the brackets are dropped too, rather than left empty.
    account.service = nullptr;
    QCOMPARE(formatDeviceContactValue(&entry, 5), "ann");
    QCOMPARE(formatDeviceContactValue(&entry, 1), QString());
}

void TestContactModel::preferredPhoneFollowsLabelOrder()
{
    // The label decides, not the position: "home" comes last and still wins over "work" and over
    // the custom "Gym".
    PhoneOnlyContact workThenHome({{"work", "444"}, {"Gym", "999"}, {"home", "333"}});
    QCOMPARE(preferredContactValue(&workThenHome, 0), "333");
    // The mobile number is given as a key and stands after "home", yet it is preferred.
    PhoneOnlyContact mobileLast({{"home", "333"}, {"_$!<Mobile>!$_", "111"}, {"pager", "900"}});
    QCOMPARE(preferredContactValue(&mobileLast, 0), "111");
    PhoneOnlyContact none({});
    QCOMPARE(preferredContactValue(&none, 0), QString());
    // The contact has phones but nothing of kind 2, which gives an empty text just as a contact
    // without phones or a null contact does.
    QCOMPARE(preferredContactValue(&mobileLast, 2), QString());
    QCOMPARE(preferredContactValue(nullptr, 0), QString());
}

// A row consists of three widget pointers and a label id. The addresses of the ints in w take the
// place of widgets, so the model can only compare these pointers and must not use what they point
// to.
void TestContactModel::editRowsTrackTheirGroups()
{
    ContactDetailModel model;
    int w[12] = {};
    // With no rows the id asked for is itself free and comes back unchanged.
    QCOMPARE(model.nextFreeLabelId(3), 3);
    // A row needs all three widgets; with two the call adds nothing.
    model.addRow({&w[0], &w[1]}, 1);
    QCOMPARE(model.rowCount(), 0);
    model.addRow({&w[0], &w[1], &w[2]}, 1);
    model.addRow({&w[3], &w[4], &w[5]}, 2);
    model.addRow({&w[6], &w[7], &w[8]}, 100);
    // Ids 1 and 2 are taken, so 3 is next. The row with id 100 belongs to another group and does
    // not count.
    QCOMPARE(model.nextFreeLabelId(1), 3);
    QCOMPARE(model.positionInGroup(&w[5], 1), 1);
    QVERIFY(model.isBeforeLastInGroup(&w[2], 1));
    QVERIFY(!model.isBeforeLastInGroup(&w[5], 1));
    // A widget of the e-mail group stands nowhere among the phones.
    QCOMPARE(model.positionInGroup(&w[8], 1), 2);
    // The position of a widget from outside is the number of phone rows, 2, one past the last
    // position and not -1. It therefore cannot stand before the last row.
    QVERIFY(!model.isBeforeLastInGroup(&w[8], 1));
    // Any widget of a row leads to that row; here it is the middle one.
    QCOMPARE(model.rowOf(&w[4]), 1);
    QCOMPARE(model.widgetAt(&w[4], 2), static_cast<void*>(&w[5]));
    // The whole row goes, whichever of its widgets is named. Its id 2 is free again and is handed
    // out next, although 1 is still in use.
    model.removeRowOf(&w[3], 0);
    QCOMPARE(model.rowOf(&w[4]), -1);
    QCOMPARE(model.nextFreeLabelId(1), 2);

    ContactDetailModel full;
    for (int id = 1; id <= 9; ++id)
        full.addRow({&w[id], &w[id], &w[id]}, id);
    QCOMPARE(full.nextFreeLabelId(1), 10);
    full.addRow({&w[10], &w[10], &w[10]}, 10);
    // Once 1 to 10 are all taken the last id is returned again, so a full group yields a duplicate
    // and not an error value.
    QCOMPARE(full.nextFreeLabelId(1), 10);
    QCOMPARE(full.groupIds(205), QList<int>());
    QVERIFY(!full.isOutsideAddressGroup(900));
    QVERIFY(full.isOutsideAddressGroup(500));
    QVERIFY(!full.isOutsideProfileGroup(503));
    QSignalSpy cleared(&full, &ContactDetailModel::modelSourcePreChanged);
    full.clear();
    QCOMPARE(cleared.count(), 1);
    full.setGroupFilter(QString());
    QCOMPARE(full.rowCount(), 0);
}

void TestContactModel::deviceContactsInBothDisplayOrders()
{
    auto* store = *m_provider->storeHolder();
    auto* list = static_cast<contact_list_st*>(store->list());
    device_contact_node_st* objects = m_provider->objectList();
    QVERIFY(list && objects);
    ContactModel model;
    // The order is set before each load, and the record form is loaded first so that its names can
    // serve as the measure for the object form. Both forms must show the same 200 names in the
    // same order.
    for (int order : {1, 2}) {
        setContactDisplayOrder(order);
        model.loadContactList(list);
        QCOMPARE(model.sourceKind(), 1);
        QCOMPARE(model.rowCount(), 200);
        const QStringList records = shownNames(model);
        model.loadDeviceContacts(objects);
        QCOMPARE(model.sourceKind(), 2);
        QCOMPARE(shownNames(model), records);
        // Order 2 moves only the last name: it goes between the prefix and the first name, while
        // the middle name and the suffix keep their places.
        QCOMPARE(records.first(), order == 1 ? "Dr. Ann J. Lee Jr." : "Dr. Lee Ann J. Jr.");
        QCOMPARE(records.at(13), order == 1 ? "Ben Okafor" : "Okafor Ben");
        QCOMPARE(model.proxyModel()->index(0, 0).data(ContactModel::ContactIdRole).toLongLong(), 1);
        QCOMPARE(model.proxyModel()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }
    // The loop ended with order 2, so setting 2 again reports no change. Setting 1 does, and puts
    // back the order the other tests expect.
    QVERIFY(!ContactModel::setDisplayOrder(2));
    QVERIFY(ContactModel::setDisplayOrder(1));
    QCOMPARE(ContactModel::displayOrder(), 1);
}

void TestContactModel::namelessContactsFallBack()
{
    Contacts contacts;
    // The e-mail address wins although the phone number comes first. The blank address is skipped,
    // and the next one is shown without its outer spaces.
    contacts.add(
        nullptr, nullptr,
        {{ContactPropertyPhone, "+1 555"}, {ContactPropertyEmail, "   "}, {ContactPropertyEmail, " ann@example.org "}});
    contacts.add(nullptr, nullptr, {{ContactPropertyPhone, "+1 555"}});
    contacts.add(nullptr, nullptr, {{ContactPropertyEmail, "  "}});
    // A name that looks like markup has to be shown literally.
    contacts.add("<b>Bold</b>", nullptr);
    ContactModel model;
    model.loadContactList(contacts.list());
    QCOMPARE(shownNames(model), (QStringList {"ann@example.org", "+1 555", "No Name", "<b>Bold</b>"}));
    // Only the "No Name" row carries the flag; a row that shows a phone number instead of a name
    // does not.
    QCOMPARE(model.proxyModel()->index(2, 1).data(ContactModel::NoNameRole).toInt(), 1);
    QCOMPARE(model.proxyModel()->index(1, 1).data(ContactModel::NoNameRole).toInt(), 0);
}

void TestContactModel::filterIsCaseInsensitiveSubstring()
{
    Contacts contacts;
    contacts.add("Joanna", nullptr);
    contacts.add("ANN", nullptr);
    contacts.add(nullptr, "Lee");
    ContactModel model;
    QSignalSpy filtered(&model, &ContactModel::contactFilterChanged);
    model.loadContactList(contacts.list());
    model.setContactFilter("ann");
    QCOMPARE(shownNames(model), (QStringList {"Joanna", "ANN"}));
    // The spy has been attached since before the load, so the load and the filter call together
    // account for the two signals.
    QCOMPARE(filtered.count(), 2);
    // Unchecking what is shown leaves the hidden row alone.
    model.setAllCheckState(Qt::Unchecked);
    // The count covers the shown rows only. "Lee" is still checked, which becomes visible when the
    // filter is removed: one checked row, at position 2.
    QCOMPARE(model.checkedCount(), 0);
    QVERIFY(model.hasUncheckedRows());
    model.setContactFilter(QString());
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.checkedCount(), 1);
    QCOMPARE(model.checkedIndexes().first().row(), 2);
    // A load starts unfiltered.
    model.setContactFilter("zzz");
    model.loadContactList(contacts.list());
    QCOMPARE(model.rowCount(), 3);
}

void TestContactModel::checkCommandsAndSelection()
{
    Contacts contacts;
    contacts.add("Ann", nullptr);
    contacts.add("Ben", nullptr);
    contacts.add("Chloe", nullptr);
    ContactModel model;
    QSignalSpy reloaded(&model, &ContactModel::reLoadData);
    QSignalSpy changed(&model, &ContactModel::itemChanged);
    model.loadContactList(contacts.list());
    // The first load of a new model is silent; the signal is sent when a load follows an earlier
    // one.
    QCOMPARE(reloaded.count(), 0);
    model.loadContactList(contacts.list());
    QCOMPARE(reloaded.count(), 1);
    QVERIFY(!model.hasSelection());
    QVERIFY(!model.selectionHasChecked());

    // A real selection model is connected to the model's slots the way a view would do it, as the
    // model learns about selection and current row only through these.
    QItemSelectionModel selection(model.proxyModel());
    connect(&selection, &QItemSelectionModel::selectionChanged, &model, &ContactModel::onSelectionChanged);
    connect(&selection, &QItemSelectionModel::currentChanged, &model, &ContactModel::onCurrentChanged);
    QAbstractItemModel* proxy = model.proxyModel();
    // Both cells of the row are selected, but the row is reported once.
    selection.select(QItemSelection(proxy->index(1, 0), proxy->index(1, 1)), QItemSelectionModel::Select);
    QCOMPARE(model.selectedIndexes().size(), 1);
    // NoUpdate moves the current cell without touching the selection.
    selection.setCurrentIndex(proxy->index(1, 1), QItemSelectionModel::NoUpdate);
    QCOMPARE(model.currentItem()->text(), "Ben");
    // Drops the signals sent so far, so that the count below belongs to the one check change.
    changed.clear();
    model.setSelectedCheckState(Qt::Unchecked);
    QCOMPARE(changed.count(), 1);
    QVERIFY(model.selectionHasUnchecked());
    QVERIFY(!model.selectionHasChecked());
    QCOMPARE(model.checkedCount(), 2);
    // Row 1 is unchecked and row 2 checked; in a mixed selection one checked row is enough.
    selection.select(proxy->index(2, 0), QItemSelectionModel::Select);
    QVERIFY(model.selectionHasChecked());
    model.setAllCheckState(Qt::Checked);
    QVERIFY(!model.hasUncheckedRows());

    // Only a backup's records are marked for a restore.
    model.selectAllForRestore();
    // The flags are read from the caller's own list, so the model has to mark those records and
    // not copies.
    for (contact_node_st* node = contacts.list()->first; node; node = node->next)
        QCOMPARE(node->record->restoreFlag, 1);
    QCOMPARE(model.backupContactList(), contacts.list());
}

void TestContactModel::uncheckedIdsStayWithTheirList()
{
    Contacts first;
    first.add("Ann", nullptr);
    first.add("Ben", nullptr);
    Contacts second;
    second.add("Ann", nullptr);
    BackupDevice device;
    BackupPlaylist backupA(&device, {m_dir.filePath("a"), "a", KindContactsBackup});
    BackupPlaylist backupB(&device, {m_dir.filePath("b"), "b", KindContactsBackup});
    QVERIFY(backupA.id() != backupB.id());
    // The lambda captures this variable by reference, so assigning to it is what switches the
    // shown list. It is declared before the model and outlives it.
    AbstractPlaylist* shown = &backupA;
    ContactModel model;
    model.setPlaylistSource([&shown] { return shown; });

    model.loadContactList(first.list());
    model.itemFromSourceIndex(model.allIndexes().at(1))->setCheckState(Qt::Unchecked);
    // The ids are stored under the playlist that is shown at this moment, so saving has to come
    // before the switch.
    model.saveCheckStates();
    shown = &backupB;
    model.loadContactList(second.list());
    QCOMPARE(model.checkedCount(), 1);
    model.saveCheckStates();
    shown = &backupA;
    model.loadContactList(first.list());
    // Ben's id came back after the other list had been saved in between, and loading applied it:
    // only row 0 is checked.
    QCOMPARE(model.uncheckedIdsOfCurrentPlaylist(), QList<qint64> {20});
    QCOMPARE(model.checkedCount(), 1);
    QCOMPARE(model.checkedIndexes().first().row(), 0);
    // Without a list shown nothing is stored and nothing comes back.
    shown = nullptr;
    model.saveCheckStates();
    QVERIFY(model.uncheckedIdsOfCurrentPlaylist().isEmpty());
}

void TestContactModel::clearHandsOutNothing()
{
    Contacts contacts;
    contacts.add("Ann", nullptr);
    ContactModel model;
    model.loadContactList(contacts.list());
    QItemSelectionModel selection(model.proxyModel());
    connect(&selection, &QItemSelectionModel::selectionChanged, &model, &ContactModel::onSelectionChanged);
    connect(&selection, &QItemSelectionModel::currentChanged, &model, &ContactModel::onCurrentChanged);
    selection.setCurrentIndex(model.proxyModel()->index(0, 1), QItemSelectionModel::Select);
    QVERIFY(model.currentItem());
    QSignalSpy before(&model, &ContactModel::modelSourcePreChanged);
    model.clear();
    QCOMPARE(before.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.backupContactList());
    QVERIFY(!model.currentItem());
    QVERIFY(model.selectedIndexes().isEmpty());
    QVERIFY(model.allIndexes().isEmpty());
    QSignalSpy reloaded(&model, &ContactModel::reLoadData);
    model.loadContactList(contacts.list());
    // The signal is sent although clear() left no rows, so it depends on an earlier load and not
    // on rows being present.
    QCOMPARE(reloaded.count(), 1);
}

QTEST_MAIN(TestContactModel)
#include "test_contactmodel.moc"
