#pragma once

#include <QAtomicInt>
#include <QMutex>
#include <QQueue>
#include <QThread>

#include "records.h"

class AppleDevice;
class IIPod;

// One support check: what the check thread needs of a device, copied in on
// the GUI thread when the device arrives.
struct VersionCheckJob
{
    qulonglong key = 0;
    IIPod* iPod = nullptr;
    AppleDevice* device = nullptr;  // read back only on the GUI thread
    DeviceDBStatus_st status {};
    bool ok = false;
};

// The one support-check thread shared by every device. Devices that arrive
// while a check runs are queued and checked one after the other, in arrival
// order; each check ends with finished(), after which the GUI thread reads
// the result and starts the next one.
class DRVersionCheckerThread : public QThread
{
    Q_OBJECT

public:
    explicit DRVersionCheckerThread(QObject* parent = nullptr);
    ~DRVersionCheckerThread() override;

    // GUI thread.
    void enqueue(const VersionCheckJob& job);
    // Takes the next queued job and starts it; false when none is queued or a check runs.
    bool startNext();
    int queuedCount() const;
    // The device is leaving: its queued checks are dropped, and a running
    // check of it stops its request and never touches the device again.
    void forgetDevice(IIPod* iPod);
    // Drops the queued checks and ends a running one at its next step (shutdown).
    void clearQueue();
    // Milliseconds each request of a check may take; applies from the next start.
    void setRequestTimeout(int milliseconds);
    int requestTimeout() const;

    // Valid after finished(), until the next start.
    const VersionCheckJob& job() const;
    int result() const;
    int importPermission() const;
    int repairPermission() const;

signals:
    // Emitted on the check thread at the end of each check.
    void deviceChecked(qulonglong key, int result);

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    QQueue<VersionCheckJob> m_queue;
    VersionCheckJob m_job;
    QAtomicInt m_cancel;
    int m_timeout;
    int m_runTimeout;  // the limit of the running check, copied at its start
    int m_result;
    int m_permissions[2];
};

// Runs one support check of the device on the calling thread (see
// DRVersionChecker for the codes); permissions[0] import, [1] repair.
int checkDeviceSupport(IIPod* iPod, int permissions[2]);
