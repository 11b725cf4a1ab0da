/*
 * Keeps a set of the folders that hold a device and signals the differences whenever it looks
 * again. Mount-table changes and directory changes both go to scheduleScan(), which restarts one
 * short timer; when that runs out, scan() renews the directory watches, gathers folders from the
 * mount table and the configured list, and compares them with m_present. start() sets up both
 * sources and scans at once, so devices already there are reported as arrivals; connect to the
 * signals before calling it.
 */
#include "devicewatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include "devicepaths.h"

namespace {

// Kernel file systems are left out by type before their mount points are touched; looking inside
// an autofs point could trigger a mount.
bool isPseudoFs(const QByteArray& type)
{
    static const QList<QByteArray> pseudo {"proc",        "sysfs",    "devpts",   "cgroup",     "cgroup2",
                                           "mqueue",      "debugfs",  "tracefs",  "securityfs", "pstore",
                                           "bpf",         "autofs",   "configfs", "fusectl",    "hugetlbfs",
                                           "binfmt_misc", "devtmpfs", "efivarfs", "nsfs"};
    return pseudo.contains(type);
}

bool holdsDevice(const QString& folder)
{
    return QFileInfo(folder).isDir() && !DevicePaths::controlFolder(folder).isEmpty();
}

}  // namespace

DeviceWatcher::DeviceWatcher(QObject* parent)
    : QObject(parent)
    , m_settle(this)
{
    // Changes come in bursts (a folder and its files being made): settle before looking.
    m_settle.setSingleShot(true);
    // Each change restarts the 150 ms, so events at 0, 100 and 200 ms lead to one scan at about
    // 350 ms.
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, &DeviceWatcher::scan);
}

DeviceWatcher::~DeviceWatcher()
{
    if (m_mountFd >= 0)
        ::close(m_mountFd);
}

void DeviceWatcher::start()
{
    m_mountFd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    if (m_mountFd >= 0) {
        // The kernel flags the mount table with POLLPRI when it changes.
        m_mountNotifier = new QSocketNotifier(m_mountFd, QSocketNotifier::Exception, this);
        connect(m_mountNotifier, &QSocketNotifier::activated, this, &DeviceWatcher::scheduleScan);
        m_mountsWatched = true;
    }
    m_fsWatcher = new QFileSystemWatcher(this);
    connect(m_fsWatcher, &QFileSystemWatcher::directoryChanged, this, &DeviceWatcher::scheduleScan);
    for (const QString& entry :
         qEnvironmentVariable("TRANSFER_DEVICE_PATHS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        m_configured.append(QDir::cleanPath(QDir(entry).absolutePath()));
    m_configured.removeDuplicates();
    scan();
}

void DeviceWatcher::scheduleScan()
{
    if (m_mountFd >= 0) {
        // Reading the table to its end re-arms the notification.
        char buffer[4096];
        ::lseek(m_mountFd, 0, SEEK_SET);
        while (::read(m_mountFd, buffer, sizeof buffer) > 0) { }
    }
    m_settle.start();
}

void DeviceWatcher::watchConfigured()
{
    QStringList wanted;
    for (const QString& folder : std::as_const(m_configured)) {
        // Watch the folder (its iPod_Control appearing) and the nearest existing ancestor (the folder appearing).
        if (QFileInfo(folder).isDir())
            wanted.append(folder);
        QString ancestor = QFileInfo(folder).absolutePath();
        // With only /a existing, /a/b/c is watched through /a; once b is made, the next scan moves
        // the watch to /a/b.
        while (!QFileInfo(ancestor).isDir() && ancestor != QLatin1String("/"))
            ancestor = QFileInfo(ancestor).absolutePath();
        wanted.append(ancestor);
    }
    wanted.removeDuplicates();
    const QStringList watched = m_fsWatcher->directories();
    for (const QString& dir : watched) {
        if (!wanted.contains(dir))
            m_fsWatcher->removePath(dir);
    }
    for (const QString& dir : std::as_const(wanted)) {
        if (!watched.contains(dir))
            m_fsWatcher->addPath(dir);
    }
}

QStringList DeviceWatcher::mountedDeviceFolders() const
{
    QStringList result;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        // The second field is the mount point and the third the type. Splitting comes before
        // unescaping because a space in a mount point is written \040: /media/my\040iPod stays one
        // field and then becomes /media/my iPod. The empty piece after the last newline has too
        // few fields and is skipped.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || isPseudoFs(fields[2]))
            continue;
        QString point = QString::fromUtf8(fields[1]);
        point.replace(QStringLiteral("\\040"), QStringLiteral(" "));
        if (point == QLatin1String("/"))
            continue;
        if (holdsDevice(point))
            result.append(point);
    }
    return result;
}

void DeviceWatcher::scan()
{
    // Watches are set before looking, so a folder that appears in between still brings another
    // scan.
    watchConfigured();
    QSet<QString> now;
    for (const QString& folder : mountedDeviceFolders())
        now.insert(folder);
    for (const QString& folder : std::as_const(m_configured)) {
        if (holdsDevice(folder))
            now.insert(folder);
    }
    // With {A, B} present and {B, C} found, A leaves, C arrives and B stays silent. m_present is
    // replaced before the signals go out, and arrivals are sorted because a set has no fixed
    // order.
    const QSet<QString> gone = m_present - now;
    const QSet<QString> added = now - m_present;
    m_present = now;
    for (const QString& folder : gone)
        emit folderLeft(folder);
    QStringList ordered = added.values();
    ordered.sort();
    for (const QString& folder : std::as_const(ordered))
        emit folderArrived(folder);
}
