/*
 * Wraps the non-null devices in QPointers, which turn null when the object is deleted, so
 * devices() can drop those that left while at() keeps the original places.
 */
#include "core/controller/helddevices.h"

#include "core/devices/abstractdevice.h"

HeldDevices::HeldDevices(const QList<AbstractDevice*>& devices)
{
    for (AbstractDevice* device : devices) {
        if (device)
            m_devices.append(device);
    }
}

QList<AbstractDevice*> HeldDevices::devices() const
{
    QList<AbstractDevice*> present;
    for (const QPointer<AbstractDevice>& device : m_devices) {
        if (device)
            present.append(device.data());
    }
    return present;
}

AbstractDevice* HeldDevices::at(int index) const
{
    return index >= 0 && index < m_devices.size() ? m_devices.at(index).data() : nullptr;
}

// An empty set gives false, so a caller that needs a device tests isEmpty() as well.
bool HeldDevices::anyLeft() const
{
    for (const QPointer<AbstractDevice>& device : m_devices) {
        if (!device)
            return true;
    }
    return false;
}
