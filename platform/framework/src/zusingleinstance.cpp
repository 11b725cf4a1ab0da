#include "zusingleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include <unistd.h>

#include "zuproductinfo.h"

ZuSingleInstance* ZuSingleInstance::s_instance = nullptr;

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kConnectTimeoutMs = 2000;

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = QString::number(::getuid());
    return name;
}

// The key names files, so it keeps to a safe alphabet.
QString safeKey(const QString& raw)
{
    QString key = raw;
    key.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return key.left(64);
}

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

ZuSingleInstance* ZuSingleInstance::instance()
{
    if (!s_instance)
        s_instance = new ZuSingleInstance;
    return s_instance;
}

void ZuSingleInstance::release()
{
    delete s_instance;
    s_instance = nullptr;
}

ZuSingleInstance::ZuSingleInstance(QObject* parent)
    : QObject(parent)
{
    const QString overrideKey = qEnvironmentVariable("HARBORLINE_INSTANCE_KEY");
    m_key = safeKey(overrideKey.isEmpty() ? ZuProductInfo::instance()->productName() + QLatin1Char('-') + userName()
                                          : overrideKey);
}

ZuSingleInstance::~ZuSingleInstance()
{
    if (m_server) {
        m_server->close();
        delete m_server;
    }
    if (m_lock) {
        m_lock->unlock();
        delete m_lock;
    }
}

QString ZuSingleInstance::key() const
{
    return m_key;
}

QString ZuSingleInstance::lockFilePath() const
{
    return runtimeFolder() + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString ZuSingleInstance::serverName() const
{
    return runtimeFolder() + QLatin1Char('/') + m_key + QStringLiteral(".sock");
}

bool ZuSingleInstance::isAppRunnabled()
{
    if (!m_decided) {
        m_runnable = claim();
        m_decided = true;
        if (!m_runnable)
            notifyRunningInstance();
    }
    return m_runnable;
}

bool ZuSingleInstance::claim()
{
    m_lock = new QLockFile(lockFilePath());
    // Only a living owner counts: QLockFile takes over the lock of a process
    // that is gone, whatever its age.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError) {
            // The runtime folder is unusable; refusing to start over that
            // would lock the user out, so this start runs unguarded.
            qWarning("Single-instance lock %s cannot be created; running without the guard.",
                     qPrintable(lockFilePath()));
            delete m_lock;
            m_lock = nullptr;
            return true;
        }
        delete m_lock;
        m_lock = nullptr;
        return false;
    }
    // A socket left behind by a crashed owner would make listen() fail.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        qWarning("Single-instance server %s: %s", qPrintable(serverName()), qPrintable(m_server->errorString()));
    } else {
        connect(m_server, &QLocalServer::newConnection, this, &ZuSingleInstance::onNewConnection);
    }
    return true;
}

void ZuSingleInstance::notifyRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return;
    socket.write(kActivate);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
}

void ZuSingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readRequest = [this, socket]() {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == kActivate) {
                raiseTopLevelWidget();
                emit activationRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        // The request may have arrived with the connection.
        readRequest();
    }
}

void ZuSingleInstance::setTopLevelWidget(QWidget* widget)
{
    m_topLevel = widget;
}

QWidget* ZuSingleInstance::topLevelWidget() const
{
    return m_topLevel.data();
}

void ZuSingleInstance::raiseTopLevelWidget()
{
    QWidget* widget = m_topLevel.data();
    if (!widget)
        return;
    if (widget->isMinimized())
        widget->showNormal();
    else
        widget->show();
    widget->raise();
    widget->activateWindow();
}
