#pragma once

#include <QThread>

class AppleDevice;
class DeviceModel;
class IIPod;

// Re-reads one device's database off the GUI thread. Made on the GUI thread,
// which hands it the library object of a device that is connected then; a
// device leaving meanwhile waits for the run to end before that object goes.
// The device's rows are rebuilt later on the GUI thread, and only while it
// is still connected. Frees itself once it has finished.
class RefreshDeviceThread : public QThread
{
    Q_OBJECT

public:
    RefreshDeviceThread(DeviceModel* controller, AppleDevice* device);
    ~RefreshDeviceThread() override;

    // GUI thread: the object the run reloads; null when there is none.
    IIPod* iPod() const;
    // GUI thread, for a thread not yet started: its device left, the run reloads nothing.
    void forgetDevice();

signals:
    void beginRefreshDevice();
    void endRefreshDevice();
    // The database was read again; queued to the controller.
    void databaseReloaded();

protected:
    void run() override;

private:
    DeviceModel* m_controller;
    // Only handed back to the GUI thread, never dereferenced here.
    AppleDevice* m_device;
    IIPod* m_iPod;
};
