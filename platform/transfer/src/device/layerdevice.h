#pragma once

#include <QString>

#include "iipod.h"

// A device as the layer itself uses it, beyond what it hands out as an
// IIPod. The implementation on libgpod lives in the device module, which
// libtransfer loads with the first device; everything here is reached
// through the object's own table of functions.
class LayerDevice : public IIPod
{
public:
    ~LayerDevice() override = default;

    virtual QString root() const = 0;
    // The layer's medium sets this to false when the folder has gone.
    virtual void setCategoriesFlag(const bool* flag) = 0;
    // Closes the databases (the caller did not take the device).
    virtual void release() = 0;

    // Look-ups for the task engine, under the device's lock; unlike the list
    // operations they leave every chain handed out untouched.
    virtual bool ownsObject(void* object) = 0;
    virtual IPodMediaItem* mediaItemById(qint64 id) = 0;
    virtual IPodPhotoItem* photoById(qint64 id, const QString& album) = 0;
    virtual IPodPlaylist* userPlaylistById(qint64 id) = 0;
    virtual IPodPlaylist* photoAlbumByName(const QString& name) = 0;
};
