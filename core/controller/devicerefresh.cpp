#include "core/controller/devicerefresh.h"

#include "iipod.h"
#include "records.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"

DeviceRefresh::DeviceRefresh(DeviceModel& model, CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

// Compared as a pointer only: the caller's device may have been deleted.
bool DeviceRefresh::isConnected(AppleDevice* device) const
{
    return device && m_model.appleDevices().contains(device);
}

IIPod* DeviceRefresh::connectedIPod(AppleDevice* device) const
{
    return isConnected(device) ? device->iPod() : nullptr;
}

void DeviceRefresh::refreshDevice(AppleDevice* device)
{
    IIPod* iPod = connectedIPod(device);
    if (!iPod)
        return;
    DeviceDBStatus_st status {0, 0, 0};
    iPod->reloadDatabase(&status);
    emit m_model.deviceRefreshed(device);
}

IIPod* DeviceRefresh::hold(RefreshDeviceThread* thread, AppleDevice* device)
{
    IIPod* iPod = connectedIPod(device);
    if (!iPod || !thread)
        return nullptr;
    m_runs.removeAll(nullptr);
    m_runs.append(thread);
    return iPod;
}

void DeviceRefresh::announce(AppleDevice* device)
{
    if (isConnected(device))
        emit m_model.deviceRefreshed(device);
}

void DeviceRefresh::waitForRuns(IIPod* iPod)
{
    for (const QPointer<RefreshDeviceThread>& run : std::as_const(m_runs)) {
        if (!run || (iPod && run->iPod() != iPod))
            continue;
        // The worker only posts to this thread and never waits for it.
        if (run->isRunning())
            run->wait();
        else
            run->forgetDevice();
    }
    m_runs.removeAll(nullptr);
}

void DeviceRefresh::rebuild(AppleDevice* device)
{
    DeviceItemModel* tree = m_model.treeModel();
    DeviceItem* row = isConnected(device) ? tree->deviceRow(device) : nullptr;
    if (!row)
        return;
    // Every list object of the device is made anew: the current list gives
    // its rows back before its tracks are deleted.
    if (m_selection.device() == device)
        emit m_model.deviceItemBeforeChange();
    tree->refreshDevice(device);
    m_selection.forgetPlaylist();
    emit m_model.expandDeviceItem(row);
    emit m_model.selectDeviceItem(row);
}
