/*
 * Checks that phone data support and SQLite are mapped into the process at the first use and not
 * at start-up, and that a missing or unusable module gives a clear error each time. The program
 * has two roles: started plainly it runs the tests, and started with --probe and a folder it is
 * the child that tries to read a backup and prints what happened. Broken modules are tried only in
 * such children, each from its own copied tree, because a library once loaded would spoil the
 * checks in this process. Both roles read the same kind of backup, written by writeSmsBackup.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "moduletree.h"
#include "phonedata.h"
#include "phonedata/phonemodule.h"
#include "transfer.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Looks for the name as a plain substring of this process's memory map, so part of a library's
// file name is enough. The file is read afresh on each call, and a map that cannot be opened
// counts as not mapped.
bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// A backup folder of the program's own, made by the sqlite3 tool so that
// this process maps no SQLite of its own: two conversations of three messages.
bool writeSmsBackup(const QString& folder)
{
    QProcess sqlite;
    // The tool takes the database path and the whole script as two arguments; no shell is
    // involved, so the quotes in the SQL need no escaping.
    sqlite.start(QStringLiteral("sqlite3"),
                 {folder + QStringLiteral("/sms.db"),
                  QStringLiteral(
                      "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY, id TEXT, service TEXT);"
                      "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, chat_identifier TEXT, display_name TEXT);"
                      "CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER);"
                      "CREATE TABLE message (ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT, handle_id INTEGER, "
                      "service TEXT, date INTEGER, is_from_me INTEGER, error INTEGER, subject TEXT);"
                      "CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER);"
                      "CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY, filename TEXT, mime_type TEXT, "
                      "transfer_name TEXT);"
                      "CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER);"
                      "CREATE TABLE harborline_backup (kind TEXT, format INTEGER, created INTEGER);"
                      "INSERT INTO harborline_backup VALUES ('sms', 1, 0);"
                      "INSERT INTO handle VALUES (1, '+15550000001', 'SMS'), (2, 'ann@example.org', 'iMessage');"
                      "INSERT INTO chat VALUES (1, '+15550000001', NULL), (2, 'ann@example.org', NULL);"
                      "INSERT INTO chat_handle_join VALUES (1, 1), (2, 2);"
                      "INSERT INTO message VALUES (1, 'a', 'one', 1, 'SMS', 1, 0, 0, NULL), "
                      "(2, 'b', 'two', 1, 'SMS', 2, 1, 0, NULL), (3, 'c', 'three', 1, 'SMS', 3, 0, 0, NULL), "
                      "(4, 'd', 'four', 2, 'iMessage', 4, 0, 0, NULL), (5, 'e', 'five', 2, 'iMessage', 5, 1, 0, NULL), "
                      "(6, 'f', 'six', 2, 'iMessage', 6, 0, 0, NULL);"
                      "INSERT INTO chat_message_join VALUES (1, 1), (1, 2), (1, 3), (2, 4), (2, 5), (2, 6);")});
    // False when the tool cannot be started, runs longer than 20 seconds or ends with a non-zero
    // exit code.
    return sqlite.waitForFinished(20000) && sqlite.exitCode() == 0;
}

// What a reader of the backup sees: the messages it lists, or its message.
QString readBackup(const char* folder)
{
    backup_reader* reader = nullptr;
    InitBackupContact(&reader);
    void* list = nullptr;
    // A good backup yields its message count as text, "6" for the one written above; a failed open
    // yields the reader's error text. Either is copied into the QString before the reader that
    // lends it is released.
    const QString seen = reader->open(folder, &list, PhoneDataSms)
        ? QString::number(static_cast<sms_conversation_list_st*>(list)->messageCount)
        : QString::fromUtf8(reader->message());
    UninitBackupContact(&reader);
    return seen;
}

// Run in a copy of the build tree's bin/ and lib/ folders that lacks a usable
// module: phone data is unavailable, and says so.
int probe(const char* folder)
{
    // The second pass meets a load that has already failed. The parent checks that it gives the
    // same reason again although the failure is logged once.
    for (int i = 0; i < 2; ++i) {
        // Zeroed, so that an untouched buffer prints as an empty string.
        char reason[512] = {};
        const bool sound = checkPhoneDataBackup(folder, PhoneDataSms, reason, sizeof reason);
        std::printf("sound=%d reason=%s read=%s\n", sound, reason, qPrintable(readBackup(folder)));
    }
    return 0;
}

}  // namespace

class TestOnDemandPhone : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithTheFirstPhoneDatabase();
    void withoutTheModulePhoneDataIsUnavailable_data();
    void withoutTheModulePhoneDataIsUnavailable();
};

// Must hold the first use of phone data in this process: an earlier one would map the libraries
// and fail the two checks made before the threads start.
void TestOnDemandPhone::loadsWithTheFirstPhoneDatabase()
{
    QTemporaryDir dir;
    QVERIFY(writeSmsBackup(dir.path()));

    // Names an entry that is never created in the temporary folder, and is set before the device
    // layer starts.
    qputenv("TRANSFER_DEVICE_PATHS", dir.filePath(QStringLiteral("none")).toUtf8());
    Initialize_IPodBase(nullptr);
    // Starting the device layer alone must map neither library.
    QVERIFY(!mapped("libsqlite3"));
    QVERIFY(!mapped("libtransferphone"));

    // The first uses race: each thread gets the one table and reads the whole backup.
    struct Seen
    {
        const TransferPhoneOps* ops = nullptr;
        bool sound = false;
        QString read;
    };
    // Sized before the threads start and not changed while they run, since each thread keeps a
    // reference to its own element. No two threads write to the same one, so the results need no
    // lock.
    std::vector<Seen> seen(8);
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;
    const QByteArray folder = dir.path().toUtf8();
    for (Seen& s : seen) {
        threads.emplace_back([&go, &s, folder] {
            // Holds every thread until all eight exist, so that their first calls fall close
            // together and really compete to load the module.
            while (!go.load())
                std::this_thread::yield();
            char reason[256] = {};
            s.sound = checkPhoneDataBackup(folder.constData(), PhoneDataSms, reason, sizeof reason);
            s.ops = PhoneModule::ops();
            s.read = readBackup(folder.constData());
        });
    }
    go = true;
    for (std::thread& t : threads)
        t.join();

    QVERIFY(seen.front().ops);
    for (const Seen& s : seen) {
        // Pointers are compared, not contents: a second load that built another table would fail
        // here.
        QCOMPARE(s.ops, seen.front().ops);
        QVERIFY(s.sound);
        QCOMPARE(s.read, QStringLiteral("6"));
    }
    QVERIFY(mapped("libsqlite3"));
    QVERIFY(mapped("libtransferphone"));
    Uninitialize_IPodBase();
}

// Each row gives a module to put in place of the real one and the reason text that the child must
// then report.
void TestOnDemandPhone::withoutTheModulePhoneDataIsUnavailable_data()
{
    moduletree::addBrokenModuleRows(QStringLiteral(STRANGER_LIBRARY), QStringLiteral(STALE_PHONE_MODULE),
                                    QStringLiteral("harborline_transfer_phone_ops"), QStringLiteral("libtransfer"));
}

void TestOnDemandPhone::withoutTheModulePhoneDataIsUnavailable()
{
    QFETCH(QString, module);
    QFETCH(QString, reason);

    QTemporaryDir top;
    // Returns the path of the program inside the copied tree, or an empty string when the copy
    // could not be made.
    const QString program = moduletree::makeTreeWith(top, QStringLiteral(TRANSFER_PHONE_MODULE), module);
    QVERIFY(!program.isEmpty());
    QVERIFY(QDir(top.path()).mkpath(QStringLiteral("backup")));
    const QString folder = top.filePath(QStringLiteral("backup"));
    QVERIFY(writeSmsBackup(folder));

    QProcess run;
    run.start(program, {QStringLiteral("--probe"), folder});
    QVERIFY(run.waitForFinished(30000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    // Both times, and both ways in: no backup is sound, none opens, and each says why.
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // A line looks like "sound=0 reason=phone data cannot be read: X read=phone data cannot be
    // read: X", where X is the row's reason. It must therefore occur twice, once from the check
    // and once from the reader.
    for (const QString& line : lines) {
        QVERIFY2(line.startsWith(QStringLiteral("sound=0 reason=phone data cannot be read: ")), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral(" read=phone data cannot be read: ")), qPrintable(line));
        QVERIFY2(line.count(reason) == 2, qPrintable(line));
    }
    // Two passes with two ways in make four failed uses, yet the log may carry the failure only
    // once.
    QCOMPARE(err.count(QStringLiteral("Phone data cannot be read")), 1);
    QVERIFY2(err.contains(reason), qPrintable(err));
}

int main(int argc, char** argv)
{
    // The child's role is settled before any application object or test exists. Other argument
    // lists go on to QTest, so its own options still work.
    if (argc == 3 && qstrcmp(argv[1], "--probe") == 0)
        return probe(argv[2]);
    QCoreApplication app(argc, argv);
    TestOnDemandPhone test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_ondemandphone.moc"
