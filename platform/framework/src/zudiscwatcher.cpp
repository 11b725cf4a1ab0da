/*
 * Remembers which optical drives are mounted and emits discRemoved() for those gone at the next
 * look. A look is set off by the kernel's notification on the open mount table, or by rescanAll(),
 * which reaches the watchers through a shared, locked list.
 */
#include "zudiscwatcher.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include "zufileutils.h"

namespace {

QMutex s_watchersMutex;
QList<ZuDiscWatcher*> s_watchers;

}  // namespace

ZuDiscWatcher::ZuDiscWatcher(const QString& mountTable, QObject* parent)
    : QObject(parent)
    , m_table(mountTable)
{
    m_fd = ::open(QFile::encodeName(m_table).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ZuDiscWatcher::rescan);
    }
    // The starting point for the first rescan(): discs mounted before now can be reported as
    // removed.
    m_mounted = readOpticalMounts();
    QMutexLocker lock(&s_watchersMutex);
    s_watchers.append(this);
}

void ZuDiscWatcher::rescanAll()
{
    QMutexLocker lock(&s_watchersMutex);
    // Queued, so that each rescan runs on its watcher's thread and outside this lock.
    for (ZuDiscWatcher* watcher : std::as_const(s_watchers))
        QMetaObject::invokeMethod(watcher, &ZuDiscWatcher::rescan, Qt::QueuedConnection);
}

ZuDiscWatcher::~ZuDiscWatcher()
{
    {
        QMutexLocker lock(&s_watchersMutex);
        s_watchers.removeAll(this);
    }
    // The notifier must go before the descriptor it watches is closed.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ZuDiscWatcher::isWatching() const
{
    return m_notifier != nullptr;
}

QMap<QString, QString> ZuDiscWatcher::readOpticalMounts()
{
    if (ZuFileUtils::hasFakeDrives()) {
        QMap<QString, QString> mounts;
        for (const auto& entry : ZuFileUtils::opticalMounts())
            mounts.insert(entry.first, entry.second);
        return mounts;
    }
    // Reading the table through the watched descriptor from its start is what
    // clears the kernel's change mark; without it the notifier fires forever.
    QByteArray table;
    if (m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            table.append(buffer, int(n));
        }
    }
    QMap<QString, QString> mounts;
    const auto entries = ZuFileUtils::parseOpticalMounts(QString::fromLocal8Bit(table));
    for (const auto& entry : entries)
        mounts.insert(entry.first, entry.second);
    return mounts;
}

void ZuDiscWatcher::rescan()
{
    const QMap<QString, QString> now = readOpticalMounts();
    const QMap<QString, QString> before = m_mounted;
    // Stored before the signals go out, so a slot that calls rescan() does not report the same
    // disc again.
    m_mounted = now;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Only the drive is compared: a disc that merely moved to another mount point is not
        // reported.
        if (!now.contains(it.key()))
            emit discRemoved(ZuFileUtils::getDeviceIDFromChar(it.key()));
    }
}
