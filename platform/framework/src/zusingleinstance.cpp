#include "zusingleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zuproductinfo.h"

ZuSingleInstance* ZuSingleInstance::s_instance = nullptr;

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kConnectTimeoutMs = 2000;
// A request is one short line; a peer sending more is not a second start.
constexpr qsizetype kMaxRequest = 64;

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
    if (m_lockFd >= 0) {
        // Removed while still held: a start that opened the file meanwhile
        // sees it gone and opens a new one.
        ::unlink(QFile::encodeName(lockFilePath()).constData());
        ::close(m_lockFd);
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

// The first start holds the kernel's lock on the lock file. That lock ends
// with its owner, so a crashed owner blocks nothing, and taking it writes
// nothing the disk has to sync before the window can show.
bool ZuSingleInstance::claim()
{
    const QByteArray path = QFile::encodeName(lockFilePath());
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return runUnguarded();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held ? false : runUnguarded();
        }
        // The owner before may have removed the file between the open and the lock.
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            m_lockFd = fd;
            break;
        }
        ::close(fd);
    }
    // Who holds it, for people looking into the folder.
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(m_lockFd, 0) != 0 || ::write(m_lockFd, owner.constData(), size_t(owner.size())) < 0)
        qWarning("Single-instance lock %s: its owner cannot be written.", path.constData());

    listenForKnocks();
    return true;
}

// The runtime folder is unusable; refusing to start over that would lock the
// user out, so this start runs unguarded.
bool ZuSingleInstance::runUnguarded() const
{
    qWarning("Single-instance lock %s cannot be created; running without the guard.", qPrintable(lockFilePath()));
    return true;
}

void ZuSingleInstance::listenForKnocks()
{
    // A socket left behind by a crashed owner would make listen() fail.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        qWarning("Single-instance server %s: %s", qPrintable(serverName()), qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ZuSingleInstance::onNewConnection);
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

// Only the same user's second start may bring the window forward: the peer is
// checked on every connection before anything it sent is read.
void ZuSingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        ucred peer {};
        socklen_t size = sizeof peer;
        if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
            || peer.uid != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kMaxRequest);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readRequest = [this, socket]() {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= kMaxRequest) {
                    socket->abort();
                    socket->deleteLater();
                }
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequest);
            socket->disconnectFromServer();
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
