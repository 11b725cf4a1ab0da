#pragma once

#include <QList>
#include <QThread>

#include <atomic>

class AbstractTrack;
struct ItemEditData;

// Fits a picture size into a box keeping its aspect ratio (pictures are
// enlarged to the box too); false, box unchanged, when any side is 0.
bool fitSizeKeepAspect(int width, int height, int& boxWidth, int& boxHeight);

// Reads and scales the thumbnails of a photo list one after the other and
// hands each finished record over; photos that cannot be read get none.
class PhotoPreviewThread : public QThread
{
    Q_OBJECT

public:
    PhotoPreviewThread(const QList<AbstractTrack*>& tracks, int generation);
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
    QList<AbstractTrack*> m_tracks;
    std::atomic_bool m_stop;
    int m_generation;
};
