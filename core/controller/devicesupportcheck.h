#pragma once

class DeviceModel;
class DRVersionCheckerThread;
class IIPod;
struct VersionCheckJob;

// The support checks of arriving devices, run one after another on the shared
// DRVersionCheckerThread. The end of each applies the device's permissions
// (after a repair when its database needs one), announces the outcome and
// starts the next.
class DeviceSupportCheck
{
public:
    explicit DeviceSupportCheck(DeviceModel& model);

    DRVersionCheckerThread* checker() const;
    // Queues the device's check; startNext() starts it when no check runs.
    void enqueue(const VersionCheckJob& job);
    void startNext();
    // The check thread must be done with a leaving device before the layer frees it.
    void forgetDevice(IIPod* iPod);
    // The running check has ended (the thread's finished()).
    void onCheckEnded();
    // Shows the modal "Processing" wait while checks run, so that a command
    // acts on a device only once its permissions are known.
    void waitForChecks();
    // Shutdown: drops the queue and waits for the running check.
    void stop();

private:
    DeviceModel& m_model;
    DRVersionCheckerThread* m_checker = nullptr;
    bool m_running = false;
    bool m_stopped = false;
};
