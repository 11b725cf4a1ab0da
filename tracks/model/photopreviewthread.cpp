/*
 * Loads photo previews on a worker thread, from a list of sources copied when the thread object is
 * made. The run takes one source at a time, reads its device item, decodes and scales the picture,
 * and emits the record with its list position and generation. A stop flag is checked between
 * photos, and the destructor sets it and waits for the run to end.
 */
#include "tracks/model/photopreviewthread.h"

#include <QImage>

#include "core/library/phototrack.h"
#include "ipodcameraitem.h"
#include "ipodphotoitem.h"
#include "tracks/model/itemeditdata.h"
#include "tracks/model/photoimages.h"

bool fitSizeKeepAspect(int width, int height, int& boxWidth, int& boxHeight)
{
    if (width == 0 || height == 0 || boxWidth == 0 || boxHeight == 0)
        return false;
    const double ratio = (double(boxWidth) * height) / (double(boxHeight) * width);
    // A ratio of 1 or more means the height limits. For 4000 by 3000 in a 96 by 64 box it is
    // 1.125, giving width 85 and then height 63, as integer division rounds down.
    if (ratio >= 1.0) {
        boxWidth = boxHeight * width / height;
        boxHeight = boxWidth * height / width;
    } else {
        boxHeight = boxWidth * height / width;
        boxWidth = boxHeight * width / height;
    }
    return true;
}

namespace {

QImage* scaledThumbnail(const QImage& image)
{
    int boxWidth = PhotoPreviewThread::ThumbnailWidth;
    int boxHeight = PhotoPreviewThread::ThumbnailHeight;
    if (!fitSizeKeepAspect(image.width(), image.height(), boxWidth, boxHeight)) {
        boxWidth = PhotoPreviewThread::ThumbnailWidth;
        boxHeight = PhotoPreviewThread::ThumbnailHeight;
    }
    return new QImage(image.scaled(boxWidth, boxHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// False only when the device gives no data. An unknown format or a short buffer still returns
// true, so the record is delivered without a thumbnail from here.
bool readThumbnail(IPodPhotoItem* photo, ItemEditData* record)
{
    PhotoThumbnailInfo info {};
    info.requestedWidth = PhotoPreviewThread::ThumbnailWidth;
    info.requestedHeight = PhotoPreviewThread::ThumbnailHeight;
    void* data = photo->getThumbnail(&info);
    if (!data)
        return false;
    if (info.format == 0) {
        // A buffer shorter than its size says is left for the placeholder.
        const QImage image = imageFromRgbRows(data, info.length, info.width, info.height);
        if (!image.isNull())
            record->thumbnail = scaledThumbnail(image);
    } else if (info.format == 1) {
        QImage image;
        image.loadFromData(static_cast<const uchar*>(data), info.length);
        record->thumbnail = scaledThumbnail(image);
    }
    // The buffer can go back now because the decoded image holds its own pixels.
    photo->releaseThumbnail(data);
    return true;
}

bool readFullImage(IPodCameraItem* item, ItemEditData* record)
{
    PhotoImageInfo info {};
    void* data = item->getImageData(&info);
    if (!data)
        return false;
    QImage image;
    image.loadFromData(static_cast<const uchar*>(data), info.length);
    // Turned before scaling so that the box fits the upright shape: 4000 by 3000 with orientation
    // 6 becomes 3000 by 4000 and ends as 48 by 64.
    image = turnedImage(image, exifOrientationAngle(info.orientation));
    record->thumbnail = scaledThumbnail(image);
    item->releaseImageData(data);
    return true;
}

}  // namespace

PhotoPreviewThread::PhotoPreviewThread(const QList<AbstractTrack*>& tracks, int generation)
    : m_stop(false)
    , m_generation(generation)
{
    m_sources.reserve(tracks.size());
    for (AbstractTrack* track : tracks) {
        Source source;
        if (auto* photo = qobject_cast<PhotoTrack*>(track)) {
            source.title = photo->title();
            source.cameraItem = photo->cameraItem();
            source.photoItem = photo->photo();
        }
        // Tracks that are no photos get an empty source too, which keeps each index equal to the
        // position in the list.
        m_sources.append(source);
    }
}

PhotoPreviewThread::~PhotoPreviewThread()
{
    stop();
    wait();
}

int PhotoPreviewThread::generation() const
{
    return m_generation;
}

void PhotoPreviewThread::stop()
{
    m_stop = true;
}

void PhotoPreviewThread::run()
{
    for (int i = 0; i < m_sources.size() && !m_stop; ++i) {
        const Source& source = m_sources.at(i);
        if (!source.cameraItem && !source.photoItem)
            continue;
        ItemEditData* record = newItemEditData();
        if (!record)
            continue;
        record->name = source.title;
        bool ok = false;
        if (source.cameraItem) {
            record->sourceKind = 1;
            record->cameraItem = source.cameraItem;
            ok = readFullImage(source.cameraItem, record);
        } else {
            record->sourceKind = 0;
            record->photoItem = source.photoItem;
            ok = readThumbnail(source.photoItem, record);
        }
        // The receiver takes over an emitted record; one that could not be read is freed here.
        if (ok)
            emit addNewPhotoTrack(record, m_generation, i);
        else
            freeItemEditData(record);
    }
}
