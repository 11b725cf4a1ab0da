// The copies the layer makes of a phone's database: the safety copy kept
// before every edit, which a process killed while writing it never spoils,
// and the program's SMS backup, on which none of the phone's triggers run.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

#include "mediagen.h"
#include "phonedata.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "transfer.h"
#include "virtualdevice.h"

namespace {

QString sqlite(const QString& database, const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {database, sql});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// In a child process: opens the backup folder, says so, and on a line of
// input deletes the message, then tells how long the edit took.
int editChild(const char* folder, int message)
{
    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    void* list = nullptr;
    if (!reader->open(folder, &list, PhoneDataSms)) {
        std::printf("cannot open: %s\n", reader->message());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    QElapsedTimer timer;
    timer.start();
    int ids[] = {message};
    int parts[] = {-1};
    const bool deleted = reader->deleteMessages(ids, parts, 1);
    std::printf("%s %lld\n", deleted ? "deleted" : "failed", static_cast<long long>(timer.nsecsElapsed() / 1000));
    std::fflush(stdout);
    UninitBackupContact(&reader);
    return deleted ? 0 : 1;
}

}  // namespace

class TestPhoneDataCopies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void safetyCopySurvivesAKillDuringItsWrite();
    void backupRunsNoTriggerOfThePhone();

private:
    QTemporaryDir m_dir;
    ReadyDevices m_devices;
    QString m_phone;
    vdevice::PhoneFacts m_facts;
};

void TestPhoneDataCopies::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    const QString picture = m_dir.filePath("IMG_0001.jpg");
    QVERIFY2(mediagen::writePicture(picture, QSize(32, 24), Qt::red, QString(), &error), qPrintable(error));
    m_phone = m_dir.filePath("Phone");
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    options.name = "Phone";
    vdevice::PhoneContent content;
    content.pictures = {picture};
    QVERIFY2(vdevice::createSkeleton(m_phone, options, &error), qPrintable(error));
    QVERIFY2(vdevice::writePhoneDatabases(m_phone, content, &m_facts, &error), qPrintable(error));

    qputenv("TRANSFER_DEVICE_PATHS", m_phone.toUtf8());
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&m_devices);
    QVERIFY(GetIPodMedium()->readyCheck1() && GetIPodMedium()->readyCheck2());
    QVERIFY(QTest::qWaitFor([this] { return m_devices.byFolder(m_phone) != nullptr; }, 20000));
}

void TestPhoneDataCopies::cleanupTestCase()
{
    Uninitialize_IPodBase();
}

void TestPhoneDataCopies::safetyCopySurvivesAKillDuringItsWrite()
{
    // A backup folder holding a database large enough that its copy takes a while.
    const QString big = m_dir.filePath("big");
    vdevice::PhoneContent content;
    content.contacts = 50;
    content.conversations = 200;
    content.messagesPerConversation = 300;
    content.calls = 0;
    vdevice::PhoneFacts facts;
    QString error;
    QVERIFY2(vdevice::writePhoneDatabases(big, content, &facts, &error), qPrintable(error));
    const QString folder = m_dir.filePath("backup");
    QVERIFY(QDir().mkpath(folder));
    const QString database = folder + "/sms.db";
    QVERIFY(QFile::copy(big + "/Library/SMS/sms.db", database));
    QCOMPARE(sqlite(database,
                    "CREATE TABLE harborline_backup (kind TEXT NOT NULL, format INTEGER NOT NULL, "
                    "created INTEGER NOT NULL); INSERT INTO harborline_backup VALUES ('sms', 1, 0);"),
             QString());
    const QString copy = database + ".harborline-backup";

    auto startChild = [&](QProcess* child, int message) {
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--edit"), folder, QString::number(message)});
        return child->waitForStarted(10000) && child->waitForReadyRead(30000) && child->readLine().trimmed() == "ready";
    };
    // A first whole edit leaves a safety copy, and tells how long an edit takes.
    qint64 editMicroseconds = 0;
    {
        QProcess child;
        QVERIFY(startChild(&child, 1));
        child.write("go\n");
        QVERIFY(child.waitForFinished(60000));
        const QList<QByteArray> answer = child.readAll().trimmed().split(' ');
        QCOMPARE(answer.value(0), QByteArray("deleted"));
        editMicroseconds = answer.value(1).toLongLong();
    }
    QCOMPARE(sqlite(copy, "SELECT count(*) FROM message"), QString::number(facts.messages));

    // Each later edit is killed somewhere in its course: the copy beside the
    // database is always a whole one, of this edit's start or of the last's.
    QStringList spoiled;
    const int runs = 12;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        QVERIFY(startChild(&child, run + 2));
        child.write("go\n");
        QVERIFY(child.waitForBytesWritten(10000));
        const qint64 delay = editMicroseconds * (run + 1) / (runs + 1);
        QThread::usleep(static_cast<unsigned long>(delay));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        const QString check = sqlite(copy, "PRAGMA quick_check; SELECT count(*) FROM message;");
        const QStringList lines = check.split('\n');
        const int count = lines.value(1).toInt();
        // Taken before the first edit at most, and before this run's at least.
        if (lines.value(0) != "ok" || count < facts.messages - run - 1 || count > facts.messages)
            spoiled << QStringLiteral("killed after %1 µs: %2").arg(delay).arg(check.left(80).replace('\n', ' '));
    }
    QVERIFY2(spoiled.isEmpty(), qPrintable(spoiled.join("\n")));
}

void TestPhoneDataCopies::backupRunsNoTriggerOfThePhone()
{
    // Triggers of the phone's own, which would empty a copy that the backup then writes to.
    const QString sms = m_phone + "/Library/SMS/sms.db";
    QCOMPARE(sqlite(sms,
                    "CREATE TRIGGER wipe AFTER UPDATE ON attachment BEGIN DELETE FROM chat_message_join; "
                    "DELETE FROM message; END; "
                    "CREATE TRIGGER \"odd \"\"name\" AFTER INSERT ON chat BEGIN DELETE FROM handle; END; "
                    "CREATE VIEW recent AS SELECT * FROM message;"),
             QString());
    IIPod* phone = m_devices.byFolder(m_phone);
    phone_data_store* store = *phoneDataProviderOf(phone, 13)->storeHolder();
    QVERIFY(store);
    const QString folder = m_dir.filePath("sms-backup");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY2(store->backup(folder.toUtf8().constData()), store->message());

    const QString backup = folder + "/sms.db";
    QCOMPARE(sqlite(backup, "SELECT count(*) FROM message"), QString::number(m_facts.messages));
    QCOMPARE(sqlite(backup, "SELECT count(*) FROM chat_message_join"), QString::number(m_facts.messages));
    QCOMPARE(sqlite(backup, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"), "0");
    // The phone keeps its own.
    QCOMPARE(sqlite(sms, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"), "3");
    QCOMPARE(sqlite(sms, "SELECT count(*) FROM message"), QString::number(m_facts.messages));

    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    void* list = nullptr;
    QVERIFY2(reader->open(folder.toUtf8().constData(), &list, PhoneDataSms), reader->message());
    QCOMPARE(static_cast<sms_conversation_list_st*>(list)->messageCount, m_facts.messages);
    UninitBackupContact(&reader);
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--edit") == 0)
        return editChild(argv[2], QByteArray(argv[3]).toInt());
    QCoreApplication app(argc, argv);
    TestPhoneDataCopies test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_phonedatacopies.moc"
