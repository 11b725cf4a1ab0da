/*
 * Fetches a support list over the network, keeps the last good copy in the application settings,
 * and hands it out as C-heap buffers. cachedSupportData() answers from the settings alone, while
 * fetchSupportData() runs a GetHashThread to its end and passes on its buffer. Both return 1 with
 * a buffer that goes back through freeSupportData(), or 0 with the outputs untouched.
 */
#include "core/support/gethashthread.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <cstdlib>
#include <cstring>

#include "framework.h"
#include "zuproductinfo.h"
#include "zusettings.h"

namespace {

const char testLoadDataKey[] = "Transfer/testloaddata";
constexpr int downloadBudgetMs = 60000;

bool isWellFormedXml(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// A zeroed C-heap copy, or null.
void* heapCopy(const QByteArray& bytes)
{
    // Comes from calloc because freeSupportData() releases it with free(); both callers have
    // already turned away empty data.
    void* buffer = std::calloc(size_t(bytes.size()), 1);
    if (buffer)
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return buffer;
}

// The body of a GET on the calling thread, empty on an error or when the reply
// is not finished within the budget.
QByteArray downloadWithin(const QUrl& url, int budgetMs)
{
    // A manager serves only the thread that made it.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborted, the reply finishes with an error, which ends the wait as well.
    QTimer::singleShot(budgetMs, reply, &QNetworkReply::abort);
    // A reply that has already finished will not emit finished() again, and the loop would then
    // never quit.
    if (!reply->isFinished())
        loop.exec();
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    delete reply;
    return body;
}

}  // namespace

GetHashThread::GetHashThread(QObject* parent)
    : QThread(parent)
    , m_data(nullptr)
    , m_size(0)
{
}

GetHashThread::~GetHashThread()
{
    wait();
}

void* GetHashThread::data() const
{
    return m_data;
}

int GetHashThread::size() const
{
    return m_size;
}

void GetHashThread::run()
{
    const QString base = ZuProductInfo::instance()->extendParam(QStringLiteral("aboutTransferDataUrl"));
    // The shared manager is only tested for existence; the download uses its own.
    if (!Framework::networkAccessManager() || base.isEmpty())
        return;
    const QByteArray body = downloadWithin(QUrl(base + QStringLiteral("/version/v2/v1.plist")), downloadBudgetMs);
    if (body.isEmpty() || !isWellFormedXml(body))
        return;
    m_data = heapCopy(body);
    if (!m_data)
        return;
    m_size = int(body.size());
    // Reached only with well-formed XML, so a failed download leaves the earlier stored copy in
    // place.
    ZuSettings::instance()->setApplicationParam(QString::fromLatin1(testLoadDataKey), body);
}

int cachedSupportData(void** data, int* size)
{
    if (!data || !size)
        return 0;
    const QByteArray stored =
        ZuSettings::instance()->applicationParam(QString::fromLatin1(testLoadDataKey)).toByteArray();
    if (stored.isEmpty())
        return 0;
    void* buffer = heapCopy(stored);
    if (!buffer)
        return 0;
    *data = buffer;
    *size = int(stored.size());
    return 1;
}

int fetchSupportData(void** data, int* size)
{
    if (!data || !size)
        return 0;
    GetHashThread thread;
    thread.start(QThread::InheritPriority);
    // Blocks the caller until run() has returned, after which data() and size() no longer change.
    while (!thread.wait(10)) { }
    // The thread object does not free m_data, so the buffer outlives it and passes to the caller.
    if (!thread.data())
        return 0;
    *data = thread.data();
    *size = thread.size();
    return 1;
}

void freeSupportData(void* data)
{
    std::free(data);
}
