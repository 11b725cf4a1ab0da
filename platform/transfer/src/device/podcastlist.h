#pragma once

#include <gpod/itdb.h>

// The database's podcasts playlist, made when it has none yet.
inline Itdb_Playlist* podcastList(Itdb_iTunesDB* db)
{
    Itdb_Playlist* podcasts = itdb_playlist_podcasts(db);
    if (!podcasts) {
        podcasts = itdb_playlist_new("Podcasts", FALSE);
        itdb_playlist_set_podcasts(podcasts);
        itdb_playlist_add(db, podcasts, -1);
    }
    return podcasts;
}
