#include "taskdevices.h"

#include <QReadWriteLock>
#include <QSet>

#include "device/layerdevice.h"

namespace {

QReadWriteLock& lifeLock()
{
    static QReadWriteLock lock;
    return lock;
}

// Guarded by lifeLock().
QSet<LayerDevice*>& liveDevices()
{
    static QSet<LayerDevice*> devices;
    return devices;
}

}  // namespace

void TaskDevices::arrived(LayerDevice* device)
{
    QWriteLocker locker(&lifeLock());
    liveDevices().insert(device);
}

void TaskDevices::leaving(LayerDevice* device)
{
    QWriteLocker locker(&lifeLock());
    liveDevices().remove(device);
}

TaskDevices::Use::Use()
{
    lifeLock().lockForRead();
}

TaskDevices::Use::~Use()
{
    lifeLock().unlock();
}

LayerDevice* TaskDevices::Use::device(IIPod* device) const
{
    if (!device)
        return nullptr;
    for (LayerDevice* live : std::as_const(liveDevices())) {
        if (static_cast<IIPod*>(live) == device)
            return live;
    }
    return nullptr;
}

LayerDevice* TaskDevices::Use::ownerOf(void* object) const
{
    for (LayerDevice* live : std::as_const(liveDevices())) {
        if (live->ownsObject(object))
            return live;
    }
    return nullptr;
}
