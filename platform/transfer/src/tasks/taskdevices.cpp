#include "taskdevices.h"

#include <QReadWriteLock>
#include <QSet>

#include "device/gpoddevice.h"

namespace {

QReadWriteLock& lifeLock()
{
    static QReadWriteLock lock;
    return lock;
}

// Guarded by lifeLock().
QSet<GpodDevice*>& liveDevices()
{
    static QSet<GpodDevice*> devices;
    return devices;
}

}  // namespace

void TaskDevices::arrived(GpodDevice* device)
{
    QWriteLocker locker(&lifeLock());
    liveDevices().insert(device);
}

void TaskDevices::leaving(GpodDevice* device)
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

GpodDevice* TaskDevices::Use::device(IIPod* device) const
{
    if (!device)
        return nullptr;
    for (GpodDevice* live : std::as_const(liveDevices())) {
        if (static_cast<IIPod*>(live) == device)
            return live;
    }
    return nullptr;
}

GpodDevice* TaskDevices::Use::ownerOf(void* object) const
{
    for (GpodDevice* live : std::as_const(liveDevices())) {
        if (live->ownsObject(object))
            return live;
    }
    return nullptr;
}
