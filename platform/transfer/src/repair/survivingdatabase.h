#pragma once

#include <QString>

#include <gpod/itdb.h>

// What is left of a device's music database: parsed only after a child
// process read it without harm, with the artwork database where that parses
// too, else without it; null when neither parse is safe.
class SurvivingDatabase
{
public:
    explicit SurvivingDatabase(const QString& root);
    ~SurvivingDatabase();
    SurvivingDatabase(const SurvivingDatabase&) = delete;
    SurvivingDatabase& operator=(const SurvivingDatabase&) = delete;

    Itdb_iTunesDB* db() const { return m_db; }
    // The artwork database was read with the music database (or there is none).
    bool artworkRead() const { return m_artworkRead; }

private:
    Itdb_iTunesDB* m_db = nullptr;
    bool m_artworkRead = false;
};
