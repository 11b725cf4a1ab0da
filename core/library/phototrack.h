#pragma once

#include "core/library/abstracttrack.h"
#include "ipodphotoitem.h"

class IPodCameraItem;
class PhotoPlaylist;

// A picture of a photo album (over an album photo) or of the camera roll
// (over a camera item).
class PhotoTrack : public AbstractTrack
{
    Q_OBJECT

public:
    PhotoTrack(PhotoPlaylist* playlist, IPodPhoto* photo, QObject* parent = nullptr);
    PhotoTrack(PhotoPlaylist* playlist, IPodCameraItem* cameraItem, QObject* parent = nullptr);
    ~PhotoTrack() override;

    qint64 id() const override;
    const QString& title() const override;
    // 3 album picture, 2 camera-roll picture, 0 neither.
    int trackKind() const override;
    qint64 size() const override;      // -1 for album pictures
    qint64 duration() const override;  // -1
    QString exportName() const override;
    QString sourcePath() const override;
    // Type 2 (album) or 4 (camera roll); pictures never go to iTunes (null).
    tasklist_st* buildExportTask(tasklist_st** place, const QString& target, bool toiTunes) override;
    // Type 8 naming the photo, its album and its device.
    tasklist_st* buildDeleteTask(tasklist_st** head) override;

    IPodPhoto* photo() const;
    IPodCameraItem* cameraItem() const;
    const QString& albumName() const;
    void setAlbumName(const QString& name);

private:
    void readInfo();

    qint64 m_id;
    int m_mediaType;
    QString m_title;
    QString m_albumName;
    qint64 m_size;
    IPodPhoto* m_photo;
    IPodCameraItem* m_cameraItem;
};
