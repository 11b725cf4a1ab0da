/*
 * Keeps the map of devices by key and carries the device layer's events into that map, the device
 * tree and the selection. Events enter through notify() on the layer's thread, which loads the
 * database there and leaves changes of the map to the GUI thread. An arriving device passes
 * admission, gets an AppleDevice, a tree row and a queued support check; a leaving one has its
 * checks, refreshes and edits ended before its objects go. On shutdown a flag turns late events
 * away while the layer stops, and deleteDevices() then frees what the map still holds.
 */
#include "core/controller/deviceregistry.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "iipod.h"
#include "ipodlistener.h"
#include "ipodmedium.h"
#include "transfer.h"

#include "core/controller/currentselection.h"
#include "core/controller/deviceadmission.h"
#include "core/controller/devicemodel.h"
#include "core/controller/devicesupportcheck.h"
#include "core/devices/appledevice.h"
#include "core/devices/backupdevice.h"
#include "core/devices/deviceitemmodel.h"
#include "core/devices/tipdevice.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/support/drversioncheckerthread.h"
#include "core/support/gethashthread.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"

DeviceRegistry::DeviceRegistry(DeviceModel& model, CurrentSelection& selection, DeviceAdmission& admission,
                               DeviceSupportCheck& supportCheck)
    : m_model(model)
    , m_selection(selection)
    , m_admission(admission)
    , m_supportCheck(supportCheck)
{
}

// The map holds raw pointers, so destruction frees no device; deleteDevices() does that.
DeviceRegistry::~DeviceRegistry() = default;

void DeviceRegistry::insertFixedDevice(qint64 key, AbstractDevice* device)
{
    m_devices.insert(key, device);
}

bool DeviceRegistry::startLayer()
{
    // Static, so the address given to the layer stays valid after this method returns.
    static const SupportDataCallbacks callbacks {cachedSupportData, fetchSupportData, freeSupportData};
    Initialize_IPodBase(&callbacks);
    // Set before the readiness checks, so shutDown() answers hand-overs even when this method
    // returns false.
    m_layerStarted = true;
    // The layer stands in the PC's media library with the folder of the
    // "iTunes Directory" preference.
    setMediaLibraryFolder(currentPreferences.iTunesDirectory.toUtf8().constData());
    IPodMedium* medium = GetIPodMedium();
    if (!medium)
        return false;
    medium->setCategoriesFlag(&isContainCategories);
    medium->addListener(&m_model);
    // Both results are stored first, so the second check runs even when the first one fails.
    const bool ready1 = medium->readyCheck1();
    const bool ready2 = medium->readyCheck2();
    return ready1 && ready2;
}

void DeviceRegistry::shutDown()
{
    // Comes first: from here on notify() drops new events, and a hand-over already on its way
    // makes no device.
    m_shuttingDown.storeRelease(1);
    m_supportCheck.stop();
    // A refresh still reading a database ends before the layer frees it.
    m_model.waitForRefreshes(nullptr);
    if (!m_layerStarted) {
        Uninitialize_IPodBase();
        return;
    }
    m_layerStarted = false;
    // The layer's thread may sit in a blocking hand-over to this thread; keep
    // answering them (they make nothing now) until the layer has stopped. Not
    // a nested event loop: one returns at once while the program quits on a
    // signal, and the hand-over would wait for ever.
    QFutureWatcher<void> watcher;
    // The end of the future posts an event to the watcher on this thread, which wakes the loop
    // below even when no hand-over arrives.
    watcher.setFuture(QtConcurrent::run([] { Uninitialize_IPodBase(); }));
    while (!watcher.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    watcher.waitForFinished();
}

void DeviceRegistry::deleteDevices()
{
    // The map and the selection are emptied before the deletion, so neither leads to a device that
    // is half destroyed.
    const QList<AbstractDevice*> devices = m_devices.values();
    m_devices.clear();
    m_selection.clear();
    qDeleteAll(devices);
}

void DeviceRegistry::notify(int event, void* param)
{
    if (m_shuttingDown.loadAcquire())
        return;
    auto* iPod = static_cast<IIPod*>(param);
    switch (event) {
    case DeviceArriving:
        // Raised here and lowered by the ready or the failed event: after two arrivals and one
        // ready, 1 is left and isDeviceLoading() is still true.
        m_pendingArrivals.ref();
        m_arrivalCount.ref();
        emit m_model.deviceAdding();
        break;
    case DeviceReady: {
        m_pendingArrivals.deref();
        DeviceDBStatus_st status {0, 0, 0};
        bool ok = false;
        if (iPod)
            ok = iPod->loadDatabase(&status, &DeviceModel::loadDatabaseProgress, &m_model);
        // The signal carries addresses of locals, so its receiver must be done before this thread
        // goes on.
        emit m_model.internalDeviceAdded(iPod, &status, &ok);
        // The lookup is a hand-over too, so it never overlaps a change of the map.
        AbstractDevice* device = nullptr;
        QMetaObject::invokeMethod(
            &m_model, [this, iPod, &device] { device = deviceOf(iPod); }, Qt::BlockingQueuedConnection);
        emit m_model.deviceAdded(device);
        // No device was made, for instance because admission refused it or the shutdown began, so
        // the library object goes back to the medium.
        if (!device && iPod) {
            if (IPodMedium* medium = GetIPodMedium())
                medium->releaseIPod(iPod);
        }
        break;
    }
    case DeviceLeaving:
        emit m_model.internalDeviceDeleting(iPod);
        emit m_model.deviceDeleting(DeviceModel::deviceKey(iPod));
        break;
    case DeviceRemoved:
        emit m_model.deviceDeleted();
        break;
    case DeviceArrivalFailed:
        m_pendingArrivals.deref();
        emit m_model.deviceAddFail();
        break;
    default:
        break;
    }
}

void DeviceRegistry::onDeviceReady(IIPod* iPod, DeviceDBStatus_st* status, bool* ok)
{
    // Tested again on this thread, because the shutdown may have begun after notify() made its own
    // test.
    if (m_shuttingDown.loadAcquire() || !iPod)
        return;
    if (m_admission.productRefusal(iPod) != 0)
        return;
    if (!m_admission.passesBookCheck(iPod)) {
        QTimer::singleShot(500, &m_model, &DeviceModel::DevNotSupportBookTips);
        return;
    }
    auto* device = new AppleDevice(iPod, m_model.mediaTrackModel(), m_model.photoTrackModel(), &m_model);

    VersionCheckJob job;
    job.key = DeviceModel::deviceKey(iPod);
    job.iPod = iPod;
    job.device = device;
    // Copied by value: the pointer leads to a local of notify(), and the check outlives that call.
    if (status)
        job.status = *status;
    job.ok = ok && *ok;
    // Only queued here. The check starts at the end, once the map holds the device, because
    // onCheckEnded() ignores a device that deviceOf() does not find.
    m_supportCheck.enqueue(job);

    m_devices.insert(qint64(job.key), device);
    ++m_appleDeviceCount;

    DeviceItemModel* tree = m_model.treeModel();
    tree->removeDeviceRow(m_model.tipDevice());
    const int rows = tree->rowCount();
    // The new row goes in front of the last one: with three rows it gets index 2, and the former
    // last row stays last.
    tree->insertDevice(rows > 0 ? rows - 1 : 0, device);

    m_supportCheck.startNext();
}

void DeviceRegistry::onDeviceLeaving(IIPod* iPod)
{
    const qint64 key = qint64(DeviceModel::deviceKey(iPod));
    AbstractDevice* device = m_devices.value(key, nullptr);
    // This and the two waits below also run for an object without a device here.
    m_supportCheck.forgetDevice(iPod);
    // The layer frees the object once this returns: a refresh reading it ends first.
    m_model.waitForRefreshes(iPod);
    // An edit may be writing to the device; it ends before the device objects go.
    m_model.endListEditOf(iPod);
    if (!device || key <= cacheDeviceKey)
        return;

    const bool wasCurrent = m_selection.forgetDevice(device);
    // The page stays when another device was current or the selection keeps its page; only
    // otherwise is the first row selected at the end.
    const bool keep = m_selection.keepsPageOnRemoval() || !wasCurrent;

    --m_appleDeviceCount;
    DeviceItemModel* tree = m_model.treeModel();
    m_selection.setEnabled(!keep);
    tree->removeDeviceRow(device);
    m_selection.setEnabled(true);

    // Row, map entry and object go in this order, so neither the tree nor the map points to a
    // deleted device.
    m_devices.remove(key);
    delete device;

    // The backup device's row does not count as a connected device: with it alone, one row is left
    // and the tip is inserted above it.
    const int minimumRows = isContainIPhones && m_model.backupDevice() ? 1 : 0;
    if (tree->rowCount() <= minimumRows)
        tree->insertDevice(0, m_model.tipDevice());

    if (!keep)
        emit m_model.selectDeviceItem(tree->item(0));
}

void DeviceRegistry::removeAndAnnounce(IIPod* iPod)
{
    onDeviceLeaving(iPod);
    emit m_model.deviceDeleting(DeviceModel::deviceKey(iPod));
    emit m_model.deviceDeleted();
}

void DeviceRegistry::removeDevice(AbstractDevice* device)
{
    // The cast reads the object, so the pointer must be null or a live device. The fixed devices
    // are no AppleDevice and stay.
    auto* apple = qobject_cast<AppleDevice*>(device);
    if (apple && m_devices.values().contains(device))
        removeAndAnnounce(apple->iPod());
}

AbstractDevice* DeviceRegistry::deviceOf(IIPod* iPod) const
{
    const qint64 key = qint64(DeviceModel::deviceKey(iPod));
    // Keys up to cacheDeviceKey belong to the fixed devices, so a library object is never answered
    // with one of them.
    if (!iPod || key <= cacheDeviceKey)
        return nullptr;
    return m_devices.value(key, nullptr);
}

QList<AppleDevice*> DeviceRegistry::appleDevices() const
{
    QList<AppleDevice*> result;
    for (AbstractDevice* device : m_devices) {
        if (auto* apple = qobject_cast<AppleDevice*>(device))
            result.append(apple);
    }
    return result;
}

int DeviceRegistry::deviceCount() const
{
    return m_appleDeviceCount;
}

bool DeviceRegistry::isDeviceLoading() const
{
    return m_pendingArrivals.loadAcquire() != 0;
}

// Only ever grows, and includes arrivals that failed later.
int DeviceRegistry::arrivalCount() const
{
    return m_arrivalCount.loadAcquire();
}
