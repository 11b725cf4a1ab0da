#pragma once

#include <QAtomicInt>
#include <QByteArray>
#include <QObject>
#include <QString>

class IIPod;
class QMutex;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One support check of one device, on the thread that creates it: evaluates
// the locally kept support list, asks the support service for a current list
// and for news of newer program versions, and leaves the import and repair
// permissions with a result code:
//   0 the local list allows both          1 the service's list allows both
//   2 the local list does not allow both  3 the service's list changed them
//   4 local evaluation failed, no usable reply
//   5 a newer program version gives other permissions
//   6 evaluation failed                  7 nothing to evaluate
class DRVersionChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultRequestTimeout = 10000;
    // A support list is some tens of kilobytes; a larger reply is not one.
    static constexpr qint64 maxReplySize = 4 * 1024 * 1024;

    explicit DRVersionChecker(QObject* parent = nullptr);
    ~DRVersionChecker() override;

    // The service base the request paths are appended to; the product
    // parameter "aboutTransferDataUrl" unless set. Empty: no request.
    void setServiceBase(const QString& base);
    QString serviceBase() const;
    // Milliseconds each request may take before it is aborted.
    void setRequestTimeout(int milliseconds);
    int requestTimeout() const;
    // The device may be taken away while a request runs: every use of it
    // happens under `lock`, and only while `*current` still names it.
    void setDeviceGuard(QMutex* lock, IIPod* const* current);
    // A non-zero flag aborts the running request and makes no further one.
    void setCancelFlag(const QAtomicInt* cancel);

    int check(IIPod* iPod, int permissions[2]);
    // The list from the first of: "test.plist" in the diagnostic folder (when
    // readable and not empty), the setting "Transfer/DeviceVersionLimit" (when
    // it holds a list), the built-in copy (which is then stored). True when
    // the list is well-formed XML.
    bool loadLimits(QByteArray& list);
    // Stores the list in the setting and in "test.plist" when that exists.
    void saveLimits(const QByteArray& list);
    // 0 evaluated, 4 no usable reply, 6 evaluation failed, 7 no device.
    int checkNewVersion(IIPod* iPod, int permissions[2]);

    // The form of the version request, percent-encoded, in ASCII.
    static QByteArray formBody(const QString& dllVersion, const QString& generation, const QString& osVersion);
    // Well-formed XML with the shape of a support list.
    static bool isSupportList(const QByteArray& data);
    static QString diagnosticListPath();

private:
    void onReplyFinished();
    enum class Evaluation {
        Done,
        Failed,
        DeviceGone
    };

    Evaluation evaluate(IIPod* iPod, const QByteArray& list, int permissions[2]);
    bool readFacts(IIPod* iPod, QString* generation, QString* osVersion);
    bool deviceGone(IIPod* iPod) const;
    bool cancelled() const;
    bool networkUsable() const;
    QNetworkRequest serviceRequest(const QString& path) const;
    void waitForReply();
    QNetworkAccessManager* manager();

    QByteArray m_replyBuffer;
    QByteArray m_requestBody;
    QNetworkReply* m_reply;
    QNetworkAccessManager* m_manager;
    QString m_serviceBase;
    int m_timeout;
    QMutex* m_deviceLock;
    IIPod* const* m_currentDevice;
    const QAtomicInt* m_cancel;
};

// The support list the program carries: every generation and OS version it
// knows, each allowing import and repair.
QByteArray builtInSupportList();
