/*
 * Reloads one device's database on a worker thread. The constructor gets the library object from
 * the controller, run() reloads it, and databaseReloaded then makes the controller announce the
 * refresh for that device.
 */
#include "core/controller/refreshdevicethread.h"

#include "iipod.h"
#include "records.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"

RefreshDeviceThread::RefreshDeviceThread(DeviceModel* controller, AppleDevice* device)
    : QThread(nullptr)
    , m_controller(controller)
    , m_device(device)
    , m_iPod(nullptr)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (!m_controller)
        return;
    m_iPod = m_controller->holdForRefresh(this, m_device);
    // With the controller as context the lambda runs in its thread, and the connection ends if the
    // controller is destroyed.
    connect(this, &RefreshDeviceThread::databaseReloaded, m_controller,
            [controller = m_controller, device = m_device] { controller->announceRefresh(device); });
}

RefreshDeviceThread::~RefreshDeviceThread()
{
    wait();
}

IIPod* RefreshDeviceThread::iPod() const
{
    return m_iPod;
}

void RefreshDeviceThread::forgetDevice()
{
    // Once run() is going it uses the pointer, so it is left alone.
    if (!isRunning())
        m_iPod = nullptr;
}

void RefreshDeviceThread::run()
{
    emit beginRefreshDevice();
    if (m_iPod) {
        // What the reload found is not looked at: the rows are rebuilt in any case.
        DeviceDBStatus_st status {0, 0, 0};
        m_iPod->reloadDatabase(&status);
        emit databaseReloaded();
    }
    emit endRefreshDevice();
}
