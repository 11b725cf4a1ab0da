#pragma once

#include <QAtomicInt>
#include <QList>
#include <QMap>

#include "records.h"

class AbstractDevice;
class AppleDevice;
class CurrentSelection;
class DeviceAdmission;
class DeviceModel;
class DeviceSupportCheck;
class IIPod;

// The controller's devices by key: the fixed ones (tip, backup, My Cache) and
// one AppleDevice per library object, kept up to date from the device layer's
// events. The layer calls notify() on its own thread and waits; whatever
// changes the map or the tree is handed to the GUI thread.
class DeviceRegistry
{
public:
    static constexpr qint64 tipDeviceKey = 1;
    static constexpr qint64 backupDeviceKey = 2;
    static constexpr qint64 cacheDeviceKey = 3;

    DeviceRegistry(DeviceModel& model, CurrentSelection& selection, DeviceAdmission& admission,
                   DeviceSupportCheck& supportCheck);
    ~DeviceRegistry();

    void insertFixedDevice(qint64 key, AbstractDevice* device);
    // Starts the device layer with the controller as its listener; true when
    // it reports ready.
    bool startLayer();
    // Stops the layer while answering hand-overs still in flight.
    void shutDown();
    // Shutdown, once nothing shows them any more.
    void deleteDevices();

    // Device layer thread.
    void notify(int event, void* param);
    // GUI thread, blocking the layer's thread meanwhile.
    void onDeviceReady(IIPod* iPod, DeviceDBStatus_st* status, bool* ok);
    void onDeviceLeaving(IIPod* iPod);

    // Takes the device out as if it had left, and announces it.
    void removeAndAnnounce(IIPod* iPod);
    void removeDevice(AbstractDevice* device);

    AbstractDevice* deviceOf(IIPod* iPod) const;
    QList<AppleDevice*> appleDevices() const;
    int deviceCount() const;
    bool isDeviceLoading() const;
    int arrivalCount() const;

private:
    DeviceModel& m_model;
    CurrentSelection& m_selection;
    DeviceAdmission& m_admission;
    DeviceSupportCheck& m_supportCheck;
    QMap<qint64, AbstractDevice*> m_devices;
    int m_appleDeviceCount = 0;
    QAtomicInt m_pendingArrivals = 0;
    QAtomicInt m_arrivalCount = 0;
    QAtomicInt m_shuttingDown = 0;
    bool m_layerStarted = false;
};
