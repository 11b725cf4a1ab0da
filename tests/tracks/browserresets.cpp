/*
 * Wires a track model's three filter signals to its own selection slots, so that row 0 is selected
 * whenever a genre, artist or album list was refilled.
 */
#include "browserresets.h"

#include "tracks/model/mediatrackfilteritemmodel.h"
#include "tracks/model/mediatrackmodel.h"

// Call it once per model, as a second call would connect everything twice.
void followBrowserResets(MediaTrackModel& model)
{
    QObject::connect(&model, &MediaTrackModel::genreFilterModelUpdated, &model,
                     [&model] { model.onGenreItemSelected(model.genreListModel()->index(0, 0), QModelIndex()); });
    QObject::connect(&model, &MediaTrackModel::artistFilterModelUpdated, &model,
                     [&model] { model.onArtistItemSelected(model.artistListModel()->index(0, 0), QModelIndex()); });
    QObject::connect(&model, &MediaTrackModel::albumFilterModelUpdated, &model,
                     [&model] { model.onAlbumItemSelected(model.albumListModel()->index(0, 0), QModelIndex()); });
}
