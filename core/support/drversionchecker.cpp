/*
 * Works out a device's two permissions from a support list. check() evaluates a local list first
 * and ends there if both are granted; otherwise it sends the device's facts to the service, then
 * stores and evaluates the list that comes back. Requests are synchronous: the reply is put in
 * m_reply, waitForReply() runs a local event loop, and onReplyFinished() moves the body into
 * m_replyBuffer, which is cleared before each request. The device is used only in evaluate() and
 * readFacts(), under the device lock.
 */
#include "core/support/drversionchecker.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include "framework.h"
#include "iipod.h"
#include "supportlist.h"
#include "transferversion.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"
#include "zusettings.h"

static void initSupportListResource()
{
    // The resource lives in a static library and nothing else references it;
    // Q_INIT_RESOURCE must stand outside any namespace.
    static const bool done = [] {
        Q_INIT_RESOURCE(controller);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

const char limitKey[] = "Transfer/DeviceVersionLimit";
const int factCapacity = 512;
// How soon a cancel stops a request in flight.
constexpr int cancelWatchInterval = 20;

bool isWellFormedXml(const QByteArray& data)
{
    if (data.isEmpty())
        return false;
    QXmlStreamReader reader(data);
    // The whole text has to be read, since an error shows only where the reader meets it. atEnd()
    // also turns true at an error, so broken or truncated input ends the loop.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Compares the raw numbers: 1 and 2 count as different although check() takes both as granted.
bool samePermissions(const int a[2], const int b[2])
{
    return a[0] == b[0] && a[1] == b[1];
}

// The member pointer lets one routine serve both text getters. A getter that fails gives a null
// string, which formBody() sends as an empty field.
QString readWide(bool (IIPod::*getter)(wchar_t*, int), IIPod* iPod)
{
    wchar_t buffer[factCapacity] = {};
    if (!(iPod->*getter)(buffer, factCapacity))
        return QString();
    // Ends the text even if the getter filled the whole buffer, so at most 511 characters are
    // converted.
    buffer[factCapacity - 1] = 0;
    return QString::fromWCharArray(buffer);
}

}  // namespace

QByteArray builtInSupportList()
{
    initSupportListResource();
    QFile file(QStringLiteral(":/core/supportlist.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The network manager is not made here but on first use, so that it belongs to the thread running
// the check, which need not be the one constructing this object.
DRVersionChecker::DRVersionChecker(QObject* parent)
    : QObject(parent)
    , m_reply(nullptr)
    , m_manager(nullptr)
    , m_serviceBase(ZuProductInfo::instance()->extendParam(QStringLiteral("aboutTransferDataUrl")))
    , m_timeout(defaultRequestTimeout)
    , m_deviceLock(nullptr)
    , m_currentDevice(nullptr)
    , m_cancel(nullptr)
{
}

DRVersionChecker::~DRVersionChecker()
{
    // The reply goes first: it is a child of the manager, whose deletion would take it along and
    // leave m_reply dangling.
    delete m_reply;
    delete m_manager;
}

void DRVersionChecker::setServiceBase(const QString& base)
{
    m_serviceBase = base;
}

QString DRVersionChecker::serviceBase() const
{
    return m_serviceBase;
}

void DRVersionChecker::setRequestTimeout(int milliseconds)
{
    // A negative time becomes 0, which aborts an unfinished request as soon as the event loop
    // runs.
    m_timeout = qMax(0, milliseconds);
}

int DRVersionChecker::requestTimeout() const
{
    return m_timeout;
}

// Both pointers are borrowed and must stay valid while checks run. With a null lock the locker
// does nothing, and with a null `current` no device counts as gone.
void DRVersionChecker::setDeviceGuard(QMutex* lock, IIPod* const* current)
{
    m_deviceLock = lock;
    m_currentDevice = current;
}

void DRVersionChecker::setCancelFlag(const QAtomicInt* cancel)
{
    m_cancel = cancel;
}

QString DRVersionChecker::diagnosticListPath()
{
    return QDir(ZuResourceMgr::instance()->testOutputDir()).filePath(QStringLiteral("test.plist"));
}

// Both tests are needed: an error page can be well-formed XML and still be no support list.
bool DRVersionChecker::isSupportList(const QByteArray& data)
{
    if (!isWellFormedXml(data))
        return false;
    int ignored[2] = {0, 0};
    // No generation matches the empty name, so this tests the shape only.
    return evaluateSupportList(data.constData(), int(data.size()), "", "", ignored);
}

// Version 1_2, generation "iPad 4" and system 9.3 give
// dll_version=1_2&generation=iPad%204&os_version=9.3. Without the encoding, an & inside a value
// would start a new field.
QByteArray DRVersionChecker::formBody(const QString& dllVersion, const QString& generation, const QString& osVersion)
{
    // toPercentEncoding leaves exactly letters, digits and "-._~" as they are.
    const QByteArrayList fields = {
        "dll_version=" + dllVersion.toUtf8().toPercentEncoding(),
        "generation=" + generation.toUtf8().toPercentEncoding(),
        "os_version=" + osVersion.toUtf8().toPercentEncoding(),
    };
    return fields.join('&');
}

bool DRVersionChecker::cancelled() const
{
    return m_cancel && m_cancel->loadAcquire() != 0;
}

// Compares addresses without touching the device, so it also works for one already deleted. The
// caller holds m_deviceLock, since another thread may change the current device.
bool DRVersionChecker::deviceGone(IIPod* iPod) const
{
    return m_currentDevice && *m_currentDevice != iPod;
}

DRVersionChecker::Evaluation DRVersionChecker::evaluate(IIPod* iPod, const QByteArray& list, int permissions[2])
{
    // The lock covers the test and the use together; released in between, it would let the device
    // vanish before checkSupportData() runs.
    QMutexLocker locker(m_deviceLock);
    if (deviceGone(iPod))
        return Evaluation::DeviceGone;
    return iPod->checkSupportData(list.constData(), int(list.size()), permissions) ? Evaluation::Done
                                                                                   : Evaluation::Failed;
}

bool DRVersionChecker::readFacts(IIPod* iPod, QString* generation, QString* osVersion)
{
    // One lock for both texts, so they describe the same device. It is released before the
    // request, and a slow server does not hold up the device's other users.
    QMutexLocker locker(m_deviceLock);
    if (deviceGone(iPod))
        return false;
    *generation = readWide(&IIPod::generation, iPod);
    *osVersion = readWide(&IIPod::osVersion, iPod);
    return true;
}

bool DRVersionChecker::networkUsable() const
{
    // The framework's manager is only tested for presence; the requests themselves go through
    // manager().
    if (!Framework::networkAccessManager())
        return false;
    const QUrl base(m_serviceBase);
    const QString scheme = base.scheme().toLower();
    return !m_serviceBase.isEmpty() && base.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QNetworkAccessManager* DRVersionChecker::manager()
{
    // A manager serves only the thread that made it; this one belongs to the check.
    if (!m_manager)
        m_manager = new QNetworkAccessManager;
    return m_manager;
}

QNetworkRequest DRVersionChecker::serviceRequest(const QString& path) const
{
    QNetworkRequest request(QUrl(m_serviceBase + path));
    // A fresh manager keeps no cookies; nothing beyond the named fields leaves.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

void DRVersionChecker::waitForReply()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Each way out finishes the reply: a stalled or endless server, a reply
    // too long to be a list and a cancel abort it, which ends the wait.
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Nothing is read before the end, so bytesAvailable() is the size received so far. This works
    // without a length announced by the server.
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > maxReplySize)
            reply->abort();
    });
    // One deadline for the whole transfer: arriving data does not restart it, so a slow trickle
    // ends too.
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    // The flag is set on another thread, which has no way into this loop.
    QTimer cancelWatch;
    connect(&cancelWatch, &QTimer::timeout, reply, [this, reply] {
        if (cancelled())
            reply->abort();
    });
    // A cancel may have come since the request was made. Aborting here finishes the reply, and the
    // loop below is then skipped.
    if (cancelled())
        reply->abort();
    // A finished reply has already sent its signal; entering the loop after that would leave
    // nothing to end it.
    if (!reply->isFinished()) {
        limit.start(m_timeout);
        cancelWatch.start(cancelWatchInterval);
        loop.exec();
    }
    onReplyFinished();
}

// A failed or oversized reply leaves m_replyBuffer empty, so callers need no error code: an empty
// body is no support list.
void DRVersionChecker::onReplyFinished()
{
    if (!m_reply)
        return;
    // Certificate errors are errors like any other: nothing here ignores them.
    if (m_reply->error() == QNetworkReply::NoError && m_reply->bytesAvailable() <= maxReplySize)
        m_replyBuffer = m_reply->readAll();
    m_reply->deleteLater();
    // Cleared because the deletion is only scheduled; the destructor must not delete the same
    // reply again.
    m_reply = nullptr;
}

// Tries the diagnostic file, the stored list and the built-in list in that order.
bool DRVersionChecker::loadLimits(QByteArray& list)
{
    list.clear();
    QFile diagnostic(diagnosticListPath());
    if (diagnostic.open(QIODevice::ReadOnly))
        list = diagnostic.readAll();
    // A non-empty diagnostic file wins and need only be well-formed. If it is not, the result is
    // false, without a fall back to the stored list.
    if (!list.isEmpty())
        return isWellFormedXml(list);

    list = ZuSettings::instance()->applicationParam(QString::fromLatin1(limitKey)).toByteArray();
    if (isSupportList(list))
        return true;
    // A damaged stored list would refuse every device until the service
    // answered; the built-in copy takes its place.
    list = builtInSupportList();
    saveLimits(list);
    return isWellFormedXml(list);
}

void DRVersionChecker::saveLimits(const QByteArray& list)
{
    ZuSettings::instance()->setApplicationParam(QString::fromLatin1(limitKey), list);
    const QString path = diagnosticListPath();
    // The file is updated but never created here: once present, it would take precedence over the
    // stored list in loadLimits().
    if (!QFile::exists(path))
        return;
    // The new content replaces the old file only at commit(), so a failed or partial write leaves
    // the old one intact.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(list) == list.size())
        file.commit();
}

// Fetches a list without sending any device facts. 0 means it was evaluated, whatever it grants; 4
// that no usable list came, 6 that the evaluation failed or the device is gone, 7 that an argument
// is null.
int DRVersionChecker::checkNewVersion(IIPod* iPod, int permissions[2])
{
    if (!iPod || !permissions)
        return 7;
    // Cleared even if no request follows, or the previous request's list would be taken for a new
    // one.
    m_replyBuffer.clear();
    if (networkUsable() && !cancelled()) {
        m_reply = manager()->get(serviceRequest(QStringLiteral("/version/v1/1.0.1.php")));
        waitForReply();
    }
    const QByteArray reply = m_replyBuffer;
    if (!isSupportList(reply))
        return 4;
    const Evaluation result = evaluate(iPod, reply, permissions);
    return result == Evaluation::Done ? 0 : 6;
}

// 0 means the local list grants both permissions, 1 that the service's list does. 2 is a local
// refusal that stands, 3 a refusal with permissions changed by the service, 5 a differing list
// from checkNewVersion(). 4 and 6 tell of failed evaluations, 4 when the service sent no usable
// list either. 7 remains when there was no verdict at all.
int DRVersionChecker::check(IIPod* iPod, int permissions[2])
{
    int result = 7;
    if (!iPod || !permissions)
        return result;

    QByteArray list;
    if (loadLimits(list)) {
        const Evaluation local = evaluate(iPod, list, permissions);
        if (local == Evaluation::DeviceGone)
            return result;
        // Both must be non-zero: {1, 0} gives 2 and goes on to ask the service.
        if (local == Evaluation::Done && permissions[0] && permissions[1])
            return 0;
        result = local == Evaluation::Done ? 2 : 6;
    }

    // Version 1.2.3 is sent as 1_2_3.
    QString version = QString::fromUtf8(DLLVersion());
    version.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (version.isEmpty() || !networkUsable() || cancelled())
        return result;

    QString generation;
    QString osVersion;
    if (!readFacts(iPod, &generation, &osVersion))
        return result;
    m_requestBody = formBody(version, generation, osVersion);
    m_replyBuffer.clear();
    QNetworkRequest request = serviceRequest(QStringLiteral("/version/v1/1.0.0.php"));
    // The form's own type, which the server would otherwise have to guess.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    m_reply = manager()->post(request, m_requestBody);
    waitForReply();

    const QByteArray reply = m_replyBuffer;
    if (!isSupportList(reply)) {
        // Nothing from the service: the local verdict stands.
        return result == 6 ? 4 : result;
    }
    // Stored before the evaluation, so the next check starts from this list even if the device has
    // gone meanwhile.
    saveLimits(reply);

    // A separate array keeps the local permissions for the comparison. If those were {1, 0}, a
    // fresh {1, 1} returns 1, {0, 0} gives 3 and {1, 0} leaves the 2.
    int fresh[2] = {0, 0};
    const Evaluation current = evaluate(iPod, reply, fresh);
    if (current == Evaluation::DeviceGone)
        return result;
    if (current == Evaluation::Done) {
        if (fresh[0] && fresh[1]) {
            permissions[0] = fresh[0];
            permissions[1] = fresh[1];
            return 1;
        }
        if (!samePermissions(fresh, permissions))
            result = 3;
        permissions[0] = fresh[0];
        permissions[1] = fresh[1];
    } else if (result != 2) {
        // Reached when the new list could not be evaluated. A local refusal, 2, keeps its code and
        // its permissions.
        result = 6;
    }

    // Asked only when the service's list did not grant both. A difference changes the code to 5,
    // but these permissions are not handed to the caller and the list is not stored.
    int other[2] = {0, 0};
    if (checkNewVersion(iPod, other) == 0 && !samePermissions(other, permissions))
        result = 5;
    return result;
}
