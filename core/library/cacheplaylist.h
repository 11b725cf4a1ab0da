#pragma once

#include <functional>

#include <QList>
#include <QStringList>

#include "core/library/abstractplaylist.h"

class CacheLoadingThread;
class MediaTrackCache;
class AbstractTrackModel;

// The My Cache list: the media files of the cache folder. Its tracks arrive
// from the folder scan, not on demand, so a reload request returns what is there.
class CachePlaylist : public AbstractPlaylist
{
    Q_OBJECT

public:
    // Scans the cache folder of the preferences at once.
    CachePlaylist(AbstractDevice* device, AbstractTrackModel* trackModel);
    ~CachePlaylist() override;

    int type() const override;
    qint64 id() const override;
    QList<AbstractTrack*>& tracks(bool reload) override;
    // Deletes the files of the cached tracks from the PC after asking. A file
    // that could not be deleted stays listed and is reported; false when the
    // user declined or any file stayed.
    bool removeTracks(const QList<AbstractTrack*>& tracks, QWidget* parent) override;
    bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;
    bool moveTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;

    // The folder last taken from the preferences.
    QString folder() const;
    // Rescans when the preferences name another folder than the last scan.
    void followCacheFolder();
    // The tracks made by the last onFindNewCacheFiles call.
    QList<MediaTrackCache*>& newTracks();
    // True while a loader is probing files.
    bool isLoading() const;
    // Tells whether the My Cache page is the one shown, so that arriving
    // tracks refill it; without one it counts as closed.
    void setPageOpenTest(std::function<bool()> test);

    // Whether a cache file name is listed by the folder scan (suffixes compare
    // exactly, so "B.MP3" is not).
    static bool isAcceptedSuffix(const QString& suffix);

signals:
    void CacheTracksLoadDone();

public slots:
    void onFindNewCacheFiles(const QStringList& paths);
    void onGotCacheTrack(MediaTrackCache* track);
    void onLoadingDone();

protected:
    void loadTracks() override;

private:
    void startLoading(const QList<MediaTrackCache*>& tracks);
    void stopLoader();
    bool isCachePageOpen() const;

    QString m_folder;
    CacheLoadingThread* m_loader;
    qint64 m_nextId;
    QList<MediaTrackCache*> m_newTracks;
    // Bumped by every full scan: probed tracks of an older scan still queued
    // for delivery are dropped instead of joining the new list.
    quint64 m_scanGeneration;
    // Tells the running loader's end from the end of one it replaced.
    quint64 m_loaderSerial;
    std::function<bool()> m_pageOpenTest;
};
