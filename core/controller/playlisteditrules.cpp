/*
 * Decides which list edits the menus may offer for the current list. Each test reads the live
 * selection anew and keeps no result, so it reflects the moment of the call. The tests combine
 * three helpers: the number of selected rows, the number of the device's lists of a kind, and a
 * scan of the selected tracks. A missing device, list or track model counts as zero or no.
 */
#include "core/controller/playlisteditrules.h"

#include "core/controller/currentselection.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"

namespace {

// The lists whose selected tracks can go to playlists.
bool takesSelectionToPlaylists(int kind)
{
    // Kinds not named here, photo albums and camera rolls among them, are refused.
    switch (kind) {
    case KindAllMedia:
    case KindPodcasts:
    case KindMusic:
    case KindITunesU:
    case KindMovies:
    case KindBooks:
    case KindTVShows:
    case KindSmartPlaylist:
    case KindCustomPlaylist:
        return true;
    default:
        return false;
    }
}

const int ringtoneMediaType = 3;

}  // namespace

PlaylistEditRules::PlaylistEditRules(const CurrentSelection& selection)
    : m_selection(selection)
{
}

int PlaylistEditRules::selectedCount() const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!playlist || !playlist->trackModel())
        return 0;
    return int(playlist->trackModel()->selectedIndexes().size());
}

int PlaylistEditRules::listCount(int kind) const
{
    AbstractDevice* device = m_selection.device();
    return device ? device->playlistCountOfType(kind) : 0;
}

// Stops at the first match. Rows without a track are skipped, and an empty selection answers
// false.
bool PlaylistEditRules::anySelectedTrack(const std::function<bool(const AbstractTrack&)>& test) const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    AbstractTrackModel* rows = playlist ? playlist->trackModel() : nullptr;
    if (!rows)
        return false;
    for (const QModelIndex& index : rows->selectedIndexes()) {
        AbstractTrack* track = rows->trackAt(index);
        if (track && test(*track))
            return true;
    }
    return false;
}

bool PlaylistEditRules::selectionHasCheckState(Qt::CheckState state) const
{
    return anySelectedTrack([state](const AbstractTrack& track) { return track.checkState() == state; });
}

// Not the opposite of selectionHasChecked(): a mixed selection answers true to both, an empty one
// false to both.
bool PlaylistEditRules::selectionHasUnchecked() const
{
    return selectionHasCheckState(Qt::Unchecked);
}

bool PlaylistEditRules::selectionHasChecked() const
{
    return selectionHasCheckState(Qt::Checked);
}

bool PlaylistEditRules::selectionHasRingtoneInAll() const
{
    return m_selection.kind() == KindAllMedia
        && anySelectedTrack([](const AbstractTrack& track) { return track.mediaType() == ringtoneMediaType; });
}

bool PlaylistEditRules::canCreatePlaylistWithSelected() const
{
    // The scan of the tracks comes last, so it runs only when the two cheaper tests have passed.
    return selectedCount() > 0 && takesSelectionToPlaylists(m_selection.kind()) && !selectionHasRingtoneInAll();
}

bool PlaylistEditRules::canAddSelectedToPlaylist() const
{
    if (!m_selection.device())
        return false;
    // A custom playlist needs another one to add to.
    const int needed = m_selection.kind() == KindCustomPlaylist ? 2 : 1;
    // With one custom playlist on the device, Music needs 1 and passes, while that playlist itself
    // needs 2 and is refused.
    return listCount(KindCustomPlaylist) >= needed && canCreatePlaylistWithSelected();
}

bool PlaylistEditRules::canMoveSelectedToPlaylist() const
{
    return m_selection.device() && listCount(KindCustomPlaylist) > 1 && selectedCount() > 0
        && m_selection.kind() == KindCustomPlaylist;
}

bool PlaylistEditRules::canAddSelectedToAlbum() const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!m_selection.device() || !playlist)
        return false;
    // Takes off the source and the album that cannot be deleted, which may be the same one. With 3
    // albums a user album leaves 3 - 2 = 1 target, the undeletable one 3 - 1 = 2.
    const int others = listCount(KindPhotoAlbum) - (playlist->isDeletable() ? 2 : 1);
    return others > 0 && selectedCount() > 0 && m_selection.kind() == KindPhotoAlbum;
}

bool PlaylistEditRules::canMoveSelectedToAlbum() const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    // More than two means the undeletable album, the source and at least one target.
    return m_selection.device() && playlist && playlist->isDeletable() && listCount(KindPhotoAlbum) > 2
        && selectedCount() > 0 && m_selection.kind() == KindPhotoAlbum;
}

bool PlaylistEditRules::canCreateAlbumWithSelected() const
{
    return selectedCount() > 0 && m_selection.kind() == KindPhotoAlbum;
}

bool PlaylistEditRules::canRemoveSelectedPhotos() const
{
    // The order guards the pointer: a selected count above 0 proves that there is a current
    // playlist.
    return canCreateAlbumWithSelected() && m_selection.playlist()->isDeletable();
}
