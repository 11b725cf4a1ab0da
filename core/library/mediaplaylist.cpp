/*
 * Presents one library playlist of a connected device as a list of tracks. The library's type
 * number is mapped to a node kind, and that kind decides how the list is titled, whether it can be
 * renamed and which items it loads. Book lists can be split by variant, so an ePub and a PDF list
 * may share one library playlist. The playlist pointer may be null, and the accessors then answer
 * with neutral values; the class does not delete it.
 */
#include "core/library/mediaplaylist.h"

#include <QCoreApplication>

#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/mediatrackcamera.h"
#include "core/library/mediatrackmeta.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "iipod.h"
#include "ipodcameraitem.h"
#include "ipodmediaitem.h"
#include "ipodplaylist.h"
#include "records.h"
#include "tasklist.h"

MediaPlaylist::MediaPlaylist(AppleDevice* device, AbstractTrackModel* trackModel, IPodPlaylist* playlist, int variant)
    : AbstractPlaylist(device, trackModel)
    , m_ipodPlaylist(playlist)
    , m_appleDevice(device)
    , m_variant(variant)
{
    // The book variants have fixed names, which win over the library's own. Without a playlist, or
    // when its name cannot be read, no name is stored.
    if (variant == 1) {
        storeName(tr("ePub"));
    } else if (variant == 2) {
        storeName(tr("PDF"));
    } else if (playlist) {
        wchar_t buffer[1024] = {};
        if (playlist->name(buffer, 1024))
            storeName(QString::fromWCharArray(buffer));
    }
}

MediaPlaylist::~MediaPlaylist() = default;

// Numbers may share a kind, as 6 and 12 both give books. The smart flag matters only for 16, and
// an unknown number gives KindNone.
int MediaPlaylist::kindOfLibraryType(int libraryType, bool smart)
{
    switch (libraryType) {
    case 1:
        return KindMusic;
    case 2:
        return KindMovies;
    case 8:
        return KindTVShows;
    case 7:
        return KindPodcasts;
    case 5:
        return KindITunesU;
    case 4:
        return KindRingtones;
    case 6:
        return KindBooks;
    case 12:
        return KindBooks;
    case 11:
        return KindVoiceMemos;
    case 10:
        return KindCameraShot;
    case 3:
        return KindPhotoAlbum;
    case 9:
        return KindCameraRoll;
    case 17:
        return KindCameraRoll2;
    case 13:
        return KindSMS;
    case 14:
        return KindContacts;
    case 18:
        return KindContacts2;
    case 15:
        return KindCallList;
    case 16:
        return smart ? KindSmartPlaylist : KindCustomPlaylist;
    default:
        return KindNone;
    }
}

int MediaPlaylist::type() const
{
    if (!m_ipodPlaylist)
        return KindNone;
    const int libraryType = m_ipodPlaylist->type();
    return kindOfLibraryType(libraryType, libraryType == 16 && m_ipodPlaylist->isSmart() != 0);
}

// An unchanged name succeeds without asking the device. Otherwise the device is renamed first and
// the name kept here follows only on success, so the two do not drift apart.
bool MediaPlaylist::setName(const QString& text)
{
    if (name() == text)
        return true;
    AbstractDevice* owner = device();
    if (!owner || owner->hasPlaylistNamed(text, KindCustomPlaylist))
        return false;
    // Only custom playlists change their name.
    if (type() != KindCustomPlaylist)
        return false;
    if (!owner->renamePlaylist(this, text))
        return false;
    return AbstractPlaylist::setName(text);
}

QString MediaPlaylist::displayName() const
{
    const int kind = type();
    QString text = name();
    // Built-in list names appear in the user's language; user playlists stay as typed.
    if (kind != KindSmartPlaylist && kind != KindCustomPlaylist)
        text = QCoreApplication::translate("deviceitem_name", text.toUtf8().constData());
    // Phone-data lists carry no count; the others read like "Music (12)".
    if (kind == KindSMS || kind == KindContacts || kind == KindCallList || kind == KindContacts2)
        return text;
    // A book variant counts its own format only, as the library playlist's total can cover both.
    const int count =
        (m_variant == 1 || m_variant == 2) ? bookCount() : (m_ipodPlaylist ? m_ipodPlaylist->itemCount() : 0);
    return text + QStringLiteral(" (%1)").arg(count);
}

bool MediaPlaylist::isEditable() const
{
    return isSupportOperatePlaylist && m_ipodPlaylist && m_ipodPlaylist->isEditable();
}

bool MediaPlaylist::isDeletable() const
{
    return m_ipodPlaylist && m_ipodPlaylist->isDeletable();
}

bool MediaPlaylist::isSmartPlaylist() const
{
    return m_ipodPlaylist && m_ipodPlaylist->isSmart() != 0;
}

qint64 MediaPlaylist::id() const
{
    return m_ipodPlaylist ? m_ipodPlaylist->id() : 0;
}

phone_data_provider* MediaPlaylist::phoneDataProvider() const
{
    return m_ipodPlaylist ? m_ipodPlaylist->phoneDataProvider() : nullptr;
}

IPodPlaylist* MediaPlaylist::ipodPlaylist() const
{
    return m_ipodPlaylist;
}

AppleDevice* MediaPlaylist::appleDevice() const
{
    return m_appleDevice;
}

int MediaPlaylist::variant() const
{
    return m_variant;
}

int MediaPlaylist::bookCount() const
{
    if (!m_ipodPlaylist || (m_variant != 1 && m_variant != 2))
        return 0;
    // Media type 8 is ePub and 9 is PDF. Items of types 8, 8 and 9 give 2 for variant 1 and 1 for
    // variant 2. loadTracks() must filter the same way, or the count in the title would not match
    // the rows.
    const int wanted = m_variant == 1 ? 8 : 9;
    int count = 0;
    for (objlist_st* node = m_ipodPlaylist->mediaItems(); node; node = node->next) {
        if (node->object && static_cast<IPodMediaItem*>(node->object)->mediaType() == wanted)
            ++count;
    }
    return count;
}

void MediaPlaylist::loadTracks()
{
    if (!m_ipodPlaylist)
        return;
    // Camera shots sit in a list of their own with another item class, so they must be told apart
    // before the cast to media items below.
    if (type() == KindCameraShot) {
        for (objlist_st* node = m_ipodPlaylist->cameraItems(); node; node = node->next) {
            if (node->object)
                m_tracks.append(new MediaTrackCamera(this, static_cast<IPodCameraItem*>(node->object)));
        }
        return;
    }
    for (objlist_st* node = m_ipodPlaylist->mediaItems(); node; node = node->next) {
        if (!node->object)
            continue;
        auto* item = static_cast<IPodMediaItem*>(node->object);
        if (m_variant == 0 || (m_variant == 1 && item->mediaType() == 8) || (m_variant == 2 && item->mediaType() == 9))
            m_tracks.append(new MediaTrackMeta(this, item));
    }
}

bool MediaPlaylist::addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets)
{
    return addTracksOnDevice(m_appleDevice ? m_appleDevice->iPod() : nullptr, tracks, targets);
}

bool MediaPlaylist::moveTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets)
{
    IIPod* iPod = m_appleDevice ? m_appleDevice->iPod() : nullptr;
    if (!iPod)
        return false;
    // Moving also names this playlist, the one the tracks leave.
    return requestWithTargets(mediaItemNodes(tracks), targets, [&](objlist_st* items, objlist_st* lists) {
        return iPod->moveTracksToPlaylists(items, m_ipodPlaylist, lists);
    });
}

// Marks a task as coming from this list. A node without an item is left alone; without a library
// playlist the owner id is 0.
void MediaPlaylist::fillTaskInfo(tasklist_st* node)
{
    if (!node || !node->item)
        return;
    node->item->device = m_appleDevice ? m_appleDevice->iPod() : nullptr;
    node->item->owner_playlist_id = id();
}
