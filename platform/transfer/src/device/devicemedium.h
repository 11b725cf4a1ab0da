#pragma once

#include <QThread>

#include "ipodmedium.h"

class DeviceHub;
class DeviceWatcher;

// The layer's medium: its own thread with an event loop, on which the
// watcher finds folders and the hub reports devices.
class DeviceMedium : public IPodMedium
{
public:
    DeviceMedium();
    ~DeviceMedium() override;

    void setCategoriesFlag(bool* flag) override;
    void addListener(IPodListener* listener) override;
    bool readyCheck1() override;
    bool readyCheck2() override;
    void releaseIPod(IIPod* iPod) override;

    // Stops the thread; no event afterwards. Deletes the device objects.
    // False when called on the layer's own thread: the thread then ends after the
    // current notify() and the medium must not be deleted yet.
    bool shutdown();

private:
    QThread m_thread;
    DeviceHub* m_hub;
    DeviceWatcher* m_watcher;
    bool m_started = false;
    bool m_shutDown = false;
};
