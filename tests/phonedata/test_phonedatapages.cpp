// The call-list page, contact names and photos, and the phone-data backup
// worker, over the phone data of a virtual iPhone read by the device layer.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/devices/attachment.h"
#include "core/devices/backupdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/backupplaylist.h"
#include "core/settings/preferencevalues.h"
#include "mediagen.h"
#include "phonedata.h"
#include "phonedata/calllistview.h"
#include "phonedata/model/contactnames.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "transfer.h"
#include "virtualdevice.h"

namespace {

// A hand-made call list: the records as the layer hands them out.
struct Calls
{
    // Owns the bytes that the records and the contact point into. Appending may move the
    // QByteArray handles but not their heap buffers, so pointers taken earlier stay valid while
    // the list grows.
    QList<QByteArray> texts;
    // The three vectors point into one another, so they get their final size before any address is
    // taken. Growing one later, or copying the whole struct, would leave pointers to the old
    // elements.
    std::vector<call_record_st> records;
    std::vector<call_node_st> nodes;
    std::vector<call_contact_ref_st> refs;
    contact_record_st contact {};
    call_list_st list {};

    Calls(const QList<QPair<int, int>>& shapes)
    {
        texts << "Zoë"
              << "Ångström";
        contact.firstName = texts[0].data();
        contact.lastName = texts[1].data();
        // resize() zeroes the new elements, so a field the loop leaves alone reads as 0 or null.
        records.resize(size_t(shapes.size()));
        nodes.resize(records.size());
        refs.resize(records.size());
        for (int i = 0; i < shapes.size(); ++i) {
            texts << QByteArray("+4955500") + QByteArray::number(i);
            records[size_t(i)].number = texts.last().data();
            // Each call starts a minute before the one above it, newest first. As Unix time the
            // first is 10:00 UTC on 4 March 2012, far enough from midnight that the date in the
            // export test holds in nearly all time zones.
            records[size_t(i)].startTime = 1330855200 - i * 60;
            records[size_t(i)].flags = shapes[i].first;
            records[size_t(i)].duration = shapes[i].second;
            // Only the first call has a contact, so one list shows both forms: "Zoë Ångström
            // (+49555000)" in row 0 and the bare number, such as "+49555001", in the others.
            if (i == 0) {
                refs[0].record = &contact;
                records[0].contact = &refs[0];
            }
        }
        // Links the nodes in the order of the shapes. The null after the last one ends the list.
        for (size_t i = 0; i < nodes.size(); ++i) {
            nodes[i].record = &records[i];
            nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
        }
        // With no shapes there is no nodes[0] to take the address of, so an empty list is one
        // whose first node is null.
        list.first = nodes.empty() ? nullptr : &nodes[0];
    }
};

// Shows a hand-made list through the page as a backup would be: a reader lending the list.
class ListReader : public backup_reader
{
public:
    explicit ListReader(call_list_st* list)
        : m_list(list)
    {
    }
    // Ignores the path and the kind and lends the list it was built with, so the caller of the
    // tests stays its owner. A null list counts as a failed open.
    bool open(const char*, void** list, int) override
    {
        *list = m_list;
        return m_list != nullptr;
    }
    void close() override { ++closed; }
    void currentList(void** list) override { *list = m_list; }
    bool deleteConversation(int, int) override { return false; }
    bool deleteMessages(int*, int*, int) override { return false; }
    contact_photo_st* contactPhoto(int) override { return nullptr; }
    void releasePhoto(contact_photo_st*) override { }
    const char* message() override { return ""; }
    // Lets a test see that the page gives a reader back exactly once, when a new list replaces it
    // or the page is cleared.
    int closed = 0;

private:
    call_list_st* m_list;
};

// Joins the caller and duration columns of the rows on show. Hidden rows still count in
// rowCount(), so a filter can be checked only row by row.
QStringList visibleRows(QTableWidget* table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->isRowHidden(r))
            rows << table->item(r, 0)->text() + QLatin1Char(' ') + table->item(r, 2)->text();
    }
    return rows;
}

}  // namespace

// One virtual phone is built on disk in initTestCase, opened through the device layer and shared
// by the device, photo and backup tests. The other tests use hand-made records and need no phone.
// Whatever a test writes goes below m_dir, each under a path of its own, so the tests do not
// depend on each other's files.
class TestPhoneDataPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void durationTexts_data();
    void durationTexts();
    void callKinds_data();
    void callKinds();
    void missedShowsOnlyMissedCalls();
    void exportWritesUtf8();
    void deviceCallListNamesItsCallers();
    void contactNames_data();
    void contactNames();
    void contactPhotos();
    void backupWritesDatedFolders();

private:
    QTemporaryDir m_dir;
    // Registered with the device layer as a listener; current() turns from null to the phone once
    // it is ready. It has to outlive the layer, which cleanupTestCase shuts down while this member
    // still exists.
    ReadyDevices m_devices;
    QString m_phone;
    QByteArray m_photo;
};

void TestPhoneDataPages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    const QString picture = m_dir.filePath("media/IMG_0001.jpg");
    // The same file name as the first picture in another folder, so that the backup has two
    // attachments whose names could collide.
    const QString second = m_dir.filePath("media/b/IMG_0001.jpg");
    QDir().mkpath(QFileInfo(second).path());
    // This picture also serves as the contact photo, and contactPhotos expects its 64 by 48 size.
    QVERIFY2(mediagen::writePicture(picture, QSize(64, 48), Qt::red, QString(), &error), qPrintable(error));
    QVERIFY2(mediagen::writePicture(second, QSize(32, 24), Qt::blue, QString(), &error), qPrintable(error));
    QFile photo(picture);
    QVERIFY(photo.open(QIODevice::ReadOnly));
    m_photo = photo.readAll();

    m_phone = m_dir.filePath("phone");
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    // The slash and the colon cannot stay in a folder name on every system; the backup test
    // expects "Harbor_Phone_ 1" in their place.
    options.name = QStringLiteral("Harbor/Phone: 1");
    vdevice::PhoneContent content;
    content.pictures = {picture, second};
    content.photo = m_photo;
    QVERIFY2(vdevice::createSkeleton(m_phone, options, &error), qPrintable(error));
    QVERIFY2(vdevice::writePhoneDatabases(m_phone, content, nullptr, &error), qPrintable(error));
    // The phone names the first picture with a path of its own.
    const QString sms = m_phone + "/Library/SMS/sms.db";
    // Runs the sqlite3 command-line tool, which must be on the path. All edits to the database
    // come before the device layer starts, so the layer reads the finished file.
    QVERIFY(QProcess::execute("sqlite3", {sms, "UPDATE attachment SET transfer_name = '../../evil' WHERE ROWID = 1"})
            == 0);
    // And one of its attachments is a link to a file of the user's, outside the phone.
    QFile secret(m_dir.filePath("id_rsa"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("PRIVATE KEY");
    secret.close();
    QVERIFY(QDir().mkpath(m_phone + "/Library/SMS/Attachments/ff"));
    QVERIFY(QFile::link(secret.fileName(), m_phone + "/Library/SMS/Attachments/ff/key.jpg"));
    // Both statements go through one sqlite3 run and so one connection, which last_insert_rowid()
    // needs to find the attachment just inserted. It is tied to message 1.
    QVERIFY(QProcess::execute("sqlite3",
                              {sms,
                               "INSERT INTO attachment (guid, filename, mime_type, transfer_name) "
                               "VALUES ('linked', '~/Library/SMS/Attachments/ff/key.jpg', "
                               "'image/jpeg', 'key.jpg'); INSERT INTO message_attachment_join "
                               "(message_id, attachment_id) VALUES (1, last_insert_rowid());"})
            == 0);

    // Set before the layer is initialised, when the phone's folder is already complete.
    qputenv("TRANSFER_DEVICE_PATHS", m_phone.toUtf8());
    Initialize_IPodBase(nullptr);
    // The listener goes in ahead of the ready checks, so a phone announced during them is not
    // missed.
    GetIPodMedium()->addListener(&m_devices);
    QVERIFY(GetIPodMedium()->readyCheck1() && GetIPodMedium()->readyCheck2());
    QVERIFY(QTest::qWaitFor([this] { return m_devices.current() != nullptr; }, 20000));
}

void TestPhoneDataPages::cleanupTestCase()
{
    Uninitialize_IPodBase();
}

void TestPhoneDataPages::durationTexts_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // One form whatever the length, so that the column reads alike.
    QTest::newRow("none") << 0 << "00:00:00";
    // The values sit on both sides of each carry: 59 and 60 for the minute, 3599 and 3600 for the
    // hour. 3725 is 3600 + 2 × 60 + 5 and fills all three places.
    QTest::newRow("59") << 59 << "00:00:59";
    QTest::newRow("60") << 60 << "00:01:00";
    QTest::newRow("3599") << 3599 << "00:59:59";
    QTest::newRow("hour") << 3600 << "01:00:00";
    QTest::newRow("3725") << 3725 << "01:02:05";
    // A negative length is treated as zero and never shows a minus sign.
    QTest::newRow("a negative length") << -5 << "00:00:00";
}

void TestPhoneDataPages::durationTexts()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(CalllistView::durationText(seconds), text);
}

void TestPhoneDataPages::callKinds_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("kind");
    // Flags of 5 mean outgoing even at length 0, so a call nobody answered is not taken for a
    // missed one.
    QTest::newRow("outgoing of no length") << 5 << 0 << int(CalllistView::Outgoing);
    QTest::newRow("outgoing") << 5 << 42 << int(CalllistView::Outgoing);
    QTest::newRow("missed") << 0 << 0 << int(CalllistView::Missed);
    // With flags of 4 the length decides: 0 seconds is a missed call, 42 seconds an incoming one.
    QTest::newRow("missed incoming") << 4 << 0 << int(CalllistView::Missed);
    QTest::newRow("incoming") << 4 << 42 << int(CalllistView::Incoming);
    QTest::newRow("unclassified") << 1 << 42 << int(CalllistView::Unclassified);
}

void TestPhoneDataPages::callKinds()
{
    QFETCH(int, flags);
    QFETCH(int, duration);
    QFETCH(int, kind);
    QCOMPARE(int(CalllistView::callKind(flags, duration)), kind);
}

void TestPhoneDataPages::missedShowsOnlyMissedCalls()
{
    // In order: outgoing, missed, incoming, unclassified, outgoing of no length, and incoming of
    // no length, which counts as missed. The filter must therefore leave rows 1 and 5.
    Calls calls({{5, 59}, {0, 0}, {4, 3600}, {1, 42}, {5, 0}, {4, 0}});
    ListReader reader(&calls.list);
    CalllistView view;
    auto* table = view.findChild<QTableWidget*>("tableCalllist");
    auto* all = view.findChild<QToolButton*>("btnShowAll");
    auto* missed = view.findChild<QToolButton*>("btnShowIgnore");
    QVERIFY(view.loadBackupCalls(&reader, "backup"));
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Zoë Ångström (+49555000)"));
    // The caller's item carries the kind as a number, 1 for outgoing and 0 for missed.
    QCOMPARE(table->item(0, 0)->data(Qt::UserRole).toInt(), 1);
    // Which way each call went shows as an icon and in words.
    QVERIFY(!table->item(0, 0)->icon().isNull());
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("Outgoing Call"));
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("Missed Call"));
    QCOMPARE(table->item(2, 3)->text(), QStringLiteral("Incoming Call"));
    QCOMPARE(table->item(1, 0)->data(Qt::UserRole).toInt(), 0);
    // An unclassified call stores no kind at all. toInt() would give 0 for it, the same as a
    // missed call, so only isValid() tells them apart.
    QVERIFY(!table->item(3, 0)->data(Qt::UserRole).isValid());

    missed->click();
    QVERIFY(missed->isChecked() && !all->isChecked());
    QCOMPARE(visibleRows(table), (QStringList {"+49555001 00:00:00", "+49555005 00:00:00"}));
    all->click();
    QCOMPARE(visibleRows(table).size(), 6);

    // A new list shows everything again with "All" checked.
    missed->click();
    // A single incoming call, which the missed filter still checked at this point would hide.
    // Seeing it proves that loading reset the filter. Numbering starts over, so it is again
    // +49555000 with the contact's name.
    Calls other({{4, 7}});
    ListReader second(&other.list);
    QVERIFY(view.loadBackupCalls(&second, "other"));
    // Loading from the second reader closed the first one, and only once.
    QCOMPARE(reader.closed, 1);
    QVERIFY(all->isChecked() && !missed->isChecked());
    QCOMPARE(visibleRows(table), QStringList {"Zoë Ångström (+49555000) 00:00:07"});
    view.clearCalls();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(second.closed, 1);
}

void TestPhoneDataPages::exportWritesUtf8()
{
    Calls calls({{5, 3725}, {0, 0}, {1, 42}});
    const QString path = m_dir.filePath("calls.txt");
    QVERIFY(exportCallList(&calls.list, path, false));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Three calls with a line break after each; the fourth piece is the empty rest behind the last
    // break.
    QCOMPARE(lines.size(), 4);
    // Tabs separate caller, start, duration and kind. The time of day is left unchecked because it
    // depends on the local time zone.
    QVERIFY2(lines[0].startsWith("+49555000 (Zoë Ångström)\t03/04/2012 ")
                 && lines[0].endsWith("\t01:02:05\tOutgoing Call"),
             qPrintable(lines[0]));
    QVERIFY(lines[1].endsWith("\t00:00:00\tMissed Call"));
    // An unclassified call has no words for its kind, but its tab stays, so each line has the same
    // number of columns.
    QVERIFY(lines[2].endsWith("\t00:00:42\t"));
    // Closed before the next export rewrites the same path; the object is opened again to read the
    // new content.
    file.close();

    QVERIFY(exportCallList(&calls.list, path, true));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With the last argument true a single line is written, and it replaces the earlier three
    // rather than following them.
    QCOMPARE(file.readAll().count('\n'), 1);
    const QString none = m_dir.filePath("none.txt");
    Calls empty({});
    // An empty list is refused before any file is created.
    QVERIFY(!exportCallList(&empty.list, none, false));
    QVERIFY(!QFile::exists(none));
}

void TestPhoneDataPages::deviceCallListNamesItsCallers()
{
    CalllistView view;
    auto* table = view.findChild<QTableWidget*>("tableCalllist");
    QVERIFY(!view.loadDeviceCalls(nullptr, nullptr));
    // Provider 15 holds the calls; the backup test fetches SMS as 13 and contacts as 14 in the
    // same way.
    QVERIFY(view.loadDeviceCalls(m_devices.current(), phoneDataProviderOf(m_devices.current(), 15)));
    // The page holds the phone's store only while it shows a device list; clearCalls lets go of
    // it.
    QVERIFY(view.deviceStore());
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(table->item(0, 0)->text(), "Dr. Ann J. Lee Jr. (" + vdevice::contactNumber(0) + ")");
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("00:00:59"));
    QCOMPARE(table->item(1, 0)->text(), "Ben Lee (" + vdevice::contactNumber(1) + ")");
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("01:00:00"));
    QCOMPARE(table->item(2, 2)->text(), QStringLiteral("01:02:05"));
    // The fifth caller is in no address book.
    QCOMPARE(table->item(4, 0)->text(), vdevice::contactNumber(900004));
    view.clearCalls();
    QVERIFY(!view.deviceStore());
}

void TestPhoneDataPages::contactNames_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("name");
    QTest::newRow("first name first") << 1 << "Dr. Ann Lee";
    QTest::newRow("last name first") << 2 << "Dr. Lee Ann";
}

void TestPhoneDataPages::contactNames()
{
    QFETCH(int, order);
    QFETCH(QString, name);
    // The record keeps bare pointers into these arrays, so they must live as long as it does.
    QByteArray first("Ann"), last("Lee"), prefix("Dr.");
    contact_record_st record {};
    record.firstName = first.data();
    record.lastName = last.data();
    record.prefix = prefix.data();
    setContactDisplayOrder(order);
    QCOMPARE(contactDisplayName(&record), name);
    // The order is a setting outside the record and lasts beyond this call, so it goes back to 1
    // for the tests that compare names.
    setContactDisplayOrder(1);
    const contact_record_st empty {};
    QCOMPARE(contactDisplayName(&empty), QString());
    QCOMPARE(contactDisplayName(nullptr), QString());
}

void TestPhoneDataPages::contactPhotos()
{
    phone_data_store* store = *phoneDataProviderOf(m_devices.current(), 14)->storeHolder();
    QVERIFY(store);
    bool hasPhoto = false;
    const QPixmap photo = loadStoreContactPhoto(store, 1, false, &hasPhoto);
    QVERIFY(hasPhoto);
    QCOMPARE(photo.size(), QSize(64, 48));
    const QPixmap scaled = loadStoreContactPhoto(store, 1, true, &hasPhoto);
    // The source is 64 by 48, so equal sides show that the scaled form is made square.
    QCOMPARE(scaled.width(), scaled.height());
    // The flag is still true from the call before, so the check below proves that the loader
    // writes false for a contact without a photo.
    loadStoreContactPhoto(store, 2, false, &hasPhoto);
    QVERIFY(!hasPhoto);
    loadBackupContactPhoto(nullptr, 1, false, &hasPhoto);
    QVERIFY(!hasPhoto);
}

void TestPhoneDataPages::backupWritesDatedFolders()
{
    IIPod* phone = m_devices.current();
    phone_data_store* sms = *phoneDataProviderOf(phone, 13)->storeHolder();
    phone_data_store* contacts = *phoneDataProviderOf(phone, 14)->storeHolder();
    phone_data_store* calls = *phoneDataProviderOf(phone, 15)->storeHolder();
    QVERIFY(sms && contacts && calls);
    const QString root = m_dir.filePath("backups");
    Attachment attachment;
    // With no source at all nothing is written and the result list is empty.
    QVERIFY(attachment.backupPhoneData(nullptr, nullptr, nullptr, nullptr, "Phone", root).isEmpty());

    const QStringList results =
        attachment.backupPhoneData(sms, contacts, calls, sms->list(), QStringLiteral("Harbor/Phone: 1"), root);
    // The first entry is the folder written last, the call list's; after it comes one marker for
    // each kind that was backed up.
    QCOMPARE(results.size(), 4);
    QCOMPARE(results.mid(1), (QStringList {"S-M-S", "C-O-N-T-A-C-T", "C-A-L-L-L-I-S-T"}));
    const QRegularExpression dated(QStringLiteral("^Harbor_Phone_ 1 \\d\\d-\\d\\d-\\d{4} \\d\\d_\\d\\d_\\d\\d$"));
    QVERIFY2(dated.match(QFileInfo(results[0]).fileName()).hasMatch(), qPrintable(results[0]));
    QCOMPARE(QFileInfo(results[0]).path(), root + "/Call List");
    // The three kinds share one dated name, each below a folder of its own kind.
    const QString name = QFileInfo(results[0]).fileName();
    const QString smsFolder = root + "/SMS/" + name;
    for (const QString& file : {smsFolder + "/sms.db", root + "/Contacts/" + name + "/addressbook.db",
                                root + "/Call List/" + name + "/calllist.db"})
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));

    // The phone's "../../evil" lands inside the folder; the two same-named pictures both stay.
    QVERIFY(QFileInfo(smsFolder + "/evil").isFile());
    // From SMS/<name>, two steps up would end in the backup root, and one more in the temporary
    // folder. Neither may hold the file.
    QVERIFY(!QFileInfo::exists(root + "/evil") && !QFileInfo::exists(m_dir.filePath("evil")));
    QVERIFY(QFileInfo(smsFolder + "/IMG_0001.jpg").isFile());
    // The link's file is not copied: the backup holds nothing from outside the phone.
    QVERIFY(!QFileInfo::exists(smsFolder + "/key.jpg"));
    // The three are sms.db, evil and IMG_0001.jpg.
    QCOMPARE(QDir(smsFolder).entryList(QDir::Files).size(), 3);

    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    CalllistView view;
    QVERIFY(view.loadBackupCalls(reader, root + "/Call List/" + name));
    QCOMPARE(view.findChild<QTableWidget*>("tableCalllist")->rowCount(), 12);
    // Closes the reader, which is opened again below for the SMS folder. It also makes the view
    // drop a reader that is released before the view itself goes out of scope.
    view.clearCalls();
    void* list = nullptr;
    QVERIFY(reader->open((smsFolder).toUtf8().constData(), &list, PhoneDataSms));
    QCOMPARE(static_cast<sms_conversation_list_st*>(list)->count,
             static_cast<sms_conversation_list_st*>(sms->list())->count);
    int withBytes = 0;
    // Walks each conversation's attachments and counts those whose file has content. The node's
    // record is untyped, hence the cast.
    for (sms_conversation_st* c = static_cast<sms_conversation_list_st*>(list)->first; c; c = c->next) {
        for (sms_node_st* a = c->attachments; a; a = a->next)
            withBytes += static_cast<sms_attachment_st*>(a->record)->size > 0 ? 1 : 0;
    }
    // The two pictures. The linked file was not copied, so it adds nothing.
    QCOMPARE(withBytes, 2);
    reader->close();

    // The Backup device lists the new backups and leaves a foreign file out, saying why.
    const QString foreign = root + "/SMS/Foreign 01-01-2013 00_00_00";
    // The folder name fits the pattern of a real backup, so it is the content, 4096 bytes that are
    // no SQLite database, that gets it left out.
    QVERIFY(QDir().mkpath(foreign));
    QFile junk(foreign + "/sms.db");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    currentPreferences.backupDirectory = root;
    BackupDevice device;
    DeviceItemModel model;
    QSignalSpy done(&model, &DeviceItemModel::backupDiscoveryDone);
    // Has to be registered before the scan prints the warning. The test also fails if the message
    // never comes, so this checks the reason as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Foreign 01-01-2013 00_00_00 skipped: .+"));
    model.appendDevice(&device);
    QVERIFY(done.wait(10000));
    QStringList listed;
    QStringList paths;
    DeviceItem* row = model.deviceRow(&device);
    // Two levels below the device: groups first, then one row for each backup.
    for (int g = 0; g < row->rowCount(); ++g) {
        for (int i = 0; i < row->child(g)->rowCount(); ++i) {
            auto* list = qobject_cast<BackupPlaylist*>(static_cast<DeviceItem*>(row->child(g)->child(i))->playlist());
            listed << list->displayName();
            paths << list->path();
        }
    }
    // Only the last six characters change, so a name ending in "10_20_30" is shown as "10:20:30"
    // while the underscores in the phone's name stay.
    const QString shown = name.left(name.size() - 6) + name.right(6).replace('_', ':');
    QCOMPARE(listed, (QStringList {shown, shown}));
    // If the SMS folder were not listed, indexOf() would give -1 and value() an empty path, so the
    // test would fail here without reading out of range.
    QVERIFY(reader->open(paths.value(paths.indexOf(smsFolder)).toUtf8().constData(), &list, PhoneDataSms));
    QCOMPARE(static_cast<sms_conversation_list_st*>(list)->messageCount,
             static_cast<sms_conversation_list_st*>(sms->list())->messageCount);
    UninitBackupContact(&reader);
}

QTEST_MAIN(TestPhoneDataPages)
#include "test_phonedatapages.moc"
