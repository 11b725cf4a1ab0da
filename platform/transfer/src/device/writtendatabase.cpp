#include "writtendatabase.h"

#include <QFile>
#include <QSet>

#include "musicdatabase.h"
#include "parseprobe.h"

namespace {

QSet<QByteArray> trackFiles(const Itdb_iTunesDB* db)
{
    QSet<QByteArray> files;
    for (const GList* l = db->tracks; l; l = l->next) {
        const auto* track = static_cast<const Itdb_Track*>(l->data);
        if (track && track->ipod_path)
            files.insert(QByteArray(track->ipod_path));
    }
    return files;
}

}  // namespace

WrittenDatabase::WrittenDatabase(const QString& root)
    : m_root(root)
    , m_before(FileStamp::of(MusicDatabase::path(root)))
{
}

bool WrittenDatabase::holds(const Itdb_iTunesDB* db) const
{
    const QString path = MusicDatabase::path(m_root);
    if (FileStamp::of(path) == m_before || !MusicDatabase::isWhole(m_root))
        return false;
    // Whatever the failed write left is read in a child first, as any database of unknown state.
    const QByteArray file = QFile::encodeName(path);
    ParseProbe probe(file, ParseProbe::ITunesDBFile);
    if (!probe.parsedSafely())
        return false;
    GError* error = nullptr;
    Itdb_iTunesDB* written = itdb_parse_file(file.constData(), &error);
    if (error)
        g_error_free(error);
    if (!written)
        return false;
    const bool same = trackFiles(written) == trackFiles(db);
    itdb_free(written);
    return same;
}
