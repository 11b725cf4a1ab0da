/*
 * Collects the changes that task items made on devices and writes each device's databases in one
 * go at the end. The add methods file an item under its device in m_devices, while m_order keeps
 * the devices in the order they were first changed. commit() takes the changes of each device out,
 * checks under a TaskDevices::Use that the device is still registered, and hands both to
 * commitDevice(). Failures travel back through the Outcomes callbacks; an item whose steps all
 * succeed is not reported.
 */
#include "devicebatch.h"

#include <QFile>

#include "device/layerdevice.h"
#include "ipodmediaitem.h"
#include "records.h"
#include "taskdevices.h"

namespace {

QString deviceReason(LayerDevice* device, const char* what)
{
    const QString detail = QString::fromUtf8(device->lastError());
    return detail.isEmpty() ? QString::fromUtf8(what) : QStringLiteral("%1: %2").arg(QString::fromUtf8(what), detail);
}

}  // namespace

void DeviceBatch::addImport(LayerDevice* device, taskitem_st* item, IPodMediaItem* imported, const QString& file)
{
    // This test has to come before operator[] below, which creates the entry. Afterwards
    // contains() would be true, the device would not enter m_order and commit() would pass it
    // over.
    if (!m_devices.contains(device))
        m_order.append(device);
    m_devices[device].imports.append({item, imported, file});
}

void DeviceBatch::addPhotoChange(LayerDevice* device, taskitem_st* item)
{
    if (!m_devices.contains(device))
        m_order.append(device);
    m_devices[device].photoChanges.append(item);
}

void DeviceBatch::addTrackRemoval(LayerDevice* device, taskitem_st* item)
{
    if (!m_devices.contains(device))
        m_order.append(device);
    m_devices[device].trackRemovals.append(item);
}

void DeviceBatch::commit(const Outcomes& outcomes)
{
    const Failure& failed = outcomes.failed;
    for (LayerDevice* device : std::as_const(m_order)) {
        // Taking the entry out leaves m_devices empty after the loop, so isEmpty() is true again
        // and the batch can collect anew.
        Changes changes = m_devices.take(device);
        // A new Use for each device lets a waiting departure go through between two devices.
        TaskDevices::Use use;
        if (!use.device(device)) {
            const QString reason = QStringLiteral("the device was removed before its database was written");
            for (const Import& import : std::as_const(changes.imports))
                failed(import.item, reason);
            for (taskitem_st* item : std::as_const(changes.trackRemovals) + changes.photoChanges)
                failed(item, reason);
            continue;
        }
        commitDevice(device, changes, outcomes);
    }
    m_order.clear();
}

void DeviceBatch::commitDevice(LayerDevice* device, Changes& changes, const Outcomes& outcomes)
{
    const Failure& failed = outcomes.failed;
    // The three steps always run together and in this order; each one's
    // failure is charged to the items whose change it carried.
    const int written = device->commitStep1();
    if (written == IIPod::writeOutcomeUnknown) {
        const QString reason = deviceReason(device, "the device's database may or may not hold the change");
        for (const Import& import : std::as_const(changes.imports))
            outcomes.unknown(import.item, reason);
        for (taskitem_st* item : std::as_const(changes.trackRemovals))
            outcomes.unknown(item, reason);
    } else if (written != 0) {
        const QString reason = deviceReason(device, "the device database could not be written");
        // Only the list nodes made here are freed below, after removeMediaItems() has walked them.
        // Nodes are put in front, so imports A, B give the chain B, A. An import without a media
        // object gets no node, but its file is still removed.
        objlist_st* chain = nullptr;
        for (const Import& import : std::as_const(changes.imports)) {
            failed(import.item, reason);
            // The database on the device does not name the copy, so it must not stay.
            if (!import.file.isEmpty())
                QFile::remove(import.file);
            if (import.imported)
                chain = new objlist_st {import.imported, chain};
        }
        if (chain) {
            device->removeMediaItems(chain);
            while (chain) {
                objlist_st* next = chain->next;
                delete chain;
                chain = next;
            }
        }
        for (taskitem_st* item : std::as_const(changes.trackRemovals))
            failed(item, reason);
    }
    if (device->commitStep2() != 0) {
        const QString reason = deviceReason(device, "the device's photo database could not be written");
        for (taskitem_st* item : std::as_const(changes.photoChanges))
            failed(item, reason);
    }
    if (device->commitStep3() != 0) {
        const QString reason = deviceReason(device, "a removed item's file could not be deleted");
        for (taskitem_st* item : std::as_const(changes.trackRemovals))
            failed(item, reason);
    }
}
