#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include "tasklist.h"

class LayerDevice;
class IIPod;
class IPodMediaItem;

// The devices a task changed and the items that changed them. Each device's
// databases are written once, by commit(), after the last item or a stop;
// an item whose change did not reach the database fails then, and files
// copied onto the device for it are removed again. Where the device could
// not be read back after a failed write, the items' outcome is unknown and
// their files stay: the device's next open keeps what its database names.
class DeviceBatch
{
public:
    using Failure = std::function<void(taskitem_st* item, const QString& reason)>;
    struct Outcomes
    {
        Failure failed;
        Failure unknown;
    };

    // A track or file copied onto the device (imported may be null).
    void addImport(LayerDevice* device, taskitem_st* item, IPodMediaItem* imported, const QString& file);
    // A change of the photo database (picture added, photo removed).
    void addPhotoChange(LayerDevice* device, taskitem_st* item);
    // A track removed from the iTunesDB.
    void addTrackRemoval(LayerDevice* device, taskitem_st* item);
    bool isEmpty() const { return m_devices.isEmpty(); }

    // Writes every device still there; `outcomes.failed` is told of each item
    // whose change could not be written, `outcomes.unknown` of each whose
    // change may or may not have been.
    void commit(const Outcomes& outcomes);

private:
    struct Import
    {
        taskitem_st* item;
        IPodMediaItem* imported;
        QString file;
    };
    struct Changes
    {
        QList<Import> imports;
        QList<taskitem_st*> trackRemovals;
        QList<taskitem_st*> photoChanges;
    };
    void commitDevice(LayerDevice* device, Changes& changes, const Outcomes& outcomes);

    QList<LayerDevice*> m_order;
    QHash<LayerDevice*, Changes> m_devices;
};
