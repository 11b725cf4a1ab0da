#pragma once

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
    AppleDevice* device = nullptr;   // read back only on the GUI thread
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
    // check of it is waited for and then never touches the device again.
    void forgetDevice(IIPod* iPod);
    void clearQueue();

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
    int m_result;
    int m_permissions[2];
};

// Evaluates the support list for a device: 0 both allowed, 2 evaluated
// without allowing both, 6 the evaluation failed, 7 nothing to evaluate.
int checkDeviceSupport(IIPod* iPod, int permissions[2]);
// The support list the program carries.
QByteArray builtInSupportList();
