/*
 * Declares the playlist that covers a whole device, with the fixed id 0 and a caption that carries
 * the item count.
 */
#pragma once

#include "core/library/abstractplaylist.h"

class AppleDevice;

// The "All (n)" node: every media item of a connected device.
class AllTrackPlaylist : public AbstractPlaylist
{
    Q_OBJECT

public:
    AllTrackPlaylist(AppleDevice* device, AbstractTrackModel* trackModel);
    ~AllTrackPlaylist() override;

    int type() const override;
    qint64 id() const override;
    QString displayName() const override;
    bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;
    void fillTaskInfo(tasklist_st* node) override;

protected:
    void loadTracks() override;

private:
    // May be null; the methods then act as if no iPod were there.
    AppleDevice* m_appleDevice;
};
