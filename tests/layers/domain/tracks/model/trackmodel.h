/*
 * Holds a bare pointer back to a Playlist, null until set.
 */
#pragma once

#include "core/library/playlist.h"

struct TrackModel
{
    Playlist* playlist = nullptr;
};
