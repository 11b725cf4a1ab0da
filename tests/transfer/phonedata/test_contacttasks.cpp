// Contact tasks of the engine on real virtual iPhones: vCard and CSV exports,
// imports of vCard and CSV files, deletes and a restore from a backup, each
// checked by reading the files and the address book again.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>

#include "contactcsv.h"
#include "contactvcard.h"
#include "mediagen.h"
#include "phonedata.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "tasklist.h"
#include "transfer.h"
#include "transfertask.h"
#include "virtualdevice.h"

namespace {

// Runs the sqlite3 command-line tool, so the databases are read by a program other than the engine
// under test. Columns come back joined with '|' and rows with line breaks. Only standard output is
// read, so a tool that does not start gives an empty string.
QString sqlite(const QString& database, const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {database, sql});
    process.waitForFinished(20000);
    // Trimming drops the final line break, so that a count compares equal to a plain "1". It also
    // takes white space off both ends of the whole result, which is why exact texts are queried as
    // hex.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Turns a null field into an empty string, the same form that ifnull(...,'') gives in the queries
// of people().
QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The UTF-8 bytes are a temporary that ends with this statement, so they are duplicated. strdup
// allocates with malloc, which fits the free() calls in the destructor of ContactList.
char* copy(const QString& s)
{
    return strdup(s.toUtf8().constData());
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray hashOf(const QString& path)
{
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256);
}

// Lists full paths through all subfolders, hidden files included, so leftovers of a task show up
// as well. The iterator promises no order, hence the sort before lists are compared.
QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// One task list of contact items, freed with its strings.
class ContactList
{
public:
    // The type is written into each node that add() makes, so one list holds one kind of task.
    explicit ContactList(int type)
        : m_type(type)
    {
    }
    // Frees the nodes, the items and the four strings set through copy(). Contacts, backup lists
    // and the CSV map are only pointed to by the items and stay with their owners.
    ~ContactList()
    {
        while (m_head) {
            // The successor is read before the node is freed.
            tasklist_st* next = m_head->next;
            taskitem_st* item = m_head->item;
            free(item->contact_export_path);
            free(item->contact_import_path);
            free(item->backup_export_path);
            free(item->backup_text);
            free(item);
            free(m_head);
            m_head = next;
        }
    }
    // Appends one item and returns it for the caller to fill in. The item stays owned by the list,
    // and its strings must come from malloc because the destructor frees them.
    taskitem_st* add(IIPod* device)
    {
        auto* node = static_cast<tasklist_st*>(calloc(1, sizeof(tasklist_st)));
        node->type = m_type;
        node->param = -1;
        // calloc leaves each field zero or null, so a test sets only what its task needs and the
        // destructor can pass unset strings to free().
        node->item = static_cast<taskitem_st*>(calloc(1, sizeof(taskitem_st)));
        node->item->device = device;
        *m_tail = node;
        // The tail now points at the new node's own next field, so the following add() links there
        // without walking the list.
        m_tail = &node->next;
        m_items.append(node->item);
        return node->item;
    }
    tasklist_st* head() const { return m_head; }
    const QList<taskitem_st*>& items() const { return m_items; }

private:
    int m_type;
    tasklist_st* m_head = nullptr;
    // Address of the slot that takes the next node. While the list is empty this is m_head itself,
    // so the first node needs no special case.
    tasklist_st** m_tail = &m_head;
    // The same items in the order they were added; runList() reads their status and reports its
    // reasons in this order.
    QList<taskitem_st*> m_items;
};

// Collects the events of one run. The lock lets the callback append on one thread while the test
// reads on another.
struct Run
{
    QMutex mutex;
    QList<int> events;

    // Static, so it can be passed as a plain function pointer. The Run given to StartTask() comes
    // back through the user field of the record.
    static int callback(callback_st* record)
    {
        auto* self = static_cast<Run*>(record->user);
        QMutexLocker locker(&self->mutex);
        self->events.append(record->event);
        return 0;
    }
};

// Runs the list to its end; the failure reasons of its items, empty for those that succeeded.
QStringList runList(const ContactList& list, int* lastEvent = nullptr)
{
    TransferTask task;
    Run run;
    // The early returns give a text that is not empty, so a test expecting success fails and
    // prints it.
    if (task.StartTask(list.head(), &Run::callback, &run) != 0)
        return {QStringLiteral("not started")};
    // qWaitFor keeps processing events while it waits, for up to 60 seconds.
    if (!QTest::qWaitFor([&] { return !task.isRunning(); }, 60000))
        return {QStringLiteral("still running")};
    QStringList reasons;
    // The "!" keeps a failed item from looking like a success when its reason is empty. A failure
    // without a reason gives "!", one character long; a failure with a reason gives more.
    for (taskitem_st* item : list.items())
        reasons << (item->status == TaskItemSucceeded ? QString() : task.failureReason(item) + QStringLiteral("!"));
    // Zero stands for a run that reported no event.
    if (lastEvent) {
        QMutexLocker locker(&run.mutex);
        *lastEvent = run.events.isEmpty() ? 0 : run.events.last();
    }
    return reasons;
}

// Splits at CRLF only, so a lone line feed inside a line stays visible. Bytes that end with CRLF
// give an empty last element.
QStringList cardsOf(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
}

// Puts one key and value in front of an existing chain, so nested calls read in chain order:
// part("service", "aim", part("username", "ann", nullptr)) gives service, then username. The part
// points at the caller's own strings, which must outlive it; the string literals used here do.
contact_value_part_st* part(const char* key, const char* value, contact_value_part_st* next)
{
    static QList<QByteArray> keep;
    keep << key << value;
    auto* p = new contact_value_part_st {};
    p->key = const_cast<char*>(key);
    p->value = const_cast<char*>(value);
    p->next = next;
    return p;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and they share two phones. The
// phone at m_phone keeps its 200 contacts until the last test deletes two and restores them, so a
// test that changes it must not be put earlier. The phone at m_spare takes the successful imports,
// and each test empties it first.
class TestContactTasks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cardLinesAreTheWritersBytes();
    void valuesNeverBreakOutOfTheirLine();
    void photoIsWrittenInBase64LinesOf64();
    void exportsOneFileAndOneFilePerContact();
    // Qt Test calls a slot ending in _data to fill a table, then runs the test of the same name
    // once for each row.
    void csvFlavoursRoundTripThroughTheFieldMap_data();
    void csvFlavoursRoundTripThroughTheFieldMap();
    void importKeepsAMultiLineNoteAndWritesOnlyTheAddressBook_data();
    void importKeepsAMultiLineNoteAndWritesOnlyTheAddressBook();
    void csvCellsNeverReadAsFormulas();
    void importKeepsOnlyPhotosThatArePictures_data();
    void importKeepsOnlyPhotosThatArePictures();
    void malformedFilesFailTheirItemAndChangeNothing_data();
    void malformedFilesFailTheirItemAndChangeNothing();
    void deleteAndRestoreSurviveRereading();

private:
    QString makePhone(const QString& name, int contacts);
    contact_list_st* phoneContacts();
    void emptyTheSparePhone();
    QStringList people(const QString& book);
    QStringList values(const QString& book, int property);

    QTemporaryDir m_dir;
    // Listens for devices and finds them by folder; initTestCase() waits until both phones are in
    // it.
    ReadyDevices m_devices;
    QString m_phone;
    QString m_spare;
    // The JPEG file given to the demo phones as contact photo, and the bytes that exported and
    // imported photos are compared with.
    QByteArray m_picture;
};

// Builds the folder of a virtual iPhone with the given number of contacts and no conversations or
// calls. A failure is only printed and the path is returned either way; initTestCase() then waits
// for the phone to be found under that path.
QString TestContactTasks::makePhone(const QString& name, int contacts)
{
    const QString folder = m_dir.filePath(name);
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    options.name = name;
    vdevice::PhoneContent content;
    content.contacts = contacts;
    content.conversations = 0;
    content.calls = 0;
    content.photo = m_picture;
    vdevice::PhoneFacts facts;
    QString error;
    // The databases go into the skeleton's folder, so they are written only once the skeleton has
    // been made.
    if (!vdevice::createSkeleton(folder, options, &error)
        || !vdevice::writePhoneDatabases(folder, content, &facts, &error))
        qWarning() << error;
    return folder;
}

// The order matters: the picture comes first because makePhone() hands it on, and the phones exist
// before their paths are put in the environment and the engine starts.
void TestContactTasks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    const QString picture = m_dir.filePath("photo.jpg");
    QVERIFY2(mediagen::writePicture(picture, QSize(48, 40), Qt::darkGreen, QString(), &error), qPrintable(error));
    m_picture = readAll(picture);
    // Later tests count on this 200: a CSV file has 201 rows, and 198 people are left after two
    // deletes.
    m_phone = makePhone("Phone", 200);
    m_spare = makePhone("Spare", 0);
    qputenv("TRANSFER_DEVICE_PATHS", (m_phone + ':' + m_spare).toUtf8());
    Initialize_IPodBase(nullptr);
    // The listener is added before the ready checks, so that it is there when they report devices.
    GetIPodMedium()->addListener(&m_devices);
    QVERIFY(GetIPodMedium()->readyCheck1() && GetIPodMedium()->readyCheck2());
    // Devices turn up while events are processed, so both lookups are repeated for up to 20
    // seconds.
    QVERIFY(QTest::qWaitFor([this] { return m_devices.byFolder(m_phone) && m_devices.byFolder(m_spare); }, 20000));
}

// Shuts the engine down while the phone folders still exist; the temporary folder goes later, with
// the test object.
void TestContactTasks::cleanupTestCase()
{
    Uninitialize_IPodBase();
}

// Reads the phone's contacts afresh by releasing the store's list before asking for it again. The
// list belongs to the store, so nodes from an earlier call must not be used after a new one. Null
// means that there is no provider or no store.
contact_list_st* TestContactTasks::phoneContacts()
{
    phone_data_provider* provider = phoneDataProviderOf(m_devices.byFolder(m_phone), 14);
    phone_data_store** holder = provider ? provider->storeHolder() : nullptr;
    if (!holder || !*holder)
        return nullptr;
    (*holder)->release();
    return static_cast<contact_list_st*>((*holder)->list());
}

// Clears the tables directly, the rows of values before the people they belong to. Photos sit in a
// database of their own and need the second call, or the photo counts of later tests would include
// old ones.
void TestContactTasks::emptyTheSparePhone()
{
    sqlite(m_spare + "/Library/AddressBook/AddressBook.sqlitedb",
           "DELETE FROM ABMultiValueEntry; DELETE FROM ABMultiValue; DELETE FROM ABPerson;");
    sqlite(m_spare + "/Library/AddressBook/AddressBookImages.sqlitedb", "DELETE FROM ABFullSizeImage;");
}

// Gives one text per person with ten fields joined by '|', sorted because the query sets no order.
// Expected texts must list the fields in this same order. A line break inside a field would split
// a person over two entries, so notes with several lines are checked by other queries.
QStringList TestContactTasks::people(const QString& book)
{
    // In SQL, NULL joined with a text is NULL. Without ifnull a single unset field would blank the
    // whole row, and the split would then drop it.
    QStringList rows = sqlite(book,
                              "SELECT ifnull(Prefix,'') || '|' || ifnull(First,'') || '|' || ifnull(Middle,'') "
                              "|| '|' || ifnull(Last,'') || '|' || ifnull(Suffix,'') || '|' || ifnull(Nickname,'') "
                              "|| '|' || ifnull(Birthday,'') || '|' || ifnull(Organization,'') || '|' "
                              "|| ifnull(JobTitle,'') || '|' || ifnull(Note,'') FROM ABPerson")
                           .split('\n', Qt::SkipEmptyParts);
    rows.sort();
    return rows;
}

// Reads the values of one property, such as all phone numbers, without saying whose they are.
// Empty values are dropped.
QStringList TestContactTasks::values(const QString& book, int property)
{
    QStringList rows = sqlite(book, QStringLiteral("SELECT value FROM ABMultiValue WHERE property = %1").arg(property))
                           .split('\n', Qt::SkipEmptyParts);
    rows.sort();
    return rows;
}

void TestContactTasks::cardLinesAreTheWritersBytes()
{
    // The empty braces set each field to null or zero, so only the fields assigned below can give
    // lines.
    contact_record_st record {};
    record.firstName = const_cast<char*>("Ann");
    record.lastName = const_cast<char*>("Lee");
    record.nickname = const_cast<char*>("Annie");
    record.organization = const_cast<char*>("Harbour");
    record.department = const_cast<char*>("Docks");
    record.jobTitle = const_cast<char*>("Pilot");
    // Seconds from the start of 2001, the reference date of Apple's platforms. -86400 is one day
    // earlier, written to the card as 12/31/2000.
    record.birthday = const_cast<char*>("-86400");
    contact_value_st mobile {
        1,       0,      ContactPropertyPhone, 0, const_cast<char*>("_$!<Mobile>!$_"), const_cast<char*>("+1 555 0100"),
        nullptr, nullptr};
    contact_value_st fax {2,
                          0,
                          ContactPropertyPhone,
                          0,
                          const_cast<char*>("_$!<HomeFAX>!$_"),
                          const_cast<char*>("+1 555 0101"),
                          nullptr,
                          nullptr};
    // A label of the user's own has no vCard type, so the type's place stays empty:
    // "TEL;;VOICE:77".
    contact_value_st own {3,       0,      ContactPropertyPhone, 0, const_cast<char*>("boat"), const_cast<char*>("77"),
                          nullptr, nullptr};
    // Without a label the mail line keeps its separator and gets no type: "EMAIL;:".
    contact_value_st mail {4,       0,      ContactPropertyEmail, 0, nullptr, const_cast<char*>("ann@example.org"),
                           nullptr, nullptr};
    // A messaging account has no counterpart in the expected lines, which pins that the writer
    // leaves it out.
    contact_value_st im {5,
                         0,
                         ContactPropertyMessaging,
                         0,
                         nullptr,
                         nullptr,
                         nullptr,
                         part("service", "aim", part("username", "ann", nullptr))};
    // Only two of the seven address places are filled. The street is the third and the country the
    // seventh, which gives ";;1 Quay;;;;Norway".
    contact_value_st work {6,
                           0,
                           ContactPropertyAddress,
                           0,
                           const_cast<char*>("_$!<Work>!$_"),
                           nullptr,
                           nullptr,
                           part("Street", "1 Quay", part("Country", "Norway", nullptr))};
    // Declared from last to first, because each node takes the address of the one after it. The
    // chain starts at n1.
    contact_value_node_st n6 {&work, nullptr}, n5 {&im, &n6}, n4 {&mail, &n5}, n3 {&own, &n4}, n2 {&fax, &n3},
        n1 {&mobile, &n2};

    const QStringList plain = cardsOf(contactVCard(&record, &n1, QByteArray(), false));
    // The two empty strings at the end stand for a card that closes with two CRLFs: the end of its
    // last line and a blank line.
    const QStringList expected = {"BEGIN:VCARD",
                                  "VERSION:2.1",
                                  "N:Lee;Ann;;;",
                                  "NICKNAME:Annie",
                                  "ORG:Harbour;Docks",
                                  "TITLE:Pilot",
                                  "BDAY:12/31/2000",
                                  "TEL;CELL;VOICE:+1 555 0100",
                                  "TEL;HOME;FAX:+1 555 0101",
                                  "TEL;;VOICE:77",
                                  "EMAIL;:ann@example.org",
                                  "ADR;WORK:;;1 Quay;;;;Norway",
                                  "END:VCARD",
                                  "",
                                  ""};
    // Comparing the whole list also pins the order of the lines and that nothing else was written.
    QCOMPARE(plain, expected);

    // The name now holds a character outside ASCII, and the plain form marks only such a line with
    // a charset. Index 2 is the N line, after BEGIN and VERSION.
    record.firstName = const_cast<char*>("Ren\xc3\xa9");
    const QStringList utf8 = cardsOf(contactVCard(&record, nullptr, QByteArray(), false));
    QCOMPARE(utf8[2], QStringLiteral("N;CHARSET=UTF-8:Lee;René;;;"));
    // Starting at n6 passes the address alone. In this mode even a pure ASCII value such as the
    // nickname gets the encoding parameters, and the address type comes after them.
    const QStringList quoted = cardsOf(contactVCard(&record, &n6, QByteArray(), true));
    QCOMPARE(quoted[2], QStringLiteral("N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Lee;Ren=C3=A9;;;"));
    QCOMPARE(quoted[3], QStringLiteral("NICKNAME;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Annie"));
    QVERIFY(quoted.contains(QStringLiteral("ADR;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8;WORK:;;1 Quay;;;;Norway")));

    // The accented letter is two bytes in UTF-8 and each becomes one escape. The equals sign, byte
    // 3D, starts an escape and so has to be escaped itself.
    QCOMPARE(encodeQuotedPrintable("\xc3\xa9"), QStringLiteral("=C3=A9"));
    QCOMPARE(encodeQuotedPrintable("a=b"), QStringLiteral("a=3Db"));
    QCOMPARE(encodeQuotedPrintable(nullptr), QString());
    QCOMPARE(formatStructuredValue(work.parts), QStringLiteral(";;1 Quay;;;;Norway"));
    QCOMPARE(formatStructuredValue(nullptr), QString());
}

// A value with line breaks or separators must not be able to start a property or a card of its
// own, in either encoding.
void TestContactTasks::valuesNeverBreakOutOfTheirLine()
{
    contact_record_st record {};
    record.firstName = const_cast<char*>("A;B");
    record.lastName = const_cast<char*>("Lee");
    // The note mixes CRLF with a bare line feed and carries text that looks like the end of one
    // card and the start of another. The 200 letters make it too long for one line. The record
    // only points at these bytes, so the array has to live as long as the record is used.
    const QByteArray note = "one\r\nEND:VCARD\r\nBEGIN:VCARD\nN:Evil;;;;\n" + QByteArray(200, 'x');
    record.note = const_cast<char*>(note.constData());
    for (bool quotedPrintable : {false, true}) {
        const QStringList lines = cardsOf(contactVCard(&record, nullptr, QByteArray(), quotedPrintable));
        // Whole lines are counted, so the text may still appear inside the note's line but not on
        // a line of its own.
        QCOMPARE(lines.count(QStringLiteral("BEGIN:VCARD")), 1);
        QCOMPARE(lines.count(QStringLiteral("END:VCARD")), 1);
        // The semicolon of the first name is escaped. Left bare, it would end the field and push
        // "B" into the middle name.
        QVERIFY(lines[2].endsWith(QStringLiteral(":Lee;A\\;B;;;")));
        for (const QString& line : lines) {
            // The long note has to be folded over several lines of at most 76 characters.
            QVERIFY2(line.size() <= 76, qPrintable(line));
            QVERIFY2(!line.startsWith(QStringLiteral("N:Evil")), qPrintable(line));
        }
    }
}

void TestContactTasks::photoIsWrittenInBase64LinesOf64()
{
    contact_record_st record {};
    record.firstName = const_cast<char*>("Pic");
    const QStringList lines = cardsOf(contactVCard(&record, nullptr, m_picture, false));
    // The line is matched whole, so the header must stand alone with the data starting on the next
    // line.
    const int start = int(lines.indexOf(QStringLiteral("PHOTO;TYPE=JPEG;ENCODING=BASE64:")));
    const int end = int(lines.indexOf(QStringLiteral("END:VCARD")));
    // Asks for at least two lines of data, so that at least one of them has to be a full line.
    QVERIFY(start > 0 && end > start + 2);
    QByteArray base64;
    for (int i = start + 1; i < end; ++i) {
        // Each line but the last has exactly 64 characters; the last has 1 to 64.
        QVERIFY(i == end - 1 ? lines[i].size() <= 64 && !lines[i].isEmpty() : lines[i].size() == 64);
        base64 += lines[i].toLatin1();
    }
    // The joined lines must decode to a JPEG of the size drawn in initTestCase().
    const QImage image = QImage::fromData(QByteArray::fromBase64(base64), "JPEG");
    QCOMPARE(image.size(), QSize(48, 40));
    // A picture that does not decode gives no photo lines.
    QVERIFY(!contactVCard(&record, nullptr, "not a picture", false).contains("PHOTO"));
}

void TestContactTasks::exportsOneFileAndOneFilePerContact()
{
    contact_list_st* list = phoneContacts();
    QVERIFY(list && list->first && list->first->next && list->first->next->next);
    // These pointers are used to the end of the test, which therefore must not call
    // phoneContacts() again.
    QList<contact_node_st*> three = {list->first, list->first->next, list->first->next->next};
    IIPod* phone = m_devices.byFolder(m_phone);
    const QString out = m_dir.filePath("export");
    QVERIFY(QDir().mkpath(out + "/each"));

    // One file: every item names it; the first contact named twice is written once.
    {
        ContactList task(TaskExportContacts);
        // Four items name three different contacts. All four succeed, yet the file holds three
        // cards.
        for (contact_node_st* node : three + QList<contact_node_st*> {three.first()}) {
            taskitem_st* item = task.add(phone);
            item->contact_entry = node;
            item->contact_export_path = copy(out + "/all.vcf");
        }
        int last = 0;
        QCOMPARE(runList(task, &last), QStringList(4, QString()));
        QCOMPARE(last, int(TaskEventFinished));
    }
    const QByteArray all = readAll(out + "/all.vcf");
    QCOMPARE(all.count("BEGIN:VCARD\r\n"), 3);
    // The folder for single files is still empty, so any other path here would be a leftover of
    // the export.
    QCOMPARE(filesIn(out), QStringList {out + "/all.vcf"});

    // One file per contact: each file is the writer's card of its contact, photo included.
    {
        ContactList task(TaskExportContacts);
        for (int i = 0; i < 3; ++i) {
            taskitem_st* item = task.add(phone);
            item->contact_entry = three[i];
            item->contact_export_path = copy(out + QStringLiteral("/each/%1.vcf").arg(i));
        }
        QCOMPARE(runList(task), QStringList(3, QString()));
    }
    QByteArray joined;
    for (int i = 0; i < 3; ++i) {
        const QByteArray card = readAll(out + QStringLiteral("/each/%1.vcf").arg(i));
        // The first contact of the demo phone has a photo, the others do not.
        const QByteArray expected =
            contactVCard(three[i]->record, three[i]->values, i == 0 ? m_picture : QByteArray(), false);
        QCOMPARE(cardsOf(card), cardsOf(expected));
        joined += card;
    }
    // The one file is the single cards put together in item order, with nothing between them.
    QCOMPARE(joined, all);

    // The one file parses back through the import into an empty phone.
    emptyTheSparePhone();
    {
        ContactList task(TaskImportContacts);
        taskitem_st* item = task.add(m_devices.byFolder(m_spare));
        item->contact_import_flag = 1;
        item->contact_import_path = copy(out + "/all.vcf");
        QCOMPARE(runList(task), QStringList {QString()});
    }
    const QString spare = m_spare + "/Library/AddressBook/AddressBook.sqlitedb";
    QStringList names;
    for (contact_node_st* node : three) {
        const contact_record_st* r = node->record;
        // Same fields in the same order as the query in people(), so the two lists can be compared
        // as text.
        names << QStringList {text(r->prefix),   text(r->firstName), text(r->middleName), text(r->lastName),
                              text(r->suffix),   text(r->nickname),  text(r->birthday),   text(r->organization),
                              text(r->jobTitle), text(r->note)}
                     .join('|');
    }
    names.sort();
    QCOMPARE(people(spare), names);
    // Of the three contacts only the first has a photo, so one row is expected.
    QCOMPARE(
        sqlite(m_spare + "/Library/AddressBook/AddressBookImages.sqlitedb", "SELECT count(*) FROM ABFullSizeImage"),
        QStringLiteral("1"));

    // An existing file is not replaced unless the item says so.
    {
        // The item has no permission to replace set, so it has to fail and leave the bytes of the
        // file as they were.
        ContactList task(TaskExportContacts);
        taskitem_st* item = task.add(phone);
        item->contact_entry = three[0];
        item->contact_export_path = copy(out + "/all.vcf");
        QVERIFY(!runList(task).first().isEmpty());
        QCOMPARE(readAll(out + "/all.vcf"), all);
    }
}

// Each row gives the start of the header line. It ends with a comma, so the last column name is
// matched whole.
void TestContactTasks::csvFlavoursRoundTripThroughTheFieldMap_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("header");
    QTest::newRow("Hotmail") << int(TaskCsvHotmail) << "First Name,Middle Name,Last Name,";
    QTest::newRow("Google") << int(TaskCsvGoogle) << "Name,Given Name,Additional Name,Family Name,";
    QTest::newRow("Yahoo") << int(TaskCsvYahoo) << "First,Middle,Last,";
    QTest::newRow("Outlook") << int(TaskCsvOutlook) << "Title,First Name,Middle Name,Last Name,";
}

void TestContactTasks::csvFlavoursRoundTripThroughTheFieldMap()
{
    QFETCH(int, format);
    QFETCH(QString, header);
    contact_list_st* list = phoneContacts();
    QVERIFY(list);
    const QString file = m_dir.filePath(QStringLiteral("csv/contacts-%1.csv").arg(format));
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    {
        ContactList task(TaskExportContacts);
        // All 200 items name the same file, which collects them as rows under a single header.
        for (contact_node_st* node = list->first; node; node = node->next) {
            taskitem_st* item = task.add(m_devices.byFolder(m_phone));
            item->contact_csv_format = format;
            item->contact_entry = node;
            item->contact_export_path = copy(file);
        }
        QCOMPARE(runList(task).count(QString()), 200);
    }
    const QByteArray bytes = readAll(file);
    // The file opens with the UTF-8 byte order mark, directly followed by the header.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" + header.toUtf8()));
    const QStringList rows = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header and 200 contacts. Counting by CRLF works as long as no cell contains one.
    QCOMPARE(rows.size(), 201);

    // The map has one node for each column of the header. A column without a counterpart on the
    // phone has a null device name; the others must name a known field.
    csvItem_deviceItem_map* map = loadcontactcsvfileinfo(file.toUtf8().constData());
    QVERIFY(map);
    int columns = 0;
    bool firstName = false;
    for (csv_field_map_st* node = map; node; node = node->next) {
        ++columns;
        firstName = firstName || node->device_name == contactCsvDeviceFields[0];
        QVERIFY(!node->device_name || isContactCsvDeviceField(node->device_name));
    }
    // A header with n commas has n + 1 columns, since no column name contains a comma itself.
    QCOMPARE(columns, int(rows.first().count(',')) + 1);
    QVERIFY(firstName);

    emptyTheSparePhone();
    {
        ContactList task(TaskImportContacts);
        taskitem_st* item = task.add(m_devices.byFolder(m_spare));
        item->contact_import_flag = 1;
        item->contact_import_path = copy(file);
        // The import reads the map while it runs, and the list does not free it. It is released
        // below, once the run is over.
        item->contact_csv_map = map;
        QCOMPARE(runList(task), QStringList {QString()});
    }
    freecsvItem_deviceItem_map(map);
    const QString phone = m_phone + "/Library/AddressBook/AddressBook.sqlitedb";
    const QString spare = m_spare + "/Library/AddressBook/AddressBook.sqlitedb";
    // The spare phone was empty before, so equal lists mean that nothing was lost, added or
    // changed in these fields on the way through the file.
    QCOMPARE(people(spare), people(phone));
    QCOMPARE(values(spare, ContactPropertyPhone), values(phone, ContactPropertyPhone));
    QCOMPARE(values(spare, ContactPropertyEmail), values(phone, ContactPropertyEmail));
}

void TestContactTasks::importKeepsAMultiLineNoteAndWritesOnlyTheAddressBook_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<bool>("samePhoto");
    const QByteArray base64 = m_picture.toBase64();
    // A hand-made 3.0 card. The escapes stand for a line break and a comma, and the CRLF plus one
    // space after "third " is a fold to be removed, leaving "third line". The name looks like a
    // path, but must be stored as plain text.
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;../x;;;\r\nFN:../x\r\n"
                      "NOTE:first line\\nsecond\\, line\\nthird \r\n line\r\n"
                      "TEL;TYPE=CELL:+1 555 0199\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
    // The first 70 characters follow the property's colon directly. Each further line begins with
    // the space that marks a continuation.
    for (int i = 0; i < base64.size(); i += 70)
        card += (i ? " " : "") + base64.mid(i, 70) + "\r\n";
    card += "END:VCARD\r\n";
    QTest::newRow("3.0 with escapes") << card << QByteArray("first line\nsecond, line\nthird line") << true;

    // The writer's own cards: the note's line breaks and its long line come back as they were.
    static const QByteArray note = "first line\r\nsecond caf\xc3\xa9 = line\nthird " + QByteArray(150, 'x');
    static contact_record_st record {};
    record.firstName = const_cast<char*>("../x");
    record.note = const_cast<char*>(note.constData());
    static contact_value_st phone {
        1,       0,      ContactPropertyPhone, 0, const_cast<char*>("_$!<Mobile>!$_"), const_cast<char*>("+1 555 0199"),
        nullptr, nullptr};
    static contact_value_node_st values {&phone, nullptr};
    QTest::newRow("2.1 plain") << contactVCard(&record, &values, m_picture, false) << note << false;
    QTest::newRow("2.1 quoted-printable") << contactVCard(&record, &values, m_picture, true) << note << false;
}

void TestContactTasks::importKeepsAMultiLineNoteAndWritesOnlyTheAddressBook()
{
    QFETCH(QByteArray, card);
    QFETCH(QByteArray, note);
    QFETCH(bool, samePhoto);
    emptyTheSparePhone();
    const QString file = m_dir.filePath("note.vcf");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(card);
    out.close();

    // Taken before the import, so that only files that appear during it are judged below.
    const QStringList before = filesIn(m_spare);
    ContactList task(TaskImportContacts);
    taskitem_st* item = task.add(m_devices.byFolder(m_spare));
    item->contact_import_flag = 1;
    item->contact_import_path = copy(file);
    QCOMPARE(runList(task), QStringList {QString()});

    const QString book = m_spare + "/Library/AddressBook/AddressBook.sqlitedb";
    QCOMPARE(sqlite(book, "SELECT count(*) FROM ABPerson"), QStringLiteral("1"));
    QCOMPARE(sqlite(book, "SELECT First FROM ABPerson"), QStringLiteral("../x"));
    // Compared as hex, because line breaks and outer spaces would not survive sqlite() unchanged.
    // SQLite writes hex in capitals and Qt in small letters, hence toUpper().
    QCOMPARE(sqlite(book, "SELECT hex(Note) FROM ABPerson"), QString::fromLatin1(note.toHex().toUpper()));
    QCOMPARE(sqlite(book, "SELECT value FROM ABMultiValue WHERE property = 3"), QStringLiteral("+1 555 0199"));
    // The writer encodes the picture again; the hand-made card carries the file itself.
    const QString photo =
        sqlite(m_spare + "/Library/AddressBook/AddressBookImages.sqlitedb", "SELECT hex(data) FROM ABFullSizeImage");
    const QImage image = QImage::fromData(QByteArray::fromHex(photo.toLatin1()));
    QCOMPARE(image.size(), QSize(48, 40));
    // A picture that was encoded again has the same size but not the same bytes, so bytes are
    // compared only for the hand-made card.
    if (samePhoto)
        QCOMPARE(photo, QString::fromLatin1(m_picture.toHex().toUpper()));
    // What remains after taking out the earlier files is new. The only new file allowed is the
    // copy of a database next to the address book.
    QStringList added = filesIn(m_spare);
    for (const QString& f : before)
        added.removeAll(f);
    for (const QString& f : std::as_const(added))
        QVERIFY2(f.startsWith(m_spare + "/Library/AddressBook/") && f.endsWith(".harborline-backup"), qPrintable(f));
}

// A text that begins with =, @, +, - or a tab is written with an apostrophe in front. A text that
// already begins with an apostrophe and such a character gets one more, so "'=kept" becomes
// "''=kept" and reading can take exactly one off. "'plain apostrophe" needs no change.
void TestContactTasks::csvCellsNeverReadAsFormulas()
{
    // Texts a spreadsheet would run, one that begins like the escaped form
    // already, and a phone number that must stay a readable number.
    contact_record_st record {};
    record.firstName = const_cast<char*>("=HYPERLINK(\"http://x\";\"y\")");
    record.lastName = const_cast<char*>("@SUM(A1:A9)");
    record.nickname = const_cast<char*>("-2+3");
    record.organization = const_cast<char*>("'=kept as typed");
    record.jobTitle = const_cast<char*>("'plain apostrophe");
    record.note = const_cast<char*>("\tcmd|' /C calc'!A0");
    contact_value_st phone {
        1,       0,      ContactPropertyPhone, 0, const_cast<char*>("_$!<Mobile>!$_"), const_cast<char*>("+1 555 0100"),
        nullptr, nullptr};
    contact_value_st mail {2,
                           0,
                           ContactPropertyEmail,
                           0,
                           const_cast<char*>("_$!<Home>!$_"),
                           const_cast<char*>("+ann@example.org"),
                           nullptr,
                           nullptr};
    contact_value_node_st second {&mail, nullptr};
    contact_value_node_st first {&phone, &second};
    // The contact exists only here, not in the phone's address book; the export takes it from the
    // item.
    contact_node_st node {&record, &first, nullptr};

    const QString file = m_dir.filePath("csv/formulas.csv");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    {
        ContactList task(TaskExportContacts);
        taskitem_st* item = task.add(m_devices.byFolder(m_phone));
        item->contact_csv_format = TaskCsvHotmail;
        item->contact_entry = &node;
        item->contact_export_path = copy(file);
        QCOMPARE(runList(task), QStringList {QString()});
    }
    // Element 1 is the row after the header, and trimming removes its carriage return. Splitting
    // at commas is enough because none of these texts contains one.
    const QList<QByteArray> cells = readAll(file).split('\n').value(1).trimmed().split(',');
    // Cells with an added apostrophe are also put in double quotes, and quotes inside them are
    // doubled. The plain apostrophe text stays without quotes.
    for (const QByteArray& cell :
         {QByteArray("\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""), QByteArray("\"'@SUM(A1:A9)\""),
          QByteArray("\"'-2+3\""), QByteArray("\"''=kept as typed\""), QByteArray("'plain apostrophe"),
          QByteArray("\"'\tcmd|' /C calc'!A0\""), QByteArray("\"'+1 555 0100\""), QByteArray("\"'+ann@example.org\"")})
        QVERIFY2(cells.contains(cell), cell.constData());

    // Read back, every text is the one that was written.
    emptyTheSparePhone();
    {
        ContactList task(TaskImportContacts);
        taskitem_st* item = task.add(m_devices.byFolder(m_spare));
        item->contact_import_flag = 1;
        item->contact_import_path = copy(file);
        QCOMPARE(runList(task), QStringList {QString()});
    }
    const QString spare = m_spare + "/Library/AddressBook/AddressBook.sqlitedb";
    // One person in the field order of people(): empty prefix, first name, empty middle name, last
    // name and so on to the note.
    QCOMPARE(people(spare),
             QStringList {QString::fromUtf8("|=HYPERLINK(\"http://x\";\"y\")||@SUM(A1:A9)||-2+3||"
                                            "'=kept as typed|'plain apostrophe|\tcmd|' /C calc'!A0")});
    QCOMPARE(values(spare, ContactPropertyPhone), QStringList {"+1 555 0100"});
    QCOMPARE(values(spare, ContactPropertyEmail), QStringList {"+ann@example.org"});
}

// The second column is the number of photo rows expected after the import, as text.
void TestContactTasks::importKeepsOnlyPhotosThatArePictures_data()
{
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<QString>("stored");
    QByteArray noise(300 * 1024, '\0');
    // Fills the array with the same bytes on each run, so a failure can be repeated. The unsigned
    // product wraps around and the cast keeps the low eight bits: i = 1 gives 2654435761 >> 13 =
    // 324027, whose low byte is 187.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    QTest::newRow("a picture") << m_picture << QStringLiteral("1");
    QTest::newRow("300 kB of noise") << noise << QStringLiteral("0");
    // Begins like a real JPEG, so a look at the first bytes alone would not be enough to turn it
    // down.
    QTest::newRow("noise behind a JPEG's first bytes") << m_picture.left(64) + noise << QStringLiteral("0");
    // 31,457,280 bytes, which become 41,943,040 characters of base64 in the card.
    QTest::newRow("30 MB") << QByteArray(30 * 1024 * 1024, 'x') << QStringLiteral("0");
}

void TestContactTasks::importKeepsOnlyPhotosThatArePictures()
{
    QFETCH(QByteArray, photo);
    QFETCH(QString, stored);
    emptyTheSparePhone();
    const QString file = m_dir.filePath("photo.vcf");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nPHOTO;ENCODING=b;TYPE=JPEG:");
    const QByteArray base64 = photo.toBase64();
    // A continuation line has one space and 74 characters, 75 in all, which is the usual limit for
    // a vCard line.
    for (int i = 0; i < base64.size(); i += 74)
        out.write((i ? " " : "") + base64.mid(i, 74) + "\r\n");
    out.write("END:VCARD\r\n");
    out.close();

    ContactList task(TaskImportContacts);
    taskitem_st* item = task.add(m_devices.byFolder(m_spare));
    item->contact_import_flag = 1;
    item->contact_import_path = copy(file);
    // Leaving out a bad photo does not count as a failure; the item succeeds in each row of the
    // table.
    QCOMPARE(runList(task), QStringList {QString()});
    // The contact is there either way; only a picture goes with it.
    QCOMPARE(sqlite(m_spare + "/Library/AddressBook/AddressBook.sqlitedb", "SELECT First FROM ABPerson"), "Ann");
    const QString images = m_spare + "/Library/AddressBook/AddressBookImages.sqlitedb";
    QCOMPARE(sqlite(images, "SELECT count(*) FROM ABFullSizeImage"), stored);
    // A real picture is stored byte for byte as it was in the card, without being encoded again.
    if (stored == "1")
        QCOMPARE(sqlite(images, "SELECT hex(data) FROM ABFullSizeImage"), QString::fromLatin1(photo.toHex().toUpper()));
}

// Three broken vCards and two broken CSV files. The unclosed quote takes in the comma and the line
// end after it. The byte E9 is a letter in Latin-1, but in UTF-8 it opens a sequence of three
// bytes that a comma cannot continue.
void TestContactTasks::malformedFilesFailTheirItemAndChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("card not closed") << "open.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann;;;\r\n");
    QTest::newRow("no property") << "junk.vcf" << QByteArray("BEGIN:VCARD\r\nthis is no property\r\nEND:VCARD\r\n");
    QTest::newRow("no card") << "empty.vcf" << QByteArray("\r\n");
    QTest::newRow("quote not closed") << "open.csv" << QByteArray("First Name,Last Name\r\n\"Ann,Lee\r\n");
    QTest::newRow("not UTF-8") << "latin.csv" << QByteArray("First Name,Last Name\r\nRen\xe9,Lee\r\n");
}

// Imports into the phone with 200 contacts rather than the empty one, so any change to existing
// data would show as well.
void TestContactTasks::malformedFilesFailTheirItemAndChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString file = m_dir.filePath("bad/" + name);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const QString book = m_phone + "/Library/AddressBook/AddressBook.sqlitedb";
    // A hash of the whole file also notices changes that a query of the people would miss.
    const QByteArray before = hashOf(book);
    ContactList task(TaskImportContacts);
    taskitem_st* item = task.add(m_devices.byFolder(m_phone));
    item->contact_import_flag = 1;
    item->contact_import_path = copy(file);
    const QStringList reasons = runList(task);
    // runList() adds a "!" to each failure, so more than one character means that the item gave a
    // reason.
    QVERIFY(reasons.first().size() > 1);
    QCOMPARE(item->status, int(TaskItemFailed));
    QCOMPARE(hashOf(book), before);
}

// Goes from backup to delete to restore and ends with the people it started with. The backup has
// to be made first, since it is the only source for the two deleted contacts.
void TestContactTasks::deleteAndRestoreSurviveRereading()
{
    const QString book = m_phone + "/Library/AddressBook/AddressBook.sqlitedb";
    const QStringList original = people(book);
    QCOMPARE(original.size(), 200);
    const QString folder = m_dir.filePath("backup/Contacts");
    QVERIFY(QDir().mkpath(folder));
    phone_data_store** holder = phoneDataProviderOf(m_devices.byFolder(m_phone), 14)->storeHolder();
    QVERIFY((*holder)->backup(folder.toUtf8().constData()));

    contact_list_st* list = phoneContacts();
    // Kept as plain numbers, because they are needed in a query after the contacts have been
    // deleted.
    const int firstId = list->first->record->id;
    const int secondId = list->first->next->record->id;
    {
        ContactList task(TaskDeleteContacts);
        for (contact_node_st* node : {list->first, list->first->next}) {
            taskitem_st* item = task.add(m_devices.byFolder(m_phone));
            item->contact_delete_entry = node;
        }
        int last = 0;
        QCOMPARE(runList(task, &last), QStringList(2, QString()));
        QCOMPARE(last, int(TaskEventFinished));
    }
    QCOMPARE(sqlite(book, "SELECT count(*) FROM ABPerson"), QStringLiteral("198"));
    // The phone numbers, mails and other values of the two contacts have to go with them.
    QCOMPARE(
        sqlite(
            book,
            QStringLiteral("SELECT count(*) FROM ABMultiValue WHERE record_id IN (%1, %2)").arg(firstId).arg(secondId)),
        QStringLiteral("0"));
    // The copy next to the database holds the state from before the run: 200 people here, and 198
    // after the restore below.
    QCOMPARE(sqlite(book + ".harborline-backup", "SELECT count(*) FROM ABPerson"), QStringLiteral("200"));

    // The reader is created, opened, closed and destroyed in that order. The list it opens is used
    // by the export and by both restore runs, so it is closed only after the last of them.
    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    void* opened = nullptr;
    QVERIFY2(reader->open(folder.toUtf8().constData(), &opened, PhoneDataContacts), reader->message());
    auto* backup = static_cast<contact_list_st*>(opened);
    {
        // A backup's contact exports with the photo of the backup's own database.
        ContactList exports(TaskExportBackupContacts);
        // No device is given, as the contact comes from the backup. The backup's folder goes into
        // backup_text, where the photo can be found.
        taskitem_st* item = exports.add(nullptr);
        item->backup_record = backup->first->record;
        item->backup_values = backup->first->values;
        item->backup_text = copy(folder);
        item->backup_export_path = copy(m_dir.filePath("backup/first.vcf"));
        QCOMPARE(runList(exports), QStringList {QString()});
        QCOMPARE(readAll(m_dir.filePath("backup/first.vcf")),
                 contactVCard(backup->first->record, backup->first->values, m_picture, false));
    }
    // One list serves both runs. The first has no contact marked and must fail without touching
    // the phone; the second has all of them marked.
    ContactList task(TaskRestoreContacts);
    taskitem_st* item = task.add(m_devices.byFolder(m_phone));
    item->contact_restore_list = backup;
    // Nothing picked: the phone is not emptied.
    QVERIFY(!runList(task).first().isEmpty());
    QCOMPARE(sqlite(book, "SELECT count(*) FROM ABPerson"), QStringLiteral("198"));

    for (contact_node_st* node = backup->first; node; node = node->next)
        node->record->restoreFlag = 1;
    // The item still carries the failure of the first run, so it is set back to pending before the
    // list is started again.
    item->status = TaskItemPending;
    QCOMPARE(runList(task), QStringList {QString()});
    reader->close();
    UninitBackupContact(&reader);
    // Both lists are sorted, so the restored people may be stored in another order than before.
    QCOMPARE(people(book), original);
    QCOMPARE(sqlite(book + ".harborline-backup", "SELECT count(*) FROM ABPerson"), QStringLiteral("198"));
    // Photos are in a database of their own, so equal people do not prove that the photos came
    // back too.
    QCOMPARE(
        sqlite(m_phone + "/Library/AddressBook/AddressBookImages.sqlitedb", "SELECT count(*) FROM ABFullSizeImage"),
        QStringLiteral("67"));
}

// Supplies main() with an application object but no windows, so the tests run without a display.
// The moc file is included after it because the class with Q_OBJECT is declared in a source file,
// not in a header.
QTEST_GUILESS_MAIN(TestContactTasks)
#include "test_contacttasks.moc"
