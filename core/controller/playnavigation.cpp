#include "core/controller/playnavigation.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/deviceitemkind.h"
#include "phonedata/model/smschartmodel.h"
#include "tracks/model/abstracttrackmodel.h"
#include "tracks/model/trackselectmsgdata.h"

namespace {

// Media types the player cannot open: ePub and PDF books, and 12.
bool isUnplayableMediaType(int mediaType)
{
    return mediaType == 8 || mediaType == 9 || mediaType == 12;
}

}  // namespace

PlayNavigation::PlayNavigation(const DeviceModel& model, const CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

void PlayNavigation::step(TrackSelectMsgData* request, bool forward) const
{
    // A video-list item is never a row of the current track list.
    if (!request || request->fromVideoList)
        return;
    // An SMS attachment's request: the chat's preview steering moves to the next media row.
    if (request->fromMemory) {
        if (forward)
            m_model.smsChartModel()->playNext();
        else
            m_model.smsChartModel()->playPrevious();
        return;
    }
    AbstractTrackModel* model = m_selection.trackModel();
    if (!model)
        return;
    if (forward)
        model->playNext();
    else
        model->playPrevious();
}

bool PlayNavigation::canPlayCurrent() const
{
    const TrackSelectMsgData* request = m_model.trackPlayInfo();
    if (!request)
        return false;
    switch (m_selection.kind()) {
    case KindCameraRoll:
    case KindPhotoAlbum:
    case KindRingtoneMakerPage:
    case KindCameraRoll2:
        return false;
    default:
        break;
    }
    // Video-list items play only through a video page's own model.
    if (request->fromVideoList)
        return false;
    return !isUnplayableMediaType(request->mediaType);
}
