// glib declares a member named "signals"; it must be read before Qt defines that word.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gpoddevice.h"

#include <limits>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "arrivalmapping.h"
#include "cameraitem.h"
#include "databasecheck.h"
#include "databasedigest.h"
#include "databasewalk.h"
#include "devicefolderfiles.h"
#include "devicelog.h"
#include "devicepaths.h"
#include "deviceplaylist.h"
#include "flushgate.h"
#include "gpodmediaitem.h"
#include "gpodphoto.h"
#include "heappad.h"
#include "id3info.h"
#include "librarytypes.h"
#include "mediatypes.h"
#include "musiccatalogue.h"
#include "musicdatabase.h"
#include "parseprobe.h"
#include "podcastlist.h"
#include "provendatabases.h"
#include "recordingitem.h"
#include "runonthreads.h"
#include "supportlist.h"
#include "tasks/pcfilewriter.h"
#include "widetext.h"
#include "writtendatabase.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const char* const backupSuffix = ".harborline-backup";
// Matching a track's file takes about a microsecond: parts smaller than this cost more to start than they save.
constexpr size_t tracksPerMatchPart = 2500;
constexpr size_t maxMatchParts = 8;
const char* const photoDbRelative = "Photos/Photo Database";

// libgpod marks the photo library, the album of every photo, with this album type.
constexpr guint8 photoLibraryAlbumType = 0x01;

// Album ids are kept apart from the playlist ids; albums the database has not numbered yet get
// ids of their own above this.
constexpr qint64 albumIdBase = qint64(1) << 62;
constexpr qint64 unnumberedAlbumBase = qint64(1) << 30;

// When a category list is shown, the categories switch aside.
enum class Shown {
    Always,
    ForRingtones,     // on models with ringtones, or when the device holds some anyway
    ForBooks,         // the same for books
    ForVideo,         // the same for movies and TV shows
    ForRecordings,    // with a Recordings folder, or voice memos in the database
    WithCameraFolder  // with a DCIM folder only
};

// Category lists in display order.
struct CategoryRow
{
    LibraryListType type;
    const char* name;
    Shown shown;
    bool fromDatabase;  // needs an open iTunesDB
};
const CategoryRow categoryRows[] = {
    {MusicList, "Music", Shown::Always, true},
    {MoviesList, "Movies", Shown::ForVideo, true},
    {TVShowsList, "TV Shows", Shown::ForVideo, true},
    {PodcastsList, "Podcasts", Shown::Always, true},
    {ITunesUList, "iTunes U", Shown::Always, true},
    {BooksList, "Books", Shown::ForBooks, true},
    {RingtonesList, "Ringtones", Shown::ForRingtones, true},
    {VoiceMemosList, "Voice Memos", Shown::ForRecordings, false},
    {CameraShotList, "Camera Shot", Shown::WithCameraFolder, false},
};

// What a category list's showing depends on besides its members.
struct CategoryContext
{
    const DeviceModelFacts& model;
    bool database;
    bool cameraFolder;
    bool recordingsFolder;
};

bool categoryShown(const CategoryRow& row, bool filled, const CategoryContext& context)
{
    if (row.fromDatabase && !context.database)
        return false;
    switch (row.shown) {
    case Shown::Always:
        return true;
    case Shown::ForRingtones:
        return context.model.ringtones || filled;
    case Shown::ForBooks:
        return context.model.books || filled;
    case Shown::ForVideo:
        return context.model.video || filled;
    case Shown::ForRecordings:
        return context.recordingsFolder || filled;
    case Shown::WithCameraFolder:
        return context.cameraFolder;
    }
    return false;
}

// Which category a track of a media type belongs to.
LibraryListType categoryOfMediaType(int code)
{
    switch (code) {
    case MusicMedia:
    case MusicVideoMedia:
        return MusicList;
    case MovieMedia:
        return MoviesList;
    case RingtoneMedia:
        return RingtonesList;
    case ITunesUMedia:
        return ITunesUList;
    case PodcastMedia:
        return PodcastsList;
    case TVShowMedia:
        return TVShowsList;
    case VoiceMemoMedia:
        return VoiceMemosList;
    case EPubBookMedia:
    case PdfBookMedia:
    case AudioBookMedia:
        return BooksList;
    default:
        return MusicList;
    }
}

// The object kept for a key: made when first asked for and owned for good, listed under the key
// until the lists are cleared.
template <typename Key, typename Object, typename Make>
Object* keptFor(QHash<Key, Object*>& listed, std::vector<std::unique_ptr<Object>>& owned,
                const typename QHash<Key, Object*>::key_type& key, Make make)
{
    // One lookup: the lists of a large database ask for tens of thousands of keys.
    Object*& object = listed[key];
    if (!object) {
        owned.push_back(make());
        object = owned.back().get();
    }
    return object;
}

// Ids of plain files: a hash of their device path, kept positive and below the album ids.
qint64 fileItemId(const QString& devicePath)
{
    return qint64(qHash(devicePath)) & 0x7fffffffffffLL;
}

QString errorText(GError* error, const char* fallback)
{
    const QString text = error && error->message ? QString::fromUtf8(error->message) : QString::fromUtf8(fallback);
    if (error)
        g_error_free(error);
    return text;
}

QString utf8Of(const wchar_t* text)
{
    return fromWide(text);
}

}  // namespace

GpodDevice::GpodDevice(const QString& root)
    : m_context(root)
    , m_journal(root)
{
    readFacts();
}

GpodDevice::~GpodDevice()
{
    QMutexLocker locker(m_context.mutex());
    m_ownedLists.clear();
    m_ownedItems.clear();
    m_ownedPhotos.clear();
    m_ownedCamera.clear();
    m_ownedRecordings.clear();
    closeDatabases();
    for (Itdb_iTunesDB* db : m_oldDbs)
        itdb_free(db);
    for (Itdb_PhotoDB* db : m_oldPhotoDbs)
        itdb_photodb_free(db);
    for (Itdb_Track* track : m_unlinkedTracks)
        itdb_track_free(track);
    for (Itdb_Playlist* playlist : m_unlinkedPlaylists)
        itdb_playlist_free(playlist);
    for (Itdb_PhotoAlbum* album : m_unlinkedAlbums)
        itdb_photodb_photoalbum_free(album);
    for (Itdb_Artwork* artwork : m_unlinkedPhotos)
        itdb_artwork_free(artwork);
}

void GpodDevice::readFacts()
{
    m_folder = DeviceFolderFacts::read(root());
    const Itdb_IpodInfo* info = nullptr;
    Itdb_Device* probe = itdb_device_new();
    itdb_device_set_mountpoint(probe, QFile::encodeName(root()).constData());
    info = itdb_device_get_ipod_info(probe);
    m_model = DeviceModelTable::lookup(info, m_folder.productType);
    itdb_device_free(probe);
}

void GpodDevice::closeDatabases()
{
    // Old databases stay allocated: objects handed out may still point into them.
    if (m_db)
        m_oldDbs.append(m_db);
    if (m_photoDb)
        m_oldPhotoDbs.append(m_photoDb);
    m_db = nullptr;
    m_photoDb = nullptr;
    m_context.setGpodDevice(nullptr);
    m_items.clear();
    m_userLists.clear();
    m_albums.clear();
    m_categories.clear();
    m_photos.clear();
    m_camera.clear();
    m_recordings.clear();
    m_listedObjects.clear();
    m_listOrder.clear();
    m_allItems.clear();
    m_playlistChain.clear();
    m_itemChain.clear();
    m_loaded = false;
}

void GpodDevice::release()
{
    QMutexLocker locker(m_context.mutex());
    closeDatabases();
}

bool GpodDevice::loadDatabase(DeviceDBStatus_st* status, LoadDatabaseProgress, void*)
{
    // Folders cannot be locked and carry no contacts to sync, so no progress codes are sent.
    QMutexLocker locker(m_context.mutex());
    closeDatabases();
    const bool opened = openDatabases(status);
    if (opened)
        ArrivalMapping::openEnded(root());
    return opened;
}

bool GpodDevice::reloadDatabase(DeviceDBStatus_st* status)
{
    return loadDatabase(status, nullptr, nullptr);
}

QList<DatabaseDigest::Input> GpodDevice::parseInputs(bool photoDb) const
{
    // Every file libgpod reads for the parse, present or not, so any change of any of them is seen:
    // the model facts, the database (compressed or not), play counts, on-the-go lists and artwork.
    const QString control = DevicePaths::controlFolder(root());
    // A missing file keeps its plain path, so that one appearing there later is seen as a change.
    auto input = [this](const QString& role, const QString& relative) {
        const QString resolved = DevicePaths::resolveRelative(root(), relative);
        return DatabaseDigest::Input {role, resolved.isEmpty() ? QDir(root()).filePath(relative) : resolved};
    };
    QList<DatabaseDigest::Input> inputs {
        input(QStringLiteral("Device/SysInfo"), control + QStringLiteral("/Device/SysInfo")),
        input(QStringLiteral("Device/SysInfoExtended"), control + QStringLiteral("/Device/SysInfoExtended"))};
    if (photoDb) {
        inputs << input(QLatin1String(photoDbRelative), QLatin1String(photoDbRelative));
        return inputs;
    }
    for (const char* name :
         {"iTunesDB", "iTunesCDB", "Play Counts", "iTunesStats", "PlayCounts.plist", "OTGPlaylistInfo"}) {
        const QString role = QStringLiteral("iTunes/") + QLatin1String(name);
        inputs << input(role, control + QLatin1Char('/') + role);
    }
    // libgpod reads the numbered on-the-go lists up to the first one missing.
    for (int n = 1;; ++n) {
        const QString role = QStringLiteral("iTunes/OTGPlaylistInfo_%1").arg(n);
        inputs << input(role, control + QLatin1Char('/') + role);
        if (!QFileInfo::exists(inputs.last().path))
            break;
    }
    inputs << input(QStringLiteral("Artwork/ArtworkDB"), control + QStringLiteral("/Artwork/ArtworkDB"));
    return inputs;
}

bool GpodDevice::openDatabases(DeviceDBStatus_st* status)
{
    DeviceDBStatus_st result {0, 0, 0};
    const QString control = DevicePaths::controlFolder(root());
    const QByteArray mount = QFile::encodeName(root());

    // libgpod is handed only files whose header and length are consistent.
    const bool headerSound = MusicDatabase::isWhole(root());
    const QString artworkPath = DevicePaths::resolveRelative(root(), control + QStringLiteral("/Artwork/ArtworkDB"));
    // libgpod reads the artwork database with the music one; a damaged one is left out of that parse.
    bool artworkSound = artworkPath.isEmpty() || DatabaseCheck::hasSoundHeader(artworkPath, "mhfd", true);
    // libgpod keeps the photo database at the top of the volume, not in the control folder.
    const QString photoPath = DevicePaths::resolveRelative(root(), QLatin1String(photoDbRelative));
    const bool photoHeaderSound = !photoPath.isEmpty() && DatabaseCheck::hasSoundHeader(photoPath, "mhfd", true);

    ArrivalMapping::openBegins(root());
    // The Music folders are walked on a second thread while this one hashes, probes and parses.
    MusicCatalogue catalogue;
    std::thread walker([&catalogue, this, control] { catalogue.scan(root(), control); });

    // Databases whose files were proven before (walked, probed, or written by us) are parsed at once; others
    // are walked, and what the walk cannot vouch for is first parsed in child processes. The files are hashed
    // on other threads while this one readies its heap and reads the facts again.
    DatabaseDigest dbDigest, photoDigest;
    std::thread hasher([&] {
        if (headerSound)
            dbDigest = DatabaseDigest::compute(parseInputs(false));
        if (photoHeaderSound)
            photoDigest = DatabaseDigest::compute(parseInputs(true));
    });
    HeapPad pad;
    readFacts();
    hasher.join();
    // The parse and the lists take about a quarter more heap than the database file's size.
    pad.faultIn(headerSound ? QFileInfo(MusicDatabase::path(root())).size() * 5 / 4 : 0);
    bool dbProven = artworkSound && dbDigest.isValid() && ProvenDatabases::contains(dbDigest.value());
    if (headerSound && artworkSound && !dbProven && dbDigest.isValid() && walkVouches(artworkPath)
        && dbDigest.filesUnchanged()) {
        // The walk read the bytes that were hashed: on record like a probed database.
        DeviceLog::write(QStringLiteral("walk %1: iTunesDB").arg(root()));
        ProvenDatabases::record(dbDigest.value());
        dbProven = true;
    }
    const bool photoProven = photoDigest.isValid() && ProvenDatabases::contains(photoDigest.value());
    std::unique_ptr<ParseProbe> dbProbe, photoProbe;
    if (headerSound && !dbProven && artworkSound) {
        DeviceLog::write(QStringLiteral("probe %1: iTunesDB").arg(root()));
        dbProbe = std::make_unique<ParseProbe>(mount, ParseProbe::ITunesDB);
    } else if (headerSound && !artworkSound) {
        dbProbe = musicOnlyProbe();
    }
    if (photoHeaderSound && !photoProven) {
        DeviceLog::write(QStringLiteral("probe %1: Photo Database").arg(root()));
        photoProbe = std::make_unique<ParseProbe>(mount, ParseProbe::PhotoDB);
    }
    auto safeToParse = [](bool proven, ParseProbe* probe, const DatabaseDigest& digest) {
        if (proven)
            return true;
        if (!probe->parsedSafely())
            return false;
        // Only files the child saw as they were hashed are recorded.
        if (digest.filesUnchanged())
            ProvenDatabases::record(digest.value());
        return true;
    };

    bool musicSafe = false;
    if (headerSound && artworkSound) {
        musicSafe = safeToParse(dbProven, dbProbe.get(), dbDigest);
        if (!musicSafe && !artworkPath.isEmpty()) {
            // The music may be sound and the artwork read with it the damage: tried again without it.
            dbProbe = musicOnlyProbe();
            musicSafe = dbProbe->parsedSafely();
            artworkSound = !musicSafe;
        }
    } else if (headerSound) {
        musicSafe = dbProbe->parsedSafely();
    }
    if (musicSafe) {
        GError* error = nullptr;
        m_db = artworkSound ? itdb_parse(mount.constData(), &error) : parseMusicOnly(&error);
        if (!m_db)
            m_lastError = errorText(error, "the iTunesDB does not parse").toUtf8();
        else if (error)
            g_error_free(error);
    } else {
        m_lastError = QByteArrayLiteral("the iTunesDB is missing or damaged");
    }
    result.iTunesDB = m_db ? 1 : 0;

    QStringList damage;
    if (!m_db)
        damage << QString::fromUtf8(m_lastError);
    if (!artworkSound)
        damage << QStringLiteral("the artwork database is damaged; tracks show without artwork");
    m_photoDbUnreadable = false;
    if (!photoPath.isEmpty()) {
        QString photoDamage = QStringLiteral("it does not parse");
        if (photoHeaderSound && safeToParse(photoProven, photoProbe.get(), photoDigest)) {
            GError* error = nullptr;
            m_photoDb = itdb_photodb_parse(mount.constData(), &error);
            if (error)
                g_error_free(error);
        }
        if (m_photoDb) {
            photoDamage = DatabaseCheck::photoDatabaseDamage(m_photoDb);
            if (!photoDamage.isEmpty()) {
                // Kept aside unread: nothing handed out points into it.
                m_oldPhotoDbs.append(m_photoDb);
                m_photoDb = nullptr;
            }
        }
        m_photoDbUnreadable = !m_photoDb;
        if (m_photoDbUnreadable)
            damage << QStringLiteral("the photo database is damaged (%1); no photos are shown").arg(photoDamage);
    }
    result.deviceDB = artworkSound && !m_photoDbUnreadable ? 1 : 0;
    if (!damage.isEmpty())
        m_lastError = damage.join(QStringLiteral("; ")).toUtf8();
    if (m_db)
        m_context.setGpodDevice(m_db->device);
    else if (m_photoDb)
        m_context.setGpodDevice(m_photoDb->device);

    m_loaded = m_db != nullptr;
    walker.join();
    if (removeInterruptedCopies())
        catalogue.scan(root(), control);
    // Both only read the parsed database: the files are matched while the lists are built.
    bool filesSound = false;
    std::thread checker([&] { filesSound = m_db && checkFileCatalogue(catalogue); });
    rebuildLists();
    checker.join();
    result.fileCatalogue = filesSound ? 1 : 0;
    if (status)
        *status = result;
    DeviceLog::write(QStringLiteral("open %1: iTunesDB %2, device DB %3, files %4")
                         .arg(root())
                         .arg(result.iTunesDB)
                         .arg(result.deviceDB)
                         .arg(result.fileCatalogue));
    return m_loaded;
}

bool GpodDevice::walkVouches(const QString& artworkPath) const
{
    // Only the music database and the artwork database are walked: any other file libgpod would read with
    // them (a compressed database, play counts, on-the-go lists) leaves the parse to the probe.
    const QStringList walked {QStringLiteral("Device/SysInfo"), QStringLiteral("Device/SysInfoExtended"),
                              QStringLiteral("iTunes/iTunesDB"), QStringLiteral("Artwork/ArtworkDB")};
    for (const DatabaseDigest::Input& input : parseInputs(false)) {
        if (!walked.contains(input.role) && QFileInfo::exists(input.path))
            return false;
    }
    return DatabaseWalk::vouchesForFile(MusicDatabase::path(root()), false)
        && (artworkPath.isEmpty() || DatabaseWalk::vouchesForFile(artworkPath, true));
}

std::unique_ptr<ParseProbe> GpodDevice::musicOnlyProbe() const
{
    DeviceLog::write(QStringLiteral("probe %1: iTunesDB without artwork").arg(root()));
    return std::make_unique<ParseProbe>(QFile::encodeName(MusicDatabase::path(root())), ParseProbe::ITunesDBFile);
}

Itdb_iTunesDB* GpodDevice::parseMusicOnly(GError** error) const
{
    // The file alone: libgpod reads no artwork for it. The mount point is set after, for writes.
    Itdb_iTunesDB* db = itdb_parse_file(QFile::encodeName(MusicDatabase::path(root())).constData(), error);
    if (db)
        itdb_set_mountpoint(db, QFile::encodeName(root()).constData());
    return db;
}

bool GpodDevice::removeInterruptedCopies()
{
    // Only a database that was read can tell which listed copies it names.
    if (!m_db || !m_journal.exists())
        return false;
    QSet<QString> named;
    for (GList* l = m_db->tracks; l; l = l->next) {
        auto* track = static_cast<Itdb_Track*>(l->data);
        if (track && track->ipod_path)
            named.insert(MusicCatalogue::keyOf(QString::fromUtf8(track->ipod_path)));
    }
    const QStringList removed = m_journal.removeUnnamed(named);
    for (const QString& file : removed)
        DeviceLog::write(QStringLiteral("%1: removed %2, copied by an import that ended before its database write")
                             .arg(root(), file));
    return !removed.isEmpty();
}

bool GpodDevice::checkFileCatalogue(const MusicCatalogue& catalogue) const
{
    // Every track's file is there, and every file there (but hidden ones) is some track's. The tracks are
    // matched in parts on several threads: on a large database this is what the open waits for last.
    std::vector<Itdb_Track*> tracks;
    tracks.reserve(g_list_length(m_db->tracks));
    for (GList* l = m_db->tracks; l; l = l->next) {
        if (l->data)
            tracks.push_back(static_cast<Itdb_Track*>(l->data));
    }
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, maxMatchParts);
    const size_t parts = std::clamp<size_t>(tracks.size() / tracksPerMatchPart, 1, threads);
    std::vector<TrackMatch> matches(parts);
    auto matchPart = [&](size_t part) {
        const size_t begin = tracks.size() * part / parts;
        const size_t end = tracks.size() * (part + 1) / parts;
        matches[part] = matchTracks(catalogue, tracks.data() + begin, tracks.data() + end);
    };
    runInParts(parts, matchPart);

    QVector<bool> named(catalogue.fileCount(), false);
    QSet<QString> namedOther;
    for (const TrackMatch& match : matches) {
        if (!match.sound)
            return false;
        for (int index : match.named)
            named[index] = true;
        namedOther.unite(match.namedOther);
    }
    for (int i = 0; i < named.size(); ++i) {
        // Hidden files (the file system's own, an editor's) are no music.
        const QString key = catalogue.fileKey(i);
        if (!named.at(i) && key.at(key.lastIndexOf(QLatin1Char('/')) + 1) != QLatin1Char('.'))
            return false;
    }
    for (const QString& link : catalogue.links()) {
        if (!namedOther.contains(link))
            return false;
    }
    return true;
}

GpodDevice::TrackMatch GpodDevice::matchTracks(const MusicCatalogue& catalogue, Itdb_Track* const* begin,
                                               Itdb_Track* const* end) const
{
    TrackMatch match;
    match.named.reserve(int(end - begin));
    for (Itdb_Track* const* t = begin; t != end; ++t) {
        const QString ipodPath = QString::fromUtf8((*t)->ipod_path ? (*t)->ipod_path : "");
        const QString key = MusicCatalogue::keyOf(ipodPath);
        const int index = key.isEmpty() ? -1 : catalogue.fileIndex(key);
        if (index >= 0) {
            match.named.append(index);
            continue;
        }
        // Links and paths outside the Music folders take the careful way.
        const QString path = DevicePaths::resolveIpodPath(root(), ipodPath);
        if (path.isEmpty()) {
            match.sound = false;
            return match;
        }
        match.namedOther.insert(key);
        const int target = catalogue.fileIndex(catalogue.keyOfAbsolute(path));
        if (target >= 0)
            match.named.append(target);
    }
    return match;
}

GpodMediaItem* GpodDevice::itemFor(Itdb_Track* track)
{
    return keptFor(m_items, m_ownedItems, track, [&] { return std::make_unique<GpodMediaItem>(&m_context, track); });
}

GpodPhoto* GpodDevice::photoFor(Itdb_PhotoAlbum* album, Itdb_Artwork* artwork)
{
    return keptFor(m_photos, m_ownedPhotos, qMakePair(album, artwork), [&] {
        const QString albumName = album && album->name ? QString::fromUtf8(album->name) : QString();
        return std::make_unique<GpodPhoto>(&m_context, artwork, albumName, QStringLiteral("Photo %1").arg(artwork->id));
    });
}

DevicePlaylist* GpodDevice::categoryList(LibraryListType type, const char* name)
{
    return keptFor(m_categories, m_ownedLists, type, [&] {
        const auto members = type == CameraShotList || type == CameraRollList ? DevicePlaylist::CameraMembers
                                                                              : DevicePlaylist::MediaMembers;
        auto list = std::make_unique<DevicePlaylist>(&m_context, type, qint64(type), members);
        list->setName(QString::fromLatin1(name));
        return list;
    });
}

DevicePlaylist* GpodDevice::userList(Itdb_Playlist* playlist)
{
    return keptFor(m_userLists, m_ownedLists, playlist, [&] {
        // libgpod's ids are random 64-bit numbers; callers read a negative id as "no list".
        const qint64 id = qint64(playlist->id & quint64(std::numeric_limits<qint64>::max()));
        auto list = std::make_unique<DevicePlaylist>(&m_context, UserPlaylist, id, DevicePlaylist::MediaMembers);
        list->gpodPlaylist = playlist;
        return list;
    });
}

DevicePlaylist* GpodDevice::albumList(Itdb_PhotoAlbum* album)
{
    return keptFor(m_albums, m_ownedLists, album, [&] {
        const qint64 id = albumIdBase + (album->album_id ? album->album_id : unnumberedAlbumBase + m_nextAlbumId++);
        auto list = std::make_unique<DevicePlaylist>(&m_context, PhotoAlbumList, id, DevicePlaylist::PhotoMembers);
        list->gpodAlbum = album;
        return list;
    });
}

CameraItem* GpodDevice::cameraItemFor(const QString& file, bool video)
{
    return keptFor(m_camera, m_ownedCamera, file, [&] {
        const QString relative = QLatin1Char('/') + QDir(root()).relativeFilePath(file);
        return std::make_unique<CameraItem>(file, relative, fileItemId(relative), video);
    });
}

RecordingItem* GpodDevice::recordingFor(const QString& file)
{
    return keptFor(m_recordings, m_ownedRecordings, file, [&] {
        const QString relative = QStringLiteral("/Recordings/") + QFileInfo(file).fileName();
        return std::make_unique<RecordingItem>(file, relative, fileItemId(relative));
    });
}

void GpodDevice::rebuildLists()
{
    m_listOrder.clear();
    m_listedObjects.clear();
    CategoryMembers members = listTracks();
    const CameraFiles camera = listCameraFiles();
    members[CameraShotList] = camera.videos;
    const bool recordingsFolder = QFileInfo(DeviceFolderFiles::recordingsFolder(root())).isDir();
    members[VoiceMemosList] += listRecordings();
    if (!m_categoriesFlag || *m_categoriesFlag)
        addCategoryLists(members, camera.folder, recordingsFolder);
    addUserPlaylists();
    addPhotoAlbums();
    if (m_model.contacts) {
        for (DevicePlaylist* list : m_phoneLists.lists(root(), m_folder.firewireGuid))
            addList(list, {});
    }
    if (camera.folder)
        addList(categoryList(CameraRollList, "Camera Roll"), camera.pictures);
    indexListedObjects();
}

GpodDevice::CategoryMembers GpodDevice::listTracks()
{
    m_allItems.clear();
    CategoryMembers members;
    if (!m_db)
        return members;
    // Sized once: a large database otherwise rehashes these tables many times over.
    const qsizetype tracks = qsizetype(g_list_length(m_db->tracks));
    m_items.reserve(tracks);
    m_ownedItems.reserve(m_ownedItems.size() + size_t(tracks));
    m_allItems.reserve(tracks);
    m_listedObjects.reserve(tracks + 64);
    for (GList* l = m_db->tracks; l; l = l->next) {
        auto* track = static_cast<Itdb_Track*>(l->data);
        if (!track)
            continue;
        GpodMediaItem* item = itemFor(track);
        m_allItems.append(item);
        members[categoryOfMediaType(mediaTypeCode(track->mediatype))].append(item);
    }
    return members;
}

GpodDevice::CameraFiles GpodDevice::listCameraFiles()
{
    // Pictures are the camera roll, videos the camera shots.
    CameraFiles camera;
    camera.folder = QFileInfo(DeviceFolderFiles::cameraFolder(root())).isDir();
    for (const DeviceFolderFiles::CameraFile& file : DeviceFolderFiles::cameraFiles(root()))
        (file.video ? camera.videos : camera.pictures).append(cameraItemFor(file.path, file.video));
    return camera;
}

QVector<void*> GpodDevice::listRecordings()
{
    // Recordings not named by the database are voice memos of their own.
    QVector<void*> memos;
    const QStringList files = DeviceFolderFiles::recordingFiles(root());
    if (files.isEmpty())
        return memos;
    QSet<QString> named;
    for (void* object : std::as_const(m_allItems)) {
        auto* item = static_cast<GpodMediaItem*>(object);
        const char* ipodPath = item->track()->ipod_path;
        // Only a track naming the Recordings folder can be one of its files; resolving is costly.
        if (ipodPath && QByteArray::fromRawData(ipodPath, int(std::strlen(ipodPath))).toLower().contains("recordings"))
            named.insert(item->resolvedPath());
    }
    for (const QString& file : files) {
        if (!named.contains(QFileInfo(file).canonicalFilePath()))
            memos.append(recordingFor(file));
    }
    return memos;
}

void GpodDevice::addCategoryLists(const CategoryMembers& members, bool cameraFolder, bool recordingsFolder)
{
    const CategoryContext context {m_model, m_db != nullptr, cameraFolder, recordingsFolder};
    for (const CategoryRow& row : categoryRows) {
        const QVector<void*> rowMembers = members.value(row.type);
        if (categoryShown(row, !rowMembers.isEmpty(), context))
            addList(categoryList(row.type, row.name), rowMembers);
    }
}

void GpodDevice::addUserPlaylists()
{
    for (GList* l = m_db ? m_db->playlists : nullptr; l; l = l->next) {
        auto* playlist = static_cast<Itdb_Playlist*>(l->data);
        if (!playlist || itdb_playlist_is_mpl(playlist) || itdb_playlist_is_podcasts(playlist))
            continue;
        DevicePlaylist* list = userList(playlist);
        list->setName(QString::fromUtf8(playlist->name ? playlist->name : ""));
        list->setSmart(playlist->is_spl);
        list->setDeletable(true);
        list->setEditable(!playlist->is_spl);
        QVector<void*> members;
        for (GList* m = playlist->members; m; m = m->next) {
            if (m->data)
                members.append(itemFor(static_cast<Itdb_Track*>(m->data)));
        }
        addList(list, members);
    }
}

void GpodDevice::addPhotoAlbums()
{
    for (GList* l = m_photoDb ? m_photoDb->photoalbums : nullptr; l; l = l->next) {
        auto* album = static_cast<Itdb_PhotoAlbum*>(l->data);
        if (!album)
            continue;
        // The first album is the photo library itself.
        if (l == m_photoDb->photoalbums && album->album_type == photoLibraryAlbumType)
            continue;
        DevicePlaylist* list = albumList(album);
        list->setName(QString::fromUtf8(album->name ? album->name : ""));
        list->setDeletable(true);
        list->setEditable(true);
        QVector<void*> members;
        for (GList* m = album->members; m; m = m->next) {
            if (m->data)
                members.append(photoFor(album, static_cast<Itdb_Artwork*>(m->data)));
        }
        addList(list, members);
    }
}

void GpodDevice::addList(DevicePlaylist* list, const QVector<void*>& members)
{
    list->setMembers(members);
    m_listOrder.append(list);
}

bool GpodDevice::listAddedTrack(Itdb_Track* track, DevicePlaylist* playlist)
{
    // What a rebuild would give: the track last in the library, its category and its playlist; a
    // category not listed yet may have to appear, which only a rebuild decides.
    DevicePlaylist* category = m_categories.value(categoryOfMediaType(mediaTypeCode(track->mediatype)));
    if (!category || !m_listOrder.contains(category))
        return false;
    GpodMediaItem* item = itemFor(track);
    m_allItems.append(item);
    QVector<void*> members = category->members();
    members.append(item);
    category->setMembers(members);
    if (playlist) {
        members = playlist->members();
        members.append(item);
        playlist->setMembers(members);
    }
    m_listedObjects.insert(item);
    return true;
}

void GpodDevice::indexListedObjects()
{
    for (void* list : std::as_const(m_listOrder)) {
        m_listedObjects.insert(list);
        for (void* member : static_cast<DevicePlaylist*>(list)->members())
            m_listedObjects.insert(member);
    }
    for (void* item : std::as_const(m_allItems))
        m_listedObjects.insert(item);
}

objlist_st* GpodDevice::playlists()
{
    QMutexLocker locker(m_context.mutex());
    return m_playlistChain.build(m_listOrder);
}

objlist_st* GpodDevice::mediaItems()
{
    QMutexLocker locker(m_context.mutex());
    return m_itemChain.build(m_allItems);
}

objlist_st* GpodDevice::mediaItemsWithTexts(int capacity, QList<IPodListTexts>* texts)
{
    // A large library is read in parts on a few threads; they read under the
    // lock this thread holds until the last of them is done.
    constexpr qsizetype PartItems = 4096;
    constexpr qsizetype MostParts = 4;
    QMutexLocker locker(m_context.mutex());
    const qsizetype count = m_allItems.size();
    texts->resize(count);
    IPodMediaItem::ListTexts* out = texts->data();
    void* const* items = m_allItems.constData();
    const qsizetype parts = std::clamp<qsizetype>(count / PartItems, 1, MostParts);
    auto read = [out, items, count, parts, capacity](qsizetype part) {
        const qsizetype end = count * (part + 1) / parts;
        for (qsizetype at = count * part / parts; at < end; ++at)
            out[at] = static_cast<GpodMediaItem*>(items[at])->readListTexts(capacity);
    };
    runInParts(size_t(parts), read);
    return m_itemChain.build(m_allItems);
}

DevicePlaylist* GpodDevice::ownPlaylist(IPodPlaylist* playlist) const
{
    // Only lists this device lists now are accepted: a stale or foreign pointer is refused.
    if (!playlist || !m_listedObjects.contains(playlist) || !m_listOrder.contains(playlist))
        return nullptr;
    return static_cast<DevicePlaylist*>(playlist);
}

GpodMediaItem* GpodDevice::ownItem(void* object) const
{
    if (!object || !m_allItems.contains(object))
        return nullptr;
    return static_cast<GpodMediaItem*>(object);
}

GpodPhoto* GpodDevice::ownPhoto(void* object) const
{
    for (auto it = m_photos.cbegin(); it != m_photos.cend(); ++it) {
        if (it.value() == object)
            return it.value();
    }
    return nullptr;
}

int GpodDevice::fail(const QString& reason)
{
    m_lastError = reason.toUtf8();
    DeviceLog::write(QStringLiteral("%1: %2").arg(root(), reason));
    return 1;
}

bool GpodDevice::ensurePhotoDb()
{
    if (m_photoDb)
        return true;
    // A fresh database written over one that failed to read would lose every photo in it.
    if (!m_model.photos || m_photoDbUnreadable)
        return false;
    m_photoDb = itdb_photodb_create(QFile::encodeName(root()).constData());
    if (m_photoDb && !m_context.gpodDevice())
        m_context.setGpodDevice(m_photoDb->device);
    return m_photoDb != nullptr;
}

int GpodDevice::writeNow()
{
    const int result = commitChanges();
    return result;
}

int GpodDevice::createPlaylist(const wchar_t* name, IPodPlaylist** playlist, int type, int)
{
    return makeList(name, nullptr, playlist, type);
}

int GpodDevice::makeList(const wchar_t* name, objlist_st* members, IPodPlaylist** playlist, int type)
{
    QMutexLocker locker(m_context.mutex());
    if (playlist)
        *playlist = nullptr;
    const QString text = utf8Of(name);
    if (text.isEmpty())
        return fail(QStringLiteral("a list needs a name"));
    const QVector<void*> objects = ObjectChain::objects(members);
    if (members && objects.isEmpty())
        return fail(QStringLiteral("nothing to add"));
    if (type == UserPlaylist) {
        if (!m_db)
            return fail(QStringLiteral("no database is open"));
        const QString refusal = writeRefusal();
        if (!refusal.isEmpty())
            return fail(refusal);
        Itdb_Playlist* pl = itdb_playlist_new(text.toUtf8().constData(), FALSE);
        itdb_playlist_add(m_db, pl, -1);
        for (void* object : objects) {
            GpodMediaItem* item = ownItem(object);
            if (item && !itdb_playlist_contains_track(pl, item->track()))
                itdb_playlist_add_track(pl, item->track(), -1);
        }
        m_context.markTracksChanged();
        // The list with its members is one write; a failed one takes the list out again.
        if (writeNow() != 0) {
            itdb_playlist_unlink(pl);
            m_unlinkedPlaylists.append(pl);
            rebuildLists();
            return 1;
        }
        rebuildLists();
        if (playlist)
            *playlist = m_userLists.value(pl);
        return 0;
    }
    if (type == PhotoAlbumList) {
        if (!ensurePhotoDb())
            return fail(m_photoDbUnreadable
                            ? QStringLiteral("the device's photo database could not be read; it is left untouched")
                            : QStringLiteral("the device keeps no photos"));
        const QString refusal = writeRefusal();
        if (!refusal.isEmpty())
            return fail(refusal);
        Itdb_PhotoAlbum* album = itdb_photodb_photoalbum_create(m_photoDb, text.toUtf8().constData(), -1);
        if (!album)
            return fail(QStringLiteral("the album could not be made"));
        for (void* object : objects) {
            GpodPhoto* photo = ownPhoto(object);
            if (photo && !g_list_find(album->members, photo->artwork()))
                itdb_photodb_photoalbum_add_photo(m_photoDb, album, photo->artwork(), -1);
        }
        m_context.markPhotosChanged();
        if (writeNow() != 0) {
            itdb_photodb_photoalbum_unlink(album);
            m_unlinkedAlbums.append(album);
            rebuildLists();
            return 1;
        }
        // Listed only now: an album's id is given when the photo database is written.
        rebuildLists();
        if (playlist)
            *playlist = m_albums.value(album);
        return 0;
    }
    return fail(QStringLiteral("lists of type %1 cannot be made").arg(type));
}

int GpodDevice::createPlaylistWithTracks(const wchar_t* name, objlist_st* items, IPodPlaylist** playlist, int type)
{
    QMutexLocker locker(m_context.mutex());
    if (!items) {
        if (playlist)
            *playlist = nullptr;
        return fail(QStringLiteral("nothing to add"));
    }
    return makeList(name, items, playlist, type == PhotoAlbumList ? PhotoAlbumList : UserPlaylist);
}

int GpodDevice::createAlbumWithPhotos(const wchar_t* name, objlist_st* photos, IPodPlaylist** album, int)
{
    return createPlaylistWithTracks(name, photos, album, PhotoAlbumList);
}

void GpodDevice::unlinkArtwork(Itdb_Artwork* artwork)
{
    if (!m_photoDb)
        return;
    for (GList* l = m_photoDb->photoalbums; l; l = l->next) {
        auto* album = static_cast<Itdb_PhotoAlbum*>(l->data);
        album->members = g_list_remove_all(album->members, artwork);
    }
    if (g_list_find(m_photoDb->photos, artwork)) {
        m_photoDb->photos = g_list_remove(m_photoDb->photos, artwork);
        m_unlinkedPhotos.append(artwork);
    }
}

int GpodDevice::deletePlaylist(IPodPlaylist* playlist, int withTracks)
{
    QMutexLocker locker(m_context.mutex());
    DevicePlaylist* list = ownPlaylist(playlist);
    if (!list || !list->isDeletable())
        return fail(QStringLiteral("this list cannot be deleted"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    if (list->gpodPlaylist) {
        Itdb_Playlist* pl = list->gpodPlaylist;
        if (withTracks) {
            QVector<void*> members = list->members();
            ObjectChain chain;
            removeMediaItems(chain.build(members));
        }
        itdb_playlist_unlink(pl);
        m_unlinkedPlaylists.append(pl);
        m_userLists.remove(pl);
        m_context.markTracksChanged();
    } else if (list->gpodAlbum) {
        Itdb_PhotoAlbum* album = list->gpodAlbum;
        if (withTracks) {
            GList* members = g_list_copy(album->members);
            for (GList* m = members; m; m = m->next)
                unlinkArtwork(static_cast<Itdb_Artwork*>(m->data));
            g_list_free(members);
        }
        itdb_photodb_photoalbum_unlink(album);
        m_unlinkedAlbums.append(album);
        m_albums.remove(album);
        m_context.markPhotosChanged();
    } else {
        return fail(QStringLiteral("this list cannot be deleted"));
    }
    rebuildLists();
    return writeNow();
}

int GpodDevice::renamePlaylist(IPodPlaylist* playlist, const wchar_t* name, int)
{
    QMutexLocker locker(m_context.mutex());
    DevicePlaylist* list = ownPlaylist(playlist);
    const QString text = utf8Of(name);
    if (!list || text.isEmpty() || (!list->gpodPlaylist && !list->gpodAlbum))
        return fail(QStringLiteral("this list cannot be renamed"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    gchar** field = list->gpodPlaylist ? &list->gpodPlaylist->name : &list->gpodAlbum->name;
    gchar* previous = *field;
    *field = g_strdup(text.toUtf8().constData());
    if (list->gpodPlaylist)
        m_context.markTracksChanged();
    else
        m_context.markPhotosChanged();
    const int r = writeNow();
    if (r != 0) {
        g_free(*field);
        *field = previous;
    } else {
        g_free(previous);
    }
    rebuildLists();
    return r;
}

bool GpodDevice::areUserPlaylists(const QVector<void*>& lists) const
{
    for (void* object : lists) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(object));
        if (!list || !list->gpodPlaylist || !list->isEditable())
            return false;
    }
    return true;
}

bool GpodDevice::arePhotoAlbums(const QVector<void*>& lists) const
{
    for (void* object : lists) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(object));
        if (!list || !list->gpodAlbum)
            return false;
    }
    return true;
}

int GpodDevice::addTracksToPlaylists(objlist_st* items, objlist_st* playlists, int)
{
    QMutexLocker locker(m_context.mutex());
    const QVector<void*> tracks = ObjectChain::objects(items);
    const QVector<void*> targets = ObjectChain::objects(playlists);
    if (tracks.isEmpty() || targets.isEmpty())
        return fail(QStringLiteral("nothing to add"));
    // Refused before anything changes: an edit left half-made in memory would go out with the next write.
    if (!areUserPlaylists(targets))
        return fail(QStringLiteral("tracks can be added to the user's own playlists only"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    bool changed = false;
    for (void* target : targets) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(target));
        for (void* object : tracks) {
            GpodMediaItem* item = ownItem(object);
            if (!item)
                continue;
            if (!itdb_playlist_contains_track(list->gpodPlaylist, item->track())) {
                itdb_playlist_add_track(list->gpodPlaylist, item->track(), -1);
                changed = true;
            }
        }
    }
    rebuildLists();
    if (!changed)
        return 0;
    m_context.markTracksChanged();
    return writeNow();
}

int GpodDevice::moveTracksToPlaylists(objlist_st* items, IPodPlaylist* source, objlist_st* targets)
{
    QMutexLocker locker(m_context.mutex());
    DevicePlaylist* from = ownPlaylist(source);
    const QVector<void*> tracks = ObjectChain::objects(items);
    const QVector<void*> to = ObjectChain::objects(targets);
    if (!from || !from->gpodPlaylist || !from->isEditable() || tracks.isEmpty() || to.isEmpty()
        || !areUserPlaylists(to))
        return fail(QStringLiteral("tracks can be moved between the user's own playlists only"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    for (void* target : to) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(target));
        for (void* object : tracks) {
            GpodMediaItem* item = ownItem(object);
            if (item && !itdb_playlist_contains_track(list->gpodPlaylist, item->track()))
                itdb_playlist_add_track(list->gpodPlaylist, item->track(), -1);
        }
    }
    for (void* object : tracks) {
        GpodMediaItem* item = ownItem(object);
        bool target = false;
        for (void* t : to)
            target = target || static_cast<DevicePlaylist*>(static_cast<IPodPlaylist*>(t)) == from;
        if (item && !target)
            itdb_playlist_remove_track(from->gpodPlaylist, item->track());
    }
    m_context.markTracksChanged();
    rebuildLists();
    return writeNow();
}

int GpodDevice::addPhotosToAlbums(objlist_st* photos, objlist_st* albums, int)
{
    QMutexLocker locker(m_context.mutex());
    const QVector<void*> pictures = ObjectChain::objects(photos);
    const QVector<void*> targets = ObjectChain::objects(albums);
    if (!m_photoDb || pictures.isEmpty() || targets.isEmpty())
        return fail(QStringLiteral("nothing to add"));
    if (!arePhotoAlbums(targets))
        return fail(QStringLiteral("photos can be added to albums only"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    for (void* target : targets) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(target));
        for (void* object : pictures) {
            GpodPhoto* photo = ownPhoto(object);
            if (photo && !g_list_find(list->gpodAlbum->members, photo->artwork()))
                itdb_photodb_photoalbum_add_photo(m_photoDb, list->gpodAlbum, photo->artwork(), -1);
        }
    }
    m_context.markPhotosChanged();
    rebuildLists();
    return writeNow();
}

int GpodDevice::movePhotosToAlbums(objlist_st* photos, IPodPlaylist* source, objlist_st* targets)
{
    QMutexLocker locker(m_context.mutex());
    DevicePlaylist* from = ownPlaylist(source);
    if (!from || !from->gpodAlbum)
        return fail(QStringLiteral("photos can be moved between albums only"));
    const QVector<void*> pictures = ObjectChain::objects(photos);
    const QVector<void*> to = ObjectChain::objects(targets);
    if (pictures.isEmpty() || to.isEmpty())
        return fail(QStringLiteral("nothing to move"));
    if (!arePhotoAlbums(to))
        return fail(QStringLiteral("photos can be moved between albums only"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    QList<Itdb_Artwork*> artworks;
    for (void* object : pictures) {
        if (GpodPhoto* photo = ownPhoto(object))
            artworks.append(photo->artwork());
    }
    for (void* target : to) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(target));
        for (Itdb_Artwork* artwork : artworks) {
            if (!g_list_find(list->gpodAlbum->members, artwork))
                itdb_photodb_photoalbum_add_photo(m_photoDb, list->gpodAlbum, artwork, -1);
        }
    }
    bool sourceIsTarget = false;
    for (void* t : to)
        sourceIsTarget = sourceIsTarget || t == static_cast<void*>(from);
    if (!sourceIsTarget) {
        for (Itdb_Artwork* artwork : artworks)
            from->gpodAlbum->members = g_list_remove_all(from->gpodAlbum->members, artwork);
    }
    m_context.markPhotosChanged();
    rebuildLists();
    return writeNow();
}

bool GpodDevice::albumsNeedReload()
{
    // Album ids are given when the photo database is written, so the tree is rebuilt after an album edit.
    QMutexLocker locker(m_context.mutex());
    return m_photoDb != nullptr;
}

bool GpodDevice::ownsObject(void* object)
{
    QMutexLocker locker(m_context.mutex());
    if (!object)
        return false;
    auto owned = [object](const auto& objects) {
        for (const auto& owned : objects) {
            if (static_cast<const void*>(owned.get()) == object)
                return true;
        }
        return false;
    };
    return m_allItems.contains(object) || owned(m_ownedItems) || owned(m_ownedPhotos) || owned(m_ownedCamera)
        || owned(m_ownedRecordings);
}

IPodMediaItem* GpodDevice::mediaItemById(qint64 id)
{
    QMutexLocker locker(m_context.mutex());
    for (GpodMediaItem* item : std::as_const(m_items)) {
        if (item->id() == id)
            return item;
    }
    for (RecordingItem* item : std::as_const(m_recordings)) {
        if (item->id() == id)
            return item;
    }
    return nullptr;
}

IPodPhotoItem* GpodDevice::photoById(qint64 id, const QString& album)
{
    QMutexLocker locker(m_context.mutex());
    GpodPhoto* anyAlbum = nullptr;
    for (GpodPhoto* photo : std::as_const(m_photos)) {
        if (photo->id() != id)
            continue;
        wchar_t name[512] = {};
        photo->albumName(name, 512);
        if (QString::fromWCharArray(name) == album)
            return photo;
        if (!anyAlbum)
            anyAlbum = photo;
    }
    return anyAlbum;
}

IPodPlaylist* GpodDevice::userPlaylistById(qint64 id)
{
    QMutexLocker locker(m_context.mutex());
    for (DevicePlaylist* list : std::as_const(m_userLists)) {
        if (list->id() == id)
            return list;
    }
    return nullptr;
}

IPodPlaylist* GpodDevice::photoAlbumByName(const QString& name)
{
    QMutexLocker locker(m_context.mutex());
    for (DevicePlaylist* album : std::as_const(m_albums)) {
        wchar_t text[512] = {};
        album->name(text, 512);
        if (QString::fromWCharArray(text) == name)
            return album;
    }
    return nullptr;
}

QString GpodDevice::copyIntoFolder(const QString& source, const QString& folder, QString* reason)
{
    QDir().mkpath(folder);
    const QFileInfo info(source);
    QString target = QDir(folder).filePath(info.fileName());
    for (int n = 1; QFileInfo::exists(target); ++n)
        target =
            QDir(folder).filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    PcFileWriter writer(target, false);
    if (!writer.copyFrom(source, {})) {
        *reason = writer.reason();
        return QString();
    }
    m_unflushed.written(target);
    return target;
}

bool GpodDevice::copyTrackFile(Itdb_Track* track, const QString& source, QString* reason)
{
    GError* error = nullptr;
    gchar* dest = itdb_cp_get_dest_filename(track, nullptr, QFile::encodeName(source).constData(), &error);
    if (!dest) {
        *reason = errorText(error, "the device has no free file name in its music folders");
        return false;
    }
    // Whole copies only: written beside the target and renamed into place once the bytes match the source
    // as it was at open; a source that changed meanwhile fails the copy and leaves nothing behind.
    const QString target = QFile::decodeName(dest);
    m_journal.add(target);
    PcFileWriter writer(target, false);
    bool copied = writer.copyFrom(source, {});
    if (!copied) {
        *reason = writer.reason();
    } else if (!itdb_cp_finalize(track, nullptr, dest, &error)) {
        *reason = errorText(error, "the copied file could not be entered in the database");
        QFile::remove(target);
        copied = false;
    } else {
        m_unflushed.written(target);
        if (error)
            g_error_free(error);
    }
    g_free(dest);
    return copied;
}

int GpodDevice::importFile(const char* utf8Path, int mediaType, IPodPlaylist* playlist, IPodMediaItem** item)
{
    QMutexLocker locker(m_context.mutex());
    if (item)
        *item = nullptr;
    const QString path = QString::fromUtf8(utf8Path ? utf8Path : "");
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("no such file: %1").arg(path));
    if (!m_db)
        return fail(QStringLiteral("no database is open"));
    DevicePlaylist* target = playlist ? ownPlaylist(playlist) : nullptr;
    if (playlist && (!target || !target->gpodPlaylist || !target->isEditable()))
        return fail(QStringLiteral("tracks can be added to the user's own playlists only"));

    Itdb_Track* track = itdb_track_new();
    ID3Handle tags = loadID3Info(path.toUtf8().constData());
    auto take = [&](gchar*& field, const char* (*getter)(ID3Handle)) {
        const char* value = tags ? getter(tags) : nullptr;
        if (value && *value)
            field = g_strdup(value);
    };
    take(track->title, gettitle);
    take(track->artist, getartist);
    take(track->albumartist, getalbumartist);
    take(track->album, getalbum);
    take(track->genre, getgenre);
    take(track->composer, getcomposer);
    take(track->comment, getcomments);
    take(track->grouping, getgrouping);
    take(track->filetype, getFileKind);
    if (!track->title)
        track->title = g_strdup(QFileInfo(path).completeBaseName().toUtf8().constData());
    bool video = false;
    if (tags) {
        track->year = getyear(tags);
        track->track_nr = gettrack_nr(tags);
        track->tracks = gettracks(tags);
        track->cd_nr = getcdnr(tags);
        track->cds = getcds(tags);
        track->BPM = gint16(getbpm(tags));
        track->compilation = getcompilation(tags) ? 1 : 0;
        track->tracklen = getDuration(tags);
        track->bitrate = getAudioBitRate(tags);
        track->samplerate = guint16(qMin(getSampleRate(tags), 65535));
        video = getaduio_or_video(tags) == 1;
    } else {
        MediaFacts facts {};
        if (readMediaFacts(path.toUtf8().constData(), &facts)) {
            track->tracklen = gint32(facts.durationMs);
            track->bitrate = facts.audioBitRate;
            track->samplerate = guint16(qMin(facts.sampleRate, 65535));
            video = facts.mediaClass == MediaClassVideo;
        }
    }
    track->size = guint32(QFileInfo(path).size());
    track->mediatype = mediaTypeFlags(mediaType, video);
    track->movie_flag = video ? 1 : 0;
    track->time_added = track->time_modified = time(nullptr);

    itdb_track_add(m_db, track, -1);
    itdb_playlist_add_track(itdb_playlist_mpl(m_db), track, -1);
    QString reason;
    if (!copyTrackFile(track, path, &reason)) {
        itdb_playlist_remove_track(itdb_playlist_mpl(m_db), track);
        itdb_track_remove(track);
        if (tags)
            freeID3Info(tags);
        return fail(reason);
    }
    if (tags) {
        const unsigned char* pixels = getartworkbuf(tags);
        const int w = getartworkwidth(tags), h = getartworkheight(tags);
        if (pixels && w > 0 && h > 0) {
            // libgpod keeps the picture until the database is written, long after the tags' pixels are freed:
            // it gets a copy of its own.
            GdkPixbuf* view =
                gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, FALSE, 8, w, h, w * 3, nullptr, nullptr);
            GdkPixbuf* pixbuf = view ? gdk_pixbuf_copy(view) : nullptr;
            if (pixbuf) {
                itdb_track_set_thumbnails_from_pixbuf(track, pixbuf);
                g_object_unref(pixbuf);
            }
            if (view)
                g_object_unref(view);
        }
        freeID3Info(tags);
    }
    if (mediaType == PodcastMedia) {
        itdb_playlist_add_track(podcastList(m_db), track, -1);
    }
    if (target)
        itdb_playlist_add_track(target->gpodPlaylist, track, -1);
    m_context.markTracksChanged();
    // Imports come in batches: rebuilding every list for each file made a batch grow with the library.
    if (!listAddedTrack(track, target))
        rebuildLists();
    if (item)
        *item = m_items.value(track);
    return 0;
}

int GpodDevice::addPhotoToAlbum(const char* utf8Path, IPodPlaylist* album, IPodPhotoItem** photo)
{
    QMutexLocker locker(m_context.mutex());
    if (photo)
        *photo = nullptr;
    if (!utf8Path || !QFileInfo(QString::fromUtf8(utf8Path)).isFile())
        return fail(QStringLiteral("no such picture"));
    DevicePlaylist* target = album ? ownPlaylist(album) : nullptr;
    if (album && (!target || !target->gpodAlbum))
        return fail(QStringLiteral("photos can be added to albums only"));
    if (!ensurePhotoDb())
        return fail(m_photoDbUnreadable
                        ? QStringLiteral("the device's photo database could not be read; it is left untouched")
                        : QStringLiteral("the device keeps no photos"));
    GError* error = nullptr;
    Itdb_Artwork* artwork =
        itdb_photodb_add_photo(m_photoDb, QFile::encodeName(QString::fromUtf8(utf8Path)).constData(), -1, 0, &error);
    if (!artwork)
        return fail(errorText(error, "the picture could not be added"));
    if (error)
        g_error_free(error);
    if (target)
        itdb_photodb_photoalbum_add_photo(m_photoDb, target->gpodAlbum, artwork, -1);
    m_context.markPhotosChanged();
    rebuildLists();
    if (photo)
        *photo = photoFor(target ? target->gpodAlbum : nullptr, artwork);
    return 0;
}

int GpodDevice::addCameraFile(const char* utf8Path, IPodCameraItem** item)
{
    QMutexLocker locker(m_context.mutex());
    if (item)
        *item = nullptr;
    const QString path = QString::fromUtf8(utf8Path ? utf8Path : "");
    const QString suffix = QFileInfo(path).suffix();
    if (!QFileInfo(path).isFile() || (!CameraItem::isPictureFile(suffix) && !CameraItem::isVideoFile(suffix)))
        return fail(QStringLiteral("not a camera picture or video: %1").arg(path));
    QString reason;
    const QString copied = copyIntoFolder(path, QDir(root()).filePath(QStringLiteral("DCIM/100APPLE")), &reason);
    if (copied.isEmpty())
        return fail(QStringLiteral("the file could not be copied to the device: %1").arg(reason));
    rebuildLists();
    if (item)
        *item = m_camera.value(QFileInfo(copied).canonicalFilePath(), m_camera.value(copied));
    return 0;
}

int GpodDevice::addRecordingFile(const char* utf8Path)
{
    QMutexLocker locker(m_context.mutex());
    const QString path = QString::fromUtf8(utf8Path ? utf8Path : "");
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("no such file: %1").arg(path));
    QString reason;
    if (copyIntoFolder(path, QDir(root()).filePath(QStringLiteral("Recordings")), &reason).isEmpty())
        return fail(QStringLiteral("the file could not be copied to the device: %1").arg(reason));
    rebuildLists();
    return 0;
}

int GpodDevice::removeMediaItems(objlist_st* items)
{
    QMutexLocker locker(m_context.mutex());
    const QVector<void*> objects = ObjectChain::objects(items);
    for (void* object : objects) {
        if (GpodMediaItem* item = ownItem(object)) {
            Itdb_Track* track = item->track();
            const QString file = item->resolvedPath();
            for (GList* l = m_db ? m_db->playlists : nullptr; l; l = l->next)
                itdb_playlist_remove_track(static_cast<Itdb_Playlist*>(l->data), track);
            itdb_track_unlink(track);
            m_unlinkedTracks.append(track);
            m_items.remove(track);
            if (!file.isEmpty())
                m_pendingRemovals.append(file);
            m_context.markTracksChanged();
        } else {
            for (auto it = m_recordings.begin(); it != m_recordings.end(); ++it) {
                if (it.value() == object) {
                    m_pendingRemovals.append(it.value()->path());
                    m_recordings.erase(it);
                    break;
                }
            }
        }
    }
    rebuildLists();
    return 0;
}

int GpodDevice::removePhotos(objlist_st* photos)
{
    QMutexLocker locker(m_context.mutex());
    for (void* object : ObjectChain::objects(photos)) {
        if (GpodPhoto* photo = ownPhoto(object)) {
            unlinkArtwork(photo->artwork());
            m_context.markPhotosChanged();
        }
    }
    rebuildLists();
    return 0;
}

int GpodDevice::removeCameraItems(objlist_st* items)
{
    QMutexLocker locker(m_context.mutex());
    int result = 0;
    for (void* object : ObjectChain::objects(items)) {
        for (auto it = m_camera.begin(); it != m_camera.end(); ++it) {
            if (it.value() != object)
                continue;
            if (!DevicePaths::isInside(root(), it.value()->path()) || !QFile::remove(it.value()->path()))
                result = fail(QStringLiteral("could not delete %1").arg(it.value()->path()));
            m_camera.erase(it);
            break;
        }
    }
    rebuildLists();
    return result;
}

QString GpodDevice::writeRefusal() const
{
    if (m_model.modelCode == 0)
        return QStringLiteral("The device model is unknown (its SysInfo names no model libgpod knows); "
                              "a database written for a guessed model could show as empty on the device.");
    switch (m_model.checksum) {
    case DeviceModelFacts::ChecksumHash58:
        if (m_folder.firewireGuid.isEmpty())
            return QStringLiteral(
                "This model checks its database with the device's FirewireGuid, and SysInfo has none; "
                "the device would show a database written without it as empty.");
        break;
    case DeviceModelFacts::ChecksumHash72: {
        const QString hashInfo = DevicePaths::controlFolder(root()) + QStringLiteral("/Device/HashInfo");
        if (m_folder.firewireGuid.isEmpty() || DevicePaths::resolveRelative(root(), hashInfo).isEmpty())
            return QStringLiteral("This model checks its database with a signature made from the device's HashInfo "
                                  "and FirewireGuid, and the device folder lacks them.");
        break;
    }
    case DeviceModelFacts::ChecksumHashAB:
        return QStringLiteral("This model checks its database with a signature the layer cannot compute.");
    default:
        break;
    }
    return QString();
}

void GpodDevice::keepBackup(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString backup = path + QLatin1String(backupSuffix);
    QFile::remove(backup);
    if (QFile::copy(path, backup))
        m_unflushed.written(backup);
}

void GpodDevice::keepBackups()
{
    // Once per run and device, all databases together, so one write can be undone as a whole.
    if (m_backupDone)
        return;
    const QString control = DevicePaths::controlFolder(root());
    for (const char* file : {"/iTunes/iTunesDB", "/iTunes/iTunesCDB", "/iTunes/iTunesSD", "/Artwork/ArtworkDB"})
        keepBackup(DevicePaths::resolveRelative(root(), control + QString::fromLatin1(file)));
    keepBackup(DevicePaths::resolveRelative(root(), QLatin1String(photoDbRelative)));
    m_backupDone = true;
}

int GpodDevice::commitStep1()
{
    QMutexLocker locker(m_context.mutex());
    if (!m_context.tracksChanged())
        return 0;
    if (!m_db)
        return fail(QStringLiteral("no database is open"));
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    keepBackups();
    const WrittenDatabase written(root());
    QStringList warnings;
    GError* error = nullptr;
    bool wrote = false;
    QString unflushed;
    bool flushed = false;
    {
        // The new tracks' files and the backups are flushed while libgpod makes the database, which it puts in
        // place only once they are on the disk.
        FlushGate gate(std::exchange(m_unflushed, UnflushedFiles()));
        wrote = gate.mayWrite() && itdb_write(m_db, &error);
        flushed = gate.wait(&unflushed);
    }
    if (!flushed) {
        g_clear_error(&error);
        return fail(QStringLiteral("%1 could not be written to the device's disk").arg(unflushed));
    }
    if (!wrote) {
        const QString reason = errorText(error, "unknown error");
        // The database in place decides: one naming the new tracks keeps their files, else none of it happened.
        if (!written.holds(m_db))
            return fail(QStringLiteral("writing the iTunesDB failed: %1").arg(reason));
        warnings << QStringLiteral("the iTunesDB was written, but libgpod reported: %1").arg(reason);
    } else if (error) {
        g_error_free(error);
    }
    error = nullptr;
    // Early shuffles play only what their iTunesSD names. The iTunesDB names the new tracks already, so their
    // files stay whatever happens here.
    if (m_model.shuffleDatabase && !itdb_shuffle_write(m_db, &error))
        warnings << QStringLiteral("the iTunesSD could not be written: %1").arg(errorText(error, "unknown error"));
    else if (error)
        g_error_free(error);
    if (!warnings.isEmpty()) {
        m_lastError = warnings.join(QStringLiteral("; ")).toUtf8();
        DeviceLog::write(QStringLiteral("%1: %2").arg(root(), QString::fromUtf8(m_lastError)));
    }
    // What libgpod wrote from a database it parsed safely needs no probe when read back.
    ProvenDatabases::record(DatabaseDigest::compute(parseInputs(false)).value());
    m_context.clearTracksChanged();
    m_journal.clear();
    m_committedRemovals += m_pendingRemovals;
    m_pendingRemovals.clear();
    return 0;
}

int GpodDevice::commitStep2()
{
    QMutexLocker locker(m_context.mutex());
    if (!m_context.photosChanged() || !m_photoDb)
        return 0;
    const QString refusal = writeRefusal();
    if (!refusal.isEmpty())
        return fail(refusal);
    keepBackups();
    GError* error = nullptr;
    if (!itdb_photodb_write(m_photoDb, &error))
        return fail(QStringLiteral("writing the photo database failed: %1").arg(errorText(error, "unknown error")));
    if (error)
        g_error_free(error);
    ProvenDatabases::record(DatabaseDigest::compute(parseInputs(true)).value());
    m_context.clearPhotosChanged();
    return 0;
}

int GpodDevice::commitStep3()
{
    QMutexLocker locker(m_context.mutex());
    int result = 0;
    for (const QString& file : std::as_const(m_committedRemovals)) {
        if (DevicePaths::isInside(root(), file) && QFileInfo(file).isFile()) {
            if (!QFile::remove(file))
                result = fail(QStringLiteral("could not delete %1").arg(file));
            else
                m_unflushed.changedFolderOf(file);
        }
    }
    m_committedRemovals.clear();
    // What this device's writes left unflushed, rather than every file system of the machine.
    QString unflushed;
    if (!m_unflushed.flush(&unflushed))
        DeviceLog::write(QStringLiteral("%1: %2 could not be flushed to the disk").arg(root(), unflushed));
    rebuildLists();
    return result;
}

int GpodDevice::commitChanges()
{
    QMutexLocker locker(m_context.mutex());
    const int r1 = commitStep1();
    const int r2 = commitStep2();
    const int r3 = commitStep3();
    return r1 ? r1 : r2 ? r2 : r3;
}

const char* GpodDevice::lastError()
{
    QMutexLocker locker(m_context.mutex());
    return m_lastError.constData();
}

bool GpodDevice::checkSupportData(const char* data, int length, int permissions[2])
{
    QByteArray generation, os;
    {
        QMutexLocker locker(m_context.mutex());
        generation = m_model.generationName.toUtf8();
        os = m_folder.osVersion.toUtf8();
    }
    return evaluateSupportList(data, length, generation.constData(), os.constData(), permissions);
}

bool GpodDevice::deviceName(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    Itdb_Playlist* master = m_db ? itdb_playlist_mpl(m_db) : nullptr;
    if (master && master->name && *master->name)
        return fillWideUtf8(buffer, capacity, master->name);
    return fillWide(buffer, capacity, QFileInfo(root()).fileName());
}

bool GpodDevice::osVersion(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    return fillWide(buffer, capacity, m_folder.osVersion, !m_folder.osVersion.isEmpty());
}

bool GpodDevice::generation(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    return fillWide(buffer, capacity, m_model.generationName, !m_model.generationName.isEmpty());
}

bool GpodDevice::deviceType(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    QString text;
    Itdb_Device* probe = itdb_device_new();
    itdb_device_set_mountpoint(probe, QFile::encodeName(root()).constData());
    const Itdb_IpodInfo* info = itdb_device_get_ipod_info(probe);
    if (!m_folder.productType.isEmpty() && (!info || info->ipod_generation == ITDB_IPOD_GENERATION_UNKNOWN))
        text = m_folder.productType;
    else if (info && info->ipod_generation != ITDB_IPOD_GENERATION_UNKNOWN)
        text = QStringLiteral("iPod %1 %2GB")
                   .arg(QString::fromUtf8(itdb_info_get_ipod_generation_string(info->ipod_generation)))
                   .arg(info->capacity);
    itdb_device_free(probe);
    return fillWide(buffer, capacity, text, !text.isEmpty());
}

bool GpodDevice::deviceTypeText(wchar_t* buffer, int capacity)
{
    return deviceType(buffer, capacity);
}

bool GpodDevice::serialNumber(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    return fillWide(buffer, capacity, m_folder.serialNumber, !m_folder.serialNumber.isEmpty());
}

bool GpodDevice::diskFormat(wchar_t* buffer, int capacity)
{
    QMutexLocker locker(m_context.mutex());
    return fillWide(buffer, capacity, m_folder.diskFormat, !m_folder.diskFormat.isEmpty());
}

bool GpodDevice::devicePath(char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return false;
    const QByteArray path = root().toUtf8();
    const int n = qMin(int(path.size()), capacity - 1);
    std::memcpy(buffer, path.constData(), size_t(n));
    buffer[n] = 0;
    return true;
}

int GpodDevice::modelCode()
{
    QMutexLocker l(m_context.mutex());
    return m_model.modelCode;
}
int GpodDevice::colorCode()
{
    QMutexLocker l(m_context.mutex());
    return m_model.colorCode;
}
double GpodDevice::totalCapacity()
{
    QMutexLocker l(m_context.mutex());
    return m_folder.totalKB;
}

GpodDevice::TrackSizes GpodDevice::sumTrackSizes() const
{
    TrackSizes sizes;
    for (GList* l = m_db ? m_db->tracks : nullptr; l; l = l->next) {
        auto* track = static_cast<Itdb_Track*>(l->data);
        if (!track)
            continue;
        switch (mediaTypeCode(track->mediatype)) {
        case MusicMedia:
        case RingtoneMedia:
        case ITunesUMedia:
        case PodcastMedia:
        case VoiceMemoMedia:
            sizes.audio += track->size;
            break;
        case MovieMedia:
        case TVShowMedia:
        case MusicVideoMedia:
            sizes.video += track->size;
            break;
        case EPubBookMedia:
        case PdfBookMedia:
        case AudioBookMedia:
            sizes.books += track->size;
            break;
        default:
            break;
        }
    }
    return sizes;
}

double GpodDevice::audioSize()
{
    QMutexLocker l(m_context.mutex());
    return double(sumTrackSizes().audio) / 1024.0;
}

double GpodDevice::videoSize()
{
    QMutexLocker l(m_context.mutex());
    return double(sumTrackSizes().video) / 1024.0;
}

double GpodDevice::bookSize()
{
    QMutexLocker l(m_context.mutex());
    return double(sumTrackSizes().books) / 1024.0;
}

void GpodDevice::mediaSizes(double* audio, double* video, double* books)
{
    QMutexLocker l(m_context.mutex());
    const TrackSizes sizes = sumTrackSizes();
    *audio = double(sizes.audio) / 1024.0;
    *video = double(sizes.video) / 1024.0;
    *books = double(sizes.books) / 1024.0;
}

double GpodDevice::photoSize()
{
    QMutexLocker l(m_context.mutex());
    qint64 total = 0;
    for (const QString& folder : {QStringLiteral("Photos"), QStringLiteral("DCIM")}) {
        QDirIterator it(QDir(root()).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    return double(total) / 1024.0;
}

double GpodDevice::freeSpace()
{
    return DeviceFolderFacts::freeSpaceKB(root());
}
bool GpodDevice::canCreateAlbum()
{
    QMutexLocker l(m_context.mutex());
    return m_model.photos;
}
bool GpodDevice::supportsRingtones()
{
    QMutexLocker l(m_context.mutex());
    return m_model.ringtones;
}
bool GpodDevice::supportsBooks()
{
    QMutexLocker l(m_context.mutex());
    return m_model.books;
}
bool GpodDevice::supportsContacts()
{
    QMutexLocker l(m_context.mutex());
    return m_model.contacts;
}
bool GpodDevice::supportsVideo()
{
    QMutexLocker l(m_context.mutex());
    return m_model.video;
}
bool GpodDevice::supportsPhotos()
{
    QMutexLocker l(m_context.mutex());
    return m_model.photos;
}

bool GpodDevice::smsUnavailable()
{
    return !m_model.contacts || !QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Library/SMS/sms.db")));
}

bool GpodDevice::contactsUnavailable()
{
    return !m_model.contacts
        || !QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Library/AddressBook/AddressBook.sqlitedb")));
}

bool GpodDevice::callListUnavailable()
{
    return !m_model.contacts
        || !QFileInfo::exists(QDir(root()).filePath(QStringLiteral("Library/CallHistory/call_history.db")));
}
