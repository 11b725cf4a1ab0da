/*
 * Runs queued support checks one at a time on a worker thread. startNext() moves a job from the
 * queue into m_job and starts run(), which leaves the outcome in m_result and m_permissions for
 * reading after finished(). m_mutex guards the queue and the device pointer in m_job, and the
 * checker gets the same mutex, so forgetDevice() can withdraw a device in mid-check. m_cancel is
 * how the GUI thread ends a running check early.
 */
#include "core/support/drversioncheckerthread.h"

#include <QMutexLocker>

#include "core/support/drversionchecker.h"
#include "framework.h"

int checkDeviceSupport(IIPod* iPod, int permissions[2])
{
    DRVersionChecker checker;
    return checker.check(iPod, permissions);
}

DRVersionCheckerThread::DRVersionCheckerThread(QObject* parent)
    : QThread(parent)
    , m_timeout(DRVersionChecker::defaultRequestTimeout)
    , m_runTimeout(m_timeout)
    , m_result(7)
    , m_permissions {0, 0}
{
}

DRVersionCheckerThread::~DRVersionCheckerThread()
{
    // Raising the cancel flag first lets a running check end early; wait() then holds until run()
    // has returned, since a QThread must not be destroyed while running.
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
        m_result = 7;
        m_permissions[0] = m_permissions[1] = 0;
        // Clears a flag left raised by forgetDevice() or clearQueue(), which would otherwise
        // cancel this check from the start.
        m_cancel.storeRelease(0);
        m_runTimeout = m_timeout;
    }
    // The check only asks whether the shared manager exists; made here, it
    // belongs to this (the GUI) thread, never to the check's.
    Framework::networkAccessManager();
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
    // The check holds the lock while it uses the device, so this waits for
    // that use, but not for a request in flight.
    QMutexLocker locker(&m_mutex);
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->iPod == iPod)
            it = m_queue.erase(it);
        else
            ++it;
    }
    if (iPod && m_job.iPod == iPod) {
        m_job.iPod = nullptr;
        m_cancel.storeRelease(1);
    }
}

void DRVersionCheckerThread::clearQueue()
{
    QMutexLocker locker(&m_mutex);
    m_queue.clear();
    m_cancel.storeRelease(1);
}

void DRVersionCheckerThread::setRequestTimeout(int milliseconds)
{
    m_timeout = qMax(0, milliseconds);
}

int DRVersionCheckerThread::requestTimeout() const
{
    return m_timeout;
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
    IIPod* iPod = nullptr;
    qulonglong key = 0;
    {
        QMutexLocker locker(&m_mutex);
        iPod = m_job.iPod;
        key = m_job.key;
    }
    // forgetDevice() can null the pointer between startNext() and here; the result then stays 7
    // and no deviceChecked() is emitted.
    if (!iPod)
        return;
    int permissions[2] = {0, 0};
    int result = 7;
    {
        DRVersionChecker checker;
        checker.setRequestTimeout(m_runTimeout);
        // The checker gets the address of m_job.iPod, not its value, so that it sees the null
        // forgetDevice() writes.
        checker.setDeviceGuard(&m_mutex, &m_job.iPod);
        checker.setCancelFlag(&m_cancel);
        result = checker.check(iPod, permissions);
    }
    m_result = result;
    m_permissions[0] = permissions[0];
    m_permissions[1] = permissions[1];
    emit deviceChecked(key, result);
}
