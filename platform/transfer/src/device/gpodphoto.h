/*
 * Wraps one artwork of libgpod's photo database as an IPodPhotoItem, with names fixed at
 * construction and pictures read on demand. Thumbnails and image data each have their own release
 * call.
 */
#pragma once

#include <QString>

#include "ipodphotoitem.h"

#include <gpod/itdb.h>

class DeviceContext;

// A picture of the photo database, listed from one album (or the library).
class GpodPhoto : public IPodPhotoItem
{
public:
    GpodPhoto(DeviceContext* context, Itdb_Artwork* artwork, const QString& albumName, const QString& name);

    Itdb_Artwork* artwork() const { return m_artwork; }

    qint64 id() override;
    bool name(wchar_t* buffer, int capacity) override;
    bool albumName(wchar_t* buffer, int capacity) override;
    bool filePath(wchar_t* buffer, int capacity) override;
    // Image data is handed out as an encoded file, not as raw pixels.
    bool isBitmap() override { return false; }
    void* getThumbnail(PhotoThumbnailInfo* info) override;
    void releaseThumbnail(void* data) override;
    void* getImageData(PhotoImageInfo* info) override;
    void releaseImageData(void* data) override;

private:
    // Call it with the device's mutex held.
    QString fullResolutionPath() const;

    DeviceContext* m_context;
    Itdb_Artwork* m_artwork;
    QString m_albumName;
    QString m_name;
};
