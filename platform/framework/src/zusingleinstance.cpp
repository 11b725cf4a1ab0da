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
#include <cstring>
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

// The folder of the guard's files, "harborline-<uid>" in the runtime folder
// (the temporary folder without one), made with mode 0700. It is used only
// when it is a real folder of this user's that no one else may enter: in a
// folder others can write to, another user could plant a link where the guard
// writes, or hold its lock and keep the application from starting. `problem`
// says why it is refused.
QString guardFolder(QString* problem)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString folder = base + QStringLiteral("/harborline-") + QString::number(::getuid());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return folder;
    }
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        *problem = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISDIR(info.st_mode))
        *problem = QStringLiteral("it is not a folder");
    else if (info.st_uid != ::getuid())
        *problem = QStringLiteral("it belongs to another user");
    else if (info.st_mode & (S_IRWXG | S_IRWXO))
        *problem = QStringLiteral("other users may enter it");
    return folder;
}

// The number of the process that wrote the lock file, or empty.
QByteArray holderOf(int fd)
{
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return {};
    const QByteArray pid = QByteArray(text, int(got)).split('\n').value(0).trimmed();
    bool number = false;
    pid.toLongLong(&number);
    return number ? pid : QByteArray();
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
    m_folder = guardFolder(&m_folderProblem);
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
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString ZuSingleInstance::serverName() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".sock");
}

bool ZuSingleInstance::isAppRunnabled()
{
    if (!m_decided) {
        QByteArray holder;
        m_runnable = claim(&holder);
        m_decided = true;
        if (!m_runnable) {
            const QByteArray process = holder.isEmpty() ? QByteArray("unknown") : holder;
            if (notifyRunningInstance())
                qWarning("Another instance of the application runs (process %s); it was asked to show its window.",
                         process.constData());
            else
                qWarning("Another instance of the application holds %s (process %s) but does not answer; this "
                         "start ends.",
                         qPrintable(lockFilePath()), process.constData());
        }
    }
    return m_runnable;
}

// The first start holds the kernel's lock on the lock file. That lock ends
// with its owner, so a crashed owner blocks nothing, and taking it writes
// nothing the disk has to sync before the window can show.
bool ZuSingleInstance::claim(QByteArray* holder)
{
    if (!m_folderProblem.isEmpty())
        return runUnguarded(QStringLiteral("the folder %1 cannot be used: %2").arg(m_folder, m_folderProblem));
    const QByteArray path = QFile::encodeName(lockFilePath());
    for (;;) {
        // Never through a link, and never anything but a plain file of this user's.
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, S_IRUSR | S_IWUSR);
        if (fd < 0)
            return runUnguarded(QString::fromLocal8Bit(std::strerror(errno)));
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::getuid()) {
            ::close(fd);
            return runUnguarded(QStringLiteral("it is not a file of this user's"));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK)
                *holder = holderOf(fd);
            ::close(fd);
            return error == EWOULDBLOCK ? false : runUnguarded(QString::fromLocal8Bit(std::strerror(error)));
        }
        // The owner before may have removed the file between the open and the lock.
        struct stat named;
        if (::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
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

// The guard's folder or file is unusable; refusing to start over that would
// lock the user out, so this start runs unguarded.
bool ZuSingleInstance::runUnguarded(const QString& why) const
{
    qWarning("Single-instance lock %s cannot be used (%s); running without the guard.", qPrintable(lockFilePath()),
             qPrintable(why));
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

bool ZuSingleInstance::notifyRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return sent;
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
