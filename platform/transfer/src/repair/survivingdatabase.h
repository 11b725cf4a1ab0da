#pragma once

#include <QString>

#include <gpod/itdb.h>

#include <memory>

#include "repair/databasecut.h"

class PlaylistSalvage;

// What is left of a device's music database: parsed only after a child
// process read it without harm, with the artwork database where that parses
// too, else without it; null when neither parse is safe. A database cut short
// is read as far as it was written whole.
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
    // The music database was cut short and db() holds what came before the cut; losses() says what did not.
    bool cut() const { return m_cut; }
    const DatabaseCut::Losses& losses() const { return m_losses; }

private:
    void parse(const QString& root, const QByteArray& mount, const QByteArray& file);
    void readCut(const QString& root);

    Itdb_iTunesDB* m_db = nullptr;
    bool m_artworkRead = false;
    bool m_cut = false;
    DatabaseCut::Losses m_losses;
    std::unique_ptr<PlaylistSalvage> m_copy;
};
