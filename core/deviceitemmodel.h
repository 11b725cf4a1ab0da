#pragma once

#include <QStandardItemModel>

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
    // running is superseded. backupDiscoveryDone() follows once the groups
    // are in the tree.
    void startBackupDiscovery(DeviceItem* backupRow);
    bool isBackupDiscoveryRunning() const;

signals:
    void updateDeviceItemVisible();
    void backupDiscoveryDone();

public slots:
    void onUpdateNodeText();
    void onCreateBackupPlaylist(Bkplaylistparams* params, BackupDevice* device, DeviceItem* group);

private:
    void buildDeviceSubtree(DeviceItem* deviceRow);
    void onBackupDiscoveryFinished(FindBackupFilesThread* discovery);

    // The current discovery and any it superseded that have not yet ended;
    // each lives until its end is handled, so its queued reports stay valid.
    FindBackupFilesThread* m_backupDiscovery = nullptr;
    QList<FindBackupFilesThread*> m_discoveries;
};

QStandardItem* findPlaylistItem(QStandardItem* from, qint64 id);
bool neighbourPlaylistId(QStandardItem* row, qint64* id);
