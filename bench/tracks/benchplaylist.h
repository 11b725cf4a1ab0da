#pragma once

#include "core/abstractplaylist.h"

// A library of generated songs: a few dozen genres, thousands of artists and albums.
class BenchPlaylist : public AbstractPlaylist
{
    Q_OBJECT

public:
    explicit BenchPlaylist(int trackCount);

    int type() const override;
    qint64 id() const override;
    bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;

protected:
    void loadTracks() override;

private:
    int m_trackCount;
};
