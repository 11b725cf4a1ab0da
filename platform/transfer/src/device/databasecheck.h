#pragma once

#include <QString>

#include <gpod/itdb.h>

// Checks of a device's database files before and after libgpod reads them.
class DatabaseCheck
{
public:
    // The file starts with a record of `magic` ("mhbd", "mhfd") whose header
    // and total lengths fit the file; false for a truncated, zeroed or foreign file.
    static bool hasSoundHeader(const QString& path, const char magic[4], bool exactLength);

    // What is wrong with a parsed photo database (a null picture or album, an
    // album naming a picture the database lacks); empty when nothing is.
    static QString photoDatabaseDamage(const Itdb_PhotoDB* db);
};
