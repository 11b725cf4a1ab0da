/*
 * Builds a large virtual iPod on disk and keeps it for later runs. prepare compares a stamp file
 * with the wanted counts and returns at once when they match; otherwise it wipes the folder, calls
 * create and writes the stamp last. create lays down an empty device, writes one short tone under
 * many names, and describes the files and playlists in a libgpod database that is saved once at
 * the end. Failures travel back as false with a text in error.
 */
#include "benchdevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gpod/itdb.h>

#include <ctime>
#include <iterator>

#include "mediagen.h"
#include "virtualdevice.h"

namespace {

const char* const kArtists[] = {"Mara Kestrel", "The Tidewater Trio", "Pier Nine",        "Salt & Cedar",
                                "Low Beacon",   "Inland Sea",         "Quay Street Band", "Nora Vale"};
const char* const kGenres[] = {"Jazz", "Folk", "Electronic", "Rock", "Classical", "Pop", "Ambient", "Blues"};

// Returns false in every case, so callers can set the message and leave in one statement. A null
// error pointer is allowed.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

BenchDevice::BenchDevice(QString folder, int tracks, int playlists)
    : m_folder(std::move(folder))
    , m_tracks(tracks)
    , m_playlists(playlists)
{
}

// The stamp sits beside the device folder, not in it: "/tmp/dev" gives "/tmp/dev.complete".
// Removing the folder therefore leaves the stamp, and prepare has to delete it separately.
QString BenchDevice::stampPath() const
{
    return m_folder + QStringLiteral(".complete");
}

bool BenchDevice::prepare(QString* error)
{
    QFile stamp(stampPath());
    // For 20000 tracks and 50 playlists the stamp reads "20000 50"; a change in either number
    // forces a rebuild.
    const QByteArray expected = QByteArray::number(m_tracks) + ' ' + QByteArray::number(m_playlists);
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll().trimmed() == expected
        && QFile::exists(m_folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB")))
        return true;
    stamp.close();
    // The stamp goes first and comes back only after create succeeds, so an interrupted build is
    // not taken for a finished device.
    QFile::remove(stampPath());
    QDir(m_folder).removeRecursively();
    if (!create(error))
        return false;
    if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate) || stamp.write(expected) != expected.size())
        return fail(error, QStringLiteral("cannot write %1").arg(stampPath()));
    return true;
}

bool BenchDevice::create(QString* error)
{
    vdevice::Options options;
    options.model = vdevice::Model::IPodClassic;
    options.name = QStringLiteral("Harborline Bench");
    if (!vdevice::createSkeleton(m_folder, options, error))
        return false;

    QTemporaryDir staging;
    const QString sample = staging.filePath(QStringLiteral("sample.m4a"));
    if (!mediagen::writeTone(sample, 150, 440, {}, error))
        return false;
    QFile sampleFile(sample);
    if (!sampleFile.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1").arg(sample));
    const QByteArray sampleBytes = sampleFile.readAll();
    const qint64 sampleSize = sampleBytes.size();

    const QByteArray mountpoint = QFile::encodeName(m_folder);
    GError* gerror = nullptr;
    Itdb_iTunesDB* db = itdb_parse(mountpoint.constData(), &gerror);
    if (!db) {
        const QString text = gerror ? QString::fromUtf8(gerror->message) : QString();
        g_clear_error(&gerror);
        return fail(error, QStringLiteral("cannot parse the new device: %1").arg(text));
    }
    Itdb_Playlist* master = itdb_playlist_mpl(db);
    const QStringList musicDirs =
        QDir(m_folder + QStringLiteral("/iPod_Control/Music")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Without this check the modulo by the number of folders below would divide by zero.
    if (musicDirs.isEmpty()) {
        itdb_free(db);
        return fail(error, QStringLiteral("the device has no music folders"));
    }

    // Indexed by library position, because the loop fills it from the back and the playlists below
    // pick tracks by number.
    QVector<Itdb_Track*> tracks(m_tracks, nullptr);
    const time_t now = time(nullptr);
    // Tracks are inserted at the front in reverse so each insertion is O(1)
    // and the final order is ascending.
    for (int i = m_tracks - 1; i >= 0; --i) {
        const QString dirName = musicDirs.at(i % musicDirs.size());
        const QString fileName = QStringLiteral("HLB%1.m4a").arg(i, 5, 10, QLatin1Char('0'));
        const QString target = QStringLiteral("%1/iPod_Control/Music/%2/%3").arg(m_folder, dirName, fileName);
        // written from memory: QFile::copy costs ten times as much per file
        QFile copy(target);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(sampleBytes) != sampleSize) {
            itdb_free(db);
            return fail(error, QStringLiteral("cannot write %1: %2").arg(target, copy.errorString()));
        }
        Itdb_Track* track = itdb_track_new();
        // Twelve tracks share an album. For i = 25 album is 2, which gives "Track 26" of "Album 3"
        // by "Pier Nine", track number 2, year 1992.
        const int album = i / 12;
        // The strings are copied with g_strdup because the track owns them and libgpod releases
        // them with g_free.
        track->title = g_strdup(QStringLiteral("Track %1").arg(i + 1).toUtf8().constData());
        track->artist = g_strdup(kArtists[album % std::size(kArtists)]);
        track->album = g_strdup(QStringLiteral("Album %1").arg(album + 1).toUtf8().constData());
        track->genre = g_strdup(kGenres[album % std::size(kGenres)]);
        track->composer = g_strdup(kArtists[(album + 3) % std::size(kArtists)]);
        track->filetype = g_strdup("AAC audio file");
        // The database stores paths relative to the device root, with colons in place of slashes.
        track->ipod_path =
            g_strdup(QStringLiteral(":iPod_Control:Music:%1:%2").arg(dirName, fileName).toUtf8().constData());
        track->size = guint32(sampleSize);
        track->tracklen = 150 + i % 1000;
        track->bitrate = 128;
        track->samplerate = 44100;
        track->track_nr = i % 12 + 1;
        track->tracks = 12;
        track->year = 1990 + album % 35;
        track->time_added = now - i;
        track->transferred = TRUE;
        // a mix of kinds, so the kind lists are not all empty
        track->mediatype = i % 50 == 0 ? ITDB_MEDIATYPE_PODCAST
            : i % 73 == 0              ? ITDB_MEDIATYPE_AUDIOBOOK
                                       : ITDB_MEDIATYPE_AUDIO;
        // A track has to be both in the database and in the master playlist; position 0 in each
        // keeps their orders alike.
        itdb_track_add(db, track, 0);
        itdb_playlist_add_track(master, track, 0);
        tracks[i] = track;
    }

    for (int p = 0; p < m_playlists; ++p) {
        Itdb_Playlist* playlist =
            itdb_playlist_new(QStringLiteral("Playlist %1").arg(p + 1).toUtf8().constData(), FALSE);
        itdb_playlist_add(db, playlist, -1);
        // every playlist takes a different stride through the library
        const int stride = 7 + p;
        const int count = std::min<int>(400, m_tracks);
        // Playlist p takes track (k * stride + p) % m_tracks. With 20000 tracks, playlist 0 starts
        // 0, 7, 14; playlist 49 has stride 56 and its last entry, 22393, wraps to 2393. The
        // product is 64-bit so that it cannot overflow before the modulo. With no tracks the loop
        // does not run, so there is no modulo by zero.
        for (int k = count - 1; k >= 0; --k)
            itdb_playlist_add_track(playlist, tracks.at(int((qint64(k) * stride + p) % m_tracks)), 0);
    }

    const bool written = itdb_write(db, &gerror);
    // The message is copied before g_clear_error frees it.
    const QString text = gerror ? QString::fromUtf8(gerror->message) : QString();
    g_clear_error(&gerror);
    itdb_free(db);
    if (!written)
        return fail(error, QStringLiteral("cannot write the bench database: %1").arg(text));
    return true;
}
