#include "repair/survivingdatabase.h"

#include <QFile>

#include "device/databasecheck.h"
#include "device/devicepaths.h"
#include "device/heappad.h"
#include "device/musicdatabase.h"
#include "device/parseprobe.h"
#include "device/playlistsalvage.h"

SurvivingDatabase::SurvivingDatabase(const QString& root)
{
    if (MusicDatabase::isWhole(root))
        parse(root, QFile::encodeName(root), QFile::encodeName(MusicDatabase::path(root)));
    else
        readCut(root);
}

SurvivingDatabase::~SurvivingDatabase()
{
    if (m_db)
        itdb_free(m_db);
}

void SurvivingDatabase::parse(const QString& root, const QByteArray& mount, const QByteArray& file)
{
    const HeapPad pad;
    const QString control = DevicePaths::controlFolder(root);
    const QString artwork = DevicePaths::resolveRelative(root, control + QStringLiteral("/Artwork/ArtworkDB"));
    GError* error = nullptr;
    const bool artworkWhole = artwork.isEmpty() || DatabaseCheck::hasSoundHeader(artwork, "mhfd", true);
    if (artworkWhole && ParseProbe(mount, ParseProbe::ITunesDB).parsedSafely()) {
        m_db = itdb_parse(mount.constData(), &error);
        m_artworkRead = m_db != nullptr;
    } else if (ParseProbe(file, ParseProbe::ITunesDBFile).parsedSafely()) {
        // The music may be sound and the artwork read with it the damage.
        m_db = itdb_parse_file(file.constData(), &error);
    }
    // The tracks name their files on the device, whichever folder was parsed.
    if (m_db)
        itdb_set_mountpoint(m_db, QFile::encodeName(root).constData());
    if (error)
        g_error_free(error);
}

void SurvivingDatabase::readCut(const QString& root)
{
    QFile file(MusicDatabase::path(root));
    if (!file.open(QIODevice::ReadOnly))
        return;
    DatabaseCut::Losses losses;
    const QByteArray closed = DatabaseCut::closed(file.readAll(), &losses);
    if (closed.isEmpty())
        return;
    // The closed copy is parsed beside links to the device's other databases, as the device itself would be.
    m_copy = PlaylistSalvage::ofDatabase(root, closed);
    if (!m_copy)
        return;
    parse(root, m_copy->mountPoint(), m_copy->databaseFile());
    if (m_db) {
        m_cut = true;
        m_losses = losses;
        // Without a whole playlist the master playlist is a stand-in, and libgpod names it on its own.
        if (Itdb_Playlist* mpl = losses.masterReplaced ? itdb_playlist_mpl(m_db) : nullptr) {
            g_free(mpl->name);
            mpl->name = nullptr;
        }
    }
}
