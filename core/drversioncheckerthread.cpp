/*
 * Checks devices against the built-in support list, one at a time, on a worker thread. Jobs enter
 * a queue, startNext() moves one into the current job and starts the thread, and run() stores the
 * outcome and emits it with the job's key. A mutex guards the queue and is held by run() for the
 * whole evaluation, which lets forgetDevice() wait until a device is no longer in use. The result
 * getters take no lock, so they are to be read between finished() and the next start.
 */
#include "drversioncheckerthread.h"

#include <QFile>
#include <QMutexLocker>
#include <QXmlStreamReader>

#include "iipod.h"

// Q_INIT_RESOURCE must be used outside any namespace, so this function stands apart from the
// helpers below. The static initialiser runs it once, even when two threads arrive together.
static void initSupportListResource()
{
    // The resource lives in a static library; nothing else references it.
    static const bool done = [] {
        Q_INIT_RESOURCE(controller);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

bool isWellFormedXml(const QByteArray& data)
{
    if (data.isEmpty())
        return false;
    QXmlStreamReader reader(data);
    // atEnd() also turns true on a parse error, so broken XML ends the loop and hasError() tells
    // the two endings apart.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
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

int checkDeviceSupport(IIPod* iPod, int permissions[2])
{
    // On 7 the permissions array is left as the caller set it.
    if (!iPod || !permissions)
        return 7;
    const QByteArray list = builtInSupportList();
    if (!isWellFormedXml(list))
        return 7;
    if (!iPod->checkSupportData(list.constData(), int(list.size()), permissions))
        return 6;
    // Both permissions must be non-zero for 0; {1, 0} gives 2.
    return (permissions[0] && permissions[1]) ? 0 : 2;
}

DRVersionCheckerThread::DRVersionCheckerThread(QObject* parent)
    : QThread(parent)
    , m_result(7)
    , m_permissions {0, 0}
{
}

DRVersionCheckerThread::~DRVersionCheckerThread()
{
    clearQueue();
    wait();
}

void DRVersionCheckerThread::enqueue(const VersionCheckJob& job)
{
    QMutexLocker locker(&m_mutex);
    m_queue.enqueue(job);
}

bool DRVersionCheckerThread::startNext()
{
    if (isRunning())
        return false;
    {
        QMutexLocker locker(&m_mutex);
        if (m_queue.isEmpty())
            return false;
        m_job = m_queue.dequeue();
        // Reset before the start, so a run that finds its device forgotten leaves 7 and no
        // permissions instead of the previous device's values.
        m_result = 7;
        m_permissions[0] = m_permissions[1] = 0;
    }
    start(QThread::InheritPriority);
    return true;
}

int DRVersionCheckerThread::queuedCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_queue.size());
}

void DRVersionCheckerThread::forgetDevice(IIPod* iPod)
{
    // The check holds the lock while it uses the device, so this waits for it.
    QMutexLocker locker(&m_mutex);
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->iPod == iPod)
            it = m_queue.erase(it);
        else
            ++it;
    }
    // Covers a job already taken but not yet evaluated: run() then sees null and returns without
    // emitting deviceChecked.
    if (m_job.iPod == iPod)
        m_job.iPod = nullptr;
}

void DRVersionCheckerThread::clearQueue()
{
    QMutexLocker locker(&m_mutex);
    m_queue.clear();
}

const VersionCheckJob& DRVersionCheckerThread::job() const
{
    return m_job;
}

int DRVersionCheckerThread::result() const
{
    return m_result;
}

int DRVersionCheckerThread::importPermission() const
{
    return m_permissions[0];
}

int DRVersionCheckerThread::repairPermission() const
{
    return m_permissions[1];
}

void DRVersionCheckerThread::run()
{
    qulonglong key = 0;
    int result = 7;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_job.iPod)
            return;
        key = m_job.key;
        int permissions[2] = {0, 0};
        result = checkDeviceSupport(m_job.iPod, permissions);
        m_result = result;
        m_permissions[0] = permissions[0];
        m_permissions[1] = permissions[1];
    }
    // Emitted after the lock is released, so a directly connected slot can call enqueue() or
    // queuedCount() without deadlocking on the mutex.
    emit deviceChecked(key, result);
}
