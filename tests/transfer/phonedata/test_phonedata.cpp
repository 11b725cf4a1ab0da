// Phone data of a virtual iPhone through the device layer: the lists, the
// loaded records, damaged databases, deletes and the program's own backups.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include "mediagen.h"
#include "phonedata.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "transfer.h"
#include "virtualdevice.h"

namespace {

// Gives an empty string when the list can't supply its name, so a comparison against an expected
// name fails with a readable message.
QString listName(IPodPlaylist* list)
{
    wchar_t buffer[256] = {};
    return list->name(buffer, 256) ? QString::fromWCharArray(buffer) : QString();
}

// Record fields may be null pointers; those become a null QString, so callers can compare them
// without a check of their own.
QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Runs the sqlite3 command-line tool, which must be on the PATH, so a check sees what is in the
// file and not what the layer holds in memory. Just standard output is returned, without its final
// newline. If the tool can't run, the result is empty, which the comparisons with "0" turn into a
// failure.
QString sqlite(const QString& database, const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {database, sql});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Minutes are not padded below an hour: 59 gives "0:59". From 3600 on, hours lead and the rest is
// padded: 3725 gives 1 hour, 3725 % 3600 / 60 = 2 minutes and 5 seconds, so "1:02:05".
QString duration(int s)
{
    return s < 3600 ? QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'))
                    : QStringLiteral("%1:%2:%3")
                          .arg(s / 3600)
                          .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
                          .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// What the layer reads of an attachment's file; null when it refuses.
QByteArray bytesOf(const sms_attachment_st* attachment)
{
    // The buffer is sized from the record, but the result is cut to the count actually read, so a
    // file shorter than its record claims doesn't gain trailing zeros.
    QByteArray bytes(attachment->size, '\0');
    const qint64 read = readSmsAttachment(attachment, bytes.data(), bytes.size());
    return read < 0 ? QByteArray() : bytes.left(read);
}

// Totals of one SMS list, in a form that lets a device's list be compared with the facts of the
// generator or with the list read from a backup. fileNames keeps the order of the walk, so
// comparing two of them also compares the order of attachments.
struct SmsCounts
{
    int conversations = 0;
    int groupChats = 0;
    int messages = 0;
    int failed = 0;
    int attachments = 0;
    // Equals attachments just when each one has a size above zero and its file could be read.
    int attachmentsWithBytes = 0;
    QStringList fileNames;
};

// Walks the linked lists of conversations and, inside each, those of participants, messages and
// attachments. A null head gives zero counts, so a failed load shows up as wrong numbers and not
// as a crash. It reads the attachment files too, so these must still be in place.
SmsCounts countSms(void* head)
{
    SmsCounts counts;
    auto* list = static_cast<sms_conversation_list_st*>(head);
    for (sms_conversation_st* c = list ? list->first : nullptr; c; c = c->next) {
        ++counts.conversations;
        int people = 0;
        for (sms_node_st* p = c->participants; p; p = p->next)
            ++people;
        // A conversation counts as a group from two participants on; one participant is a
        // one-to-one chat.
        counts.groupChats += people > 1 ? 1 : 0;
        for (sms_node_st* m = c->messages; m; m = m->next) {
            ++counts.messages;
            counts.failed += static_cast<sms_message_st*>(m->record)->flags == SmsSendFailed ? 1 : 0;
        }
        for (sms_node_st* a = c->attachments; a; a = a->next) {
            // The same node type serves participants, messages and attachments. The list a node
            // hangs on decides what its record may be cast to, so a cast must match the loop it
            // stands in.
            auto* attachment = static_cast<sms_attachment_st*>(a->record);
            ++counts.attachments;
            counts.attachmentsWithBytes += attachment->size > 0 && !bytesOf(attachment).isEmpty() ? 1 : 0;
            counts.fileNames << text(attachment->fileName);
        }
    }
    return counts;
}

// Counts the nodes themselves and takes null as an empty list, so the result doesn't depend on a
// stored total.
int countContacts(void* head)
{
    int n = 0;
    for (contact_node_st* c = head ? static_cast<contact_list_st*>(head)->first : nullptr; c; c = c->next)
        ++n;
    return n;
}

}  // namespace

// initTestCase() builds five virtual devices under one temporary folder, starts the transfer
// library on them and waits until they have appeared; the tests then reach them by folder through
// m_devices. Slots run in the order they are declared and share these devices, so a change one
// test makes to a database is seen by later ones. Deletes therefore work on Spare, while the
// counts of Phone stay valid throughout. Expected numbers come from m_content, what was asked for,
// and m_facts, what the generator reports it wrote.
class TestPhoneData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void deviceShowsPhoneLists();
    void smsRecords();
    void contactRecords();
    void callRecords();
    void mailHandlesNameTheirContacts();
    void damagedDatabaseGivesEmptyList_data();
    void damagedDatabaseGivesEmptyList();
    void deletesSurviveRereading();
    void backupReadsBackTheSameCounts();
    void foreignBackupFileIsRefused_data();
    void foreignBackupFileIsRefused();
    void phoneServiceBackupIsReadThroughItsManifest();
    void connectedPhoneWithoutDeviceSaysSo();
    void mediaPartitionListsThePhonesData();

private:
    phone_data_store* storeOf(int type);
    QString makePhone(const QString& name);

    // Holds the device folders, media, logs and backups, and removes them when the test object
    // goes, after cleanupTestCase() has shut the library down.
    QTemporaryDir m_dir;
    ReadyDevices m_devices;
    QString m_phone;
    QString m_touch;
    QString m_spare;
    QString m_media;
    QString m_book;
    // Kept apart from m_facts because Book is written from different content; mixing them would
    // spoil the expected counts of Phone and Spare.
    vdevice::PhoneFacts m_bookFacts;
    // Describes both Phone and Spare as well as the databases that are later damaged. It must be
    // filled before makePhone() is called.
    vdevice::PhoneContent m_content;
    // Each makePhone() call writes to it, so it ends up holding the facts of Spare. It serves
    // Phone as well because both are made from the same m_content.
    vdevice::PhoneFacts m_facts;
    QByteArray m_photo;
};

// Writes the folder skeleton first and the databases into it second; if the skeleton fails, the
// databases are not attempted. An error is just logged and the path returned anyway, as QVERIFY
// can't be used in a function that returns a value.
QString TestPhoneData::makePhone(const QString& name)
{
    const QString folder = m_dir.filePath(name);
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    options.name = name;
    QString error;
    if (!vdevice::createSkeleton(folder, options, &error)
        || !vdevice::writePhoneDatabases(folder, m_content, &m_facts, &error))
        qWarning() << error;
    return folder;
}

void TestPhoneData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the library is started below, as are the device paths.
    qputenv("LOG_PATH_TRANSFER", m_dir.filePath("log").toUtf8());
    QString error;
    const QString picture = m_dir.filePath("media/IMG_0001.jpg");
    const QString second = m_dir.filePath("media/other/IMG_0001.jpg");
    const QString video = m_dir.filePath("media/clip.mp4");
    QDir().mkpath(QFileInfo(second).path());
    // The two pictures share a file name but differ in size and colour, so their contents can be
    // told apart.
    QVERIFY2(mediagen::writePicture(picture, QSize(64, 48), Qt::red, QString(), &error), qPrintable(error));
    QVERIFY2(mediagen::writePicture(second, QSize(32, 24), Qt::blue, QString(), &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(video, 400, QSize(64, 48), 10, mediagen::Tags(), &error), qPrintable(error));
    QFile photo(picture);
    QVERIFY(photo.open(QIODevice::ReadOnly));
    // The bytes are read back from the file so that contact photos can later be compared with them
    // exactly.
    m_photo = photo.readAll();
    // Two pictures of the same name: their backup files must not overwrite each other.
    m_content.pictures = {picture, second};
    m_content.video = video;
    m_content.photo = m_photo;

    m_phone = makePhone("Phone");
    m_spare = makePhone("Spare");
    // A large address book, whose e-mail addresses name one-to-one chats all over it.
    m_book = m_dir.filePath("Book");
    vdevice::Options book;
    book.model = vdevice::Model::IPhone;
    book.name = "Book";
    vdevice::PhoneContent large;
    // These values go into a separate content object, leaving m_content as it is. The 64
    // conversations give the mail test enough addresses to pass its minimum of 40.
    large.contacts = 100024;
    large.conversations = 64;
    large.messagesPerConversation = 2;
    large.calls = 0;
    large.mailHandles = true;
    QVERIFY2(vdevice::createSkeleton(m_book, book, &error), qPrintable(error));
    QVERIFY2(vdevice::writePhoneDatabases(m_book, large, &m_bookFacts, &error), qPrintable(error));

    vdevice::Options touch;
    touch.model = vdevice::Model::IPodTouch;
    m_touch = m_dir.filePath("Touch");
    // This device gets a skeleton but no phone databases, and serves as the one that must show no
    // phone lists at all.
    QVERIFY2(vdevice::createSkeleton(m_touch, touch, &error), qPrintable(error));

    vdevice::Options phone;
    phone.model = vdevice::Model::IPhone;
    m_media = m_dir.filePath("Media");
    QVERIFY2(vdevice::createSkeleton(m_media, phone, &error), qPrintable(error));
    QVERIFY(QDir(m_media).rename("iPod_Control", "iTunes_Control"));

    // The device folders are handed over as one colon-separated value, so a further virtual device
    // needs its folder added here and to the wait below.
    qputenv("TRANSFER_DEVICE_PATHS", (m_phone + ':' + m_touch + ':' + m_spare + ':' + m_media + ':' + m_book).toUtf8());
    Initialize_IPodBase(nullptr);
    // The listener is attached before the ready checks, so that m_devices is in place to record
    // devices from then on.
    GetIPodMedium()->addListener(&m_devices);
    QVERIFY(GetIPodMedium()->readyCheck1() && GetIPodMedium()->readyCheck2());
    // Devices turn up while the event loop runs, which qWaitFor() keeps going for up to 20
    // seconds. The tests look devices up without waiting, so all five must be known before this
    // function ends.
    QVERIFY(QTest::qWaitFor(
        [this] {
            return m_devices.byFolder(m_phone) && m_devices.byFolder(m_touch) && m_devices.byFolder(m_spare)
                && m_devices.byFolder(m_media) && m_devices.byFolder(m_book);
        },
        20000));
}

void TestPhoneData::cleanupTestCase()
{
    Uninitialize_IPodBase();
}

// Follows the chain from the list of the given type on Phone to its provider, the holder and the
// store. Any missing link gives null, so callers check one pointer. The types are 13 for SMS, 14
// for contacts and 15 for the call list.
phone_data_store* TestPhoneData::storeOf(int type)
{
    IPodPlaylist* list = listOfType(m_devices.byFolder(m_phone), type);
    phone_data_provider* provider = list ? list->phoneDataProvider() : nullptr;
    phone_data_store** holder = provider ? provider->storeHolder() : nullptr;
    return holder ? *holder : nullptr;
}

void TestPhoneData::deviceShowsPhoneLists()
{
    IIPod* phone = m_devices.byFolder(m_phone);
    // Name and item count are gathered as text for the three lists and compared in one go, so a
    // failure shows the first entry that differs with both its values.
    QStringList lists;
    for (int type : {13, 14, 15}) {
        IPodPlaylist* list = listOfType(phone, type);
        QVERIFY(list);
        QVERIFY(list->phoneDataProvider());
        lists << QStringLiteral("%1 %2").arg(listName(list)).arg(list->itemCount());
    }
    QCOMPARE(lists,
             (QStringList {QStringLiteral("SMS %1").arg(m_content.conversations),
                           QStringLiteral("Contacts %1").arg(m_content.contacts),
                           QStringLiteral("Call List %1").arg(m_content.calls)}));
    QVERIFY(!phone->smsUnavailable() && !phone->contactsUnavailable() && !phone->callListUnavailable());

    // On the iPod touch the lists are absent, not merely empty; a phone whose databases can't be
    // found keeps its lists with zero items, as the last test checks.
    IIPod* touch = m_devices.byFolder(m_touch);
    for (int type : {13, 14, 15})
        QVERIFY(!listOfType(touch, type));
    QVERIFY(touch->smsUnavailable());
}

void TestPhoneData::smsRecords()
{
    phone_data_store* store = storeOf(13);
    QVERIFY(store);
    const SmsCounts counts = countSms(store->list());
    QCOMPARE(counts.conversations, m_content.conversations);
    QCOMPARE(counts.groupChats, m_facts.groupChats);
    QCOMPARE(counts.messages, m_facts.messages);
    QCOMPARE(counts.failed, m_facts.failedSends);
    QCOMPARE(counts.attachments, m_facts.attachments);
    // Compared with the number of attachments written, so a single one without readable bytes
    // fails the test.
    QCOMPARE(counts.attachmentsWithBytes, m_facts.attachments);
    // Same names on the phone, distinct names in the records.
    QVERIFY2(counts.fileNames.contains("IMG_0001.jpg") && counts.fileNames.contains("IMG_0001 (2).jpg"),
             qPrintable(counts.fileNames.join(", ")));

    // The first conversation is with contact 0, whose number must have been matched to the address
    // book entry of Ann. The contact pointer is checked before it is followed.
    auto* first = static_cast<sms_conversation_list_st*>(store->list())->first;
    auto* participant = static_cast<sms_participant_st*>(first->participants->record);
    QCOMPARE(text(participant->handle), vdevice::contactNumber(0));
    QVERIFY(participant->contact);
    QCOMPARE(text(participant->contact->record->firstName), QStringLiteral("Ann"));
    // The records hold no bytes; what is read is the file's, whatever the database claims.
    for (sms_node_st* a = first->attachments; a; a = a->next) {
        auto* attachment = static_cast<sms_attachment_st*>(a->record);
        QVERIFY(!attachment->data);
        QFile file(text(attachment->sourcePath));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(bytesOf(attachment), file.readAll());
    }
    // The latest message must belong to the conversation that points to it, not to a neighbour in
    // the list.
    QCOMPARE(first->latest->conversationKey, first->group->key);
}

void TestPhoneData::contactRecords()
{
    IPodPlaylist* list = listOfType(m_devices.byFolder(m_phone), 14);
    phone_data_store* store = storeOf(14);
    QVERIFY(store);
    auto* contacts = static_cast<contact_list_st*>(store->list());
    QCOMPARE(countContacts(contacts), m_content.contacts);

    // Contact 2 (index 1) has a postal address; contact 3 a messaging account and a second phone.
    contact_node_st* ann = contacts->first;
    QCOMPARE(text(ann->record->firstName), QStringLiteral("Ann"));
    QCOMPARE(text(ann->record->lastName), QStringLiteral("Lee"));
    QVERIFY(ann->record->birthday);
    // Tallies the values of all contacts by property, since a contact holds phones, addresses,
    // dates and the like in one mixed list.
    QMap<int, int> properties;
    for (contact_node_st* c = contacts->first; c; c = c->next) {
        for (contact_value_node_st* v = c->values; v; v = v->next)
            ++properties[v->value->property];
    }
    // Strictly more phone values than contacts means that at least one contact kept a second
    // number.
    QVERIFY(properties.value(ContactPropertyPhone) > m_content.contacts);
    QVERIFY(properties.value(ContactPropertyEmail) > 0);
    QVERIFY(properties.value(ContactPropertyAddress) > 0 && properties.value(ContactPropertyMessaging) > 0);
    QVERIFY(properties.value(ContactPropertyDate) > 0);

    contact_node_st* ben = ann->next;
    // The loop keeps the last address it meets and leaves the pointer null if there is none. The
    // object form below confirms that this contact has just one.
    const contact_value_st* address = nullptr;
    for (contact_value_node_st* v = ben->values; v; v = v->next)
        address = v->value->property == ContactPropertyAddress ? v->value : address;
    QVERIFY(address && address->parts);
    QCOMPARE(text(address->parts->key), QStringLiteral("Street"));
    QCOMPARE(text(address->parts->value), QStringLiteral("2 Quay Street"));

    // A photo is fetched by contact id, separately from the list, and handed back through the same
    // store once compared. A contact without a photo gives null, as the second one shows.
    contact_photo_st* photo = store->contactPhoto(ann->record->id);
    QVERIFY(photo);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(photo->data), photo->size), m_photo);
    store->releasePhoto(photo);
    QVERIFY(!store->contactPhoto(ben->record->id));

    // The object form over the same contacts.
    device_contact_node_st* objects = list->phoneDataProvider()->objectList();
    QVERIFY(objects && objects->contact);
    QCOMPARE(text(objects->contact->firstName()), QStringLiteral("Ann"));
    QCOMPARE(objects->contact->phoneCount(), 2);
    // The object form must keep the order of the plain records, so its second node is again the
    // contact with the postal address. It has one address, hence index 0 is valid and index 1 must
    // give null.
    IDeviceContact* second = objects->next->contact;
    QCOMPARE(second->addressCount(), 1);
    auto* street = static_cast<device_contact_address_st*>(second->address(0)->value);
    QCOMPARE(text(street->city), QStringLiteral("Harbourtown"));
    QVERIFY(!second->address(1));
    QVERIFY(objects->contact->photo() && objects->contact->photo()->size == m_photo.size());
}

// Matches are counted over the whole list, while just the first four calls are turned into text
// and compared in full. That shows order, flags, duration, contact and number in one comparison.
void TestPhoneData::callRecords()
{
    phone_data_store* store = storeOf(15);
    QVERIFY(store);
    auto* calls = static_cast<call_list_st*>(store->list());
    QStringList rows;
    int matched = 0;
    for (call_node_st* n = calls->first; n; n = n->next) {
        const call_record_st* call = n->record;
        matched += call->contact ? 1 : 0;
        if (rows.size() < 4) {
            // The three strings go into one arg() call, which replaces their places together, so a
            // percent sign in a name or number can't be taken for a placeholder.
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(call->flags)
                        .arg(duration(call->duration),
                             call->contact ? text(call->contact->record->firstName) : QStringLiteral("-"),
                             text(call->number));
        }
    }
    QCOMPARE(calls->count, m_content.calls);
    QCOMPARE(matched, m_facts.matchedCalls);
    // Newest first; the numbers are written without the address book's formatting.
    QCOMPARE(
        rows,
        (QStringList {"5 0:59 Ann " + vdevice::contactNumber(0), "4 1:00:00 Ben " + vdevice::contactNumber(1),
                      "5 1:02:05 Chloé " + vdevice::contactNumber(2), "4 0:00 Dmitri " + vdevice::contactNumber(3)}));
}

void TestPhoneData::mailHandlesNameTheirContacts()
{
    // The addresses are keys of the lookup the SMS list is matched through:
    // each must be the contact's whose entry holds it, whatever its case.
    phone_data_provider* provider = phoneDataProviderOf(m_devices.byFolder(m_book), 13);
    QVERIFY(provider);
    // The holder is a pointer to the store pointer. A store that couldn't be loaded is null there,
    // and the provider's message says why.
    phone_data_store* store = *provider->storeHolder();
    QVERIFY2(store, provider->message());
    QStringList unnamed;
    int handles = 0;
    for (sms_conversation_st* c = static_cast<sms_conversation_list_st*>(store->list())->first; c; c = c->next) {
        for (sms_node_st* p = c->participants; p; p = p->next) {
            const auto* participant = static_cast<sms_participant_st*>(p->record);
            const QString handle = text(participant->handle);
            // Phone numbers are passed over; this test is about the handles that are mail
            // addresses.
            if (!handle.contains('@'))
                continue;
            ++handles;
            bool named = false;
            // A participant without a contact gives no values to loop over, so its handle is
            // reported as unnamed just like one matched to the wrong person.
            for (contact_value_node_st* v = participant->contact ? participant->contact->values : nullptr; v;
                 v = v->next)
                named = named || text(v->value->value).compare(handle, Qt::CaseInsensitive) == 0;
            if (!named)
                unnamed << handle;
        }
    }
    // The first check ties the count to what the generator wrote, the second keeps the test from
    // passing on a handful of addresses.
    QCOMPARE(handles, m_bookFacts.mailHandles);
    QVERIFY(handles >= 40);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    store->release();
}

void TestPhoneData::damagedDatabaseGivesEmptyList_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("tables missing") << "foreign";
}

// Starts from a complete set of databases and then spoils only sms.db, so a refusal must come from
// that file. Opening has to fail with a message and a null list for each kind of damage.
void TestPhoneData::damagedDatabaseGivesEmptyList()
{
    QFETCH(QString, damage);
    const QString folder = m_dir.filePath("damaged-" + damage);
    QDir().mkpath(folder + "/Library/SMS");
    const QString database = folder + "/Library/SMS/sms.db";
    QString error;
    // Null is passed for the facts so that m_facts keeps the numbers of the shared phones.
    QVERIFY(vdevice::writePhoneDatabases(folder, m_content, nullptr, &error));
    QFile file(database);
    if (damage == "truncated") {
        // The first third still begins with a valid SQLite header, so the damage shows only when
        // the missing pages are needed.
        QVERIFY(file.resize(file.size() / 3));
    } else if (damage == "random") {
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes(8192, '\0');
        // A fixed formula gives the same bytes on each run: 13 for i = 0, then 7932 % 251 = 151
        // for i = 1. The file doesn't begin with the SQLite header text.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        file.write(bytes);
        file.close();
    } else {
        // The old file is removed first so that sqlite3 creates a new, well-formed database
        // holding just an unrelated table.
        QFile::remove(database);
        QCOMPARE(sqlite(database, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x');"), QString());
    }
    // The reader of a backup and the device's store take the same path through the loader.
    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    // Starts as a non-null dummy that is never followed, so the check for null below proves that
    // open() itself cleared it.
    void* list = reinterpret_cast<void*>(1);
    QVERIFY(!reader->open(database.toUtf8().constData(), &list, PhoneDataSms));
    QVERIFY(!list);
    QVERIFY(std::strlen(reader->message()) > 0);
    UninitBackupContact(&reader);
    QVERIFY(!reader);
}

// Deletes one conversation, one message and one contact on Spare, then checks twice: by SQL in the
// files, and through the layer after release() has made it read them again.
void TestPhoneData::deletesSurviveRereading()
{
    IPodPlaylist* smsList = listOfType(m_devices.byFolder(m_spare), 13);
    IPodPlaylist* contactList = listOfType(m_devices.byFolder(m_spare), 14);
    QVERIFY(smsList && contactList);
    phone_data_store* sms = *smsList->phoneDataProvider()->storeHolder();
    auto* conversations = static_cast<sms_conversation_list_st*>(sms->list());
    sms_conversation_st* first = conversations->first;
    // The chat key and message id are copied out before any delete, so the later checks don't
    // touch records that may be gone. The message is taken from the second conversation because
    // the first is deleted whole.
    const int chat = first->group->key;
    auto* second = static_cast<sms_message_st*>(first->next->messages->record);
    int ids[] = {second->id};
    int parts[] = {-1};
    QVERIFY(sms->deleteConversation(chat, 1));
    QVERIFY(sms->deleteMessages(ids, parts, 1));
    sms->release();

    const QString database = m_spare + "/Library/SMS/sms.db";
    QVERIFY(QFile::exists(database + ".harborline-backup"));
    QCOMPARE(sqlite(database, QStringLiteral("SELECT count(*) FROM chat WHERE ROWID = %1").arg(chat)), "0");
    QCOMPARE(sqlite(database, QStringLiteral("SELECT count(*) FROM message WHERE ROWID = %1").arg(ids[0])), "0");
    // Deleting messages must also remove the rows that join them to a chat; a row left behind
    // would point at nothing.
    QCOMPARE(
        sqlite(database, "SELECT count(*) FROM chat_message_join WHERE message_id NOT IN (SELECT ROWID FROM message)"),
        "0");
    // One conversation's messages and the single message are gone. The subtraction holds only
    // because the two deletes don't overlap.
    QCOMPARE(sqlite(database, "SELECT count(*) FROM message"),
             QString::number(m_facts.messages - m_content.messagesPerConversation - 1));
    const SmsCounts reread = countSms((*smsList->phoneDataProvider()->storeHolder())->list());
    QCOMPARE(reread.conversations, m_content.conversations - 1);

    phone_data_store* contacts = *contactList->phoneDataProvider()->storeHolder();
    // The id is read while the list is still loaded, as it is needed for the SQL checks after
    // release().
    const int32_t gone[] = {static_cast<contact_list_st*>(contacts->list())->first->record->id};
    QVERIFY(contacts->deleteContacts(gone, 1));
    contacts->release();
    const QString book = m_spare + "/Library/AddressBook/AddressBook.sqlitedb";
    // A contact is spread over several tables and a second database for images. Checking each one
    // shows that neither values nor photo stay behind under the deleted id.
    QCOMPARE(sqlite(book, QStringLiteral("SELECT count(*) FROM ABPerson WHERE ROWID = %1").arg(gone[0])), "0");
    QCOMPARE(sqlite(book, QStringLiteral("SELECT count(*) FROM ABMultiValue WHERE record_id = %1").arg(gone[0])), "0");
    QCOMPARE(sqlite(m_spare + "/Library/AddressBook/AddressBookImages.sqlitedb",
                    QStringLiteral("SELECT count(*) FROM ABFullSizeImage WHERE record_id = %1").arg(gone[0])),
             "0");
    QCOMPARE(contactList->itemCount(), m_content.contacts - 1);
}

// Backs up the three kinds from Phone into folders of their own, then opens each through a single
// reader and compares it with what the device gave.
void TestPhoneData::backupReadsBackTheSameCounts()
{
    const QString root = m_dir.filePath("backups");
    const QString folders[] = {root + "/SMS/Phone", root + "/Contacts/Phone", root + "/Call List/Phone"};
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(folder));
    phone_data_store* sms = storeOf(13);
    // An attachment the phone names with a path: its backup file keeps only the last part.
    const QString database = m_phone + "/Library/SMS/sms.db";
    sqlite(database, "UPDATE attachment SET transfer_name = '../../evil' WHERE ROWID = 1");
    // Released after the outside UPDATE so that the backup and the next list() work from the
    // changed row. The store pointer itself stays in use.
    sms->release();
    QVERIFY(sms->backup(folders[0].toUtf8().constData()));
    QVERIFY(storeOf(14)->backup(folders[1].toUtf8().constData()));
    QVERIFY(storeOf(15)->backup(folders[2].toUtf8().constData()));
    // The target folder must already exist; a backup to a missing one reports failure.
    QVERIFY(!sms->backup(m_dir.filePath("missing").toUtf8().constData()));
    QCOMPARE(sqlite(folders[0] + "/sms.db", "SELECT filename FROM attachment WHERE ROWID = 1"), "evil");

    // The attachment files beside the database, as the backup worker writes them.
    const SmsCounts device = countSms(sms->list());
    // The file name in the record joins the backup folder directly, so names must be distinct and
    // free of path parts or one copy would land on another or outside the folder. The files must
    // be there before the reader counts bytes.
    for (sms_conversation_st* c = static_cast<sms_conversation_list_st*>(sms->list())->first; c; c = c->next) {
        for (sms_node_st* a = c->attachments; a; a = a->next) {
            auto* attachment = static_cast<sms_attachment_st*>(a->record);
            QVERIFY(copySmsAttachment(attachment, (folders[0] + '/' + text(attachment->fileName)).toUtf8()));
        }
    }

    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    void* list = nullptr;
    // The reader gets the folder here, while the damage test gives it the database file itself; it
    // takes both.
    QVERIFY2(reader->open(folders[0].toUtf8().constData(), &list, PhoneDataSms), reader->message());
    const SmsCounts backedUp = countSms(list);
    QCOMPARE(backedUp.conversations, device.conversations);
    QCOMPARE(backedUp.messages, device.messages);
    QCOMPARE(backedUp.fileNames, device.fileNames);
    // Compared with all attachments of the device, so a backup that lost even one file fails.
    QCOMPARE(backedUp.attachmentsWithBytes, device.attachments);
    void* current = nullptr;
    reader->currentList(&current);
    QCOMPARE(current, list);

    // Opening again reuses the reader and overwrites list, so what the SMS check needed was
    // counted beforehand.
    QVERIFY(reader->open(folders[1].toUtf8().constData(), &list, PhoneDataContacts));
    QCOMPARE(countContacts(list), m_content.contacts);
    contact_photo_st* photo = reader->contactPhoto(static_cast<contact_list_st*>(list)->first->record->id);
    QVERIFY(photo && photo->size == m_photo.size());
    reader->releasePhoto(photo);

    QVERIFY(reader->open(folders[2].toUtf8().constData(), &list, PhoneDataCallList));
    auto* calls = static_cast<call_list_st*>(list);
    QCOMPARE(calls->count, m_content.calls);
    // The caller's name is available although just the call list folder was opened, so that backup
    // must carry its contacts with it.
    QVERIFY(calls->first->record->contact);
    QCOMPARE(text(calls->first->record->contact->record->firstName), QStringLiteral("Ann"));
    // A folder of one kind does not open as another.
    QVERIFY(!reader->open(folders[2].toUtf8().constData(), &list, PhoneDataSms));
    reader->close();
    UninitBackupContact(&reader);
}

void TestPhoneData::foreignBackupFileIsRefused_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("the phone's own database") << "phone";
    QTest::newRow("not a database") << "text";
    QTest::newRow("empty file") << "empty";
}

// The folder has the right name and file, yet each content must be refused with a reason. The
// phone's own copy shows that being a readable SMS database is not enough; it also has to be one
// of the program's backups.
void TestPhoneData::foreignBackupFileIsRefused()
{
    QFETCH(QString, content);
    const QString folder = m_dir.filePath("foreign-" + content);
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "/sms.db");
    if (content == "phone") {
        // file is not opened in this branch, since QFile::copy() fails when the target already
        // exists.
        QVERIFY(QFile::copy(m_phone + "/Library/SMS/sms.db", file.fileName()));
    } else {
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (content == "text")
            file.write("SQLite format 3 but not really\n");
        file.close();
    }
    // Zero-filled, so the length check below is defined and fails cleanly if no reason was
    // written.
    char reason[256] = {};
    QVERIFY(!checkPhoneDataBackup(folder.toUtf8().constData(), PhoneDataSms, reason, sizeof reason));
    QVERIFY2(std::strlen(reason) > 0, reason);
}

namespace {

// A backup as the phone's backup service lays it out: each file under the SHA-1 of
// "domain-relativePath", named by Manifest.db.
bool writeServiceBackup(const QString& phone, const QString& folder, bool encrypted)
{
    QDir().mkpath(folder);
    QString sql = "CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, flags INTEGER, "
                  "file BLOB);";
    QDirIterator it(phone + "/Library", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(phone).relativeFilePath(file);
        // Attachments belong to another domain than the databases, and the domain is part of the
        // hashed text: sms.db is hashed as "HomeDomain-Library/SMS/sms.db". A wrong domain would
        // give an id under which the file isn't found.
        const QString domain = relative.startsWith("Library/SMS/Attachments") ? "MediaDomain" : "HomeDomain";
        const QString id =
            QCryptographicHash::hash((domain + '-' + relative).toUtf8(), QCryptographicHash::Sha1).toHex();
        // Files are spread over folders named by the first two hex digits of their id, so an id
        // beginning with "ab12" goes into "ab".
        QDir().mkpath(folder + '/' + id.left(2));
        if (!QFile::copy(file, folder + '/' + id.left(2) + '/' + id))
            return false;
        sql += QStringLiteral("INSERT INTO Files VALUES ('%1', '%2', '%3', 1, NULL);").arg(id, domain, relative);
    }
    QFile plist(folder + "/Manifest.plist");
    if (!plist.open(QIODevice::WriteOnly))
        return false;
    plist.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>IsEncrypted</key>")
                + (encrypted ? "<true/>" : "<false/>") + "</dict></plist>\n");
    plist.close();
    // These statements print nothing when they succeed. As empty output would also come from a
    // tool that didn't start, the database file must exist too.
    return sqlite(folder + "/Manifest.db", sql).isEmpty() && QFile::exists(folder + "/Manifest.db");
}

}  // namespace

void TestPhoneData::phoneServiceBackupIsReadThroughItsManifest()
{
    const QString folder = m_dir.filePath("service-backup");
    QVERIFY(writeServiceBackup(m_phone, folder, false));
    // The providers are owned by the test and stay alive to its end, while the stores taken from
    // their holders are borrowed and not deleted here.
    std::unique_ptr<phone_data_provider> sms(createPhoneBackupProvider(folder.toUtf8().constData(), PhoneDataSms));
    std::unique_ptr<phone_data_provider> calls(
        createPhoneBackupProvider(folder.toUtf8().constData(), PhoneDataCallList));
    QCOMPARE(sms->itemCount(), m_content.conversations);
    phone_data_store* store = *sms->storeHolder();
    QVERIFY2(store, sms->message());
    const SmsCounts counts = countSms(store->list());
    QCOMPARE(counts.messages, m_facts.messages);
    QCOMPARE(counts.attachmentsWithBytes, m_facts.attachments);
    phone_data_store* callStore = *calls->storeHolder();
    QVERIFY(callStore);
    auto* list = static_cast<call_list_st*>(callStore->list());
    QCOMPARE(list->count, m_content.calls);
    // Only the call provider is asked here, so it must find the address book in the backup by
    // itself to match the caller.
    QVERIFY(list->first->record->contact);

    // The files are the same readable ones as before and just the flag in Manifest.plist differs.
    // The refusal must therefore come from reading that flag, and its message has to name the
    // reason.
    const QString locked = m_dir.filePath("encrypted-backup");
    QVERIFY(writeServiceBackup(m_phone, locked, true));
    std::unique_ptr<phone_data_provider> secret(createPhoneBackupProvider(locked.toUtf8().constData(), PhoneDataSms));
    QVERIFY(!*secret->storeHolder());
    QVERIFY2(QString::fromUtf8(secret->message()).contains("encrypted"), secret->message());
}

// With an empty device name the provider is still created and usable: it counts zero items, holds
// no store and carries a message to show the user.
void TestPhoneData::connectedPhoneWithoutDeviceSaysSo()
{
    std::unique_ptr<phone_data_provider> phone(createConnectedPhoneProvider("", PhoneDataContacts, nullptr, nullptr));
    QCOMPARE(phone->itemCount(), 0);
    QVERIFY(!*phone->storeHolder());
    QVERIFY(std::strlen(phone->message()) > 0);
}

void TestPhoneData::mediaPartitionListsThePhonesData()
{
    // What ifuse mounts of a real iPhone: its media, under iTunes_Control, and no phone databases.
    IIPod* partition = m_devices.byFolder(m_media);
    QVERIFY(partition);
    for (int type : {13, 14, 15}) {
        IPodPlaylist* list = listOfType(partition, type);
        // Unlike on the iPod touch, each list must exist here, with no items and no store, so that
        // the provider's message has a place to appear.
        QVERIFY(list);
        phone_data_provider* provider = list->phoneDataProvider();
        QCOMPARE(list->itemCount(), 0);
        QVERIFY(!*provider->storeHolder());
        QVERIFY(std::strlen(provider->message()) > 0);
    }
}

// An application object is needed here because initTestCase() waits on the event loop for the
// devices.
QTEST_MAIN(TestPhoneData)
#include "test_phonedata.moc"
