#include "zusingleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QWidget>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include "zuproductinfo.h"

ZuSingleInstance* ZuSingleInstance::s_instance = nullptr;

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kConnectTimeoutMs = 2000;
// A request is one short line; a peer sending more is not a second start.
constexpr qsizetype kMaxRequest = 64;

bool socketAddress(const QString& path, sockaddr_un* address, socklen_t* length)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || size_t(name.size()) >= sizeof address->sun_path)
        return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + 1);
    return true;
}

// One second start knocking: its request line is read as it arrives, then
// the connection is closed.
class Knock : public QObject
{
public:
    Knock(int fd, QObject* parent, std::function<void()> activate)
        : QObject(parent)
        , m_fd(fd)
        , m_activate(std::move(activate))
        , m_notifier(fd, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
        // The request may have arrived with the connection.
        read();
    }

    ~Knock() override { ::close(m_fd); }

private:
    void read()
    {
        if (m_done)
            return;
        char chunk[kMaxRequest];
        for (;;) {
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (got <= 0)
                break;
            m_request.append(chunk, qsizetype(got));
            const qsizetype end = m_request.indexOf('\n');
            if (end >= 0) {
                if (m_request.left(end + 1) == kActivate)
                    m_activate();
                break;
            }
            if (m_request.size() > kMaxRequest)
                break;
        }
        m_done = true;
        m_notifier.setEnabled(false);
        deleteLater();
    }

    const int m_fd;
    const std::function<void()> m_activate;
    QSocketNotifier m_notifier;
    QByteArray m_request;
    bool m_done = false;
};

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
    if (m_serverFd >= 0) {
        delete m_serverNotifier;
        ::close(m_serverFd);
        ::unlink(QFile::encodeName(serverName()).constData());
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

// A plain local socket of the kernel's: the guard is asked at every start,
// before the window, and needs no more than a line from a second start.
void ZuSingleInstance::listenForKnocks()
{
    const QString path = serverName();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    socklen_t length = 0;
    if (!socketAddress(path, &address, &length)) {
        qWarning("Single-instance server %s: the path is too long for a local socket.", name.constData());
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qWarning("Single-instance server %s: %s", name.constData(), std::strerror(errno));
        return;
    }
    // A socket left behind by a crashed owner would make bind() fail.
    ::unlink(name.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0
        || ::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        qWarning("Single-instance server %s: %s", name.constData(), std::strerror(errno));
        ::close(fd);
        ::unlink(name.constData());
        return;
    }
    m_serverFd = fd;
    m_serverNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_serverNotifier, &QSocketNotifier::activated, this, &ZuSingleInstance::onNewConnection);
}

void ZuSingleInstance::notifyRunningInstance() const
{
    sockaddr_un address {};
    socklen_t length = 0;
    if (!socketAddress(serverName(), &address, &length))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // Bounds both the connect, should the first instance not accept, and the write.
    const timeval limit {kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        ::send(fd, kActivate.constData(), size_t(kActivate.size()), MSG_NOSIGNAL);
    ::close(fd);
}

void ZuSingleInstance::onNewConnection()
{
    for (;;) {
        const int client = ::accept4(m_serverFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Only the same user's second start may bring the window forward.
        ucred peer {};
        socklen_t size = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
            ::close(client);
            continue;
        }
        new Knock(client, this, [this] {
            raiseTopLevelWidget();
            emit activationRequested();
        });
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
