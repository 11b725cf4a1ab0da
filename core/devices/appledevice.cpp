/*
 * Presents one connected device as a set of list objects wrapped around the device layer's own
 * playlists. Edits go to the layer first: a creation then adopts the new object, while a removal
 * leaves the wrapper in place until deletePlaylist() or a refresh. Every reload deletes all
 * wrappers and builds new ones, so list pointers taken from playlists() do not survive it. Before
 * wrappers are deleted, a photo load that may still read them is stopped. The rename alone takes a
 * detour through a worker thread and comes back in renamePlaylistOnDevice().
 */
#include "core/devices/appledevice.h"

#include <cstdlib>

#include "convertcheck.h"
#include "core/devices/attachment.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/alltrackplaylist.h"
#include "core/library/mediaplaylist.h"
#include "core/library/photoplaylist.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "iipod.h"
#include "ipodplaylist.h"
#include "records.h"

namespace {

// Library playlist types whose lists are photo lists.
bool isPhotoLibraryType(int type)
{
    return type == 3 || type == 9 || type == 17;
}

// A name that cannot be read comes back empty, just like the name of an unnamed list.
QString playlistName(IPodPlaylist* playlist)
{
    wchar_t buffer[1024] = {};
    if (!playlist->name(buffer, 1024))
        return QString();
    return QString::fromWCharArray(buffer);
}

}  // namespace

// The lists are built at once, so playlists() is filled as soon as the object exists. The device
// object and both models are borrowed; the destructor deletes only the lists.
AppleDevice::AppleDevice(IIPod* iPod, AbstractTrackModel* mediaTrackModel, AbstractTrackModel* photoTrackModel,
                         QObject* parent)
    : AbstractDevice(parent)
    , m_iPod(iPod)
    , m_mediaTrackModel(mediaTrackModel)
    , m_photoTrackModel(photoTrackModel)
    , m_importPermission(0)
    , m_repairPermission(0)
    , m_loadCount(0)
{
    reloadFromDevice();
}

AppleDevice::~AppleDevice()
{
    // Has to come before the deletion, because the loader may still be reading pictures of these
    // lists.
    stopPhotoLoadOfOwnLists();
    const QList<AbstractPlaylist*> lists = m_playlistList;
    m_playlistList.clear();
    qDeleteAll(lists);
}

int AppleDevice::type() const
{
    return KindAppleDevice;
}

QString AppleDevice::iconName() const
{
    // Without a device object the code is 0, which ends at the default icon like any model not
    // listed.
    switch (m_iPod ? m_iPod->modelCode() : 0) {
    case 20:
    case 23:
    case 30:
    case 32:
    case 36:
    case 41:
        return QStringLiteral("/itouch_ico.png");
    case 21:
    case 24:
    case 25:
    case 26:
    case 27:
    case 35:
    case 40:
        return QStringLiteral("/iphone_ico.png");
    case 31:
    case 34:
    case 37:
    case 38:
    case 39:
        return QStringLiteral("/ipad_ico.png");
    default:
        return QStringLiteral("/ipod_ico.png");
    }
}

QList<AbstractPlaylist*> AppleDevice::playlists() const
{
    return m_playlistList;
}

// The device layer's object behind a media playlist or a photo album.
IPodPlaylist* AppleDevice::libraryObject(AbstractPlaylist* playlist)
{
    if (auto* media = qobject_cast<MediaPlaylist*>(playlist))
        return media->ipodPlaylist();
    if (auto* album = qobject_cast<PhotoPlaylist*>(playlist))
        return album->ipodPlaylist();
    return nullptr;
}

// Deletes the list on the device only; its wrapper stays in m_playlistList, so after a success the
// caller still has to drop it with deletePlaylist() or a refresh. Kinds other than the three below
// are refused before the device is touched.
bool AppleDevice::removePlaylist(AbstractPlaylist* playlist, int withTracks)
{
    IPodPlaylist* object = libraryObject(playlist);
    if (!m_iPod || !object)
        return false;
    const int kind = playlist->type();
    if (kind != KindSmartPlaylist && kind != KindCustomPlaylist && kind != KindPhotoAlbum)
        return false;
    return m_iPod->deletePlaylist(object, withTracks) == 0;
}

bool AppleDevice::renamePlaylist(AbstractPlaylist* playlist, const QString& name)
{
    // A rename rewrites the device database, which can take seconds on a
    // large library: it runs on a worker behind the modal "Processing" wait.
    Attachment attachment;
    return attachment.renamePlaylist(this, playlist, name);
}

// Called on the worker that Attachment starts, while the calling thread sits in the wait, so it
// must not touch widgets or the tree. Smart playlists can be removed but not renamed. The wrapper
// is not told of the new name here.
bool AppleDevice::renamePlaylistOnDevice(AbstractPlaylist* playlist, const QString& name)
{
    IPodPlaylist* object = libraryObject(playlist);
    if (!m_iPod || !object)
        return false;
    const int kind = playlist->type();
    if (kind != KindCustomPlaylist && kind != KindPhotoAlbum)
        return false;
    wchar_t* wide = dupWideString(name);
    if (!wide)
        return false;
    const bool ok = m_iPod->renamePlaylist(object, wide, 0) == 0;
    free(wide);
    return ok;
}

// With "New Playlist" and "New Playlist 1" taken, the loop tries the base, then n = 1, and stops
// at "New Playlist 2". Only lists of the same library type count, so an album never blocks a
// playlist name. Without a device object the base is returned as it is.
QString AppleDevice::freePlaylistName(int libraryType, const QString& base) const
{
    QString name = base;
    for (int n = 1; hasPlaylistNamedOnDevice(libraryType, name); ++n)
        name = QStringLiteral("%1 %2").arg(base).arg(n);
    return name;
}

namespace {

// Library type and base name of a new list of the kind; false for kinds the user cannot make.
bool newListKind(int kind, int* libraryType, QString* base)
{
    if (kind == KindCustomPlaylist) {
        *libraryType = 16;
        *base = AppleDevice::tr("New Playlist");
        return true;
    }
    if (kind == KindPhotoAlbum) {
        *libraryType = 3;
        *base = AppleDevice::tr("New Album");
        return true;
    }
    return false;
}

}  // namespace

// The new wrapper goes to the end of the list and belongs to the device from then on. The returned
// pointer is good until the next reload, which replaces it with a fresh wrapper.
AbstractPlaylist* AppleDevice::adoptNewPlaylist(IPodPlaylist* object, int libraryType)
{
    AbstractPlaylist* list = nullptr;
    if (libraryType == 3)
        list = new PhotoPlaylist(this, m_photoTrackModel, object);
    else
        list = new MediaPlaylist(this, m_mediaTrackModel, object, 0);
    m_playlistList.append(list);
    return list;
}

// The outputs are written only when the result is true. The name is free at the time of the call
// but is not reserved.
bool AppleDevice::newListRequest(int kind, QString* name, int* libraryType) const
{
    QString base;
    if (!m_iPod || !newListKind(kind, libraryType, &base))
        return false;
    *name = freePlaylistName(*libraryType, base);
    return true;
}

objlist_st* AppleDevice::memberNodes(int libraryType, const QList<AbstractTrack*>& tracks)
{
    return libraryType == 3 ? PhotoPlaylist::photoNodes(tracks) : AbstractPlaylist::mediaItemNodes(tracks);
}

// Static and fed with plain arguments, so it reads no member of the node while running on another
// thread. Returns 0 on success; a missing device or a failed name copy gives 1. The flag decides
// which call is made, not the chain, so a list asked for with an empty set of tracks still takes
// the call with members.
int AppleDevice::createOnDevice(IIPod* iPod, const QString& name, int libraryType, bool withMembers,
                                objlist_st* members, IPodPlaylist** object)
{
    if (!iPod)
        return 1;
    wchar_t* wide = dupWideString(name);
    if (!wide)
        return 1;
    int result = 0;
    if (!withMembers)
        result = iPod->createPlaylist(wide, object, libraryType, 0);
    else if (libraryType == 3)
        result = iPod->createAlbumWithPhotos(wide, members, object, 3);
    else
        result = iPod->createPlaylistWithTracks(wide, members, object, 16);
    free(wide);
    return result;
}

// Names a new list of the kind, makes it on the device (with the tracks when
// given) and adopts what the device made.
AbstractPlaylist* AppleDevice::createNamedList(int kind, const QList<AbstractTrack*>* tracks)
{
    int libraryType = 0;
    QString name;
    if (!newListRequest(kind, &name, &libraryType))
        return nullptr;
    objlist_st* chain = tracks ? memberNodes(libraryType, *tracks) : nullptr;
    IPodPlaylist* object = nullptr;
    const int result = createOnDevice(m_iPod, name, libraryType, tracks != nullptr, chain, &object);
    // Freed before the result is examined, so a failed creation does not leak the chain.
    freeObjectList(chain);
    // A result of 0 without an object is also a failure, as there would be nothing to wrap.
    if (result != 0 || !object)
        return nullptr;
    return adoptNewPlaylist(object, libraryType);
}

AbstractPlaylist* AppleDevice::createPlaylist(int kind)
{
    return createNamedList(kind, nullptr);
}

AbstractPlaylist* AppleDevice::createPlaylistWithTracks(int kind, const QList<AbstractTrack*>& tracks)
{
    return createNamedList(kind, &tracks);
}

// The list is taken out before it is deleted, since the reload deletes whatever is still in
// m_playlistList and would delete it twice. That reload also replaces the remaining wrappers, so
// the caller must fetch all list pointers again.
void AppleDevice::deletePlaylist(AbstractPlaylist* playlist)
{
    if (!playlist)
        return;
    stopPhotoLoadOfOwnLists();
    m_playlistList.removeAll(playlist);
    delete playlist;
    reloadPlaylists();
}

// Setting the count back to 0 makes the next phone-data page load its data again instead of
// relying on the earlier load.
void AppleDevice::refresh()
{
    reloadFromDevice();
    m_loadCount = 0;
}

// One entry per matching list, so a kind can occur more than once. Message, contact and call lists
// count even when empty; smart photo albums are left out even when filled.
QList<int> AppleDevice::availableTypes()
{
    QList<int> kinds;
    for (AbstractPlaylist* list : std::as_const(m_playlistList)) {
        const int kind = list->type();
        if (kind == KindPhotoAlbum && list->isSmartPlaylist())
            continue;
        const bool empty = list->tracks(false).isEmpty();
        if (!empty || kind == KindSMS || kind == KindContacts || kind == KindCallList)
            kinds.append(kind);
    }
    return kinds;
}

bool AppleDevice::supportsRingtones() const
{
    return m_iPod && m_iPod->supportsRingtones();
}

bool AppleDevice::reloadAlbumsAfterEdit() const
{
    return m_iPod && m_iPod->albumsNeedReload();
}

double AppleDevice::freeSpace() const
{
    return m_iPod ? m_iPod->freeSpace() : -1;
}

// Maps the checker's codes to the device's own: 0 stays 0, 1 becomes -1, 19 becomes 2, and the
// rest, like a null path, become 1.
int AppleDevice::needConvert(const char* utf8Path)
{
    if (!utf8Path)
        return 1;
    switch (isneedconvert(utf8Path, m_iPod)) {
    case 0:
        return 0;
    case 1:
        return -1;
    case 19:
        return 2;
    default:
        return 1;
    }
}

int AppleDevice::isValidProfile(const void* profile)
{
    if (!profile)
        return 1;
    return ::isValidProfile(static_cast<const ProfileCheckInfo*>(profile), m_iPod);
}

IIPod* AppleDevice::iPod() const
{
    return m_iPod;
}

bool AppleDevice::hasIPod(IIPod* iPod) const
{
    return m_iPod == iPod;
}

// Returns the count before the increment, so only the first call after construction or a refresh
// gives 0. Attachment relies on this to load once.
int AppleDevice::incrementLoadCount()
{
    return m_loadCount++;
}

int AppleDevice::importPermission() const
{
    return m_importPermission;
}

int AppleDevice::repairPermission() const
{
    return m_repairPermission;
}

void AppleDevice::setPermissions(int importAllowed, int repairAllowed)
{
    m_importPermission = importAllowed;
    m_repairPermission = repairAllowed;
}

// Walks the device layer's chain and not m_playlistList, so it sees the names the device holds at
// this moment.
bool AppleDevice::hasPlaylistNamedOnDevice(int libraryType, const QString& name) const
{
    if (!m_iPod)
        return false;
    for (objlist_st* node = m_iPod->playlists(); node; node = node->next) {
        auto* playlist = static_cast<IPodPlaylist*>(node->object);
        if (playlist && playlist->type() == libraryType && playlistName(playlist) == name)
            return true;
    }
    return false;
}

void AppleDevice::reloadFromDevice()
{
    if (m_iPod) {
        wchar_t buffer[1024] = {};
        m_iPod->deviceName(buffer, 1024);
        // storeName() leaves the tree row alone; its text has to be renewed by whoever asked for
        // the refresh.
        storeName(QString::fromWCharArray(buffer));
    }
    reloadPlaylists();
}

void AppleDevice::stopPhotoLoadOfOwnLists()
{
    if (!m_photoTrackModel)
        return;
    bool own = false;
    // The model is shared, so its rows may belong to another device. One row of this device is
    // enough to end the search.
    for (int row = 0; row < m_photoTrackModel->rowCount() && !own; ++row) {
        AbstractTrack* track = m_photoTrackModel->trackAt(row);
        own = track && track->playlist() && track->playlist()->device() == this;
    }
    // Before its first row arrives a load cannot be told apart; stopping it is
    // the safe side. Clearing the photo model stops its loader and drops its rows.
    if (own || (m_photoTrackModel->isLoading() && m_photoTrackModel->rowCount() == 0))
        m_photoTrackModel->clear();
}

void AppleDevice::reloadPlaylists()
{
    stopPhotoLoadOfOwnLists();
    // The member is emptied before the deletion, so playlists() cannot hand out a dying wrapper
    // meanwhile.
    const QList<AbstractPlaylist*> old = m_playlistList;
    m_playlistList.clear();
    qDeleteAll(old);
    // The list of all tracks comes first and is there even without a device object.
    m_playlistList.append(new AllTrackPlaylist(this, m_mediaTrackModel));
    if (!m_iPod)
        return;
    for (objlist_st* node = m_iPod->playlists(); node; node = node->next) {
        auto* playlist = static_cast<IPodPlaylist*>(node->object);
        if (!playlist)
            continue;
        const int libraryType = playlist->type();
        if (isPhotoLibraryType(libraryType)) {
            m_playlistList.append(new PhotoPlaylist(this, m_photoTrackModel, playlist));
        } else if (ProductType == ProductBooks && libraryType == 6) {
            // In this product a type 6 playlist appears as two lists over the same library object,
            // told apart by the last argument. An edit through either one reaches that one object.
            m_playlistList.append(new MediaPlaylist(this, m_mediaTrackModel, playlist, 1));
            m_playlistList.append(new MediaPlaylist(this, m_mediaTrackModel, playlist, 2));
        } else {
            m_playlistList.append(new MediaPlaylist(this, m_mediaTrackModel, playlist, 0));
        }
    }
}
