// Times loading a large phone's SMS and contacts through the device layer
// against the sqlite3 program running the same queries on the same databases,
// and the memory the loaded records take.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include "benchmedian.h"
#include "phonedata.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "residentsize.h"
#include "transfer.h"
#include "virtualdevice.h"

namespace {

// The loaders' queries, as the sqlite3 program runs them.
const char* const kSmsQueries = "SELECT ROWID, id, service FROM handle;"
                                "SELECT ROWID, chat_identifier, display_name FROM chat ORDER BY ROWID;"
                                "SELECT chat_id, handle_id FROM chat_handle_join ORDER BY chat_id, ROWID;"
                                "SELECT m.ROWID, m.guid, m.text, h.id, m.service, m.date, m.is_from_me, m.error, "
                                "m.subject, j.chat_id FROM chat_message_join j JOIN message m ON m.ROWID = "
                                "j.message_id LEFT JOIN handle h ON h.ROWID = m.handle_id ORDER BY j.chat_id, m.date, "
                                "m.ROWID;"
                                "SELECT j.message_id, a.ROWID, a.filename, a.mime_type, a.transfer_name FROM "
                                "message_attachment_join j JOIN attachment a ON a.ROWID = j.attachment_id ORDER BY "
                                "j.message_id, a.ROWID;";
// The left joins keep values that have no label and entries that have no key, so those rows are
// read and paid for as well.
const char* const kContactQueries =
    "SELECT ROWID, First, Last, Middle, FirstPhonetic, LastPhonetic, MiddlePhonetic, Organization, Department, Note, "
    "Birthday, JobTitle, Nickname, Prefix, Suffix FROM ABPerson ORDER BY ROWID;"
    "SELECT mv.UID, mv.record_id, mv.property, mv.identifier, l.value, mv.value FROM ABMultiValue mv LEFT JOIN "
    "ABMultiValueLabel l ON l.ROWID = mv.label ORDER BY mv.record_id, mv.UID;"
    "SELECT e.parent_id, k.value, e.value FROM ABMultiValueEntry e LEFT JOIN ABMultiValueEntryKey k ON k.ROWID = "
    "e.key ORDER BY e.parent_id, e.ROWID;";

// sqlite3 itself, output thrown away: what reading the rows costs at the least.
double sqliteMs(const QString& database, const char* queries)
{
    // The time runs from before the process starts until it has exited, so launching sqlite3 and
    // opening the database count along with the queries.
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), database, QString::fromLatin1(queries)});
    // -1 waits without a limit; with the default of 30 seconds a long query would be cut off in
    // the measurement.
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption conversationsOption("conversations", "Conversations.", "N", "500");
    const QCommandLineOption messagesOption("messages", "Messages a conversation.", "N", "100");
    const QCommandLineOption contactsOption("contacts", "Contacts.", "N", "5000");
    const QCommandLineOption runsOption("runs", "Runs.", "N", "5");
    parser.addOptions({conversationsOption, messagesOption, contactsOption, runsOption});
    parser.process(app);

    // The generated phone lives in this folder and is deleted with it when main returns.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("phone"));
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    vdevice::PhoneContent content;
    content.conversations = parser.value(conversationsOption).toInt();
    content.messagesPerConversation = parser.value(messagesOption).toInt();
    content.contacts = parser.value(contactsOption).toInt();
    content.calls = 1000;
    vdevice::PhoneFacts facts;
    QString error;
    // The skeleton has to exist before the databases are written into it; if it fails, the second
    // call is skipped and error still holds the first message.
    if (!vdevice::createSkeleton(folder, options, &error)
        || !vdevice::writePhoneDatabases(folder, content, &facts, &error)) {
        std::fprintf(stderr, "bench_phone_load: %s\n", qPrintable(error));
        return 1;
    }

    // Set before the layer starts, so the folder is already in the environment during start-up.
    qputenv("TRANSFER_DEVICE_PATHS", folder.toUtf8());
    Initialize_IPodBase(nullptr);
    ReadyDevices ready;
    // The listener is added ahead of the two ready checks, so an event raised during them finds it
    // in place.
    GetIPodMedium()->addListener(&ready);
    GetIPodMedium()->readyCheck1();
    GetIPodMedium()->readyCheck2();
    QElapsedTimer wait;
    wait.start();
    // Polls every 10 ms for up to 60 seconds. On a timeout current() is still null, both providers
    // below become null too, and the one check after them ends the program.
    while (!ready.current() && wait.elapsed() < 60000)
        QThread::msleep(10);
    IIPod* phone = ready.current();
    phone_data_provider* sms = phone ? phoneDataProviderOf(phone, 13) : nullptr;
    phone_data_provider* contacts = phone ? phoneDataProviderOf(phone, 14) : nullptr;
    if (!sms || !contacts) {
        std::fprintf(stderr, "bench_phone_load: the phone shows no phone-data lists\n");
        return 1;
    }

    QVector<double> layerSms, layerContacts, toolSms, toolContacts;
    qint64 smsBytes = 0;
    qint64 contactBytes = 0;
    // Zero, a negative number or text that is no number all become one run, so the medians have at
    // least one value to work on.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    for (int run = 0; run < runs; ++run) {
        qint64 before = residentBytes();
        QElapsedTimer timer;
        timer.start();
        // Fetching the store is the measured load. The timer is read before residentBytes(), which
        // keeps the memory reading out of the time.
        phone_data_store* store = *sms->storeHolder();
        layerSms << timer.nsecsElapsed() / 1e6;
        // The largest growth over the runs is kept, because a later run can reuse memory that an
        // earlier one gave back to the process and so show little growth or none.
        smsBytes = std::max(smsBytes, residentBytes() - before);
        if (!store) {
            std::fprintf(stderr, "bench_phone_load: %s\n", sms->message());
            return 1;
        }
        // The messages are released before the next baseline is taken, so the contacts' growth is
        // counted from a point after that release.
        store->release();

        before = residentBytes();
        timer.restart();
        phone_data_store* book = *contacts->storeHolder();
        layerContacts << timer.nsecsElapsed() / 1e6;
        contactBytes = std::max(contactBytes, residentBytes() - before);
        book->release();

        // sqlite3 runs after both loads of the same run, on the same database files, so neither
        // side is timed while the other is working.
        toolSms << sqliteMs(folder + "/Library/SMS/sms.db", kSmsQueries);
        toolContacts << sqliteMs(folder + "/Library/AddressBook/AddressBook.sqlitedb", kContactQueries);
    }
    // The layer stops after the last use of the providers; what follows needs just the collected
    // numbers.
    Uninitialize_IPodBase();

    std::printf("%d messages in %d conversations, %d contacts; medians of %d runs\n", facts.messages,
                content.conversations, content.contacts, runs);
    // The ratio divides the two medians and is not a median of ratios: layer times of 300, 200 and
    // 250 ms against 100, 125 and 90 ms give 250 / 100 = 2.50. With the default 50000 messages, a
    // growth of 52428800 bytes prints as 50.0 MiB and 1049 bytes a message; the floor of 1 avoids
    // dividing by zero when there are no messages.
    std::printf("SMS load      %8.1f ms   sqlite3 %8.1f ms   ratio %.2f   memory %.1f MiB (%.0f bytes a message)\n",
                median(layerSms), median(toolSms), median(layerSms) / median(toolSms), smsBytes / 1048576.0,
                double(smsBytes) / std::max(1, facts.messages));
    std::printf("contacts load %8.1f ms   sqlite3 %8.1f ms   ratio %.2f   memory %.1f MiB\n", median(layerContacts),
                median(toolContacts), median(layerContacts) / median(toolContacts), contactBytes / 1048576.0);
    // The same figures on one line for a program to read: SMS by the layer and by sqlite3,
    // contacts by the layer and by sqlite3, all in milliseconds, then the bytes for SMS and for
    // contacts.
    std::printf("RESULT %.3f %.3f %.3f %.3f %lld %lld\n", median(layerSms), median(toolSms), median(layerContacts),
                median(toolContacts), smsBytes, contactBytes);
    return 0;
}
