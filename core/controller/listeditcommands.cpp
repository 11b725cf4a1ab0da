/*
 * Answers whether the current list or album may be renamed, deleted or created, and carries out
 * renames and track deletions. The can methods only read the selection, while renameCurrentList
 * and deleteRows first wait for the version check and then test permission. Deleting rows has a
 * fixed order: the tracks are noted by id, the user confirms, the objects are looked up again, and
 * deleteTracks passes them to the playlist. deleteTracksByIndexes joins that path after the
 * question, without asking or refreshing.
 */
#include "core/controller/listeditcommands.h"

#include "iipod.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/controller/heldlist.h"
#include "core/controller/heldtracks.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/services/userprompter.h"

namespace {

bool isUserPlaylistKind(int kind)
{
    return kind == KindCustomPlaylist || kind == KindSmartPlaylist;
}

}  // namespace

ListEditCommands::ListEditCommands(DeviceModel& model, const CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

bool ListEditCommands::canRenameCurrentPlaylist() const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    return playlist && isUserPlaylistKind(playlist->type()) && playlist->isEditable();
}

bool ListEditCommands::canDeleteCurrentPlaylist() const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    return playlist && isUserPlaylistKind(playlist->type()) && playlist->isDeletable();
}

bool ListEditCommands::canCreateAlbum() const
{
    auto* device = qobject_cast<AppleDevice*>(m_selection.device());
    return device && device->iPod() && device->iPod()->canCreateAlbum();
}

bool ListEditCommands::canRenameCurrentAlbum() const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    return playlist && playlist->type() == KindPhotoAlbum && playlist->isEditable();
}

bool ListEditCommands::canDeleteCurrentAlbum() const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    return playlist && playlist->type() == KindPhotoAlbum && playlist->isDeletable();
}

// Starts editing on the tree item and stores no name itself. A photo album needs no import
// permission, but the current device still has to be an AppleDevice.
void ListEditCommands::renameCurrentList()
{
    m_model.waitForVersionCheck();
    auto* device = qobject_cast<AppleDevice*>(m_selection.device());
    AbstractPlaylist* playlist = m_selection.playlist();
    const bool album = playlist && playlist->type() == KindPhotoAlbum;
    if (!device || (!album && !device->importPermission())) {
        emit m_model.canNotInput();
        return;
    }
    if (playlist && playlist->treeItem())
        emit m_model.startEditing(playlist->treeItem());
}

void ListEditCommands::deleteRows(bool selected)
{
    m_model.waitForVersionCheck();
    // The cache list does not depend on the current device being editable, so it skips this check.
    if (m_selection.kind() != KindCacheList && !m_selection.canEditCurrentDevice()) {
        emit m_model.canNotInput();
        return;
    }
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!playlist || !playlist->trackModel())
        return;
    if (selected && (playlist->type() == KindCameraRoll2 || playlist->type() == KindCameraRoll))
        return;
    const QModelIndexList indexes =
        selected ? playlist->trackModel()->selectedIndexes() : playlist->trackModel()->checkedIndexes();
    // Held by id across the question: the list may be re-read or made anew meanwhile.
    const HeldList list(playlist);
    QList<AbstractTrack*> rows;
    playlist->trackModel()->tracksFromIndexes(indexes, rows);
    const HeldTracks tracks(rows);
    const QString count = QString::number(indexes.size());
    const QString text = QStringLiteral("<a name=\"%1\" style=\"color:rgb(255,0,0)\">%2</a>").arg(count, count)
        + (selected ? DeviceModel::tr(" selected item(s) will be deleted. Are you sure?")
                    : DeviceModel::tr(" checked item(s) will be deleted. Are you sure?"));
    if (UserPrompter::instance()->question(m_model.parentWidget(), DeviceModel::tr("Delete File(s)"), text,
                                           QDialogButtonBox::Yes | QDialogButtonBox::No)
        != QDialogButtonBox::Yes)
        return;
    playlist = list.playlist();
    if (!playlist)
        return;
    // This and stopping the player come while the tracks still exist; after deleteTracks their
    // objects may be gone.
    playlist->saveCheckStates();
    emit m_model.stopPlayer();
    // tracks() leaves out what vanished during the question: with 5 tracks noted and 1 gone
    // meanwhile, 4 are passed on. The count shown to the user was that of the rows before the
    // question.
    deleteTracks(playlist, tracks.tracks());
    // Also after a partial failure, so the rows deleted leave the list and
    // the counts; the task dialog has named the items that failed.
    m_model.onRefreshPlaylist();
}

// Without a track model the track list stays empty and still goes on to deleteTracks; a null
// playlist gives false there.
bool ListEditCommands::deleteTracksByIndexes(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    QList<AbstractTrack*> tracks;
    if (playlist && playlist->trackModel())
        playlist->trackModel()->tracksFromIndexes(indexes, tracks);
    return deleteTracks(playlist, tracks);
}

// Four kinds are refused here, so the rule holds for both callers in this class. For other kinds
// the result is that of removeTracks().
bool ListEditCommands::deleteTracks(AbstractPlaylist* playlist, const QList<AbstractTrack*>& tracks)
{
    if (!playlist)
        return false;
    const int kind = playlist->type();
    if (kind == KindCameraRoll || kind == KindCameraShot || kind == KindVoiceMemos || kind == KindCameraRoll2)
        return false;
    return playlist->removeTracks(tracks, m_model.parentWidget());
}
