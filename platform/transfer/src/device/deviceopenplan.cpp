#include "deviceopenplan.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "databasecheck.h"
#include "databasewalk.h"
#include "devicelog.h"
#include "devicepaths.h"
#include "gerrortext.h"
#include "importjournal.h"
#include "musicdatabase.h"
#include "parseinputs.h"
#include "parseprobe.h"
#include "playlistsalvage.h"
#include "provendatabases.h"
#include "trackfilecheck.h"

namespace {

// A database may be parsed when it is on record, or when its probe parsed it without harm; then it is put on
// record, but only if the child saw the files as they were hashed (and not a copy made of them).
bool provenOrProbed(bool proven, ParseProbe* probe, const DatabaseDigest& digest, bool probedTheFiles = true)
{
    if (proven)
        return true;
    if (!probe || !probe->parsedSafely())
        return false;
    if (probedTheFiles && digest.filesUnchanged())
        ProvenDatabases::record(digest.value());
    return true;
}

// What is wrong with a parsed photo database (a null picture or album, an album naming a picture the
// database lacks); empty when nothing is.
QString photoDatabaseDamage(const Itdb_PhotoDB* db)
{
    // libgpod keeps an album entry whose picture id it could not find as a null member.
    QSet<const void*> photos;
    for (const GList* l = db->photos; l; l = l->next) {
        if (!l->data)
            return QStringLiteral("it lists a picture it does not hold");
        photos.insert(l->data);
    }
    for (const GList* l = db->photoalbums; l; l = l->next) {
        const auto* album = static_cast<const Itdb_PhotoAlbum*>(l->data);
        if (!album)
            return QStringLiteral("it lists an album it does not hold");
        for (const GList* m = album->members; m; m = m->next) {
            if (!m->data || !photos.contains(m->data))
                return QStringLiteral("an album names a picture the database does not hold");
        }
    }
    return QString();
}

}  // namespace

DeviceOpenPlan::DeviceOpenPlan(const QString& root)
    : m_root(root)
    , m_control(DevicePaths::controlFolder(root))
    , m_mount(QFile::encodeName(root))
    , m_musicMount(m_mount)
    , m_musicFile(QFile::encodeName(MusicDatabase::path(root)))
{
    m_walk = std::async(std::launch::async, [this] { m_catalogue.scan(m_root, m_control); });
}

DeviceOpenPlan::~DeviceOpenPlan()
{
    if (m_walk.valid())
        m_walk.wait();
    if (m_music)
        itdb_free(m_music);
    if (m_photos)
        itdb_photodb_free(m_photos);
    if (m_refusedPhotos)
        itdb_photodb_free(m_refusedPhotos);
}

void DeviceOpenPlan::checkHeaders()
{
    m_musicWhole = MusicDatabase::isWhole(m_root);
    m_artworkPath = DevicePaths::resolveRelative(m_root, m_control + QStringLiteral("/Artwork/ArtworkDB"));
    // libgpod reads the artwork database with the music one; a damaged one is left out of that parse.
    m_artworkSound = m_artworkPath.isEmpty() || DatabaseCheck::hasSoundHeader(m_artworkPath, "mhfd", true);
    m_photoPath = DevicePaths::resolveRelative(m_root, ParseInputs::photoDatabaseRelative());
    m_photoWhole = !m_photoPath.isEmpty() && DatabaseCheck::hasSoundHeader(m_photoPath, "mhfd", true);
}

void DeviceOpenPlan::decideProbes()
{
    if (m_musicWhole)
        m_musicDigest = DatabaseDigest::compute(ParseInputs::music(m_root));
    if (m_photoWhole)
        m_photoDigest = DatabaseDigest::compute(ParseInputs::photos(m_root));
    m_musicProven = m_artworkSound && m_musicDigest.isValid() && ProvenDatabases::contains(m_musicDigest.value());
    if (m_musicWhole && m_artworkSound && !m_musicProven && m_musicDigest.isValid() && walkVouches()
        && m_musicDigest.filesUnchanged()) {
        // The walk read the bytes that were hashed: on record like a probed database.
        DeviceLog::write(QStringLiteral("walk %1: iTunesDB").arg(m_root));
        ProvenDatabases::record(m_musicDigest.value());
        m_musicProven = true;
    }
    if (m_musicWhole && !m_musicProven) {
        m_salvage = PlaylistSalvage::of(m_root);
        if (m_salvage) {
            DeviceLog::write(QStringLiteral("salvage %1: iTunesDB without %2 damaged playlists")
                                 .arg(m_root)
                                 .arg(m_salvage->leftOut().size()));
            m_musicMount = m_salvage->mountPoint();
            m_musicFile = m_salvage->databaseFile();
        }
    }
    m_photoProven = m_photoDigest.isValid() && ProvenDatabases::contains(m_photoDigest.value());
    if (m_musicWhole && !m_musicProven && m_artworkSound) {
        DeviceLog::write(QStringLiteral("probe %1: iTunesDB").arg(m_root));
        m_musicProbe = std::make_unique<ParseProbe>(m_musicMount, ParseProbe::ITunesDB);
    } else if (m_musicWhole && !m_artworkSound) {
        m_musicProbe = musicOnlyProbe();
    }
    if (m_photoWhole && !m_photoProven) {
        DeviceLog::write(QStringLiteral("probe %1: Photo Database").arg(m_root));
        m_photoProbe = std::make_unique<ParseProbe>(m_mount, ParseProbe::PhotoDB);
    }
}

void DeviceOpenPlan::proveMusic()
{
    if (m_musicWhole && m_artworkSound) {
        m_musicSafe = provenOrProbed(m_musicProven, m_musicProbe.get(), m_musicDigest, !m_salvage);
        if (!m_musicSafe && !m_artworkPath.isEmpty()) {
            // The music may be sound and the artwork read with it the damage: tried again without it.
            m_musicProbe = musicOnlyProbe();
            m_musicSafe = m_musicProbe->parsedSafely();
            m_artworkSound = !m_musicSafe;
        }
    } else if (m_musicWhole) {
        m_musicSafe = m_musicProbe->parsedSafely();
    }
}

void DeviceOpenPlan::parseMusic()
{
    if (m_musicSafe) {
        GError* error = nullptr;
        m_music = m_artworkSound ? itdb_parse(m_musicMount.constData(), &error) : parseMusicOnly(&error);
        if (!m_music)
            m_damage << takeErrorText(error, "the iTunesDB does not parse");
        else if (error)
            g_error_free(error);
        if (m_music && m_salvage) {
            // Written back to the device: what the copy lacks, the next write leaves out.
            itdb_set_mountpoint(m_music, m_mount.constData());
            g_free(m_music->filename);
            m_music->filename = g_strdup(QFile::encodeName(MusicDatabase::path(m_root)).constData());
            for (const QString& name : m_salvage->leftOut())
                m_damage << (name.isEmpty() ? QStringLiteral("a playlist is damaged and left out")
                                            : QStringLiteral("the playlist \"%1\" is damaged and left out").arg(name));
        }
    } else {
        m_damage << QStringLiteral("the iTunesDB is missing or damaged");
    }
    if (!m_artworkSound)
        m_damage << QStringLiteral("the artwork database is damaged; tracks show without artwork");
}

void DeviceOpenPlan::provePhotos()
{
    m_photoSafe = m_photoWhole && provenOrProbed(m_photoProven, m_photoProbe.get(), m_photoDigest);
}

void DeviceOpenPlan::parsePhotos()
{
    if (m_photoPath.isEmpty())
        return;
    QString photoDamage = QStringLiteral("it does not parse");
    if (m_photoSafe) {
        GError* error = nullptr;
        m_photos = itdb_photodb_parse(m_mount.constData(), &error);
        if (error)
            g_error_free(error);
    }
    if (m_photos) {
        photoDamage = photoDatabaseDamage(m_photos);
        if (!photoDamage.isEmpty())
            m_refusedPhotos = std::exchange(m_photos, nullptr);
    }
    m_photosUnreadable = !m_photos;
    if (m_photosUnreadable)
        m_damage << QStringLiteral("the photo database is damaged (%1); no photos are shown").arg(photoDamage);
}

Itdb_iTunesDB* DeviceOpenPlan::takeMusic()
{
    return std::exchange(m_music, nullptr);
}

Itdb_PhotoDB* DeviceOpenPlan::takePhotos()
{
    return std::exchange(m_photos, nullptr);
}

Itdb_PhotoDB* DeviceOpenPlan::takeRefusedPhotos()
{
    return std::exchange(m_refusedPhotos, nullptr);
}

MusicCatalogue& DeviceOpenPlan::catalogue()
{
    if (m_walk.valid())
        m_walk.get();
    return m_catalogue;
}

bool DeviceOpenPlan::walkVouches() const
{
    // Only the music database and the artwork database are walked: any other file libgpod would read with
    // them (a compressed database, play counts, on-the-go lists) leaves the parse to the probe.
    const QStringList walked {QStringLiteral("Device/SysInfo"), QStringLiteral("Device/SysInfoExtended"),
                              QStringLiteral("iTunes/iTunesDB"), QStringLiteral("Artwork/ArtworkDB")};
    for (const DatabaseDigest::Input& input : ParseInputs::music(m_root)) {
        if (!walked.contains(input.role) && QFileInfo::exists(input.path))
            return false;
    }
    return DatabaseWalk::vouchesForFile(MusicDatabase::path(m_root), false)
        && (m_artworkPath.isEmpty() || DatabaseWalk::vouchesForFile(m_artworkPath, true));
}

std::unique_ptr<ParseProbe> DeviceOpenPlan::musicOnlyProbe() const
{
    DeviceLog::write(QStringLiteral("probe %1: iTunesDB without artwork").arg(m_root));
    return std::make_unique<ParseProbe>(m_musicFile, ParseProbe::ITunesDBFile);
}

Itdb_iTunesDB* DeviceOpenPlan::parseMusicOnly(GError** error) const
{
    // The file alone: libgpod reads no artwork for it. The mount point is set after, for writes.
    Itdb_iTunesDB* db = itdb_parse_file(m_musicFile.constData(), error);
    if (db)
        itdb_set_mountpoint(db, m_mount.constData());
    return db;
}

bool DeviceOpenPlan::loadLists(ImportJournal& journal, const Itdb_iTunesDB* db, const std::function<void()>& buildLists)
{
    MusicCatalogue& files = catalogue();
    if (removeInterruptedCopies(journal, db))
        files.scan(m_root, m_control);
    // Both only read the parsed database: the files are matched while the lists are built.
    std::future<bool> filesSound =
        std::async(std::launch::async, [&] { return db && TrackFileCheck::sound(m_root, files, db); });
    buildLists();
    return filesSound.get();
}

bool DeviceOpenPlan::removeInterruptedCopies(ImportJournal& journal, const Itdb_iTunesDB* db) const
{
    // Only a database that was read can tell which listed copies it names.
    if (!db || !journal.exists())
        return false;
    QSet<QString> named;
    for (const GList* l = db->tracks; l; l = l->next) {
        const auto* track = static_cast<const Itdb_Track*>(l->data);
        if (track && track->ipod_path)
            named.insert(MusicCatalogue::keyOf(QString::fromUtf8(track->ipod_path)));
    }
    const QStringList removed = journal.removeUnnamed(named);
    for (const QString& file : removed)
        DeviceLog::write(QStringLiteral("%1: removed %2, copied by an import that ended before its database write")
                             .arg(m_root, file));
    return !removed.isEmpty();
}
