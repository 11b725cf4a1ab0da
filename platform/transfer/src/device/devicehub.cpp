/*
 * Takes each folder from arrival through settling to an open device, and later to its removal,
 * telling the listeners at each stage. Folders wait in m_settling until they are ready, then move
 * to m_devices. The mutex guards the devices, the listeners and the categories flag, while
 * m_settling is used without it because one thread alone touches it. Events are sent with the
 * mutex released.
 */
#include "devicehub.h"

#include <QMutexLocker>
#include <QTimer>

#include "devicelog.h"
#include "devicemodule.h"
#include "deviceops.h"
#include "devicepaths.h"
#include "layerdevice.h"
#include "tasks/taskdevices.h"

DeviceHub::DeviceHub(QObject* parent)
    : QObject(parent)
{
}

DeviceHub::~DeviceHub()
{
    deleteDevices();
}

void DeviceHub::addListener(IPodListener* listener)
{
    QMutexLocker locker(&m_mutex);
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

// The pointer is kept as well as passed on, so that devices opened later get it in openDevice().
void DeviceHub::setCategoriesFlag(bool* flag)
{
    QMutexLocker locker(&m_mutex);
    m_categoriesFlag = flag;
    for (LayerDevice* device : std::as_const(m_devices))
        device->setCategoriesFlag(flag);
}

// Compares addresses without dereferencing the argument, so a pointer to an already deleted device
// can be asked about.
bool DeviceHub::ownsDevice(LayerDevice* device)
{
    QMutexLocker locker(&m_mutex);
    for (LayerDevice* d : std::as_const(m_devices)) {
        if (d == device)
            return true;
    }
    return false;
}

void DeviceHub::notifyAll(DeviceEvent event, void* param)
{
    if (m_stopped)
        return;
    QList<IPodListener*> listeners;
    {
        QMutexLocker locker(&m_mutex);
        // Listeners are called from a copy: the mutex is not recursive, so a listener calling
        // addListener() or ownsDevice() would deadlock if it were still held.
        listeners = m_listeners;
    }
    for (IPodListener* listener : std::as_const(listeners)) {
        if (m_stopped)
            return;
        listener->notify(event, param);
    }
}

void DeviceHub::onFolderArrived(const QString& folder)
{
    if (m_stopped)
        return;
    {
        QMutexLocker locker(&m_mutex);
        if (m_devices.contains(folder))
            return;
    }
    for (const SettlingFolder& settling : std::as_const(m_settling)) {
        if (settling.root() == folder)
            return;
    }
    DeviceLog::write(QStringLiteral("arriving: %1").arg(folder));
    notifyAll(DeviceArriving, nullptr);
    m_settling.append(SettlingFolder(folder));
    openSettledFolders();
}

void DeviceHub::openSettledFolders()
{
    // In the order found, as before any had to wait: a folder still settling holds back those after it.
    while (!m_settling.isEmpty() && !m_stopped) {
        if (DevicePaths::controlFolder(m_settling.first().root()).isEmpty()) {
            // The folder went away between finding it and opening it.
            m_settling.removeFirst();
            notifyAll(DeviceArrivalFailed, nullptr);
            continue;
        }
        if (!m_settling.first().settled())
            break;
        openDevice(m_settling.takeFirst().root());
    }
    // At most one look is pending, however many folders arrive meanwhile; without the flag each
    // arrival would start its own chain of timers.
    if (m_settling.isEmpty() || m_stopped || m_lookScheduled)
        return;
    m_lookScheduled = true;
    QTimer::singleShot(SettlingFolder::lookInterval, this, [this] {
        m_lookScheduled = false;
        openSettledFolders();
    });
}

void DeviceHub::openDevice(const QString& folder)
{
    // Without the device module no device can be opened: each arrival fails, the reason reported once.
    const TransferDeviceOps* ops = DeviceModule::ops();
    if (!ops) {
        DeviceLog::write(QStringLiteral("%1 cannot be opened: the device module is not available").arg(folder));
        notifyAll(DeviceArrivalFailed, nullptr);
        return;
    }
    LayerDevice* device = ops->openDevice(folder);
    {
        QMutexLocker locker(&m_mutex);
        device->setCategoriesFlag(m_categoriesFlag);
        // Entered before DeviceReady is sent, so ownsDevice() already answers true when a listener
        // asks about the new device.
        m_devices.insert(folder, device);
    }
    TaskDevices::arrived(device);
    notifyAll(DeviceReady, static_cast<IIPod*>(device));
}

void DeviceHub::onFolderLeft(const QString& folder)
{
    // A folder still settling has no device object yet, so its DeviceArriving is closed with
    // DeviceArrivalFailed instead of the leaving events.
    for (int i = 0; i < m_settling.size(); ++i) {
        if (m_settling.at(i).root() == folder) {
            m_settling.removeAt(i);
            notifyAll(DeviceArrivalFailed, nullptr);
            return;
        }
    }
    LayerDevice* device = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        // Once taken out, the device is no longer owned as far as ownsDevice() tells, even while
        // DeviceLeaving is delivered.
        device = m_devices.take(folder);
    }
    if (!device)
        return;
    DeviceLog::write(QStringLiteral("leaving: %1").arg(folder));
    notifyAll(DeviceLeaving, static_cast<IIPod*>(device));
    TaskDevices::leaving(device);
    // Deleted only after listeners and tasks have been told, since both receive the pointer;
    // DeviceRemoved then carries null.
    delete device;
    notifyAll(DeviceRemoved, nullptr);
}

void DeviceHub::deleteDevices()
{
    QMap<QString, LayerDevice*> devices;
    {
        QMutexLocker locker(&m_mutex);
        // The swap leaves the map empty, so the destructor's call after an earlier one finds
        // nothing to delete twice.
        devices.swap(m_devices);
    }
    for (LayerDevice* device : std::as_const(devices))
        TaskDevices::leaving(device);
    qDeleteAll(devices);
}
