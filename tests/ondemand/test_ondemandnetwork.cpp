/*
 * Runs the support data download against an HTTP server on a loopback socket in the same process,
 * and checks the bytes fetched as well as the request sent. main opens the socket and sets the
 * environment before Framework::init, then hands the socket to the test through s_listening,
 * because QTest calls its slots without arguments. The test answers one connection on a helper
 * thread while its own thread waits in fetchSupportData. It ends by checking that the shared
 * network manager belongs to the GUI thread.
 */
#include <QtTest>

#include <QFile>
#include <QNetworkAccessManager>

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "core/support/gethashthread.h"
#include "framework.h"
#include "loopbackservice.h"
#include "zusingleinstance.h"

namespace {

const QByteArray kList = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>\n");

// Answers one request on the listening socket with the list; returns the request line.
QByteArray serveOnce(int listening)
{
    const int client = ::accept(listening, nullptr, nullptr);
    if (client < 0)
        return QByteArray();
    QByteArray request;
    char chunk[4096];
    // TCP may deliver the header in pieces, so reading goes on until the blank line that ends it;
    // a close or an error ends the loop with what has come so far.
    while (!request.contains("\r\n\r\n")) {
        const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        request.append(chunk, qsizetype(got));
    }
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: "
        + QByteArray::number(kList.size()) + "\r\nConnection: close\r\n\r\n" + kList;
    ::send(client, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
    ::close(client);
    return request.left(request.indexOf("\r\n"));
}

int s_listening = -1;

}  // namespace

class TestOnDemandNetwork : public QObject
{
    Q_OBJECT

private slots:
    void firstRequestComesFromTheDownloadThread();
};

void TestOnDemandNetwork::firstRequestComesFromTheDownloadThread()
{
    // The start-up's own uses: the single-instance guard and its socket.
    QVERIFY(ZuSingleInstance::instance()->isAppRunnabled());
    Framework::startService(true);

    QByteArray requestLine;
    // Needs a thread of its own, as fetchSupportData blocks this one until the reply is in.
    // requestLine may be read only after the join.
    std::thread server([&requestLine] { requestLine = serveOnce(s_listening); });
    void* data = nullptr;
    int size = 0;
    const int fetched = fetchSupportData(&data, &size);
    server.join();
    QCOMPARE(fetched, 1);
    QCOMPARE(QByteArray(static_cast<const char*>(data), size), kList);
    freeSupportData(data);
    QCOMPARE(requestLine, QByteArray("GET /version/v2/v1.plist HTTP/1.1"));
    // The download thread asked first; the shared manager still serves the GUI thread.
    QNetworkAccessManager* shared = Framework::networkAccessManager();
    QVERIFY(shared);
    QCOMPARE(shared->thread(), QCoreApplication::instance()->thread());
    ZuSingleInstance::release();
}

int main(int argc, char** argv)
{
    LoopbackService service;
    if (!service.open())
        return 1;
    s_listening = service.listening();
    qputenv("HARBORLINE_INSTANCE_KEY", "harborline-ondemand-network");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(service.folder()));
    // The XDG rules ask for a runtime folder that only its owner can enter.
    QFile::setPermissions(service.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    Framework::init(argc, argv);
    int status = 0;
    {
        // The inner scope destroys the test object before Framework::uninit runs.
        TestOnDemandNetwork test;
        status = QTest::qExec(&test, argc, argv);
    }
    Framework::uninit();
    return status;
}

#include "test_ondemandnetwork.moc"
