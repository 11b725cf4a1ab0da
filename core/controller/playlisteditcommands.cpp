/*
 * Carries out the edits of a device's own playlists and photo albums. An edit checks the current
 * selection, gathers tracks and target lists, and then goes to a PlayListEditThread through
 * runThread() or, in the methods ending in Now, straight to the tree model. What a thread did
 * comes back as signals connected to DeviceModel, so they must be connected and the thread set up
 * before runThread() starts it. Questions and waits can run an event loop, so lists and tracks are
 * looked up again or tested again before they are used. The two reload methods bring the tree in
 * line with the device afterwards.
 */
#include "core/controller/playlisteditcommands.h"

#include <QPointer>

#include "iipod.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/controller/heldlist.h"
#include "core/controller/heldtracks.h"
#include "core/controller/playlisteditthread.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrackmodel.h"
#include "core/services/userprompter.h"
#include "tracks/model/phototrackmodel.h"

PlaylistEditCommands::PlaylistEditCommands(DeviceModel& model, const CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

// Takes over the thread: callers must not touch it after this call, which is why the failure text
// is copied out before the delete. An edit whose setup found nothing to do still passes through
// here; its run() returns at once and the text stays empty.
QString PlaylistEditCommands::runThread(PlayListEditThread* thread)
{
    // The thread connected its own delivery to finished() in its constructor, so that slot comes
    // first and the device objects are up to date when the wait is told to end.
    QObject::connect(thread, &QThread::finished, &m_model, &DeviceModel::onEndWaitDlg);
    // Set before the start, so endEditOf() can find the edit if the device leaves while the wait
    // dialog is open.
    m_running = thread;
    thread->start(QThread::InheritPriority);
    m_model.execWaitDialog(DeviceModel::tr("Processing"));
    // The dialog's return does not prove that the worker is done, and a QThread must not be
    // destroyed while it runs.
    thread->wait();
    // A wait that ran no event loop leaves the result undelivered.
    thread->deliverResult();
    // Cleared before the delete, so endEditOf() cannot reach a thread object that no longer
    // exists.
    m_running = nullptr;
    const QString failure = thread->creationFailure();
    delete thread;
    return failure;
}

// m_running is set only inside runThread(), so this runs while that call is still under way. It
// joins the worker but leaves the deletion and the clearing of m_running to runThread(). An edit
// on another iPod is left alone.
void PlaylistEditCommands::endEditOf(IIPod* iPod)
{
    if (!m_running || !iPod || m_running->iPod() != iPod)
        return;
    // The worker only waits for the device lock, never for this thread.
    m_running->wait();
    // The delivery still to come in runThread() then does nothing, and creationFailure() answers
    // an empty text, so no message appears for a device that has left.
    m_running->dropResult();
}

bool PlaylistEditCommands::mayEditCurrentDevice()
{
    if (m_selection.canEditCurrentDevice())
        return true;
    emit m_model.canNotInput();
    return false;
}

// The new list follows the current one: a photo album leads to another photo album, while every
// other kind, and no list at all, leads to a custom playlist.
int PlaylistEditCommands::newListKind(AbstractPlaylist* playlist)
{
    return playlist && playlist->type() == KindPhotoAlbum ? KindPhotoAlbum : KindCustomPlaylist;
}

// A missing playlist or track model gives an empty list, so callers need to test for emptiness
// only.
QList<AbstractTrack*> PlaylistEditCommands::tracksAt(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    QList<AbstractTrack*> tracks;
    if (playlist && playlist->trackModel())
        playlist->trackModel()->tracksFromIndexes(indexes, tracks);
    return tracks;
}

QList<AbstractTrack*> PlaylistEditCommands::selectedTracks(AbstractPlaylist* playlist)
{
    if (!playlist || !playlist->trackModel())
        return {};
    // A copy: the kept list changes with the view's selection.
    const QModelIndexList rows = playlist->trackModel()->selectedIndexes();
    return tracksAt(playlist, rows);
}

// Only an AppleDevice with an iPod can give a reason. Anything else gives an empty string, which
// reportCreationFailure() turns into the plain message without a second line.
QString PlaylistEditCommands::lastDeviceError(AbstractDevice* device) const
{
    auto* apple = qobject_cast<AppleDevice*>(device);
    const char* reason = apple && apple->iPod() ? apple->iPod()->lastError() : nullptr;
    return reason ? QString::fromUtf8(reason) : QString();
}

void PlaylistEditCommands::reportCreationFailure(int kind, const QString& reason)
{
    const QString title = kind == KindPhotoAlbum ? DeviceModel::tr("New Photo Album") : DeviceModel::tr("New Playlist");
    const QString text = kind == KindPhotoAlbum ? DeviceModel::tr("The photo album could not be made.")
                                                : DeviceModel::tr("The playlist could not be made.");
    UserPrompter::instance()->warning(m_model.parentWidget(), title,
                                      reason.isEmpty() ? text : text + QLatin1Char('\n') + reason);
}

// The device is tested before the wait and read again after it, so the edit uses the device that
// is current then. For an album the cast may give null: setupCreate() then leaves the thread
// without an iPod, run() does nothing and no failure is reported.
void PlaylistEditCommands::runCreateList(int kind)
{
    if (!m_selection.device())
        return;
    m_model.waitForVersionCheck();
    auto* device = qobject_cast<AppleDevice*>(m_selection.device());
    // Albums take pictures from anywhere; only playlists need the import permission.
    if (kind == KindCustomPlaylist && (!device || !device->importPermission())) {
        emit m_model.canNotInput();
        return;
    }
    auto* thread = new PlayListEditThread;
    QObject::connect(thread, &PlayListEditThread::ReloadCurDevPlaylist, &m_model, &DeviceModel::onReloadCurDevPlaylist);
    thread->setupCreate(device, kind, PlayListEditThread::CreateList);
    const QString failure = runThread(thread);
    if (!failure.isEmpty())
        reportCreationFailure(kind, failure);
}

// The order matters: permission and isDeletable() are settled before the user is asked, and the
// list is tested again after the answer. The kind is read up front and serves both the wording and
// the photo step at the end.
void PlaylistEditCommands::deleteCurrentList(bool withTracks)
{
    m_model.waitForVersionCheck();
    if (!mayEditCurrentDevice())
        return;
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!playlist || !playlist->isDeletable())
        return;
    const int kind = playlist->type();
    QString title;
    QString text;
    if (kind == KindPhotoAlbum) {
        title = DeviceModel::tr("Delete Photo Album");
        text = withTracks ? DeviceModel::tr("Delete the \"%1\" and photos in the Photo Album. Are you sure?")
                          : DeviceModel::tr("Delete the \"%1\". Are you sure?");
    } else if (kind == KindSmartPlaylist || kind == KindCustomPlaylist) {
        title = DeviceModel::tr("Delete Playlist");
        text = withTracks ? DeviceModel::tr("Delete the \"%1\" and files in the Playlist. Are you sure?")
                          : DeviceModel::tr("Delete the \"%1\". Are you sure?");
    }
    // A QPointer turns null when its object is destroyed. Comparing plain pointers could not tell
    // a destroyed list from a new one made at the same address.
    const QPointer<AbstractPlaylist> asked = playlist;
    // Kinds outside the two branches above leave the title empty, and the question is then
    // skipped.
    if (!title.isEmpty()
        && UserPrompter::instance()->question(m_model.parentWidget(), title, text.arg(playlist->name()),
                                              QDialogButtonBox::Yes | QDialogButtonBox::No)
            != QDialogButtonBox::Yes)
        return;
    // The question ran an event loop: the list may be gone or no longer current.
    if (!asked || asked != m_selection.playlist())
        return;
    // Comes after the last early return, so answering No leaves the photo loading as it was.
    if (kind == KindPhotoAlbum)
        m_model.photoTrackModel()->stoploadphoto();
    runDeleteList(playlist, withTracks);
}

// The answer true means that the edit was run, not that the device deleted the list. A failed
// deletion shows only in the missing ReloadAfterDeletePlaylist signal, so the tree then stays as
// it is.
bool PlaylistEditCommands::runDeleteList(AbstractPlaylist* playlist, bool withTracks)
{
    auto* thread = new PlayListEditThread;
    QObject::connect(thread, &PlayListEditThread::ReloadAfterDeletePlaylist, &m_model,
                     &DeviceModel::onReloadAfterDeletePlaylist);
    thread->setupDelete(playlist, withTracks, PlayListEditThread::DeleteList);
    runThread(thread);
    return true;
}

// No current list means a null device for setupCreate(), and no selected rows means no items. In
// both cases the thread runs to no effect and the method ends without a message.
void PlaylistEditCommands::createListWithSelected()
{
    m_model.waitForVersionCheck();
    if (!mayEditCurrentDevice())
        return;
    AbstractPlaylist* playlist = m_selection.playlist();
    const int kind = newListKind(playlist);
    auto* thread = new PlayListEditThread;
    QObject::connect(thread, &PlayListEditThread::updateNodeText, &m_model, &DeviceModel::updateNodeText);
    QObject::connect(thread, &PlayListEditThread::ReloadCurDevPlaylist, &m_model, &DeviceModel::onReloadCurDevPlaylist);
    thread->setupCreate(playlist ? qobject_cast<AppleDevice*>(m_selection.device()) : nullptr, kind,
                        PlayListEditThread::CreateListWithTracks, selectedTracks(playlist));
    const QString failure = runThread(thread);
    if (!failure.isEmpty())
        reportCreationFailure(kind, failure);
}

// The rebuild comes first because the rows to expand and select are looked up in the rebuilt tree.
// The device row is opened before the list's row is selected.
void PlaylistEditCommands::selectNewList(AbstractDevice* device, qint64 id)
{
    DeviceItemModel* tree = m_model.treeModel();
    QStandardItem* row = tree->rebuildAndFind(device, id);
    emit m_model.expandDeviceItem(tree->deviceRow(device));
    emit m_model.selectDeviceItem(row);
}

// Here an empty selection ends the method before the tree model is called. An id of -1 means that
// no list was made; any other id is taken as the new list's.
void PlaylistEditCommands::createListWithSelectedNow()
{
    AbstractDevice* device = m_selection.device();
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!device || !playlist || !playlist->trackModel())
        return;
    const QList<AbstractTrack*> tracks = selectedTracks(playlist);
    if (tracks.isEmpty())
        return;
    const int kind = newListKind(playlist);
    const qint64 id = m_model.treeModel()->createPlaylistWithTracksGetId(device, kind, tracks);
    if (id == -1) {
        reportCreationFailure(kind, lastDeviceError(device));
        return;
    }
    selectNewList(device, id);
}

// The current list serves only to choose the kind: from a photo album an empty album is made, from
// Music an empty custom playlist. Selected rows play no part.
void PlaylistEditCommands::createEmptyListNow()
{
    AbstractDevice* device = m_selection.device();
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!device || !playlist)
        return;
    const int kind = newListKind(playlist);
    const qint64 id = m_model.treeModel()->createPlaylistGetId(device, kind);
    if (id == -1) {
        reportCreationFailure(kind, lastDeviceError(device));
        return;
    }
    selectNewList(device, id);
}

// The two flags act independently on the row found by the rebuild: edit and select both true
// select the list and open its name, while edit false and select true only select it.
void PlaylistEditCommands::reloadCurrentDevice(qint64 playlistId, bool edit, bool select)
{
    AbstractDevice* device = m_selection.device();
    if (!device)
        return;
    DeviceItemModel* tree = m_model.treeModel();
    QStandardItem* row = tree->rebuildAndFind(device, playlistId);
    if (select) {
        emit m_model.expandDeviceItem(tree->deviceRow(device));
        emit m_model.selectDeviceItem(row);
    }
    if (edit)
        emit m_model.startEditing(row);
}

void PlaylistEditCommands::reloadAfterDelete(qint64 playlistId, bool withTracks, int kind)
{
    AbstractDevice* device = m_selection.device();
    if (!device)
        return;
    // The albums are reloaded last in this chain, so only for an album with an id other than -1.
    // Without that reload a negative id ends the method here, before the list object is dropped.
    const bool selectAlbum = playlistId != -1 && kind == KindPhotoAlbum && device->reloadAlbumsAfterEdit();
    if (!selectAlbum && playlistId < 0)
        return;
    // Drops the deleted list object; the current list is null from here on.
    device->deletePlaylist(m_selection.playlist());
    DeviceItemModel* tree = m_model.treeModel();
    // The row found is not kept, since the target is looked up below either by kind or by id.
    tree->rebuildAndFind(device, playlistId);
    if (withTracks && kind == KindPhotoAlbum) {
        // The deleted pictures may have been in the other albums too.
        if (AbstractPlaylist* album = m_model.playlistOfKind(device, KindPhotoAlbum))
            album->tracks(true);
    }
    DeviceItem* deviceRow = tree->deviceRow(device);
    // Id 0 names no particular list. After deleting an album whose reload succeeded, 0 selects the
    // photo album item found by kind, while 42 is looked up as a list id. For a playlist even 0
    // goes through the lookup by id.
    QStandardItem* target = selectAlbum && playlistId == 0 ? tree->findKindItem(deviceRow, KindPhotoAlbum)
                                                           : findPlaylistItem(deviceRow, playlistId);
    emit m_model.expandDeviceItem(deviceRow);
    emit m_model.selectDeviceItem(target);
}

void PlaylistEditCommands::addSelectedToOtherLists()
{
    m_model.waitForVersionCheck();
    if (!mayEditCurrentDevice())
        return;
    AbstractPlaylist* playlist = m_selection.playlist();
    if (playlist && playlist->trackModel())
        addTracksToOtherPlaylists(playlist, playlist->trackModel()->selectedIndexes());
}

// A move also takes the tracks out of the source, so only a photo album or a custom playlist may
// be one. Adding has no such test, as the source keeps its tracks.
void PlaylistEditCommands::moveSelectedToOtherList()
{
    m_model.waitForVersionCheck();
    if (!mayEditCurrentDevice())
        return;
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!playlist || !playlist->trackModel())
        return;
    const int kind = playlist->type();
    if (kind == KindPhotoAlbum || kind == KindCustomPlaylist)
        moveTracksToOtherPlaylist(playlist, playlist->trackModel()->selectedIndexes());
}

// Albums that cannot be deleted are left out as targets. With the albums Library (not deletable),
// A and B, source A gives only B. A source that is no photo album, such as Music, gets all custom
// playlists but itself.
QList<AbstractPlaylist*> PlaylistEditCommands::otherLists(AbstractPlaylist* source)
{
    AbstractDevice* device = source ? source->device() : nullptr;
    if (!device)
        return {};
    const bool album = source->type() == KindPhotoAlbum;
    QList<AbstractPlaylist*> lists;
    for (AbstractPlaylist* list : device->playlistsOfType(album ? KindPhotoAlbum : KindCustomPlaylist)) {
        if (list != source && (!album || list->isDeletable()))
            lists.append(list);
    }
    return lists;
}

// Tracks are filled first, and candidates stays untouched when there are none. Both callers rely
// on true meaning that neither list is empty.
bool PlaylistEditCommands::trackJobInputs(AbstractPlaylist* playlist, const QModelIndexList& indexes,
                                          QList<AbstractTrack*>* tracks, QList<AbstractPlaylist*>* candidates)
{
    *tracks = tracksAt(playlist, indexes);
    if (tracks->isEmpty())
        return false;
    *candidates = otherLists(playlist);
    return !candidates->isEmpty();
}

bool PlaylistEditCommands::addTracksToOtherPlaylists(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    QList<AbstractTrack*> tracks;
    QList<AbstractPlaylist*> candidates;
    if (!trackJobInputs(playlist, indexes, &tracks, &candidates))
        return false;
    // Held by id across the choice: the lists may be made anew meanwhile.
    const HeldList source(playlist);
    const HeldTracks held(tracks);
    // A single candidate is taken without asking. Two or more open the dialog, and an empty answer
    // ends the edit below.
    const QList<AbstractPlaylist*> targets = candidates.size() == 1 ? candidates : chooseAddTargets(candidates);
    playlist = source.playlist();
    tracks = held.tracks();
    if (targets.isEmpty() || !playlist || tracks.isEmpty())
        return false;
    auto* thread = new PlayListEditThread;
    thread->setupTrackJob(playlist, tracks, targets, PlayListEditThread::AddTracks);
    runThread(thread);
    // The thread's editsucceed() has no receiver here, so the node texts are refreshed directly
    // after the join, whatever the result was.
    emit m_model.updateNodeText();
    return true;
}

bool PlaylistEditCommands::moveTracksToOtherPlaylist(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    QList<AbstractTrack*> tracks;
    QList<AbstractPlaylist*> candidates;
    if (!trackJobInputs(playlist, indexes, &tracks, &candidates))
        return false;
    const HeldList source(playlist);
    const HeldTracks held(tracks);
    AbstractPlaylist* target = candidates.size() == 1 ? candidates.first() : chooseMoveTarget(candidates);
    playlist = source.playlist();
    tracks = held.tracks();
    if (!target || !playlist || tracks.isEmpty())
        return false;
    // Saved only once source, target and tracks are certain, and before the worker takes the
    // tracks out of the list.
    playlist->saveCheckStates();
    auto* thread = new PlayListEditThread;
    QObject::connect(thread, &PlayListEditThread::editsucceed, &m_model, &DeviceModel::onRefreshPlaylist);
    thread->setupTrackJob(playlist, tracks, {target}, PlayListEditThread::MoveTracks);
    runThread(thread);
    return true;
}

namespace {

QStringList displayNames(const QList<AbstractPlaylist*>& lists)
{
    QStringList names;
    for (AbstractPlaylist* list : lists)
        names.append(list->displayName());
    return names;
}

// Candidates from otherLists() are all of one sort, so the first one settles the wording of the
// dialog.
bool startsWithAlbum(const QList<AbstractPlaylist*>& lists)
{
    return !lists.isEmpty() && lists.first()->type() == KindPhotoAlbum;
}

QList<HeldList> held(const QList<AbstractPlaylist*>& lists)
{
    QList<HeldList> kept;
    for (AbstractPlaylist* list : lists)
        kept.append(HeldList(list));
    return kept;
}

}  // namespace

AbstractPlaylist* PlaylistEditCommands::chooseMoveTarget(const QList<AbstractPlaylist*>& candidates)
{
    const bool album = startsWithAlbum(candidates);
    // The lists are found again once the user has chosen: the choice may outlast them.
    const QList<HeldList> offered = held(candidates);
    const int row = UserPrompter::instance()->chooseListItem(
        m_model.parentWidget(),
        album ? DeviceModel::tr("Select Target Photo Album") : DeviceModel::tr("Select Target Playlist"),
        album ? DeviceModel::tr("Please select one target Photo Album you want to move files to:")
              : DeviceModel::tr("Please select one target Playlist you want to move files to:"),
        displayNames(candidates));
    // The names shown and the held lists have the same order, so the row fits both. QList::value()
    // accepts a row outside the list and answers a default-made HeldList, so no range test is
    // needed.
    return offered.value(row).playlist();
}

QList<AbstractPlaylist*> PlaylistEditCommands::chooseAddTargets(const QList<AbstractPlaylist*>& candidates)
{
    const bool album = startsWithAlbum(candidates);
    const QList<HeldList> offered = held(candidates);
    const QList<int> rows = UserPrompter::instance()->chooseListItems(
        m_model.parentWidget(),
        album ? DeviceModel::tr("Select Target Photo Album") : DeviceModel::tr("Select Target Playlist"),
        album ? DeviceModel::tr("Please select the target Photo Album you want to add files to:")
              : DeviceModel::tr("Please select the target Playlist you want to add files to:"),
        displayNames(candidates));
    QList<AbstractPlaylist*> chosen;
    // A list that has gone during the choice is skipped. The result may be shorter than what the
    // user picked, and the caller treats an empty one like no choice.
    for (int row : rows) {
        if (AbstractPlaylist* list = offered.value(row).playlist())
            chosen.append(list);
    }
    return chosen;
}
