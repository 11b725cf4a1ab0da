#pragma once

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>

class AbstractTrack;
class IPodCameraItem;
class IPodPhotoItem;
struct ItemEditData;

// Fits a picture size into a box keeping its aspect ratio (pictures are
// enlarged to the box too); false, box unchanged, when any side is 0.
bool fitSizeKeepAspect(int width, int height, int& boxWidth, int& boxHeight);

// Reads and scales the thumbnails of a photo list one after the other and
// hands each finished record over; photos that cannot be read get none.
// What the run needs of each photo is copied on the GUI thread when the
// thread is made, so the run never calls into the tracks; the device items
// it reads must outlive it, which is why every change of a photo list stops
// the loader first.
class PhotoPreviewThread : public QThread
{
    Q_OBJECT

public:
    PhotoPreviewThread(const QList<AbstractTrack*>& tracks, int generation);
    // Stops the run after the photo it is reading and joins it.
    ~PhotoPreviewThread() override;

    int generation() const;
    void stop();

    static constexpr int ThumbnailWidth = 96;
    static constexpr int ThumbnailHeight = 64;

signals:
    void addNewPhotoTrack(ItemEditData* record, int generation, int position);

protected:
    void run() override;

private:
    // The photo at one position of the list; neither item for a track that
    // is no photo or has nothing to read.
    struct Source
    {
        QString title;
        IPodCameraItem* cameraItem = nullptr;
        IPodPhotoItem* photoItem = nullptr;
    };

    QList<Source> m_sources;
    std::atomic_bool m_stop;
    int m_generation;
};
