#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStandardItemModel>
#include <QString>
#include <QWidget>

class AbstractDevice;
class AbstractPlaylist;
class AbstractTrack;
class BackupDevice;
class DeviceItem;
class FindBackupFilesThread;
struct Bkplaylistparams;

// The device tree: one top-level row per device object, and below a
// connected device its lists in five groups. A device's rows are rebuilt
// from scratch after every change of its lists.
class DeviceItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit DeviceItemModel(QObject* parent = nullptr);
    ~DeviceItemModel() override;

    // Edits start from, and write to, the object's plain name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void appendDevice(AbstractDevice* device);
    void insertDevice(int row, AbstractDevice* device);
    // The first top-level row showing the device; nothing when none does.
    void removeDeviceRow(AbstractDevice* device);
    void rebuildDevice(DeviceItem* deviceRow);
    void refreshDevice(AbstractDevice* device);
    QStandardItem* rebuildAndFind(AbstractDevice* device, qint64 playlistId);
    qint64 createPlaylistGetId(AbstractDevice* device, int kind);
    qint64 createPlaylistWithTracksGetId(AbstractDevice* device, int kind, const QList<AbstractTrack*>& tracks);
    // Removes the list on its device; the id of the list to select next (the
    // one above it, or below when it was first; 0 when it was alone), or -1
    // when the device refused. The tree is left as it was.
    qint64 removePlaylistGetNeighbourId(AbstractPlaylist* list, int option);

    // The top-level row of the device, or null.
    DeviceItem* deviceRow(AbstractDevice* device) const;
    // Depth first, the row itself first; null when none.
    QStandardItem* findKindItem(QStandardItem* from, int kind) const;

    // Relists the backups under the Backup row on a worker; a discovery still
    // running is superseded. backupDiscoveryDone() and then
    // loadBackupFilesFinished() follow once the groups are in the tree. With
    // wait, the controller's modal wait runs until the discovery has ended,
    // and the rows are in the tree when the call returns.
    void startBackupDiscovery(DeviceItem* backupRow, bool wait = false);
    bool isBackupDiscoveryRunning() const;
    // The parent of the modal wait of a Backup rebuild.
    void setWaitParent(QWidget* parent);
    // Rebuilds the Backup rows; the row of that backup folder is reported
    // for selection when the discovery ends.
    void setSelectBackupPath(DeviceItem* backupRow, const QString& path);
    // Removes the list through its device and rebuilds the device's rows;
    // *next is the row of the list's neighbour, or the device's row when it
    // had none. With wait, a Backup rebuild shows the modal wait. False (the
    // tree untouched) when the device refused.
    bool removePlaylistAndSelect(AbstractPlaylist* playlist, int option, QStandardItem** next, bool wait);
    // A backup row whose folder is gone from disk leaves the tree.
    void dropMissingBackup(const QModelIndex& index);

signals:
    void updateDeviceItemVisible();
    void backupDiscoveryDone();
    void loadBackupFilesFinished(QModelIndex backupIndex, DeviceItem* selectItem);

public slots:
    void onUpdateNodeText();
    void onCreateBackupPlaylist(Bkplaylistparams* params, BackupDevice* device, DeviceItem* group);
    void BackupThreadFinished();

private:
    void buildDeviceSubtree(DeviceItem* deviceRow);
    void onBackupDiscoveryFinished(FindBackupFilesThread* discovery);

    // Persistent, so a row inserted above Backup meanwhile does not shift it.
    QPersistentModelIndex m_backupIndex;
    QString m_selectBackupPath;
    DeviceItem* m_selectBackupItem = nullptr;
    // Whether the next Backup rebuild shows the modal wait; reset by every rebuild.
    bool m_waitForBackups = false;
    QPointer<QWidget> m_waitParent;

    // The current discovery and any it superseded that have not yet ended;
    // each lives until its end is handled, so its queued reports stay valid.
    FindBackupFilesThread* m_backupDiscovery = nullptr;
    QList<FindBackupFilesThread*> m_discoveries;
};

QStandardItem* findPlaylistItem(QStandardItem* from, qint64 id);
bool neighbourPlaylistId(QStandardItem* row, qint64* id);
