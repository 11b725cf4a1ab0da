#pragma once

#include <QList>

#include "abstractdeviceitemdata.h"

class AbstractDevice;
class AbstractTrack;
class AbstractTrackModel;
class IIPod;
struct objlist_st;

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
    virtual bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks,
                                      const QList<AbstractPlaylist*>& targets) = 0;
    virtual bool moveTracksToPlaylists(const QList<AbstractTrack*>& tracks,
                                       const QList<AbstractPlaylist*>& targets);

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
