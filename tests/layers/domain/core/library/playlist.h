/*
 * Holds a bare pointer to a TrackModel, so a forward declaration is enough.
 */
#pragma once

class TrackModel;

struct Playlist
{
    TrackModel* model = nullptr;
};
