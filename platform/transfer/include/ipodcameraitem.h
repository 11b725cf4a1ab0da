#pragma once

// A file of the device's camera folder (DCIM/): a camera-roll picture or a
// camera-shot video. Owned by the device.

#include <QtGlobal>

#include "records.h"
#include "transferexport.h"

class TRANSFER_EXPORT IPodCameraItem
{
public:
    virtual ~IPodCameraItem() = default;
    virtual qint64 id() = 0;
    // The file name, e.g. "IMG_0001.JPG".
    virtual bool name(wchar_t* buffer, int capacity) = 0;
    virtual qint64 size() = 0;   // bytes
    virtual int duration() = 0;  // milliseconds; 0 for a picture
    virtual bool isVideo() = 0;
    // The file in the device folder.
    virtual bool filePath(wchar_t* buffer, int capacity) = 0;
    // The path inside the device, e.g. "/DCIM/100APPLE/IMG_0001.JPG".
    virtual bool deviceFilePath(wchar_t* buffer, int capacity) = 0;
    // The file's bytes and its EXIF orientation; null when unreadable.
    virtual void* getImageData(PhotoImageInfo* info) = 0;
    virtual void releaseImageData(void* data) = 0;
};
