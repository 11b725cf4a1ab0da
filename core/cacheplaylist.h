#pragma once

#include "abstractplaylist.h"

class MediaTrackModel;

// The My Cache list: the media files of the cache folder. Its tracks arrive
// from the folder scan, not on demand, so a reload request returns what is there.
class CachePlaylist : public AbstractPlaylist
{
    Q_OBJECT

public:
    CachePlaylist(AbstractDevice* device, MediaTrackModel* trackModel);
    ~CachePlaylist() override;

    int type() const override;
    qint64 id() const override;
    QList<AbstractTrack*>& tracks(bool reload) override;
    bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks,
                              const QList<AbstractPlaylist*>& targets) override;
    bool moveTracksToPlaylists(const QList<AbstractTrack*>& tracks,
                               const QList<AbstractPlaylist*>& targets) override;

    // The folder last taken from the preferences.
    QString folder() const;

signals:
    void CacheTracksLoadDone();

protected:
    void loadTracks() override;

private:
    QString m_folder;
};
