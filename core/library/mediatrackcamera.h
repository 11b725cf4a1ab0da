#pragma once

#include "core/library/mediatrack.h"

class IPodCameraItem;
class QImage;

// A camera-shot video of a connected device.
class MediaTrackCamera : public MediaTrack
{
    Q_OBJECT

public:
    MediaTrackCamera(AbstractPlaylist* playlist, IPodCameraItem* item, QObject* parent = nullptr);
    ~MediaTrackCamera() override;

    int trackKind() const override;
    TrackSelectMsgData* previewData() override;
    QString exportName() const override;
    QString sourcePath() const override;
    // A type 3 node copying the video to the target.
    tasklist_st* buildExportTask(tasklist_st** place, const QString& target, bool toiTunes) override;
    void reloadInfo() override;
    bool isTagEditable() const override;

    IPodCameraItem* cameraItem() const;

private:
    QImage* m_artwork;
    int m_artworkWidth;
    int m_artworkHeight;
    IPodCameraItem* m_cameraItem;
};
