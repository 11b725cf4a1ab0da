// The contacts page's own vCard export: the folder it asks for, the files of
// the plain and quoted-printable writers, and the result it tells.

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include "contactlistfixture.h"
#include "contactvcard.h"
#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/productswitches.h"
#include "phonecontrollerfixture.h"
#include "phonedata.h"
#include "phonedata/contactview.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/model/vcardfiles.h"
#include "phonedatabases.h"
#include "tasks/iphonetransferresultdlg.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// Answers the folder picker with a folder of the test's.
class FolderPrompter : public UserPrompter
{
public:
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return folder; }
    QString folder;
};

// Lists files at any depth by relative path, hidden ones included, so a stray file fails a
// comparison. A folder that does not exist gives an empty list.
QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows of a contacts model over a hand-made list: its pointer role holds the nodes.
class ContactRows
{
public:
    // Stores each node's address as a number in the role that the writers read. The nodes are
    // borrowed, so the contact list must outlive this object.
    explicit ContactRows(contact_list_st* list)
    {
        for (contact_node_st* node = list->first; node; node = node->next) {
            auto* item = new QStandardItem;
            item->setData(qlonglong(reinterpret_cast<quintptr>(node)), ContactModel::ContactPointerRole);
            m_model.appendRow(item);
            rows << m_model.indexFromItem(item);
        }
    }
    // Plain indexes into m_model, usable only while this object lives.
    QList<QModelIndex> rows;

private:
    QStandardItemModel m_model;
};

}  // namespace

// The phone, its backup and the reader are set up once and shared by all the tests, as is the
// temporary folder, so each export goes to a subfolder of its own. The contact model is shared
// too, which is why tests that load a view clear it before they end.
class TestContactExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void plainWriterNamesFilesAfterTheContacts();
    void quotedPrintableWriterPutsEveryContactInOneFile();
    void currentContactGoesToADatedFolder();
    void uncheckedCurrentContactWritesNothingAndSaysSo();
    void unwritableFolderIsRefused();
    void menuEntryExportsADeviceContact();

private:
    QTemporaryDir m_dir;
    DeviceModel* m_model = nullptr;
    FolderPrompter m_prompter;
    backup_reader* m_reader = nullptr;
    QString m_backup;
    AppleDevice* m_phone = nullptr;
    phone_data_provider* m_provider = nullptr;
};

void TestContactExport::initTestCase()
{
    AppleDevice* phone = startControllerOnPhone(m_dir.filePath("phone"), 12);
    m_model = DeviceModel::instance();
    QVERIFY(phone);
    DeviceItemModel* tree = m_model->treeModel();
    DeviceItem* contacts = nullptr;
    // The contacts row and its playlist appear only while the event loop runs, so the lookup is
    // repeated for up to 20 seconds.
    QVERIFY(QTest::qWaitFor(
        [&] {
            contacts = static_cast<DeviceItem*>(tree->findKindItem(tree->deviceRow(phone), KindContacts));
            return contacts && contacts->playlist();
        },
        20000));
    // The page's own export reads records: a contacts backup of the phone.
    m_phone = phone;
    m_provider = contacts->playlist()->phoneDataProvider();
    phone_data_store** holder = m_provider->storeHolder();
    QVERIFY(holder && *holder);
    // The folder's name matters: the export puts it into the name of its own folder and into the
    // result text.
    m_backup = m_dir.filePath("Backup 01-02-2026");
    QVERIFY(QDir().mkpath(m_backup));
    QVERIFY((*holder)->backup(m_backup.toUtf8().constData()));
    InitBackupContact(&m_reader);
    UserPrompter::install(&m_prompter);
}

void TestContactExport::cleanupTestCase()
{
    // The prompter is a member of this object, so it is withdrawn before the object goes.
    UserPrompter::install(nullptr);
    UninitBackupContact(&m_reader);
    DeviceModel::release();
}

void TestContactExport::cleanup()
{
    // Runs after each test, failed ones too. The responders capture local variables by reference
    // and must not stay installed once those are gone.
    ZuTestSeam::reset();
}

// Checks how names become file names: two contacts called Ann Lee give "Ann Lee.vcf" and "Ann
// Lee_0.vcf", a slash becomes an underscore, leading dots and control characters are dropped, and
// a name with nothing left becomes "no_name".
void TestContactExport::plainWriterNamesFilesAfterTheContacts()
{
    Contacts contacts;
    contacts.add("Ann", "Lee");
    contacts.add("Ann", "Lee");
    contacts.add("A/B", nullptr);
    contacts.add("..", nullptr);
    contacts.add(nullptr, nullptr);
    // Names from the phone that no file name should carry.
    contacts.add("Line\nBreak\x1b\x07\x7f", nullptr);
    // The bytes are the right-to-left override, which would make "fdp.exe" show as "exe.pdf". The
    // literal is split because the letters f and d would otherwise be read as more digits of the
    // last hex escape.
    contacts.add("\xe2\x80\xae"
                 "fdp.exe",
                 nullptr);
    contacts.add(".hidden", nullptr);
    // Each of these letters takes two bytes in UTF-8, so the name is 300 bytes long, over the
    // usual limit of 255 for a file name.
    const QByteArray wide = QString(150, QChar(0x00f1)).toUtf8();
    contacts.add(wide.constData(), nullptr);
    contacts.add(wide.constData(), nullptr);
    const ContactRows model(contacts.list());
    contact_node_st* ann = contacts.list()->first;
    const QString folder = m_dir.filePath("plain");
    QVERIFY(writeVCardPlain(m_reader, nullptr, model.rows, folder, nullptr));
    // 125 letters make 250 bytes, and ".vcf" brings them to 254. The second file also needs "_0",
    // which would make 256, so it keeps only 124 letters and ends at 254 as well.
    const QString cut = QString(125, QChar(0x00f1));
    QCOMPARE(filesIn(folder),
             (QStringList {"A_B.vcf", "Ann Lee.vcf", "Ann Lee_0.vcf", "LineBreak.vcf", "fdp.exe.vcf", "hidden.vcf",
                           "no_name.vcf", "no_name_0.vcf", cut.left(124) + "_0.vcf", cut.left(125) + ".vcf"}));
    QCOMPARE(readAll(folder + "/Ann Lee.vcf"), contactVCard(ann->record, nullptr, QByteArray(), false));

    // Only the one contact asked for; none at all is no success.
    const QString only = m_dir.filePath("only");
    // With a node as the last argument, only that node's row is written, although all the rows are
    // passed.
    QVERIFY(writeVCardPlain(m_reader, nullptr, model.rows, only, ann));
    QCOMPARE(filesIn(only), QStringList {"Ann Lee.vcf"});
    // A node that is in none of the rows matches nothing, so no file is written and the call
    // reports failure, as it does for an empty list of rows.
    contact_node_st stranger {};
    QVERIFY(!writeVCardPlain(m_reader, nullptr, model.rows, m_dir.filePath("none"), &stranger));
    QVERIFY(!writeVCardPlain(m_reader, nullptr, {}, m_dir.filePath("none"), nullptr));
}

void TestContactExport::quotedPrintableWriterPutsEveryContactInOneFile()
{
    Contacts contacts;
    contacts.add("Ren\xc3\xa9", "Lee");
    contacts.add("Bo", "Ek");
    const ContactRows model(contacts.list());
    QList<QModelIndex> rows = model.rows;
    // A row both checked and selected comes twice; its card is written once.
    rows << rows.first();
    const QString file = m_dir.filePath("all.vcf");
    QVERIFY(writeVCardQuotedPrintable(m_reader, nullptr, rows, file, nullptr));
    const QByteArray bytes = readAll(file);
    // Three rows go in, the first contact's twice, and two cards come out.
    QCOMPARE(bytes.count("BEGIN:VCARD\r\n"), 2);
    // The accented letter is C3 A9 in UTF-8 and is written as =C3=A9; the family name comes before
    // the given name.
    QVERIFY(bytes.contains("N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Lee;Ren=C3=A9;;;\r\n"));
}

void TestContactExport::currentContactGoesToADatedFolder()
{
    m_prompter.folder = m_dir.filePath("target1");
    QVERIFY(QDir().mkpath(m_prompter.folder));
    ContactView view;
    QVERIFY(view.loadBackupContacts(m_reader, m_backup));
    ContactModel* model = m_model->contactModel();
    QVERIFY(model->currentItem());
    // The role holds the node's address as a number, the same form that ContactRows uses.
    const qint64 pointer = model->currentItem()->data(ContactModel::ContactPointerRole).toLongLong();
    auto* node = reinterpret_cast<contact_node_st*>(pointer);
    QVERIFY(node && node->record);

    QString title;
    QString text;
    QString folder;
    // Stands in for the user: it notes what the result dialog shows and then accepts it. Another
    // kind of dialog is accepted too but leaves the three strings empty, so the checks below would
    // fail.
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
        auto* result = qobject_cast<IPhoneTransferResultDlg*>(content);
        if (result) {
            title = result->windowTitle();
            for (QLabel* label : result->findChildren<QLabel*>())
                text += label->text();
            folder = result->folder();
        }
        frame->accept();
        return int(QDialog::Accepted);
    });
    // Called on the object's own thread, the slot runs directly, so the files are written and the
    // dialog is answered when this returns.
    QMetaObject::invokeMethod(&view, "transferonecontact");
    const QStringList files = filesIn(m_prompter.folder);
    QCOMPARE(files.size(), 1);
    // The export makes its own folder below Contacts, named after the backup with a group of eight
    // digits and one of six, and puts the single card in it.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^Contacts/Contact_Backup 01-02-2026_\\d{8}_\\d{6}_For_Outlook/[^/]+\\.vcf$"))
            .match(files.first())
            .hasMatch(),
        qPrintable(files.first()));
    QCOMPARE(folder, QFileInfo(m_prompter.folder + '/' + files.first()).path());
    QVERIFY2(text.contains(QStringLiteral("Transfer Contacts in Backup 01-02-2026 Successfully.")), qPrintable(text));
    // The expected card is built from the same record, values and photo. A contact without a photo
    // gives a null pointer and so an empty picture; otherwise the bytes are copied, which lets the
    // photo be released before the comparison.
    contact_photo_st* photo = m_reader->contactPhoto(node->record->id);
    const QByteArray picture =
        photo ? QByteArray(reinterpret_cast<const char*>(photo->data), photo->size) : QByteArray();
    m_reader->releasePhoto(photo);
    QCOMPARE(readAll(m_prompter.folder + '/' + files.first()),
             contactVCard(node->record, node->values, picture, false));
    view.clearContacts();
}

void TestContactExport::uncheckedCurrentContactWritesNothingAndSaysSo()
{
    m_prompter.folder = m_dir.filePath("target2");
    QVERIFY(QDir().mkpath(m_prompter.folder));
    ContactView view;
    QVERIFY(view.loadBackupContacts(m_reader, m_backup));
    ContactModel* model = m_model->contactModel();
    // Only the current contact is unchecked. Others remain checked, as the next line confirms, so
    // the refusal is about this contact and not about an empty selection.
    model->currentItem()->setCheckState(Qt::Unchecked);
    QVERIFY(model->hasCheckedRows());
    bool resultShown = false;
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget*) {
        resultShown = true;
        frame->accept();
        return int(QDialog::Accepted);
    });
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    QMetaObject::invokeMethod(&view, "transferonecontact");
    QVERIFY(!resultShown);
    QCOMPARE(filesIn(m_prompter.folder), QStringList());
    // Not even an empty dated folder may be left behind. The list is also empty if Contacts itself
    // was never made.
    QCOMPARE(QDir(m_prompter.folder + "/Contacts").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    // The user is told once, by a message instead of the result dialog.
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    view.clearContacts();
}

void TestContactExport::unwritableFolderIsRefused()
{
    // A path that is no folder cannot be written into, whoever runs the test.
    m_prompter.folder = m_dir.filePath("a-file");
    QFile file(m_prompter.folder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    ContactView view;
    // A refused folder comes back as an empty string, after one message.
    QCOMPARE(view.chooseExportFolder(), QString());
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY(ZuTestSeam::messages().first().text.contains(QStringLiteral("is not writable")));
    // This folder was made by currentContactGoesToADatedFolder, which is declared earlier and
    // therefore runs first.
    m_prompter.folder = m_dir.filePath("target1");
    QCOMPARE(view.chooseExportFolder(), m_prompter.folder);
    // Products without the picker take the output-folder bar's folder.
    ProductType = 1;
    // The prompter still answers with target1, so getting this path back shows that the picker was
    // not asked.
    toolbarOutputFolder = m_dir.filePath("bar");
    QCOMPARE(view.chooseExportFolder(), toolbarOutputFolder);
    // The switch is global, and the next test needs the picker again.
    ProductType = 3;
}

void TestContactExport::menuEntryExportsADeviceContact()
{
    m_prompter.folder = m_dir.filePath("target3");
    QVERIFY(QDir().mkpath(m_prompter.folder));
    ContactView view;
    // A device's page holds the object form; the export writes the store's record of the contact.
    QVERIFY(view.loadDeviceContacts(m_phone->iPod(), m_provider));
    QCOMPARE(m_model->contactModel()->sourceKind(), 2);
    QVERIFY(m_model->contactModel()->currentItem());
    // No menu pops up here, so the two slots are called by name: the first makes the actions and
    // the second prepares them for showing. The entry's state is checked only after both.
    QMetaObject::invokeMethod(&view, "createMetaViewContextMenu");
    QMetaObject::invokeMethod(&view, "onContextMenuAboutToShow");
    QAction* entry = nullptr;
    for (QAction* action : view.findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("Export Contact to vCard..."))
            entry = action;
    }
    QVERIFY(entry && entry->isVisible() && entry->isEnabled());
    bool resultShown = false;
    // The flag is set only for the result dialog, so some other dialog in its place would fail the
    // check after the trigger.
    ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
        resultShown = qobject_cast<IPhoneTransferResultDlg*>(content) != nullptr;
        frame->accept();
        return int(QDialog::Accepted);
    });
    entry->trigger();
    QVERIFY(resultShown);
    const QStringList files = filesIn(m_prompter.folder);
    QCOMPARE(files.size(), 1);
    const QByteArray card = readAll(m_prompter.folder + '/' + files.first());
    // One file could still hold several cards, so the cards are counted as well.
    QCOMPARE(card.count("BEGIN:VCARD\r\n"), 1);
    // The line break in front ties the match to the start of a line. A phone number in the card
    // shows that the contact's values were exported along with its name.
    QVERIFY(card.contains("\r\nTEL;CELL;VOICE:"));
    view.clearContacts();
}

QTEST_MAIN(TestContactExport)
#include "test_contactexport.moc"
