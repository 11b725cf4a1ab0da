#include "core/controller/playnavigation.h"

#include <initializer_list>

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/trackselectmsgdata.h"
#include "phonedata/model/smschartmodel.h"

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
    if (!request)
        return;
    // An SMS attachment's request: the chat's preview steering moves to the next media row.
    if (request->fromMemory) {
        if (forward)
            m_model.smsChartModel()->playNext();
        else
            m_model.smsChartModel()->playPrevious();
        return;
    }
    // A video-list item steps through the list of its page, never the track list.
    if (request->fromVideoList) {
        if (FfVideoModel* videos = m_model.currentVideoModel()) {
            if (forward)
                videos->playNext();
            else
                videos->playPrevious();
        }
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

bool PlayNavigation::isHeldVideoItem(FfVideoModelItem* item) const
{
    for (const FfVideoModel* videos :
         {m_model.dvdRipModel(), m_model.videoConverterModel(), m_model.ringtoneMakerModel()}) {
        if (videos->isItemValid(item))
            return true;
    }
    return false;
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
    // A video-list item plays from its source input; an item no list holds
    // any more may be gone, so it is never read.
    if (request->fromVideoList)
        return isHeldVideoItem(request->videoItem) && request->videoItem->input();
    return !isUnplayableMediaType(request->mediaType);
}
