#pragma once

// A list of a device: a category (music, movies, ...), a user or smart
// playlist, a photo album or a camera list. Owned by the device.
//
// Types: 1 music, 2 movies, 3 photo album, 4 ringtones, 5 iTunes U, 6 books,
// 7 podcasts, 8 TV shows, 9 camera roll, 10 camera shot, 11 voice memos,
// 13 SMS, 14 contacts, 15 call list, 16 user or smart playlist, 17 photo
// library (every photo of the device).

#include <QtGlobal>

#include "records.h"

class phone_data_provider;
#include "transferexport.h"

class TRANSFER_EXPORT IPodPlaylist
{
public:
    virtual ~IPodPlaylist() = default;
    virtual bool name(wchar_t* buffer, int capacity) = 0;
    virtual int type() = 0;
    virtual qint64 id() = 0;
    virtual int isSmart() = 0;
    virtual bool isDeletable() = 0;
    virtual bool isEditable() = 0;
    virtual int itemCount() = 0;
    // Chains owned by the list, valid until the next call of the same
    // operation or a change of the list; empty (null) for other kinds.
    virtual objlist_st* mediaItems() = 0;   // IPodMediaItem*
    virtual objlist_st* photos() = 0;       // IPodPhotoItem* (albums, type 3 and 17)
    virtual objlist_st* cameraItems() = 0;  // IPodCameraItem* (types 9 and 10)
    // The phone data of an SMS, contacts or call list (types 13 to 15); null for other lists.
    virtual phone_data_provider* phoneDataProvider() { return nullptr; }
};
