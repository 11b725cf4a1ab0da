/*
 * Answers questions about the current node for menus and buttons, taking device, list and kind
 * from CurrentSelection and the photo and video models from DeviceModel. A missing device, list or
 * model gives false or 0. Nothing is cached, so callers must ask again after the selection
 * changes.
 */
#include "core/controller/currentliststate.h"

#include "ffvideomodel.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/mediatrack.h"
#include "tracks/model/phototrackmodel.h"

CurrentListState::CurrentListState(const DeviceModel& model, const CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

int CurrentListState::selectedTrackCount() const
{
    AbstractTrackModel* model = m_selection.trackModel();
    return model ? model->selectedIndexes().size() : 0;
}

bool CurrentListState::isPhotoLoading() const
{
    PhotoTrackModel* photos = m_model.photoTrackModel();
    return photos && photos->isLoading();
}

bool CurrentListState::currentDeviceHasPhoneData() const
{
    AbstractDevice* device = m_selection.device();
    return device
        && (device->hasPlaylistOfType(KindSMS) || device->hasPlaylistOfType(KindContacts)
            || device->hasPlaylistOfType(KindCallList));
}

bool CurrentListState::isCurrentPlaylistSmart() const
{
    AbstractPlaylist* playlist = m_selection.playlist();
    return playlist && playlist->isSmartPlaylist();
}

bool CurrentListState::isMusicMovieRingtoneOrBookKind() const
{
    const int kind = m_selection.kind();
    return kind == KindMusic || kind == KindMovies || kind == KindRingtones || kind == KindBooks;
}

bool CurrentListState::hasRowsInCurrentList() const
{
    // A current video model decides alone: if it has no rows the answer is false, and the track
    // list is not asked.
    if (const FfVideoModel* videos = m_model.currentVideoModel())
        return videos->rowCount() > 0;
    AbstractTrackModel* model = m_selection.trackModel();
    return model && model->rowCount() > 0;
}

bool CurrentListState::canEditSelectedTrackInfo() const
{
    // The first group can hold tracks without editable tags, so the selected track itself is
    // asked. For the second group a selection is enough, and other kinds, such as backups and
    // photo albums, give false.
    switch (m_selection.kind()) {
    case KindAllMedia:
    case KindBooks:
    case KindSmartPlaylist:
    case KindCustomPlaylist:
    case KindCacheList:
        return firstSelectedHasEditableTags();
    case KindPodcasts:
    case KindMusic:
    case KindITunesU:
    case KindMovies:
    case KindTVShows:
    case KindRingtones:
        return selectedTrackCount() > 0;
    default:
        return false;
    }
}

bool CurrentListState::firstSelectedHasEditableTags() const
{
    AbstractTrackModel* model = m_selection.trackModel();
    if (!model || model->selectedIndexes().isEmpty())
        return false;
    // Only the first selected index counts: with five selected, the other four are not looked at.
    // A track that is not a MediaTrack gives false.
    auto* track = qobject_cast<MediaTrack*>(model->trackAt(model->selectedIndexes().first()));
    return track && track->isTagEditable();
}
