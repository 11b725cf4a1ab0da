// SMS attachments of a virtual iPhone through the device layer: only files
// inside the device are ever read, whatever links the device holds, and a
// list costs the same memory whatever its attachments weigh.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "mediagen.h"
#include "phonedata.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "transfer.h"
#include "virtualdevice.h"

namespace {

const QByteArray kSecret = "-----BEGIN OPENSSH PRIVATE KEY-----\nnot for the phone\n";
constexpr qint64 kHeavyBytes = 60 * 1024 * 1024;
constexpr int kHeavyRows = 8;

QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

bool sqlite(const QString& database, const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {database, sql});
    return process.waitForFinished(20000) && process.exitCode() == 0;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Resident and peak resident memory of this process, in bytes.
qint64 statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Starts a new peak: the kernel sets the peak back to what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// An attachment row of the first message whose transfer name is the key.
QString attachmentSql(const QString& key, const QString& stored, int message)
{
    return QStringLiteral("INSERT INTO attachment (guid, filename, mime_type, transfer_name) VALUES "
                          "('crafted-%3-%1', '%2', 'image/jpeg', '%1'); INSERT INTO message_attachment_join "
                          "(message_id, attachment_id) VALUES (%3, last_insert_rowid());")
        .arg(key, stored)
        .arg(message);
}

QList<sms_attachment_st*> attachmentsOf(void* head)
{
    QList<sms_attachment_st*> all;
    auto* list = static_cast<sms_conversation_list_st*>(head);
    for (sms_conversation_st* c = list ? list->first : nullptr; c; c = c->next) {
        for (sms_node_st* a = c->attachments; a; a = a->next)
            all << static_cast<sms_attachment_st*>(a->record);
    }
    return all;
}

sms_attachment_st* attachmentNamed(void* head, const QString& name)
{
    for (sms_attachment_st* attachment : attachmentsOf(head)) {
        if (text(attachment->fileName) == name)
            return attachment;
    }
    return nullptr;
}

// What the layer reads of the attachment; null when it refuses.
QByteArray bytesOf(const sms_attachment_st* attachment)
{
    QByteArray bytes(std::max(attachment->size, 1), '\0');
    const qint64 read = readSmsAttachment(attachment, bytes.data(), bytes.size());
    return read < 0 ? QByteArray() : bytes.left(read);
}

}  // namespace

class TestSmsAttachments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyFilesInsideTheDeviceAreRead_data();
    void onlyFilesInsideTheDeviceAreRead();
    void longNamesKeepTheirExtensionAndStayApart();
    void aLinkPutInPlaceAfterTheLoadIsNotFollowed();
    void aBackupFolderLinkIsNotFollowed();
    void listHoldsNoAttachmentBytes();

private:
    QString makePhone(const QString& name);
    phone_data_store* smsStore(const QString& folder);

    QTemporaryDir m_dir;
    ReadyDevices m_devices;
    QString m_secret;
    QByteArray m_picture;
    QString m_phone;
    QString m_heavy;
};

QString TestSmsAttachments::makePhone(const QString& name)
{
    const QString folder = m_dir.filePath(name);
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    options.name = name;
    vdevice::PhoneContent content;
    content.contacts = 4;
    content.conversations = 1;
    content.messagesPerConversation = 12;
    content.calls = 0;
    QString error;
    if (!vdevice::createSkeleton(folder, options, &error)
        || !vdevice::writePhoneDatabases(folder, content, nullptr, &error))
        qWarning() << error;
    return folder;
}

phone_data_store* TestSmsAttachments::smsStore(const QString& folder)
{
    phone_data_provider* provider = phoneDataProviderOf(m_devices.byFolder(folder), 13);
    phone_data_store** holder = provider ? provider->storeHolder() : nullptr;
    return holder ? *holder : nullptr;
}

void TestSmsAttachments::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY(QDir().mkpath(m_dir.filePath("outside")));
    m_secret = m_dir.filePath("outside/id_rsa");
    QFile secret(m_secret);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(kSecret);
    secret.close();

    // Every way a file the SMS database names could lead out of the device.
    m_phone = makePhone("Phone");
    const QString attachments = m_phone + "/Library/SMS/Attachments";
    for (const char* folder : {"l1", "l2", "l4", "l5", "real", "swap"})
        QVERIFY(QDir().mkpath(attachments + '/' + folder));
    const QString picture = attachments + "/real/IMG_0100.jpg";
    QVERIFY2(mediagen::writePicture(picture, QSize(32, 24), Qt::green, QString(), &error), qPrintable(error));
    m_picture = fileBytes(picture);
    QVERIFY(QFile::link(m_secret, attachments + "/l1/outside.jpg"));
    QVERIFY(QFile::link("../../../../../outside/id_rsa", attachments + "/l2/climb.jpg"));
    QVERIFY(QFile::link(m_dir.filePath("outside"), attachments + "/l3"));
    QCOMPARE(::mkfifo(QFile::encodeName(attachments + "/l4/pipe.jpg").constData(), 0600), 0);
    QVERIFY(QFile::link("../real/IMG_0100.jpg", attachments + "/l5/inside.jpg"));
    QVERIFY(QFile::copy(picture, attachments + "/swap/swapped.jpg"));
    const QString sms = m_phone + "/Library/SMS/sms.db";
    const QList<QPair<QString, QString>> rows = {
        {"outside.jpg", "~/Library/SMS/Attachments/l1/outside.jpg"},
        {"climb.jpg", "~/Library/SMS/Attachments/l2/climb.jpg"},
        {"folder.jpg", "~/Library/SMS/Attachments/l3/id_rsa"},
        {"dots.jpg", "~/Library/SMS/Attachments/../../../../outside/id_rsa"},
        {"absolute.jpg", m_secret},
        {"pipe.jpg", "~/Library/SMS/Attachments/l4/pipe.jpg"},
        {"inside.jpg", "/var/mobile/Library/SMS/Attachments/l5/inside.jpg"},
        {"real.jpg", "~/Library/SMS/Attachments/real/IMG_0100.jpg"},
        {"swapped.jpg", "~/Library/SMS/Attachments/swap/swapped.jpg"},
    };
    QString sql;
    for (int i = 0; i < rows.size(); ++i)
        sql += attachmentSql(rows[i].first, rows[i].second, i + 1);
    // Two files the phone names alike, with a name longer than a file system takes.
    for (int i = 0; i < 2; ++i)
        sql +=
            attachmentSql(QString(300, QChar(0x00f1)) + ".jpeg", "~/Library/SMS/Attachments/real/IMG_0100.jpg", 10 + i);
    QVERIFY(sqlite(sms, sql));

    // One big file that every row of a conversation names.
    m_heavy = makePhone("Heavy");
    const QString heavy = m_heavy + "/Library/SMS/Attachments/big/movie.mov";
    QVERIFY(QDir().mkpath(QFileInfo(heavy).path()));
    QFile big(heavy);
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(kHeavyBytes));
    big.close();
    sql.clear();
    for (int i = 0; i < kHeavyRows; ++i)
        sql += attachmentSql(QStringLiteral("movie%1.mov").arg(i), "~/Library/SMS/Attachments/big/movie.mov", i + 1);
    QVERIFY(sqlite(m_heavy + "/Library/SMS/sms.db", sql));

    qputenv("TRANSFER_DEVICE_PATHS", (m_phone + ':' + m_heavy).toUtf8());
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&m_devices);
    QVERIFY(GetIPodMedium()->readyCheck1() && GetIPodMedium()->readyCheck2());
    QVERIFY(QTest::qWaitFor([this] { return m_devices.byFolder(m_phone) && m_devices.byFolder(m_heavy); }, 20000));
}

void TestSmsAttachments::cleanupTestCase()
{
    Uninitialize_IPodBase();
}

void TestSmsAttachments::onlyFilesInsideTheDeviceAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("read");
    QTest::newRow("link to a file outside") << "outside.jpg" << false;
    QTest::newRow("relative link climbing out") << "climb.jpg" << false;
    QTest::newRow("folder link to outside") << "folder.jpg" << false;
    QTest::newRow("path climbing out") << "dots.jpg" << false;
    QTest::newRow("absolute path outside") << "absolute.jpg" << false;
    QTest::newRow("pipe") << "pipe.jpg" << false;
    QTest::newRow("link inside the device") << "inside.jpg" << true;
    QTest::newRow("file of the device") << "real.jpg" << true;
}

void TestSmsAttachments::onlyFilesInsideTheDeviceAreRead()
{
    QFETCH(QString, name);
    QFETCH(bool, read);
    phone_data_store* store = smsStore(m_phone);
    QVERIFY2(store, store ? "" : "no SMS store");
    sms_attachment_st* attachment = attachmentNamed(store->list(), name);
    QVERIFY(attachment);
    const QString copy = m_dir.filePath("copies/" + name);
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    if (read) {
        QVERIFY(text(attachment->sourcePath).startsWith(QDir(m_phone).canonicalPath() + '/'));
        QCOMPARE(attachment->size, int(m_picture.size()));
        QCOMPARE(bytesOf(attachment), m_picture);
        QVERIFY(copySmsAttachment(attachment, QFile::encodeName(copy).constData()));
        QCOMPARE(fileBytes(copy), m_picture);
        return;
    }
    // Nothing of it is named, read, or copied: not the chat, not an export, not a backup.
    QCOMPARE(text(attachment->sourcePath), QString());
    QCOMPARE(attachment->size, 0);
    QVERIFY(bytesOf(attachment).isNull());
    QVERIFY(!copySmsAttachment(attachment, QFile::encodeName(copy).constData()));
    QVERIFY(!QFileInfo::exists(copy));
}

void TestSmsAttachments::longNamesKeepTheirExtensionAndStayApart()
{
    phone_data_store* store = smsStore(m_phone);
    QVERIFY(store);
    QStringList names;
    for (const sms_attachment_st* attachment : attachmentsOf(store->list())) {
        if (text(attachment->fileName).startsWith(QChar(0x00f1)))
            names << text(attachment->fileName);
    }
    QCOMPARE(names, (QStringList {QString(125, QChar(0x00f1)) + ".jpeg", QString(123, QChar(0x00f1)) + " (2).jpeg"}));
}

void TestSmsAttachments::aLinkPutInPlaceAfterTheLoadIsNotFollowed()
{
    phone_data_store* store = smsStore(m_phone);
    QVERIFY(store);
    store->release();
    sms_attachment_st* attachment = attachmentNamed(store->list(), "swapped.jpg");
    QVERIFY(attachment && attachment->sourcePath);
    QCOMPARE(bytesOf(attachment), m_picture);
    const QString file = m_phone + "/Library/SMS/Attachments/swap/swapped.jpg";
    const QString folder = m_phone + "/Library/SMS/Attachments/swap";

    // The file itself becomes a link, then the folder it is in.
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::link(m_secret, file));
    QVERIFY(bytesOf(attachment).isNull());
    QVERIFY(!copySmsAttachment(attachment, QFile::encodeName(m_dir.filePath("copies/swap1")).constData()));
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(m_dir.filePath("outside/swap")));
    QVERIFY(QFile::copy(m_secret, m_dir.filePath("outside/swap/swapped.jpg")));
    QVERIFY(QFile::link(m_dir.filePath("outside/swap"), folder));
    QVERIFY(bytesOf(attachment).isNull());
    QVERIFY(!copySmsAttachment(attachment, QFile::encodeName(m_dir.filePath("copies/swap2")).constData()));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("copies/swap1")) && !QFileInfo::exists(m_dir.filePath("copies/swap2")));
    store->release();
}

void TestSmsAttachments::aBackupFolderLinkIsNotFollowed()
{
    phone_data_store* store = smsStore(m_phone);
    QVERIFY(store);
    const QString folder = m_dir.filePath("backup/SMS");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY2(store->backup(folder.toUtf8().constData()), store->message());
    // The backup's own picture, and a link where another attachment's file belongs.
    QVERIFY(copySmsAttachment(attachmentNamed(store->list(), "real.jpg"), (folder + "/real.jpg").toUtf8()));
    QVERIFY(QFile::link(m_secret, folder + "/outside.jpg"));

    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    void* list = nullptr;
    QVERIFY2(reader->open(folder.toUtf8().constData(), &list, PhoneDataSms), reader->message());
    QCOMPARE(bytesOf(attachmentNamed(list, "real.jpg")), m_picture);
    sms_attachment_st* linked = attachmentNamed(list, "outside.jpg");
    QVERIFY(linked);
    QCOMPARE(linked->size, 0);
    QVERIFY(bytesOf(linked).isNull());
    UninitBackupContact(&reader);
}

void TestSmsAttachments::listHoldsNoAttachmentBytes()
{
    const qint64 before = statusField("VmRSS:");
    phone_data_store* store = smsStore(m_heavy);
    QVERIFY(store);
    const QList<sms_attachment_st*> all = attachmentsOf(store->list());
    QCOMPARE(all.size(), kHeavyRows);
    const qint64 loaded = statusField("VmRSS:");
    // Eight rows name one 60 MiB file: the list is no bigger for them.
    QVERIFY2(loaded - before < 32 * 1024 * 1024, qPrintable(QString::number((loaded - before) >> 20) + " MiB"));
    for (const sms_attachment_st* attachment : all) {
        QVERIFY(!attachment->data);
        QCOMPARE(qint64(attachment->size), kHeavyBytes);
    }
    // A reader asking for less than the file holds gets nothing rather than a part.
    char small[16];
    QCOMPARE(readSmsAttachment(all.first(), small, sizeof small), int64_t(-1));

    // Copies stream: a few chunks at a time, not the file.
    const QString copy = m_dir.filePath("copies/movie.mov");
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    resetPeak();
    const qint64 start = statusField("VmHWM:");
    QVERIFY(copySmsAttachment(all.first(), QFile::encodeName(copy).constData()));
    const qint64 peak = statusField("VmHWM:");
    QVERIFY2(peak - start < 32 * 1024 * 1024, qPrintable(QString::number((peak - start) >> 20) + " MiB"));
    QCOMPARE(QFileInfo(copy).size(), kHeavyBytes);
    store->release();
}

QTEST_GUILESS_MAIN(TestSmsAttachments)
#include "test_smsattachments.moc"
