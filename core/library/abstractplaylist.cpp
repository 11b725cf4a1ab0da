/*
 * Implements what the lists below a device have in common: icons, loading tracks on demand,
 * deleting them through a task list, and packing tracks and lists into the chains a device request
 * takes. Subclasses supply loadTracks(), and tracks() calls it when the list is empty or a reload
 * is asked for. Deletion goes through one runner shared by the whole program, which has to be set
 * beforehand. Chains made here are plain linked lists that must be freed by whoever holds them
 * last.
 */
#include "core/library/abstractplaylist.h"

#include <QPixmap>

#include "core/devices/abstractdevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/mediaplaylist.h"
#include "core/library/mediatrackmeta.h"
#include "core/library/photoplaylist.h"
#include "core/services/sharedhelpers.h"
#include "iipod.h"
#include "records.h"
#include "tasklist.h"
#include "zuresourcemgr.h"

AbstractPlaylist::AbstractPlaylist(AbstractDevice* device, AbstractTrackModel* trackModel)
    : AbstractDeviceItemData(device)
    , m_device(device)
    , m_trackModel(trackModel)
{
}

// During destruction the call resolves to this class's clearTracks(), not to an override, because
// the derived part is already gone.
AbstractPlaylist::~AbstractPlaylist()
{
    clearTracks();
}

QString playlistIconName(int kind)
{
    switch (kind) {
    case KindAllMedia:
        return QStringLiteral("/all_ico.png");
    case KindMusic:
        return QStringLiteral("/music_ico.png");
    case KindMovies:
        return QStringLiteral("/movie_ico.png");
    case KindTVShows:
        return QStringLiteral("/tv_shows_ico.png");
    case KindPodcasts:
        return QStringLiteral("/podcasts_ico.png");
    case KindITunesU:
        return QStringLiteral("/itunes_ico.png");
    case KindRingtones:
        return QStringLiteral("/ringtone_ico.png");
    case KindBooks:
        return QStringLiteral("/ibook_ico.png");
    case KindVoiceMemos:
        return QStringLiteral("/record_ico.png");
    case KindCameraShot:
        return QStringLiteral("/camera_shot_ico.png");
    case KindPhotoAlbum:
        return QStringLiteral("/picture_ico.png");
    case KindCameraRoll:
        return QStringLiteral("/camera_roll_ico.png");
    case KindCameraRoll2:
        return QStringLiteral("/camera_roll_ico.png");
    case KindSMS:
        return QStringLiteral("/SMS_ico.png");
    case KindContacts:
        return QStringLiteral("/Contacts_ico.png");
    case KindContacts2:
        return QStringLiteral("/Contacts_ico.png");
    case KindCallList:
        return QStringLiteral("/call_list_ico.png");
    case KindCustomPlaylist:
        return QStringLiteral("/other_ico.png");
    case KindSmartPlaylist:
        return QStringLiteral("/other ico.png");
    case KindSMSBackup:
        return QStringLiteral("/SMS_ico.png");
    case KindContactsBackup:
        return QStringLiteral("/Contacts_ico.png");
    case KindCallListBackup:
        return QStringLiteral("/call_list_ico.png");
    // An empty name is the signal for "no icon": icon() then returns a null QIcon without trying
    // to load a picture.
    default:
        return QString();
    }
}

QString AbstractPlaylist::iconName() const
{
    return playlistIconName(type());
}

QIcon AbstractPlaylist::icon() const
{
    const QString file = iconName();
    if (file.isEmpty())
        return QIcon();
    const QPixmap picture(iconPath(file));
    if (picture.isNull())
        return QIcon();
    // The side is 32 pixels times the zoom, cut to a whole number: a zoom of 1.5 gives 48. The
    // aspect ratio is kept, so a picture that is not square fills just one side.
    const int side = int(32 * ZuResourceMgr::getZoomDPI());
    return QIcon(picture.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// An empty m_tracks stands for "not loaded", so a list that truly has no tracks runs loadTracks()
// again on each call. The returned reference is to the member itself and changes with a later
// reload or clear.
QList<AbstractTrack*>& AbstractPlaylist::tracks(bool reload)
{
    if (!reload && !m_tracks.isEmpty())
        return m_tracks;
    clearTracks();
    loadTracks();
    return m_tracks;
}

void AbstractPlaylist::clearTracks()
{
    // The member is emptied before the objects are deleted, so code that runs during the deletion
    // sees an empty list rather than dangling pointers.
    const QList<AbstractTrack*> old = m_tracks;
    m_tracks.clear();
    qDeleteAll(old);
}

bool AbstractPlaylist::moveTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&)
{
    return false;
}

namespace {

AbstractPlaylist::TaskRunner& runnerSlot()
{
    // A function-local static is built on first use, so a runner can be set from other static
    // initialisers without depending on their order.
    static AbstractPlaylist::TaskRunner runner;
    return runner;
}

}  // namespace

void AbstractPlaylist::setTaskRunner(const TaskRunner& runner)
{
    runnerSlot() = runner;
}

const AbstractPlaylist::TaskRunner& AbstractPlaylist::taskRunner()
{
    return runnerSlot();
}

// Builds one delete node per track that offers one, runs the list and judges it by the item
// states. A track whose buildDeleteTask() returns null, as the base version does, is skipped and
// does not turn the result false.
bool AbstractPlaylist::removeTracks(const QList<AbstractTrack*>& tracks, QWidget* parent)
{
    if (!m_device || m_device->type() != KindAppleDevice)
        return false;
    tasklist_st* list = nullptr;
    for (AbstractTrack* track : tracks) {
        if (!track)
            continue;
        if (tasklist_st* node = track->buildDeleteTask(&list))
            fillTaskInfo(node);
    }
    // Success is what the task did, item by item; without a runner nothing
    // was deleted, so nothing is reported as deleted.
    const TaskRunner& runner = taskRunner();
    bool ok = runner && runner(list, false, parent);
    // Stops at the first item that did not succeed; a node without an item counts as a failure.
    // The list can be freed only after this, as the states live in its nodes.
    for (tasklist_st* node = list; ok && node; node = node->next)
        ok = node->item && node->item->status == TaskItemSucceeded;
    freeTaskList(list);
    return ok;
}

void AbstractPlaylist::fillTaskInfo(tasklist_st*)
{
}

AbstractDevice* AbstractPlaylist::device() const
{
    return m_device;
}

AbstractTrackModel* AbstractPlaylist::trackModel() const
{
    return m_trackModel;
}

void AbstractPlaylist::loadIntoTrackModel()
{
    if (m_trackModel)
        m_trackModel->loadTracks(this);
}

// Works on the rows the model holds at the time of the call, so it must run before the model is
// refilled or its tracks are deleted.
void AbstractPlaylist::saveCheckStates()
{
    if (!m_trackModel || !m_device)
        return;
    for (int row = 0; row < m_trackModel->rowCount(); ++row)
        m_device->rememberCheckState(m_trackModel->trackAt(row));
}

objlist_st* AbstractPlaylist::mediaItemNodes(const QList<AbstractTrack*>& tracks)
{
    objlist_st* chain = nullptr;
    for (AbstractTrack* track : tracks) {
        // qobject_cast yields null both for a null entry and for a track of another type, so
        // either is left out of the chain.
        auto* meta = qobject_cast<MediaTrackMeta*>(track);
        if (!meta)
            continue;
        objlist_st* node = appendObjectNode(&chain);
        if (!node) {
            // A chain is returned complete or not at all: if a node cannot be made, those already
            // linked are freed, so no request runs on part of the tracks.
            freeObjectList(chain);
            return nullptr;
        }
        node->object = meta->mediaItem();
    }
    return chain;
}

objlist_st* AbstractPlaylist::playlistNodes(const QList<AbstractPlaylist*>& playlists)
{
    objlist_st* chain = nullptr;
    for (AbstractPlaylist* playlist : playlists) {
        void* object = nullptr;
        // Two list classes carry a device playlist, each with its own accessor; lists of other
        // classes have nothing to pass and are skipped.
        if (auto* media = qobject_cast<MediaPlaylist*>(playlist))
            object = media->ipodPlaylist();
        else if (auto* photos = qobject_cast<PhotoPlaylist*>(playlist))
            object = photos->ipodPlaylist();
        else
            continue;
        objlist_st* node = appendObjectNode(&chain);
        if (!node) {
            freeObjectList(chain);
            return nullptr;
        }
        node->object = object;
    }
    return chain;
}

bool AbstractPlaylist::addTracksOnDevice(IIPod* iPod, const QList<AbstractTrack*>& tracks,
                                         const QList<AbstractPlaylist*>& targets)
{
    // Checked before the chain is built, so this early return leaves nothing to free.
    if (!iPod)
        return false;
    return requestWithTargets(mediaItemNodes(tracks), targets, [iPod](objlist_st* items, objlist_st* lists) {
        return iPod->addTracksToPlaylists(items, lists, 0);
    });
}

// Takes over the objects chain and frees it whatever the request answers, so the caller must not
// use or free it afterwards. The request runs before this returns and must not keep either chain.
// It answers 0 for success, which becomes true here.
bool AbstractPlaylist::requestWithTargets(objlist_st* objects, const QList<AbstractPlaylist*>& targets,
                                          const std::function<int(objlist_st*, objlist_st*)>& request)
{
    objlist_st* lists = playlistNodes(targets);
    const bool ok = request(objects, lists) == 0;
    freeObjectList(objects);
    freeObjectList(lists);
    return ok;
}

phone_data_provider* AbstractPlaylist::phoneDataProvider() const
{
    return nullptr;
}
