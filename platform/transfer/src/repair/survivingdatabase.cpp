#include "repair/survivingdatabase.h"

#include <QFile>

#include "device/databasecheck.h"
#include "device/devicepaths.h"
#include "device/heappad.h"
#include "device/musicdatabase.h"
#include "device/parseprobe.h"

SurvivingDatabase::SurvivingDatabase(const QString& root)
{
    if (!MusicDatabase::isWhole(root))
        return;
    const HeapPad pad;
    const QString control = DevicePaths::controlFolder(root);
    const QString artwork = DevicePaths::resolveRelative(root, control + QStringLiteral("/Artwork/ArtworkDB"));
    const QByteArray mount = QFile::encodeName(root);
    const QByteArray file = QFile::encodeName(MusicDatabase::path(root));
    GError* error = nullptr;
    const bool artworkWhole = artwork.isEmpty() || DatabaseCheck::hasSoundHeader(artwork, "mhfd", true);
    if (artworkWhole && ParseProbe(mount, ParseProbe::ITunesDB).parsedSafely()) {
        m_db = itdb_parse(mount.constData(), &error);
        m_artworkRead = m_db != nullptr;
    } else if (ParseProbe(file, ParseProbe::ITunesDBFile).parsedSafely()) {
        // The music may be sound and the artwork read with it the damage.
        m_db = itdb_parse_file(file.constData(), &error);
        if (m_db)
            itdb_set_mountpoint(m_db, mount.constData());
    }
    if (error)
        g_error_free(error);
}

SurvivingDatabase::~SurvivingDatabase()
{
    if (m_db)
        itdb_free(m_db);
}
