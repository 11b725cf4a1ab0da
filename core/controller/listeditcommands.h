#pragma once

#include <QList>
#include <QModelIndexList>

class AbstractPlaylist;
class AbstractTrack;
class CurrentSelection;
class DeviceModel;

// Edits of the current list from the tree and the menus: deleting its tracks
// after asking, renaming it, and which of the list commands apply.
class ListEditCommands
{
public:
    ListEditCommands(DeviceModel& model, const CurrentSelection& selection);

    bool canRenameCurrentPlaylist() const;
    bool canDeleteCurrentPlaylist() const;
    bool canCreateAlbum() const;
    bool canRenameCurrentAlbum() const;
    bool canDeleteCurrentAlbum() const;

    // Opens the current list's name for editing in the tree.
    void renameCurrentList();
    // The selected or the checked rows of the current list, once the user said yes.
    void deleteRows(bool selected);
    bool deleteTracksByIndexes(AbstractPlaylist* playlist, const QModelIndexList& indexes);

private:
    bool deleteTracks(AbstractPlaylist* playlist, const QList<AbstractTrack*>& tracks);

    DeviceModel& m_model;
    const CurrentSelection& m_selection;
};
