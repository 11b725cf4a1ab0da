/*
 * Builds the device tree and keeps it in step with the devices. Rebuilds go through
 * rebuildDevice(), which drops the child rows and then either builds a connected device's groups
 * at once or starts a worker that looks for backups. The worker's reports arrive as queued signals
 * and become rows in groups the discovery still holds; the groups join the tree when it has
 * finished. Because a rebuild deletes rows, list ids are carried across it and the rows looked up
 * again afterwards.
 */
#include "core/devices/deviceitemmodel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>

#include "core/devices/abstractdevice.h"
#include "core/devices/backupdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/findbackupfilesthread.h"
#include "core/library/abstractplaylist.h"
#include "core/library/backupplaylist.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"

namespace {

// The switch is held by pointer, so each rebuild reads its current value.
struct SubtreeEntry
{
    DeviceItemKind group;
    DeviceItemKind kind;
    const bool* enabled;
};

// Which lists go into which group, in this order.
const SubtreeEntry subtreeTable[] = {
    {KindCategoriesGroup, KindAllMedia, &isContainAllmedia},
    {KindCategoriesGroup, KindMusic, &isContainMusic},
    {KindCategoriesGroup, KindMovies, &isContainMovies},
    {KindCategoriesGroup, KindTVShows, &isContainTVShows},
    {KindCategoriesGroup, KindPodcasts, &isContainPodcats},
    {KindCategoriesGroup, KindITunesU, &isContainiTunesU},
    {KindCategoriesGroup, KindRingtones, &isContainRingtones},
    {KindCategoriesGroup, KindBooks, &isContainBooks},
    {KindPlaylistsGroup, KindSmartPlaylist, &isContainSmartPlaylist},
    {KindPlaylistsGroup, KindCustomPlaylist, &isContainCustomPlaylist},
    {KindPhotosGroup, KindCameraRoll, &isContainCameraRoll},
    {KindPhotosGroup, KindCameraRoll2, &isContainCameraRoll2},
    {KindPhotosGroup, KindPhotoAlbum, &isContainPictures},
    {KindRecordingsGroup, KindVoiceMemos, &isContainVoiceMenos},
    {KindRecordingsGroup, KindCameraShot, &isContainCameraShot},
    {KindPhoneDataGroup, KindSMS, &isContainSMS},
    {KindPhoneDataGroup, KindContacts, &isContainContacts},
    {KindPhoneDataGroup, KindContacts2, &isContainContacts},
    {KindPhoneDataGroup, KindCallList, &isContainCalllist},
};

// buildDeviceSubtree() pairs this array with its groups by index, loops over exactly five entries
// and takes entry 0 as the categories; a change here must be matched there.
const DeviceItemKind groupKinds[] = {KindCategoriesGroup, KindPlaylistsGroup, KindPhotosGroup, KindRecordingsGroup,
                                     KindPhoneDataGroup};

void updateTextRecursively(QStandardItem* item)
{
    if (auto* row = dynamic_cast<DeviceItem*>(item))
        row->updateText();
    for (int i = 0; i < item->rowCount(); ++i)
        updateTextRecursively(item->child(i));
}

}  // namespace

DeviceItemModel::DeviceItemModel(QObject* parent)
    : QStandardItemModel(parent)
{
    // The check keeps the string-based connect away from a parent that does not declare this
    // signal.
    if (parent && parent->metaObject()->indexOfSignal("updateNodeText()") >= 0)
        connect(parent, SIGNAL(updateNodeText()), this, SLOT(onUpdateNodeText()));
}

DeviceItemModel::~DeviceItemModel()
{
    // Each waits for its worker to end.
    qDeleteAll(m_discoveries);
}

QVariant DeviceItemModel::data(const QModelIndex& index, int role) const
{
    return QStandardItemModel::data(index, role == Qt::EditRole ? int(DeviceItem::NameRole) : role);
}

bool DeviceItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return QStandardItemModel::setData(index, value, role == Qt::EditRole ? int(DeviceItem::NameRole) : role);
}

void DeviceItemModel::appendDevice(AbstractDevice* device)
{
    insertDevice(rowCount(), device);
}

void DeviceItemModel::insertDevice(int row, AbstractDevice* device)
{
    if (!device)
        return;
    auto* item = new DeviceItem(device);
    // The row has to be in the model before the rebuild, since the backup discovery stores its
    // index and an item outside a model has no valid one.
    insertRow(row, item);
    rebuildDevice(item);
}

void DeviceItemModel::removeDeviceRow(AbstractDevice* device)
{
    for (int row = 0; row < rowCount(); ++row) {
        auto* item = dynamic_cast<DeviceItem*>(this->item(row));
        if (item && item->device() == device) {
            removeRow(row);
            return;
        }
    }
}

void DeviceItemModel::rebuildDevice(DeviceItem* deviceRow)
{
    if (!deviceRow)
        return;
    // This deletes the old child items, so row pointers taken before a rebuild are dangling after
    // it.
    deviceRow->removeRows(0, deviceRow->rowCount());
    AbstractDeviceItemData* object = deviceRow->object();
    if (object && object->type() == KindAppleDevice) {
        buildDeviceSubtree(deviceRow);
        emit updateDeviceItemVisible();
    } else if (object && object->type() == KindBackupDevice) {
        // The flag is taken and cleared before the discovery starts: the wait runs an event loop,
        // and another rebuild inside it must not inherit the flag.
        const bool wait = m_waitForBackups;
        m_waitForBackups = false;
        startBackupDiscovery(deviceRow, wait);
    }
}

void DeviceItemModel::startBackupDiscovery(DeviceItem* backupRow, bool wait)
{
    if (!backupRow)
        return;
    m_backupIndex = backupRow->index();
    // An item remembered from an earlier discovery may already be deleted.
    m_selectBackupItem = nullptr;
    auto* discovery = new FindBackupFilesThread(backupRow, currentPreferences.backupDirectory);
    m_discoveries.append(discovery);
    // From here on an older discovery no longer matches this pointer, so its reports are freed
    // unused; it stays in m_discoveries until it has ended.
    m_backupDiscovery = discovery;
    connect(discovery, &FindBackupFilesThread::createBackupPlaylist, this,
            [this, discovery](Bkplaylistparams* params, BackupDevice* device, DeviceItem* group) {
                // Reports of a superseded discovery, or for a device gone meanwhile, are dropped.
                if (discovery == m_backupDiscovery && discovery->device())
                    onCreateBackupPlaylist(params, device, group);
                else
                    delete params;
            });
    connect(discovery, &QThread::finished, this, [this, discovery] { onBackupDiscoveryFinished(discovery); });
    // Connected after the handler above; slots run in the order of connection, so the groups are
    // in the tree before the wait is told to end.
    if (wait)
        connect(discovery, &QThread::finished, this, [] { UserPrompter::instance()->endWait(); });
    discovery->start(QThread::InheritPriority);
    if (!wait)
        return;
    // The discovery may be handled and deleted inside the wait's event loop.
    QPointer<FindBackupFilesThread> running(discovery);
    UserPrompter::instance()->runWait(m_waitParent, tr("Processing"));
    // The wait can end early (closed, or no dialog installed): the rows are
    // in the tree only once the worker's queued reports have been handled.
    if (running) {
        // Once the thread has ended, its last signals are already posted to this model, and
        // sending them now runs the handlers before the call returns.
        running->wait();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void DeviceItemModel::setWaitParent(QWidget* parent)
{
    m_waitParent = parent;
}

void DeviceItemModel::setSelectBackupPath(DeviceItem* backupRow, const QString& path)
{
    // Set before the rebuild because the discovery's reports are compared with it;
    // BackupThreadFinished() clears it again.
    m_selectBackupPath = path;
    rebuildDevice(backupRow);
}

bool DeviceItemModel::removePlaylistAndSelect(AbstractPlaylist* playlist, int option, QStandardItem** next, bool wait)
{
    AbstractDevice* device = playlist ? playlist->device() : nullptr;
    if (!device)
        return false;
    qint64 neighbour = 0;
    // The neighbour is noted by id while the list's row still exists; a row pointer would not
    // survive the rebuild.
    const bool hasNeighbour = neighbourPlaylistId(playlist->treeItem(), &neighbour);
    m_waitForBackups = wait;
    // The list object may be gone after this.
    if (!device->removePlaylist(playlist, option)) {
        m_waitForBackups = false;
        return false;
    }
    DeviceItem* row = deviceRow(device);
    rebuildDevice(row);
    m_waitForBackups = false;
    // For a Backup device rebuilt without the wait, the rows are not back yet, so the search for a
    // neighbour gives null here.
    if (next)
        *next = hasNeighbour ? findPlaylistItem(row, neighbour) : row;
    return true;
}

void DeviceItemModel::dropMissingBackup(const QModelIndex& index)
{
    auto* row = index.isValid() ? dynamic_cast<DeviceItem*>(itemFromIndex(index)) : nullptr;
    auto* backup = row ? qobject_cast<BackupPlaylist*>(row->playlist()) : nullptr;
    if (!backup)
        return;
    const int kind = backup->type();
    if (kind != KindSMSBackup && kind != KindContactsBackup && kind != KindCallListBackup)
        return;
    const QString path = backup->path();
    if (path.isEmpty() || QFileInfo::exists(path) || !index.isValid())
        return;
    BackupDevice* device = backup->backupDevice();
    // With the folder gone, what is left to remove is the list object; after success the backup
    // pointer is dangling and only the device may be used.
    if (!device || !device->removePlaylist(backup, 1))
        return;
    m_waitForBackups = true;
    rebuildDevice(deviceRow(device));
}

bool DeviceItemModel::isBackupDiscoveryRunning() const
{
    return m_backupDiscovery != nullptr;
}

void DeviceItemModel::onCreateBackupPlaylist(Bkplaylistparams* params, BackupDevice* device, DeviceItem* group)
{
    if (params && device && group) {
        auto* row = new DeviceItem(new BackupPlaylist(device, *params));
        group->appendRow(row);
        // QFileInfo compares the files meant rather than the text, so two spellings of one
        // existing folder match.
        if (!m_selectBackupPath.isEmpty() && QFileInfo(m_selectBackupPath) == QFileInfo(params->path))
            m_selectBackupItem = row;
    }
    // The report belongs to the receiver, so it is freed even when no row was made from it.
    delete params;
}

void DeviceItemModel::onBackupDiscoveryFinished(FindBackupFilesThread* discovery)
{
    m_discoveries.removeOne(discovery);
    const bool current = discovery == m_backupDiscovery;
    if (current) {
        // Cleared before the signals below, so that a slot asking isBackupDiscoveryRunning() gets
        // false and may start a new discovery.
        m_backupDiscovery = nullptr;
        // Looked up again: the row the discovery started from may be gone.
        BackupDevice* device = discovery->device();
        DeviceItem* row = device ? deviceRow(device) : nullptr;
        if (row) {
            // The groups arrive with their rows already in them, and appendRow() makes the tree
            // their owner.
            const QList<DeviceItem*> groups = discovery->takeGroups();
            for (DeviceItem* group : groups)
                row->appendRow(group);
        } else {
            // Its rows go with the discovery.
            m_selectBackupItem = nullptr;
        }
    }
    // Deletion is deferred because this runs while the discovery's own finished() signal is being
    // handled.
    discovery->deleteLater();
    if (current) {
        emit updateDeviceItemVisible();
        emit backupDiscoveryDone();
        BackupThreadFinished();
    }
}

void DeviceItemModel::BackupThreadFinished()
{
    m_selectBackupPath.clear();
    // The item is null when no path was chosen or no reported folder matched it; the index is
    // invalid if the Backup row has left the tree.
    emit loadBackupFilesFinished(QModelIndex(m_backupIndex), m_selectBackupItem);
}

void DeviceItemModel::buildDeviceSubtree(DeviceItem* deviceRow)
{
    AbstractDevice* device = deviceRow->device();
    if (!device)
        return;
    QList<DeviceItem*> groups;
    // All groups are created outside the tree first, so lists can be sorted into them; the ones
    // left empty are deleted at the end.
    for (int kind : groupKinds)
        groups.append(new DeviceItem(device, kind));
    auto groupOf = [&groups](int kind) -> DeviceItem* {
        for (int i = 0; i < 5; ++i) {
            if (groupKinds[i] == kind)
                return groups[i];
        }
        return nullptr;
    };
    for (const SubtreeEntry& entry : subtreeTable) {
        if (!*entry.enabled)
            continue;
        DeviceItem* group = groupOf(entry.group);
        const QList<AbstractPlaylist*> lists = device->playlists();
        for (AbstractPlaylist* list : lists) {
            if (!list || list->type() != entry.kind)
                continue;
            auto* row = new DeviceItem(list);
            // In this product the second contacts list goes to the top of its group, above the SMS
            // rows that earlier table entries have added.
            if (ProductType == ProductContactsTransfer && entry.kind == KindContacts2)
                group->insertRow(0, row);
            else
                group->appendRow(row);
        }
    }
    // One or two category rows are All plus one list at most: the All row says nothing new.
    DeviceItem* categories = groups[0];
    // With All and Music the count is 2, row 0 is removed and Music remains; with three rows All
    // stays. A lone All row goes as well, which leaves the group empty and has it deleted below.
    if (categories->rowCount() == 1 || categories->rowCount() == 2)
        categories->removeRow(0);
    for (int i = 0; i < 5; ++i) {
        DeviceItem* group = groups[i];
        if (group->rowCount() == 0) {
            delete group;
            continue;
        }
        const bool phoneDataFirst = ProductType == ProductPhoneTransfer || ProductType == ProductContactsTransfer;
        // Phone data comes last in groupKinds, so inserting it at row 0 lifts it above the groups
        // already appended.
        if (groupKinds[i] == KindPhoneDataGroup && phoneDataFirst)
            deviceRow->insertRow(0, group);
        else
            deviceRow->appendRow(group);
    }
}

void DeviceItemModel::refreshDevice(AbstractDevice* device)
{
    if (!device)
        return;
    // The device is refreshed even when it has no row; just the tree update is skipped then.
    device->refresh();
    DeviceItem* row = deviceRow(device);
    if (!row)
        return;
    row->updateText();
    rebuildDevice(row);
}

QStandardItem* DeviceItemModel::rebuildAndFind(AbstractDevice* device, qint64 playlistId)
{
    if (!device)
        return nullptr;
    DeviceItem* row = deviceRow(device);
    if (!row)
        return nullptr;
    rebuildDevice(row);
    return findPlaylistItem(row, playlistId);
}

qint64 DeviceItemModel::createPlaylistGetId(AbstractDevice* device, int kind)
{
    AbstractPlaylist* list = device ? device->createPlaylist(kind) : nullptr;
    // -1 covers both a null device and a device that created no list.
    return list ? list->id() : -1;
}

qint64 DeviceItemModel::createPlaylistWithTracksGetId(AbstractDevice* device, int kind,
                                                      const QList<AbstractTrack*>& tracks)
{
    AbstractPlaylist* list = device ? device->createPlaylistWithTracks(kind, tracks) : nullptr;
    return list ? list->id() : -1;
}

qint64 DeviceItemModel::removePlaylistGetNeighbourId(AbstractPlaylist* list, int option)
{
    AbstractDevice* device = list ? list->device() : nullptr;
    if (!device)
        return -1;
    qint64 id = 0;
    // The return value can be ignored: without a neighbour id keeps its 0, which is the answer for
    // a list that was alone.
    neighbourPlaylistId(list->treeItem(), &id);
    if (!device->removePlaylist(list, option))
        return -1;
    // A negative neighbour id becomes 0, because -1 already means that the device refused.
    return id < 0 ? 0 : id;
}

DeviceItem* DeviceItemModel::deviceRow(AbstractDevice* device) const
{
    for (int row = 0; row < rowCount(); ++row) {
        auto* item = dynamic_cast<DeviceItem*>(this->item(row));
        // device() also answers for a group row, so object() is compared too and only the row
        // showing the device itself matches.
        if (item && item->device() == device && item->object() == device)
            return item;
    }
    return nullptr;
}

QStandardItem* DeviceItemModel::findKindItem(QStandardItem* from, int kind) const
{
    if (!from)
        return nullptr;
    if (deviceItemKind(from) == kind)
        return from;
    for (int i = 0; i < from->rowCount(); ++i) {
        if (QStandardItem* found = findKindItem(from->child(i), kind))
            return found;
    }
    return nullptr;
}

void DeviceItemModel::onUpdateNodeText()
{
    for (int row = 0; row < rowCount(); ++row)
        updateTextRecursively(item(row));
}

QStandardItem* findPlaylistItem(QStandardItem* from, qint64 id)
{
    if (!from)
        return nullptr;
    auto* row = dynamic_cast<DeviceItem*>(from);
    // Device and group rows have no list; they fail this test and the search goes on into their
    // children.
    if (row && row->playlist() && row->playlist()->id() == id)
        return from;
    for (int i = 0; i < from->rowCount(); ++i) {
        if (QStandardItem* found = findPlaylistItem(from->child(i), id))
            return found;
    }
    return nullptr;
}

bool neighbourPlaylistId(QStandardItem* row, qint64* id)
{
    QStandardItem* parent = row ? row->parent() : nullptr;
    // A top-level row has no parent item and a lone row no sibling; in both cases *id is left
    // untouched.
    if (!parent || parent->rowCount() <= 1 || !id)
        return false;
    const int r = row->row();
    // Row 3 takes row 2; row 0 has nothing above it and takes row 1, which exists because the
    // parent has at least two rows.
    auto* sibling = dynamic_cast<DeviceItem*>(parent->child(r > 0 ? r - 1 : r + 1));
    AbstractPlaylist* list = sibling ? sibling->playlist() : nullptr;
    if (!list)
        return false;
    *id = list->id();
    return true;
}
