#pragma once

// A picture of the device's photo database (album photo). Owned by the device.

#include <QtGlobal>

#include "records.h"
#include "transferexport.h"

class TRANSFER_EXPORT IPodPhotoItem
{
public:
    virtual ~IPodPhotoItem() = default;
    virtual qint64 id() = 0;
    // Text getters fill `capacity` wide characters, truncating and terminating.
    virtual bool name(wchar_t* buffer, int capacity) = 0;
    // The album the photo was listed from (empty for the photo library).
    virtual bool albumName(wchar_t* buffer, int capacity) = 0;
    // The full-resolution copy on the device, when the device keeps one.
    virtual bool filePath(wchar_t* buffer, int capacity) = 0;
    virtual bool isBitmap() = 0;
    // The stored thumbnail closest to the requested box, scaled to fit it,
    // as raw RGB pixels (format 0). Null when the photo has no readable
    // thumbnail. Free with releaseThumbnail.
    virtual void* getThumbnail(PhotoThumbnailInfo* info) = 0;
    virtual void releaseThumbnail(void* data) = 0;
    // The full image as encoded file data: the full-resolution copy, or the
    // largest thumbnail as PNG. Free with releaseImageData.
    virtual void* getImageData(PhotoImageInfo* info) = 0;
    virtual void releaseImageData(void* data) = 0;
};

// The name the device lists use for the same object.
using IPodPhoto = IPodPhotoItem;
