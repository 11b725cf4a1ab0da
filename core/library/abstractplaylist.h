#pragma once

#include <QList>

#include <functional>

#include "core/devices/abstractdeviceitemdata.h"

class AbstractDevice;
class AbstractTrack;
class AbstractTrackModel;
class IIPod;
class QWidget;
class phone_data_provider;
struct objlist_st;
struct tasklist_st;

// A list below a device in the tree. It owns its tracks and makes them on
// demand; the list models only point at them.
class AbstractPlaylist : public AbstractDeviceItemData
{
    Q_OBJECT

public:
    // The device is also the QObject parent.
    AbstractPlaylist(AbstractDevice* device, AbstractTrackModel* trackModel);
    ~AbstractPlaylist() override;

    QString iconName() const override;
    QIcon icon() const override;

    // The library's list id (0 for All, -1 for My Cache).
    virtual qint64 id() const = 0;
    // Reload false keeps an already loaded list; true re-reads it (the old
    // track objects are deleted, so no caller keeps them across a reload).
    virtual QList<AbstractTrack*>& tracks(bool reload);
    virtual void clearTracks();
    virtual bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) = 0;
    virtual bool moveTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets);
    // Deletes the tracks from the device through one task list. True only
    // when the task ran and every deletion succeeded; false without a
    // connected device or a task runner (the tracks then stay).
    virtual bool removeTracks(const QList<AbstractTrack*>& tracks, QWidget* parent);
    // Writes the device and list fields of a delete item; nothing here.
    virtual void fillTaskInfo(tasklist_st* node);
    // The phone data of a device's SMS, Contacts or Call List; null for other lists.
    virtual phone_data_provider* phoneDataProvider() const;

    // Runs a task list to its end (the task-progress dialog does it, modal
    // over parent); false when the task could not run. The items' status
    // fields say how each one went.
    using TaskRunner = std::function<bool(tasklist_st* list, bool toiTunes, QWidget* parent)>;
    static void setTaskRunner(const TaskRunner& runner);
    static const TaskRunner& taskRunner();

    AbstractDevice* device() const;
    AbstractTrackModel* trackModel() const;

    // Fills the list's model from this list.
    void loadIntoTrackModel();
    // Remembers on the device the check state of every row the model shows.
    void saveCheckStates();

    // New chains the caller frees with freeObjectList; null for no nodes.
    static objlist_st* mediaItemNodes(const QList<AbstractTrack*>& tracks);
    static objlist_st* playlistNodes(const QList<AbstractPlaylist*>& playlists);
    // Adds the tracks to the device lists in one request; true when the device did.
    static bool addTracksOnDevice(IIPod* iPod, const QList<AbstractTrack*>& tracks,
                                  const QList<AbstractPlaylist*>& targets);
    // Hands a chain of objects and the chain of target lists to one device
    // request, frees both and says whether the request answered 0.
    static bool requestWithTargets(objlist_st* objects, const QList<AbstractPlaylist*>& targets,
                                   const std::function<int(objlist_st*, objlist_st*)>& request);

protected:
    // Makes the track objects and appends them to m_tracks.
    virtual void loadTracks() = 0;

    QList<AbstractTrack*> m_tracks;

private:
    AbstractDevice* m_device;
    AbstractTrackModel* m_trackModel;
};

// Icon file of a list kind; empty for a kind without one.
QString playlistIconName(int kind);
