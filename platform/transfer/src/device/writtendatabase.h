#pragma once

#include <QString>

#include <gpod/itdb.h>

#include "filestamp.h"

// What a music database write left on the device. libgpod writes the new
// database beside the old one and renames it into place, and can report a
// failure after that rename (a folder turned unwritable, a file it cannot
// remove); the file in place then decides whether the write happened. A
// device that cannot be read then (unplugged, its folder gone) decides
// nothing: the write's outcome is unknown until it is opened again.
class WrittenDatabase
{
public:
    enum Outcome {
        Holds,      // a new file in place parses safely and names exactly the tracks written
        Lacks,      // the device was read: no such file is in place
        Unreadable  // the device could not be read back
    };

    // Notes the music database file in place before the write.
    explicit WrittenDatabase(const QString& root);

    // What the device holds now against the track files (by their ipod_path) of db; for Unreadable,
    // *why says what could not be read.
    Outcome check(const Itdb_iTunesDB* db, QString* why) const;

private:
    Outcome lacksUnlessUnreadable(QString* why) const;

    QString m_root;
    FileStamp m_before;
};
