#pragma once

// Plain records exchanged with the device-access layer. Whoever allocates a
// record frees it; chains the layer returns stay the layer's.

#include <stdint.h>

extern "C" {

// State of a device's databases after they were opened: 1 sound, 0 damaged
// (-1 when the layer could not tell).
struct DeviceDBStatus_st
{
    int iTunesDB;       // the iTunesDB (or iTunesCDB) parses
    int deviceDB;       // the artwork and photo databases parse, or are absent
    int fileCatalogue;  // every file the database names exists, and no music
                        // file on the device is missing from the database
};

// A node of an object chain: the object, then the next node. Chains built by
// the caller (add and move requests) are freed by the caller with free().
struct objlist_st
{
    void* object;
    objlist_st* next;
};

// Progress of loadDatabase, called on the layer's thread: 1 device locked,
// 2 contacts syncing.
typedef void (*LoadDatabaseProgress)(int code, void* user);

// Support-data callbacks handed to Initialize_IPodBase, in this order:
// cached data, fetch data, free data. The first two allocate with the C heap
// and return 1 with the buffer and its size, or 0 when they have nothing.
typedef int (*SupportDataGetter)(void** data, int* size);
typedef void (*SupportDataFree)(void* data);

struct SupportDataCallbacks
{
    SupportDataGetter cachedSupportData;
    SupportDataGetter fetchSupportData;
    SupportDataFree freeSupportData;
};

// Thumbnail request of an album photo (IPodPhotoItem::getThumbnail).
struct PhotoThumbnailInfo
{
    int32_t format;  // out: 0 raw RGB (3 bytes a pixel, rows packed), 1 image file data
    int32_t reserved1;
    int32_t width;            // out
    int32_t height;           // out
    int32_t requestedWidth;   // in: the box the picture is fitted into
    int32_t requestedHeight;  // in
    int32_t length;           // out: data length in bytes
    int32_t reserved2;
};

// Full image of a photo (IPodCameraItem::getImageData, IPodPhotoItem::getImageData).
struct PhotoImageInfo
{
    int32_t orientation;  // EXIF orientation, 1 when the file has none
    int32_t reserved1;
    int32_t reserved2;
    int32_t reserved3;
    int32_t length;  // data length in bytes
    int32_t reserved4;
};
}
