/*
 * Keeps the current device, list and kind in step when a tree row, the cache list or a page is
 * chosen. A change announces itself, saves the leaving list's check marks, sets the members, loads
 * the new list if there is one and announces the result. The forget methods and clear() emit
 * neither of these signals and leave the kind alone, which keepsPageOnRemoval() relies on to judge
 * the page after its device is gone.
 */
#include "core/controller/currentselection.h"

#include <QStandardItem>

#include "core/controller/deviceadmission.h"
#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/cacheplaylist.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "phonedata/model/contactmodel.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"

CurrentSelection::CurrentSelection(DeviceModel& model)
    : m_model(model)
{
}

AbstractDevice* CurrentSelection::device() const
{
    return m_device;
}

AbstractPlaylist* CurrentSelection::playlist() const
{
    return m_playlist;
}

int CurrentSelection::kind() const
{
    return m_kind;
}

AbstractTrackModel* CurrentSelection::trackModel() const
{
    return m_playlist ? m_playlist->trackModel() : nullptr;
}

// Must run while m_playlist is still the list being left. Contact marks live in a model of their
// own and are saved as well, but only when a list is current.
void CurrentSelection::saveCheckStates()
{
    if (!m_playlist)
        return;
    m_playlist->saveCheckStates();
    if (ContactModel* contacts = m_model.contactModel())
        contacts->saveCheckStates();
}

void CurrentSelection::selectIndex(const QModelIndex& index)
{
    m_index = index;
    auto* item = dynamic_cast<DeviceItem*>(m_model.treeModel()->itemFromIndex(index));
    // In this product a click on any row leads to the one page, even while selection is switched
    // off.
    if (ProductType == ProductRingtoneMaker) {
        selectPage(KindRingtoneMakerPage);
        return;
    }
    if (!item || !m_enabled)
        return;
    emit m_model.deviceItemBeforeChange();
    // Set after the first signal, whose listeners still see the old kind, and before selectItem(),
    // whose signal must find the new one.
    m_kind = deviceItemKind(item);
    selectItem(item);
}

// Called directly, this neither announces deviceItemBeforeChange() nor updates the kind;
// selectIndex() does both first. A row with a list takes its device from that list, while a row
// with only a device leaves no list current.
void CurrentSelection::selectItem(QStandardItem* standardItem)
{
    auto* item = dynamic_cast<DeviceItem*>(standardItem);
    if (!item)
        return;
    AbstractPlaylist* playlist = item->playlist();
    AbstractDevice* device = item->device();
    if (!playlist && !device)
        return;
    saveCheckStates();
    if (playlist) {
        m_playlist = playlist;
        m_device = playlist->device();
        m_playlist->loadIntoTrackModel();
    } else {
        m_device = device;
        m_playlist = nullptr;
    }
    emit m_model.deviceItemChanged();
}

void CurrentSelection::selectCacheList()
{
    // Choosing the cache list again does nothing, so it is not reloaded and no signals go out.
    if (m_kind == KindCacheList)
        return;
    emit m_model.deviceItemBeforeChange();
    saveCheckStates();
    m_kind = KindCacheList;
    m_device = m_model.cacheDevice();
    m_playlist = m_model.cacheDevice()->cachePlaylist();
    m_playlist->loadIntoTrackModel();
    emit m_model.deviceItemChanged();
}

void CurrentSelection::selectPage(int kind)
{
    // The page's kind may be current with a device's list shown over it (the
    // ringtone manager's): going back to the page leaves that list.
    if (m_kind == kind && !m_device && !m_playlist)
        return;
    emit m_model.deviceItemBeforeChange();
    saveCheckStates();
    m_kind = kind;
    m_device = nullptr;
    m_playlist = nullptr;
    emit m_model.deviceItemChanged();
}

void CurrentSelection::releaseCurrentList()
{
    if (m_playlist)
        m_playlist->saveCheckStates();
    // The rows go before the tracks they point at, which a preview may be reading.
    m_model.mediaTrackModel()->clear();
    if (m_playlist) {
        const int kind = m_playlist->type();
        // Photo and cache lists keep their tracks. The cache list is filled by a folder scan, so
        // clearing it here would leave it empty when it is next shown.
        if (kind != KindCameraRoll && kind != KindPhotoAlbum && kind != KindCacheList && kind != KindCameraRoll2)
            m_playlist->clearTracks();
    }
}

bool CurrentSelection::forgetDevice(AbstractDevice* device)
{
    // Another device leaving does not disturb the current one: its lists stay loaded and the
    // caller gets false.
    if (device != m_device)
        return false;
    // Cleared before the models, so code reacting to their change no longer finds the leaving
    // device here.
    m_device = nullptr;
    m_playlist = nullptr;
    // The list shows tracks the device owns; they go with it.
    m_model.mediaTrackModel()->clear();
    m_model.photoTrackModel()->stoploadphoto();
    return true;
}

void CurrentSelection::forgetPlaylist()
{
    m_playlist = nullptr;
}

// Judged by kind alone: the cache list stays shown when a phone leaves, a KindMusic list does not.
bool CurrentSelection::keepsPageOnRemoval() const
{
    switch (m_kind) {
    case KindSMSBackup:
    case KindContactsBackup:
    case KindCallListBackup:
    case KindCacheList:
    case KindDVDRipPage:
    case KindVideoConverterPage:
    case KindRingtoneMakerPage:
        return true;
    default:
        return false;
    }
}

// Only selectIndex() looks at this flag; selectItem(), selectCacheList() and selectPage() work
// while it is off.
void CurrentSelection::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void CurrentSelection::clear()
{
    m_device = nullptr;
    m_playlist = nullptr;
}

bool CurrentSelection::isAppleDeviceSelected() const
{
    return m_device && m_device->type() == KindAppleDevice;
}

bool CurrentSelection::isBackupPlaylistSelected() const
{
    if (!m_playlist)
        return false;
    // The list's own type is asked, not m_kind, which can still name a backup after
    // forgetPlaylist().
    const int kind = m_playlist->type();
    return kind == KindSMSBackup || kind == KindContactsBackup || kind == KindCallListBackup;
}

bool CurrentSelection::canEditCurrentDevice() const
{
    auto* device = qobject_cast<AppleDevice*>(m_device);
    if (!device)
        return false;
    // A photo album can be edited whatever the import permission; for the rest, 0 means no.
    if (m_playlist && m_playlist->type() == KindPhotoAlbum)
        return true;
    return device->importPermission() != 0;
}

bool CurrentSelection::canImportToCurrent() const
{
    switch (m_kind) {
    case KindAllMedia:
    case KindMusic:
    case KindMovies:
    case KindRingtones:
    case KindCustomPlaylist:
    case KindPhotoAlbum:
    case KindAppleDevice:
    case KindVideoConverterPage:
    case KindRingtoneMakerPage:
        return true;
    // Books also depend on the device, which must accept them. The other kinds listed are decided
    // without looking at the device, so the two pages pass with none.
    case KindBooks: {
        auto* device = qobject_cast<AppleDevice*>(m_device);
        return device && DeviceAdmission::takesBooks(device->iPod());
    }
    default:
        return false;
    }
}

QList<int> CurrentSelection::currentDeviceAvailableTypes() const
{
    return m_device ? m_device->availableTypes() : QList<int>();
}

int CurrentSelection::checkedTrackCount() const
{
    if (!m_playlist || !m_playlist->trackModel())
        return 0;
    return m_playlist->trackModel()->checkedCount();
}

bool CurrentSelection::hasUncheckedItems() const
{
    if (!m_playlist || !m_playlist->trackModel())
        return false;
    // With 3 of 5 rows checked this is true, with 5 of 5 false. An empty list compares 0 with 0
    // and is false too.
    return checkedTrackCount() < m_playlist->trackModel()->rowCount();
}

bool CurrentSelection::hasCheckedItems() const
{
    return checkedTrackCount() != 0;
}

// The order follows the device's lists, not the order of the kinds asked for. Lists are not asked
// to reload, and a track in two matching lists appears twice.
QList<AbstractTrack*> CurrentSelection::tracksOfKinds(const QList<int>& kinds) const
{
    QList<AbstractTrack*> tracks;
    const QList<AbstractPlaylist*> lists = m_device->playlists();
    for (AbstractPlaylist* list : lists) {
        if (list && kinds.contains(list->type()))
            tracks += list->tracks(false);
    }
    return tracks;
}
