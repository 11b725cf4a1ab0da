#pragma once

#include <QList>
#include <QModelIndexList>

class AbstractDevice;
class AbstractPlaylist;
class AbstractTrack;
class CurrentSelection;
class DeviceModel;
class IIPod;
class PlayListEditThread;

// The device's own lists: new playlists and photo albums (empty or from the
// selected rows), their deletion, and the selected tracks or photos added or
// moved to other lists. Device writes run on a PlayListEditThread behind the
// controller's "Processing" wait; the tree follows on the GUI thread.
class PlaylistEditCommands
{
public:
    PlaylistEditCommands(DeviceModel& model, const CurrentSelection& selection);

    // kind: KindCustomPlaylist or KindPhotoAlbum.
    void runCreateList(int kind);
    // The current list, after asking.
    void deleteCurrentList(bool withTracks);
    bool runDeleteList(AbstractPlaylist* playlist, bool withTracks);
    // A new list from the selected rows of the current list, on the worker.
    void createListWithSelected();
    // The same on the GUI thread, without the wait and the permission test.
    void createListWithSelectedNow();
    // An empty list of the current list's sort, on the GUI thread.
    void createEmptyListNow();

    // Rebuilds the current device's rows and selects (and opens for editing) the list.
    void reloadCurrentDevice(qint64 playlistId, bool edit, bool select);
    // After the current list was deleted on the device: the device drops it and
    // the tree selects the list reported.
    void reloadAfterDelete(qint64 playlistId, bool withTracks, int kind);

    void addSelectedToOtherLists();
    void moveSelectedToOtherList();
    bool addTracksToOtherPlaylists(AbstractPlaylist* playlist, const QModelIndexList& indexes);
    bool moveTracksToOtherPlaylist(AbstractPlaylist* playlist, const QModelIndexList& indexes);
    AbstractPlaylist* chooseMoveTarget(const QList<AbstractPlaylist*>& candidates);
    QList<AbstractPlaylist*> chooseAddTargets(const QList<AbstractPlaylist*>& candidates);

    // The device is leaving: an edit running on it ends before its objects
    // go, and its result is dropped.
    void endEditOf(IIPod* iPod);

private:
    // Starts the thread, shows the wait until it has finished, joins and
    // deletes it; the reason when it could not make a list.
    QString runThread(PlayListEditThread* thread);
    // Tells canNotInput() and answers false when the current device may not be edited.
    bool mayEditCurrentDevice();
    // The lists of the source's device that take its tracks: user albums for
    // an album, custom playlists otherwise; never the source.
    static QList<AbstractPlaylist*> otherLists(AbstractPlaylist* source);
    // The tracks of the rows and the lists that may take them; false when either is empty.
    static bool trackJobInputs(AbstractPlaylist* playlist, const QModelIndexList& indexes,
                               QList<AbstractTrack*>* tracks, QList<AbstractPlaylist*>* candidates);
    static QList<AbstractTrack*> tracksAt(AbstractPlaylist* playlist, const QModelIndexList& indexes);
    static QList<AbstractTrack*> selectedTracks(AbstractPlaylist* playlist);
    static int newListKind(AbstractPlaylist* playlist);
    void reportCreationFailure(int kind, const QString& reason);
    QString lastDeviceError(AbstractDevice* device) const;
    void selectNewList(AbstractDevice* device, qint64 id);

    DeviceModel& m_model;
    const CurrentSelection& m_selection;
    // The edit behind the wait, while it runs.
    PlayListEditThread* m_running = nullptr;
};
