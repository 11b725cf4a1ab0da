#pragma once

#include <functional>

#include <Qt>

class AbstractTrack;
class CurrentSelection;

// Which list edits the current list and its selected rows allow: the tests
// behind the menus' and context menus' add, move, new-list and check entries.
// The selection is the current list's kept list of selected rows.
class PlaylistEditRules
{
public:
    explicit PlaylistEditRules(const CurrentSelection& selection);

    bool selectionHasCheckState(Qt::CheckState state) const;
    bool selectionHasUnchecked() const;
    bool selectionHasChecked() const;
    bool selectionHasRingtoneInAll() const;
    bool canCreatePlaylistWithSelected() const;
    bool canAddSelectedToPlaylist() const;
    bool canMoveSelectedToPlaylist() const;
    bool canAddSelectedToAlbum() const;
    bool canMoveSelectedToAlbum() const;
    bool canCreateAlbumWithSelected() const;
    bool canRemoveSelectedPhotos() const;

private:
    int selectedCount() const;
    bool anySelectedTrack(const std::function<bool(const AbstractTrack&)>& test) const;
    int listCount(int kind) const;

    const CurrentSelection& m_selection;
};
