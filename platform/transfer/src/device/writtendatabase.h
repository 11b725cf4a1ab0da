#pragma once

#include <QString>

#include <gpod/itdb.h>

#include "filestamp.h"

// What a music database write left on the device. libgpod writes the new
// database beside the old one and renames it into place, and can report a
// failure after that rename (a folder turned unwritable, a file it cannot
// remove); the file in place then decides whether the write happened.
class WrittenDatabase
{
public:
    // Notes the music database file in place before the write.
    explicit WrittenDatabase(const QString& root);

    // True when the file in place is another one than the noted file, parses
    // safely and names exactly the track files (by their ipod_path) of db.
    bool holds(const Itdb_iTunesDB* db) const;

private:
    QString m_root;
    FileStamp m_before;
};
