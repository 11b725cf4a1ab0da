/*
 * Builds menus of connected devices and maps a chosen entry back to its device. fill stores each
 * device's address as a number in the action, and deviceOf looks that number up among the devices
 * connected now.
 */
#include "tracks/devicemenu.h"

#include <QAction>
#include <QMenu>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"

void DeviceMenu::fill(QMenu* menu, AbstractDevice* skipped, QObject* receiver, const char* slot)
{
    menu->clear();
    for (AppleDevice* device : DeviceModel::instance()->appleDevices()) {
        if (device == skipped)
            continue;
        QAction* action = menu->addAction(device->name());
        action->setData(qulonglong(quintptr(device)));
        if (receiver && slot)
            QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    }
}

AppleDevice* DeviceMenu::deviceOf(const QAction* action)
{
    if (!action)
        return nullptr;
    // The number is compared and not turned back into a pointer. An action without data gives 0,
    // which matches no device.
    const quintptr key = quintptr(action->data().toULongLong());
    for (AppleDevice* device : DeviceModel::instance()->appleDevices()) {
        if (quintptr(device) == key)
            return device;
    }
    return nullptr;
}
