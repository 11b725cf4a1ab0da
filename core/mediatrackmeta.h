#pragma once

#include "mediatrack.h"

class IPodMediaItem;

// A track of a connected device, read from the library's media item.
class MediaTrackMeta : public MediaTrack
{
    Q_OBJECT

public:
    MediaTrackMeta(AbstractPlaylist* playlist, IPodMediaItem* item, QObject* parent = nullptr);
    ~MediaTrackMeta() override;

    int trackKind() const override;
    QString sourcePath() const override;
    bool isTagEditable() const override;
    void reloadInfo() override;

    IPodMediaItem* mediaItem() const;

private:
    void readInfo();

    IPodMediaItem* m_mediaItem;
};
