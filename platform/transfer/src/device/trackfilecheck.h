#pragma once

#include <QString>

#include <gpod/itdb.h>

class MusicCatalogue;

// Whether a music database and the files of its device name each other:
// every track's file is there, and every file in the Music folders (but
// hidden ones) is some track's. The tracks are matched against the walked
// folders in parts on several threads: on a large database this is what an
// open waits for last.
class TrackFileCheck
{
public:
    static bool sound(const QString& root, const MusicCatalogue& catalogue, const Itdb_iTunesDB* db);
};
