/*
 * Starts a play record out empty: null pointers, zero numbers and false flags until someone fills
 * it.
 */
#include "tracks/model/trackselectmsgdata.h"

TrackSelectMsgData::TrackSelectMsgData()
    : fromVideoList(false)
    , mediaType(0)
    , deviceId(0)
    , picture(nullptr)
    , pictureWidth(0)
    , pictureHeight(0)
    , fromMemory(false)
    , videoItem(nullptr)
    , hasNext(0)
    , hasPrevious(0)
{
}

TrackSelectMsgData::~TrackSelectMsgData() = default;
