/*
 * Starts a request with nothing to play, then ties the public picture pointer to the private image
 * copy so that both change together.
 */
#include "core/library/trackselectmsgdata.h"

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

void TrackSelectMsgData::keepPicture(const QImage* image)
{
    m_picture = image ? *image : QImage();
    // An existing but empty image also gives null, so readers need test only the pointer.
    picture = m_picture.isNull() ? nullptr : &m_picture;
}
