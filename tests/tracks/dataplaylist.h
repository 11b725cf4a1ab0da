#pragma once

#include <QList>

#include "core/library/abstractplaylist.h"
#include "datatrack.h"

class AbstractDevice;
class AbstractTrackModel;

// A list that makes new data tracks from its fields on every load, as a
// device list re-reads its items; pictures follow the media tracks.
class DataPlaylist : public AbstractPlaylist
{
    Q_OBJECT

public:
    DataPlaylist(AbstractDevice* device, const QList<TrackFields>& fields, int pictures = 0,
                 AbstractTrackModel* trackModel = nullptr);

    int type() const override;
    qint64 id() const override;
    bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;

    int loadCount() const;

protected:
    void loadTracks() override;

private:
    QList<TrackFields> m_fields;
    int m_pictures;
    int m_loadCount;
};
