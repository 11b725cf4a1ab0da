/*
 * Runs the support check against virtual devices and a loopback server, and compares its result
 * code, the two permissions, the requests made and the lists kept afterwards. A check blocks its
 * thread, so each one runs on a worker while the test thread turns the event loop that serves the
 * requests. Two places hold a list between checks, the diagnostic file and a setting; init()
 * empties both before each test. main() opens the listening socket before the framework starts and
 * hands it to the test object, which must be gone before the framework is shut down.
 */
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

#include "core/support/drversionchecker.h"
#include "core/support/drversioncheckerthread.h"
#include "core/support/gethashthread.h"
#include "devicefixture.h"
#include "framework.h"
#include "loopbackhttpserver.h"
#include "loopbackservice.h"
#include "transfer.h"
#include "transferversion.h"
#include "virtualdevice.h"
#include "zusettings.h"

namespace {

// The setting in which a check keeps the list it settled on; storedList() reads it back.
const char limitKey[] = "Transfer/DeviceVersionLimit";
const QByteArray versionPath = "/version/v1/1.0.0.php";
// Asked with GET, and only after the version request brought a usable list that still does not
// allow both.
const QByteArray newsPath = "/version/v1/1.0.1.php";
const QByteArray supportDataPath = "/version/v2/v1.plist";
// Not covered by init(), so the download test removes this setting itself.
const char supportDataKey[] = "Transfer/testloaddata";

// A support list with one entry for the generation, valid for every OS version.
QByteArray listFor(const QString& generation, bool input, bool doctor)
{
    // A plist boolean is an empty element whose tag name is the value. INPUT ends up in
    // permissions[0] and DOCTOR in permissions[1].
    auto flag = [](bool on) { return on ? QByteArray("<true/>") : QByteArray("<false/>"); };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict><key>Infomations</key><array><dict>"
           "<key>"
        + generation.toUtf8()
        + "</key><array><dict>"
          "<key>IOSVERSION</key><string>IPODOS_VERSION</string>"
          "<key>INPUT</key>"
        + flag(input) + "<key>DOCTOR</key>" + flag(doctor) + "</dict></array></dict></array></dict></plist>\n";
}

// Well-formed XML that no device can be evaluated against.
const QByteArray brokenList = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Infomations</key>"
                              "<string>none</string></dict></plist>";
// Neither of these two is a support list: the first parses as XML but has no plist root, the
// second is not XML at all.
const QByteArray htmlPage = "<html><body><p>Service busy</p></body></html>";
const QByteArray plainText = "Service busy, try again later";

// Reads one text property through a member pointer. The size passed is in characters, not bytes,
// and a getter that reports failure gives a null string.
QString wideFact(IIPod* iPod, bool (IIPod::*getter)(wchar_t*, int))
{
    wchar_t buffer[512] = {};
    return (iPod->*getter)(buffer, 512) ? QString::fromWCharArray(buffer) : QString();
}

// What one check left behind: the result code, import and repair permission in that order, and the
// time in milliseconds. The result stays -1 when no check ran or when it had to be forced to an
// end, a value no test expects.
struct Outcome
{
    int result = -1;
    int permissions[2] = {0, 0};
    qint64 elapsed = 0;
};

// A loopback port nobody listens on.
QString deadBase()
{
    // The system picks a free port, which is closed again before use, so a connection to it is
    // refused at once instead of running into a time limit.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

}  // namespace

// Qt Test runs the private slots as tests in the order they are declared, and once per row where a
// function of the same name with _data exists. The devices are opened once and shared by all
// tests; replies and lists are set anew in each.
class SupportCheckTest : public QObject
{
    Q_OBJECT

public:
    // Only stores the descriptor and the address; the socket is taken into use in initTestCase().
    SupportCheckTest(int listeningSocket, quint16 port)
        : m_socket(listeningSocket)
        , m_base(QStringLiteral("http://127.0.0.1:%1").arg(port))
    {
    }

private:
    int m_socket;
    QString m_base;
    QTemporaryDir m_dir;
    devicefixture::Catcher m_catcher;
    // Both are looked up in m_catcher once the devices are open, and stay null if initTestCase()
    // fails before that.
    IIPod* m_classic = nullptr;
    IIPod* m_touch = nullptr;
    QTcpServer m_plain;
    LoopbackHttpServer* m_http = nullptr;

    static void writeDiagnosticList(const QByteArray& bytes)
    {
        const QString path = DRVersionChecker::diagnosticListPath();
        // QFile creates the file but not the folders above it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // A missing file and an empty one both read as an empty array.
    static QByteArray diagnosticList()
    {
        QFile file(DRVersionChecker::diagnosticListPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A setting that was never written converts to an empty array, which the tests take as nothing
    // stored.
    static QByteArray storedList()
    {
        return ZuSettings::instance()->applicationParam(QString::fromLatin1(limitKey)).toByteArray();
    }

    // A check that outlived every limit: the server drops what it holds and
    // answers what comes next, so the test fails instead of hanging.
    void endHangingCheck(const std::function<bool()>& finished)
    {
        qWarning("the check did not end by itself");
        // Aborting the stalled sockets makes the pending request fail, and with the replies gone a
        // following request gets the 404.
        m_http->clear();
        if (!QTest::qWaitFor(finished, 10000))
            qWarning("the check did not end when the server let go either");
    }

    // One check on a worker thread of its own, while this thread serves the loopback server.
    Outcome runChecker(IIPod* iPod, const QString& base, int timeout = 5000)
    {
        Outcome outcome;
        QElapsedTimer clock;
        clock.start();
        // The lambda writes into outcome by reference, so outcome must outlive the thread and may
        // be read only after wait(). The address and the limit are copied.
        QThread* thread = QThread::create([&outcome, iPod, base, timeout] {
            DRVersionChecker checker;
            checker.setServiceBase(base);
            checker.setRequestTimeout(timeout);
            outcome.result = checker.check(iPod, outcome.permissions);
        });
        thread->start();
        // qWaitFor() turns this thread's event loop, which lets the loopback server accept and
        // answer. A plain wait() here would block the server that the check is waiting for.
        const bool ended = QTest::qWaitFor([thread] { return thread->isFinished(); }, 10000);
        if (!ended) {
            endHangingCheck([thread] { return thread->isFinished(); });
        }
        thread->wait();
        delete thread;
        // A check freed by endHangingCheck() may still have written a plausible code such as 2, so
        // it is overwritten to make the comparison in the test fail.
        if (!ended)
            outcome.result = -1;
        outcome.elapsed = clock.elapsed();
        return outcome;
    }

    // The shared check thread as the controller runs it; the service is the product's.
    Outcome runThread(IIPod* iPod, int timeout)
    {
        // Takes the same path as runChecker(), but through the job queue: enqueue a job, start it,
        // wait for the end, then read the results from the thread object. No service address is
        // set here, and the tests expect the requests to reach m_http all the same.
        DRVersionCheckerThread thread;
        thread.setRequestTimeout(timeout);
        VersionCheckJob job;
        job.key = quintptr(iPod);
        job.iPod = iPod;
        thread.enqueue(job);
        QElapsedTimer clock;
        clock.start();
        // Nothing was started, so there is nothing to wait for, and the default outcome with -1
        // fails the test.
        if (!thread.startNext())
            return Outcome();
        const bool ended = QTest::qWaitFor([&thread] { return thread.isFinished(); }, 10000);
        if (!ended) {
            endHangingCheck([&thread] { return thread.isFinished(); });
        }
        // The results are read only after the thread has ended, so no write can overlap with them.
        thread.wait();
        Outcome outcome;
        outcome.elapsed = clock.elapsed();
        outcome.result = thread.result();
        outcome.permissions[0] = thread.importPermission();
        outcome.permissions[1] = thread.repairPermission();
        if (!ended)
            outcome.result = -1;
        return outcome;
    }

    QString makeDevice(vdevice::Model model, const QByteArray& extraSysInfo = QByteArray())
    {
        // The folder is named after the model number, so two devices of the same model would share
        // one folder.
        const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(int(model)));
        vdevice::Options options;
        options.model = model;
        QString error;
        // A failure is only logged and the path returned anyway; whether the devices are there is
        // checked in initTestCase().
        if (!vdevice::createSkeleton(folder, options, &error))
            qWarning() << error;
        if (!extraSysInfo.isEmpty()) {
            QFile sysInfo(QDir(folder).filePath(QStringLiteral("iPod_Control/Device/SysInfo")));
            // Append mode adds the lines behind those the skeleton already has.
            if (sysInfo.open(QIODevice::Append))
                sysInfo.write(extraSysInfo);
        }
        return folder;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(Framework::networkAccessManager());
        // The socket is listening already, so no listen() call is needed, and the port stays the
        // one m_base was built from.
        QVERIFY(m_plain.setSocketDescriptor(m_socket));
        m_http = new LoopbackHttpServer(&m_plain, this);

        const QString classic = makeDevice(vdevice::Model::IPodClassic);
        // A touch that reports its version with the build, as iOS does.
        const QString touch = makeDevice(vdevice::Model::IPodTouch, "ProductVersion: 3.1.3 (7E18)\n");
        // Both devices are opened in one call and then told apart by their folders.
        QVERIFY(devicefixture::openDevices(&m_catcher, {classic, touch}));
        m_classic = m_catcher.deviceAt(classic);
        m_touch = m_catcher.deviceAt(touch);
        QVERIFY(m_classic && m_touch);
    }

    // Runs after the last test, while the catcher and the device folders still exist, and before
    // main() calls Framework::uninit().
    void cleanupTestCase() { Uninitialize_IPodBase(); }

    // Runs before each test and each data row. A list left over in the file or the setting would
    // decide the next check, and rows that expect nothing stored would find the old one.
    void init()
    {
        m_http->clear();
        ZuSettings::instance()->removeApplicationParam(QString::fromLatin1(limitKey));
        QFile::remove(DRVersionChecker::diagnosticListPath());
    }

    // The list the program carries: the generations in their order, every
    // entry allowing both, and the OS version runs it is known by.
    void builtInListHoldsEveryGeneration()
    {
        const QByteArray list = builtInSupportList();
        QVERIFY(DRVersionChecker::isSupportList(list));
        QDomDocument document;
        QVERIFY(document.setContent(list));
        // The groups are the children of the first array in the top dict, that is, the value of
        // its only key in the lists built by listFor().
        const QDomElement groups = document.documentElement()
                                       .firstChildElement(QStringLiteral("dict"))
                                       .firstChildElement(QStringLiteral("array"));
        QStringList names;
        QStringList sharedGroup;
        QHash<QString, QStringList> versions;
        int groupCount = 0;
        for (QDomElement group = groups.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
            ++groupCount;
            QStringList inGroup;
            // One group can hold several generations, each a key followed by its array of entries.
            // names gathers them across all groups in document order, inGroup only within this
            // one.
            for (QDomElement key = group.firstChildElement(QStringLiteral("key")); !key.isNull();
                 key = key.nextSiblingElement(QStringLiteral("key"))) {
                names << key.text();
                inGroup << key.text();
                const QDomElement entries = key.nextSiblingElement(QStringLiteral("array"));
                for (QDomElement entry = entries.firstChildElement(); !entry.isNull();
                     entry = entry.nextSiblingElement()) {
                    const QDomNodeList parts = entry.childNodes();
                    // An entry is three key and value pairs, so six nodes: the values sit at 1
                    // (version), 3 (import) and 5 (repair).
                    QCOMPARE(parts.size(), 6);
                    versions[key.text()] << parts.at(1).toElement().text();
                    QCOMPARE(parts.at(3).toElement().tagName(), QStringLiteral("true"));
                    QCOMPARE(parts.at(5).toElement().tagName(), QStringLiteral("true"));
                }
            }
            // Remembers the last group with exactly two generations; it is compared below with the
            // one pair expected.
            if (inGroup.size() == 2)
                sharedGroup = inGroup;
        }
        // Fewer than the 39 names below, because some groups hold more than one generation.
        QCOMPARE(groupCount, 23);
        const QStringList expected =
            QStringLiteral(
                "FIRST SECOND THIRD FOURTH PHOTO MINI_1 MINI_2 SHUFFLE_1 SHUFFLE_2 SHUFFLE_3 NANO_1 NANO_2 NANO_3 "
                "NANO_4 NANO_5 NANO_6 NANO_7 VIDEO_1 VIDEO_2 CLASSIC_1 CLASSIC_2 SHUFFLE_4 CLASSIC_3 TOUCH_1 IPHONE_1 "
                "IPHONE_2 IPHONE_3 IPHONE_4 TOUCH_2 TOUCH_3 TOUCH_4 TOUCH_5 IPAD_1 IPAD_2 IPAD_3 IPAD_MINI IPAD_4 "
                "IPHONE_4S IPHONE_5")
                .split(QLatin1Char(' '));
        QCOMPARE(names, expected);
        QCOMPARE(sharedGroup, QStringList({QStringLiteral("NANO_6"), QStringLiteral("NANO_7")}));
        // This 23 counts names, not groups: FIRST up to CLASSIC_3 are at index 0 to 22, and each
        // of them has the single entry IPODOS_VERSION.
        for (int i = 0; i < 23; ++i)
            QCOMPARE(versions.value(names.at(i)), QStringList {QStringLiteral("IPODOS_VERSION")});
        QCOMPARE(versions.value(QStringLiteral("IPHONE_4")).size(), 24);
        // The versions were appended in document order, so first and last also pin the direction
        // of the run.
        QCOMPARE(versions.value(QStringLiteral("IPHONE_4")).first(), QStringLiteral("IOS_VERSION_4_0"));
        QCOMPARE(versions.value(QStringLiteral("IPHONE_4")).last(), QStringLiteral("6.0.1"));
        QCOMPARE(versions.value(QStringLiteral("IPAD_1")).first(), QStringLiteral("IOS_VERSION_3_2"));
        QCOMPARE(versions.value(QStringLiteral("IPAD_1")).last(), QStringLiteral("5.1.1"));
    }

    // Without a local list the built-in copy is stored and decides: both
    // permissions at once, and the service is not asked, though it is there.
    void builtInListWithoutNetwork_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<QByteArray>("stored");
        // An empty array stands for a setting that is absent; the test then writes none.
        QTest::newRow("classic, first start") << false << QByteArray();
        QTest::newRow("touch, first start") << true << QByteArray();
        QTest::newRow("classic, damaged setting") << false << QByteArray("<plist><dict>");
        QTest::newRow("touch, setting of another shape") << true << htmlPage;
    }

    void builtInListWithoutNetwork()
    {
        QFETCH(bool, touch);
        QFETCH(QByteArray, stored);
        if (!stored.isEmpty())
            ZuSettings::instance()->setApplicationParam(QString::fromLatin1(limitKey), stored);
        // This reply denies the classic both permissions, so a check that asked the service and
        // followed its answer could not pass by accident.
        m_http->setReply(versionPath, {200, listFor(QStringLiteral("CLASSIC_1"), false, false), false});

        const Outcome outcome = runThread(touch ? m_touch : m_classic, 2000);
        // 0 means the local verdict allowed both, so there was no reason to ask further.
        QCOMPARE(outcome.result, 0);
        QCOMPARE(outcome.permissions[0], 1);
        QCOMPARE(outcome.permissions[1], 1);
        QCOMPARE(m_http->requestLines(), QStringList());
        // Also proves that a damaged setting is replaced and not merely passed over.
        QCOMPARE(storedList(), builtInSupportList());
        // The diagnostic file is never created by a check.
        QVERIFY(!QFile::exists(DRVersionChecker::diagnosticListPath()));
    }

    // What the local list and the service's answers make of a check, and
    // what is kept of the answers.
    void serviceOutcomes_data()
    {
        // The codes as these tests use them: 0 allowed locally, 1 allowed by the service's list, 2
        // the restriction stands, 3 the service takes import away, 4 no usable list from either
        // side, 5 a newer version would allow both, 6 a local list without use and nothing allowed
        // by the service, or no address to ask.
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<bool>("serviceUp");
        QTest::addColumn<int>("postStatus");
        QTest::addColumn<QByteArray>("postBody");
        QTest::addColumn<QByteArray>("newsBody");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("doctor");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("requests");

        const QByteArray allow = listFor(QStringLiteral("CLASSIC_1"), true, true);
        const QByteArray noRepair = listFor(QStringLiteral("CLASSIC_1"), true, false);
        const QByteArray none = listFor(QStringLiteral("CLASSIC_1"), false, false);
        const QStringList post {QStringLiteral("POST /version/v1/1.0.0.php")};
        const QStringList both = post + QStringList {QStringLiteral("GET /version/v1/1.0.1.php")};

        QTest::newRow("local denies repair, service allows both")
            << noRepair << true << 200 << allow << QByteArray() << 1 << 1 << 1 << true << post;
        // The news list only changes the code from 2 to 5. Repair stays 0, and the list that is
        // kept is the one from the POST, not the one from the GET.
        QTest::newRow("service agrees, a newer version allows both")
            << noRepair << true << 200 << noRepair << allow << 5 << 1 << 0 << true << both;
        // An empty news body sets no reply, so the GET is made and answered with 404.
        QTest::newRow("service agrees, no version news")
            << noRepair << true << 200 << noRepair << QByteArray() << 2 << 1 << 0 << true << both;
        // The service's list overrides the local one in both directions: import was allowed
        // locally and ends up as 0.
        QTest::newRow("service withdraws import")
            << noRepair << true << 200 << none << none << 3 << 0 << 0 << true << both;
        // The status 0 is never sent, because this row runs against a port where nobody listens.
        QTest::newRow("local denies repair, service down")
            << noRepair << false << 0 << QByteArray() << QByteArray() << 2 << 1 << 0 << false << QStringList();
        // The body would allow both, so only the status can be the reason it is ignored.
        QTest::newRow("local denies repair, service has no list")
            << noRepair << true << 404 << allow << QByteArray() << 2 << 1 << 0 << false << post;
        QTest::newRow("local unusable, service down")
            << brokenList << false << 0 << QByteArray() << QByteArray() << 4 << 0 << 0 << false << QStringList();
        QTest::newRow("local unusable, service answers HTML")
            << brokenList << true << 200 << htmlPage << QByteArray() << 4 << 0 << 0 << false << post;
        QTest::newRow("local unusable, service answers text")
            << brokenList << true << 200 << plainText << QByteArray() << 4 << 0 << 0 << false << post;
        // Here the local list and the answer are the same bytes, so the file cannot show whether
        // the answer was kept; the empty setting does.
        QTest::newRow("local unusable, service answers a list of another shape")
            << brokenList << true << 200 << brokenList << QByteArray() << 4 << 0 << 0 << false << post;
        QTest::newRow("local unusable, service allows both")
            << brokenList << true << 200 << allow << QByteArray() << 1 << 1 << 1 << true << post;
        // The same answers as in the withdrawal row give 6 instead of 3, since without a usable
        // local list there was no import permission to lose.
        QTest::newRow("local unusable, service allows nothing")
            << brokenList << true << 200 << none << none << 6 << 0 << 0 << true << both;
        // Both permissions stay 0 although the news list allows both: it speaks for another
        // version than the running one.
        QTest::newRow("local unusable, newer version allows both")
            << brokenList << true << 200 << none << allow << 5 << 0 << 0 << true << both;
    }

    void serviceOutcomes()
    {
        QFETCH(QByteArray, local);
        QFETCH(bool, serviceUp);
        QFETCH(int, postStatus);
        QFETCH(QByteArray, postBody);
        QFETCH(QByteArray, newsBody);
        QFETCH(bool, stored);
        QFETCH(QStringList, requests);

        writeDiagnosticList(local);
        m_http->setReply(versionPath, {postStatus, postBody, false});
        // Without a reply for its path the server answers 404, which is how a row says there is no
        // news.
        if (!newsBody.isEmpty())
            m_http->setReply(newsPath, {200, newsBody, false});

        const Outcome outcome = runChecker(m_classic, serviceUp ? m_base : deadBase());
        // QTEST compares with the column of that name in the current row, so these three columns
        // need no QFETCH.
        QTEST(outcome.result, "result");
        QTEST(outcome.permissions[0], "input");
        QTEST(outcome.permissions[1], "doctor");
        QCOMPARE(m_http->requestLines(), requests);
        // A usable list replaces the local one in both places; anything else leaves them alone.
        QCOMPARE(diagnosticList(), stored ? postBody : local);
        QCOMPARE(storedList(), stored ? postBody : QByteArray());
    }

    // The same through the controller's thread, with the product's service address.
    void denyingLocalListWithAllowingServer()
    {
        writeDiagnosticList(listFor(QStringLiteral("CLASSIC_1"), true, false));
        const QByteArray allow = listFor(QStringLiteral("CLASSIC_1"), true, true);
        m_http->setReply(versionPath, {200, allow, false});
        const Outcome outcome = runThread(m_classic, 2000);
        QCOMPARE(outcome.result, 1);
        QCOMPARE(outcome.permissions[0], 1);
        QCOMPARE(outcome.permissions[1], 1);
        // Both places are checked because a check reads its local list from one of them and must
        // not find an older verdict there.
        QCOMPARE(storedList(), allow);
        QCOMPARE(diagnosticList(), allow);
    }

    void emptyServiceAddressMakesNoRequest()
    {
        writeDiagnosticList(brokenList);
        m_http->setReply(versionPath, {200, listFor(QStringLiteral("CLASSIC_1"), true, true), false});
        // An empty address, a scheme other than HTTP and a text that is no address. The result is
        // 6, whereas a service that was asked but is down gives 4 with the same local list. A
        // request that did get through would show as 1.
        for (const QString& base : {QString(), QStringLiteral("ftp://127.0.0.1/"), QStringLiteral("not a url")}) {
            const Outcome outcome = runChecker(m_classic, base);
            QCOMPARE(outcome.result, 6);
            QCOMPARE(m_http->requestLines(), QStringList());
        }
    }

    // A server that takes the request and never answers: each request ends
    // by its time limit, and the local verdict stands.
    void silentServerEndsByTheTimeLimit()
    {
        writeDiagnosticList(listFor(QStringLiteral("CLASSIC_1"), true, false));
        m_http->setReply(versionPath, {200, QByteArray(), true});
        const Outcome outcome = runThread(m_classic, 400);
        QCOMPARE(outcome.result, 2);
        QCOMPARE(outcome.permissions[0], 1);
        QCOMPARE(outcome.permissions[1], 0);
        // The lower bound shows that the check really waited for the limit of 400 ms; the upper
        // one leaves room for a slow machine but not for a much longer limit.
        QVERIFY2(outcome.elapsed >= 400 && outcome.elapsed < 3000, qPrintable(QString::number(outcome.elapsed)));
        QCOMPARE(m_http->requestLines(), QStringList {QStringLiteral("POST /version/v1/1.0.0.php")});

        // The version news stalls as well: the second request has a limit of its own.
        m_http->clear();
        m_http->setReply(versionPath, {200, listFor(QStringLiteral("CLASSIC_1"), true, false), false});
        m_http->setReply(newsPath, {200, QByteArray(), true});
        const Outcome news = runThread(m_classic, 400);
        // Without news the verdict is the same 2 as in the row where the news request gets a 404.
        QCOMPARE(news.result, 2);
        QVERIFY2(news.elapsed < 3000, qPrintable(QString::number(news.elapsed)));
    }

    // A reply longer than any support list is dropped like no reply: the
    // local verdict stands, though the list in front would allow both.
    void overlongReplyIsNoList()
    {
        writeDiagnosticList(listFor(QStringLiteral("CLASSIC_1"), true, false));
        QByteArray reply = listFor(QStringLiteral("CLASSIC_1"), true, true);
        // The padding alone is as long as the limit, so the reply exceeds it by the length of the
        // list. Blanks after the root element are still well-formed XML, which leaves the length
        // as the only reason to refuse it.
        reply.append(QByteArray(DRVersionChecker::maxReplySize, ' '));
        m_http->setReply(versionPath, {200, reply, false});
        const Outcome outcome = runChecker(m_classic, m_base);
        // Had the reply been accepted, this would be 1 with repair allowed.
        QCOMPARE(outcome.result, 2);
        QCOMPARE(outcome.permissions[1], 0);
        QVERIFY(storedList().isEmpty());
    }

    // The support data the device layer asks for, from the product's service:
    // handed over and kept when it is XML, nothing otherwise.
    void supportDataDownload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("kept");
        QTest::newRow("list") << 200 << listFor(QStringLiteral("CLASSIC_1"), true, true) << true;
        QTest::newRow("not XML") << 200 << plainText << false;
        // The body is the same valid list as in the first row, so only the status makes the
        // difference.
        QTest::newRow("server error") << 500 << listFor(QStringLiteral("CLASSIC_1"), true, true) << false;
    }

    void supportDataDownload()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, kept);
        // The first row leaves its data in this setting, and the cache query in the next rows
        // would find it.
        ZuSettings::instance()->removeApplicationParam(QString::fromLatin1(supportDataKey));
        m_http->setReply(supportDataPath, {status, body, false});
        void* data = nullptr;
        int size = 0;
        int fetched = -1;
        // The device layer's thread asks and waits; this one serves the loopback server.
        std::unique_ptr<QThread> asker(QThread::create([&] { fetched = fetchSupportData(&data, &size); }));
        asker->start();
        const bool ended = QTest::qWaitFor([&asker] { return asker->isFinished(); }, 10000);
        if (!ended)
            endHangingCheck([&asker] { return asker->isFinished(); });
        // fetched, data and size are written by the other thread through references, so they are
        // read only after it has ended.
        QVERIFY(asker->wait(10000));
        QVERIFY(ended);
        // The request goes out in each row; what differs is what becomes of the answer.
        QCOMPARE(m_http->requestLines(), QStringList {QStringLiteral("GET /version/v2/v1.plist")});
        QCOMPARE(fetched, kept ? 1 : 0);
        void* cached = nullptr;
        int cachedSize = 0;
        // Asks for the kept copy separately, since handing the data over and storing it are two
        // results that could differ.
        QCOMPARE(cachedSupportData(&cached, &cachedSize), kept ? 1 : 0);
        if (kept) {
            QCOMPARE(QByteArray(static_cast<const char*>(data), size), body);
            QCOMPARE(QByteArray(static_cast<const char*>(cached), cachedSize), body);
        }
        // The caller releases both buffers, and does so through freeSupportData(), because it does
        // not know how they were allocated.
        freeSupportData(data);
        freeSupportData(cached);
    }

    // A device that leaves while its request hangs does not wait for the
    // time limit, and the check ends without touching it again.
    void leavingDeviceEndsAHangingCheck()
    {
        writeDiagnosticList(listFor(QStringLiteral("CLASSIC_1"), true, false));
        m_http->setReply(versionPath, {200, QByteArray(), true});
        DRVersionCheckerThread thread;
        // Far longer than the 3 seconds allowed below, so a check that ends in time was ended by
        // forgetDevice() and not by its limit.
        thread.setRequestTimeout(20000);
        VersionCheckJob job;
        job.iPod = m_classic;
        thread.enqueue(job);
        QVERIFY(thread.startNext());
        // Waits until the server has read the whole request, so the device leaves while the check
        // is really waiting for an answer.
        QTRY_COMPARE(m_http->requests().size(), 1);
        QElapsedTimer clock;
        clock.start();
        thread.forgetDevice(m_classic);
        // forgetDevice() blocks the thread that also serves the loopback server, so it must not
        // depend on an answer arriving.
        QVERIFY(clock.elapsed() < 1000);
        const bool ended = QTest::qWaitFor([&thread] { return thread.isFinished(); }, 3000);
        if (!ended) {
            // The thread object lives on the stack, so the check is brought to an end before a
            // failing QVERIFY can leave the function and destroy it.
            endHangingCheck([&thread] { return thread.isFinished(); });
        }
        QVERIFY(ended);
        // The finished job no longer holds the pointer, so a later reader cannot reach the device
        // through it.
        QVERIFY(!thread.job().iPod);
    }

    // The version request carries exactly the three named fields, encoded.
    void postBodyOfTheVersionRequest()
    {
        // Local list and service agree on denying import, which leads the check on to the news
        // request. That gets a 404, hence the result 2 and two requests.
        writeDiagnosticList(listFor(QStringLiteral("TOUCH_2"), false, true));
        m_http->setReply(versionPath, {200, listFor(QStringLiteral("TOUCH_2"), false, true), false});
        const Outcome outcome = runChecker(m_touch, m_base);
        QCOMPARE(outcome.result, 2);
        QCOMPARE(m_http->requests().size(), 2);

        const LoopbackHttpServer::Request post = m_http->requests().at(0);
        QString version = QString::fromUtf8(DLLVersion());
        // Makes sure there is something to replace: the request is expected to carry 1.2.0 as
        // 1_2_0.
        QVERIFY(version.contains(QLatin1Char('.')));
        version.replace(QLatin1Char('.'), QLatin1Char('_'));
        QCOMPARE(post.method, QByteArray("POST"));
        // The OS version comes from the SysInfo line added in initTestCase(), 3.1.3 (7E18). The
        // blank becomes %20, not a plus sign, and the parentheses become %28 and %29.
        QCOMPARE(post.body,
                 "dll_version=" + version.toUtf8().toPercentEncoding()
                     + "&generation=TOUCH_2&os_version=3.1.3%20%287E18%29");
        QCOMPARE(post.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(!post.headers.contains("cookie"));
        const QString serial = wideFact(m_touch, &IIPod::serialNumber);
        // An empty text is contained in any other, so the search below needs a real serial number
        // to mean something.
        QVERIFY(!serial.isEmpty());
        for (const LoopbackHttpServer::Request& request : m_http->requests()) {
            // The head includes the request line and all headers, so the serial number is ruled
            // out in the address and in the header fields too.
            QVERIFY(!request.head.contains(serial.toUtf8()));
            QVERIFY(!request.body.contains(serial.toUtf8()));
        }
        QCOMPARE(m_http->requests().at(1).method, QByteArray("GET"));
        QVERIFY(m_http->requests().at(1).body.isEmpty());
    }

    void formBodyEncoding_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("generation");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain") << "1_2_0"
                               << "NANO_2"
                               << "IPODOS_VERSION"
                               << QByteArray("dll_version=1_2_0&generation=NANO_2&os_version=IPODOS_VERSION");
        QTest::newRow("space") << "1_0"
                               << "NANO 2"
                               << "6.0.1" << QByteArray("dll_version=1_0&generation=NANO%202&os_version=6.0.1");
        // Characters that would split the body into other fields must be escaped: a&b=c becomes
        // a%26b%3Dc. The plus sign becomes %2B, because a form decoder would read it as a blank.
        QTest::newRow("separators") << "a&b=c"
                                    << "x+y"
                                    << "1/2?3#4"
                                    << QByteArray("dll_version=a%26b%3Dc&generation=x%2By&os_version=1%2F2%3F3%234");
        // Letters, digits and these four marks pass unchanged. The empty version keeps its field
        // name, so there are three fields in any case.
        QTest::newRow("unreserved kept") << "-._~"
                                         << "Az09"
                                         << "" << QByteArray("dll_version=-._~&generation=Az09&os_version=");
        // The letter is two bytes in UTF-8, C3 A4, and each byte is escaped by itself.
        QTest::newRow("non-ASCII as UTF-8") << "1" << QString::fromUtf8("n\xc3\xa4no") << "5.1"
                                            << QByteArray("dll_version=1&generation=n%C3%A4no&os_version=5.1");
    }

    // Calls the encoder directly, with no device, thread or server involved.
    void formBodyEncoding()
    {
        QFETCH(QString, version);
        QFETCH(QString, generation);
        QFETCH(QString, os);
        QTEST(DRVersionChecker::formBody(version, generation, os), "body");
    }

    // A server whose certificate is not trusted fails like a server that is
    // down; trusted, the same server is heard.
    void untrustedCertificateFailsLikeANetworkError()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        const QString key = m_dir.filePath(QStringLiteral("server.key"));
        const QString cert = m_dir.filePath(QStringLiteral("server.crt"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        // Makes a self-signed certificate for two days. The address is given as a subject
        // alternative name, which is what a client compares with the host it connects to, and
        // -nodes leaves the key without a passphrase so that QSslKey can read it.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // A machine without the tool skips the test; a tool that starts but fails makes it fail.
        if (!openssl.waitForStarted(5000))
            QSKIP("no openssl tool to make a certificate");
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0, openssl.readAll().constData());

        QFile certFile(cert);
        QFile keyFile(key);
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&certFile, QSsl::Pem);
        const QSslKey privateKey(&keyFile, QSsl::Rsa, QSsl::Pem);
        QVERIFY(!certificate.isNull() && !privateKey.isNull());

        QSslServer tls;
        QSslConfiguration serverConfig = QSslConfiguration::defaultConfiguration();
        serverConfig.setLocalCertificate(certificate);
        serverConfig.setPrivateKey(privateKey);
        tls.setSslConfiguration(serverConfig);
        QVERIFY(tls.listen(QHostAddress::LocalHost));
        // A second server with its own port and its own record of requests; m_http takes no part
        // here. It is declared after tls and therefore destroyed before it.
        LoopbackHttpServer https(&tls);
        const QByteArray allow = listFor(QStringLiteral("CLASSIC_1"), true, true);
        https.setReply(versionPath, {200, allow, false});
        const QString base = QStringLiteral("https://127.0.0.1:%1").arg(tls.serverPort());

        const QByteArray local = listFor(QStringLiteral("CLASSIC_1"), true, false);
        writeDiagnosticList(local);
        const Outcome refused = runChecker(m_classic, base);
        // The same code as for a service that is down with this local list.
        QCOMPARE(refused.result, 2);
        // The client gives up during the handshake, so the POST is never sent.
        QCOMPARE(https.requestLines(), QStringList());
        QCOMPARE(diagnosticList(), local);
        QVERIFY(storedList().isEmpty());

        // The default configuration applies to the whole process, so the old one is kept and put
        // back.
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = original;
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        const Outcome heard = runChecker(m_classic, base);
        // Restored before the comparisons, because a failing QCOMPARE returns from the function
        // and would leave the certificate trusted for later tests.
        QSslConfiguration::setDefaultConfiguration(original);
        // The first run kept nothing, so the local list still denies repair and the check has to
        // ask again; this time it gets the answer.
        QCOMPARE(heard.result, 1);
        QCOMPARE(https.requestLines(), QStringList {QStringLiteral("POST /version/v1/1.0.0.php")});
        QCOMPARE(storedList(), allow);
    }
};

// Opens the service before Framework::init(), so the listening port exists by the time the
// framework starts. Returns 1 if it cannot be opened, otherwise the status of the test run.
int main(int argc, char** argv)
{
    LoopbackService service;
    if (!service.open())
        return 1;

    Framework::init(argc, argv);
    int status = 0;
    {
        // The inner block ends the life of the test object, with its catcher, server and temporary
        // folder, before Framework::uninit() is called.
        SupportCheckTest test(service.takeListening(), service.port());
        status = QTest::qExec(&test, argc, argv);
    }
    Framework::uninit();
    return status;
}

#include "test_supportcheck.moc"
