#pragma once

#include <QList>
#include <QPointer>

#include "core/controller/refreshdevicethread.h"

class AppleDevice;
class CurrentSelection;
class DeviceModel;
class IIPod;

// Re-reading the databases of connected devices. The reload runs on the
// caller's thread (the repair dialog) or on a RefreshDeviceThread; the check
// that the device is connected and the rebuild of its rows happen on the GUI
// thread, which owns the device map and the tree.
class DeviceRefresh
{
public:
    DeviceRefresh(DeviceModel& model, CurrentSelection& selection);

    // GUI thread: reloads and announces deviceRefreshed; nothing for a
    // device that is not connected.
    void refreshDevice(AppleDevice* device);
    // GUI thread: the library object the thread may reload, kept alive until
    // the thread has ended (see waitForRuns); null for a device not connected.
    IIPod* hold(RefreshDeviceThread* thread, AppleDevice* device);
    // GUI thread, after a thread's reload: deviceRefreshed, while the device is connected.
    void announce(AppleDevice* device);
    // GUI thread: the runs holding that object (null: any) have ended; one
    // not yet started reloads nothing. A leaving device and the shutdown call
    // this before the library objects go.
    void waitForRuns(IIPod* iPod);
    // The device's lists and rows are made anew from its database.
    void rebuild(AppleDevice* device);

private:
    bool isConnected(AppleDevice* device) const;
    IIPod* connectedIPod(AppleDevice* device) const;

    DeviceModel& m_model;
    CurrentSelection& m_selection;
    QList<QPointer<RefreshDeviceThread>> m_runs;
};
