#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "databasedigest.h"
#include "musiccatalogue.h"

#include <gpod/itdb.h>

class ImportJournal;
class ParseProbe;
class PlaylistSalvage;

// The open of a device's databases in the order that keeps it safe, one step
// per concern: libgpod is handed only files whose headers are sound, and
// parses only what was proven to parse without harm: databases on record
// from an earlier proof or write, a music database the record walk vouches
// for, or what a probe parsed in a child process. The device calls the steps
// in their order, its own lists last; the Music folders are walked meanwhile,
// for the check of the lists' files.
class DeviceOpenPlan
{
public:
    explicit DeviceOpenPlan(const QString& root);
    ~DeviceOpenPlan();
    DeviceOpenPlan(const DeviceOpenPlan&) = delete;
    DeviceOpenPlan& operator=(const DeviceOpenPlan&) = delete;

    // The music, artwork and photo databases' headers and lengths.
    void checkHeaders();
    // The files are hashed: databases on record need no proof, the music database is walked, and probes
    // are started in child processes for what neither vouches for; a music database whose damage is only
    // some playlists' is probed and parsed without them.
    void decideProbes();
    // The music database's proof; one whose parse with the artwork fails is tried once without it.
    void proveMusic();
    // The music database, where it was proven.
    void parseMusic();
    // The photo database's proof; its probe ran while the music was parsed.
    void provePhotos();
    // The photo database, where it was proven, and refused again when it names what it lacks.
    void parsePhotos();
    // The device's lists, built by buildLists from what the device kept of the parse (db, null when
    // the music was not read), once the copies an interrupted import left are gone; meanwhile the tracks
    // are matched with the walked folders. True when they and the files name each other.
    bool loadLists(ImportJournal& journal, const Itdb_iTunesDB* db, const std::function<void()>& buildLists);

    // The parsed databases, for the device to keep (null when not read).
    Itdb_iTunesDB* takeMusic();
    Itdb_PhotoDB* takePhotos();
    // A photo database that parsed but was refused: nothing handed out points into it.
    Itdb_PhotoDB* takeRefusedPhotos();
    // The artwork database was read with the music (or there is none).
    bool artworkRead() const { return m_artworkSound; }
    // There is a photo database, but it could not be read.
    bool photosUnreadable() const { return m_photosUnreadable; }
    // What was found damaged, for the device's last error; empty when nothing was.
    QStringList damage() const { return m_damage; }

private:
    // The Music folders as walked, once the walk has ended.
    MusicCatalogue& catalogue();
    bool removeInterruptedCopies(ImportJournal& journal, const Itdb_iTunesDB* db) const;
    bool walkVouches() const;
    std::unique_ptr<ParseProbe> musicOnlyProbe() const;
    Itdb_iTunesDB* parseMusicOnly(GError** error) const;

    QString m_root;
    QString m_control;
    QByteArray m_mount;
    // What libgpod is given for the music: the device, or the copy without its damaged playlists.
    std::unique_ptr<PlaylistSalvage> m_salvage;
    QByteArray m_musicMount;
    QByteArray m_musicFile;
    MusicCatalogue m_catalogue;
    std::future<void> m_walk;

    bool m_musicWhole = false;
    bool m_artworkSound = true;
    bool m_photoWhole = false;
    QString m_artworkPath;
    QString m_photoPath;
    DatabaseDigest m_musicDigest;
    DatabaseDigest m_photoDigest;
    bool m_musicProven = false;
    bool m_photoProven = false;
    std::unique_ptr<ParseProbe> m_musicProbe;
    std::unique_ptr<ParseProbe> m_photoProbe;
    bool m_musicSafe = false;
    bool m_photoSafe = false;

    Itdb_iTunesDB* m_music = nullptr;
    Itdb_PhotoDB* m_photos = nullptr;
    Itdb_PhotoDB* m_refusedPhotos = nullptr;
    bool m_photosUnreadable = false;
    QStringList m_damage;
};
