#pragma once

#include <QList>
#include <QModelIndex>
#include <QPointer>

class AbstractDevice;
class AbstractPlaylist;
class AbstractTrack;
class AbstractTrackModel;
class DeviceModel;
class QStandardItem;

// Which tree item, device, list and page of the controller are current, and
// what that allows. A change announces deviceItemBeforeChange() first, so the
// list leaving keeps its check states, and deviceItemChanged() after.
class CurrentSelection
{
public:
    explicit CurrentSelection(DeviceModel& model);

    AbstractDevice* device() const;
    AbstractPlaylist* playlist() const;
    int kind() const;
    // The current list's model, or null.
    AbstractTrackModel* trackModel() const;

    // A row of the tree was selected (ignored while a removal keeps the page).
    void selectIndex(const QModelIndex& index);
    void selectItem(QStandardItem* item);
    void selectCacheList();
    // One of the pages without a device: DVD rip, video converter, ringtone maker.
    void selectPage(int kind);
    // The current list keeps its check states and gives its tracks back.
    void releaseCurrentList();

    // The device is leaving: when it is current, nothing is current any more
    // and its tracks leave the lists. True when it was current.
    bool forgetDevice(AbstractDevice* device);
    // The current list was deleted or re-read: only its device stays current.
    void forgetPlaylist();
    // Whether the page stays shown when the current device leaves.
    bool keepsPageOnRemoval() const;
    // Off while tree rows go without the selection following them.
    void setEnabled(bool enabled);
    void clear();

    bool isAppleDeviceSelected() const;
    bool isBackupPlaylistSelected() const;
    bool canEditCurrentDevice() const;
    bool canImportToCurrent() const;
    QList<int> currentDeviceAvailableTypes() const;
    int checkedTrackCount() const;
    bool hasUncheckedItems() const;
    bool hasCheckedItems() const;
    // The tracks of the current device's lists of those kinds, in list order.
    QList<AbstractTrack*> tracksOfKinds(const QList<int>& kinds) const;

private:
    void saveCheckStates();

    DeviceModel& m_model;
    AbstractDevice* m_device = nullptr;
    // Guarded: a refresh or a list deletion deletes the list objects.
    QPointer<AbstractPlaylist> m_playlist;
    QModelIndex m_index;
    int m_kind = 0;
    bool m_enabled = true;
};
