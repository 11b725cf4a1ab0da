#include "writtendatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devicepaths.h"
#include "musicdatabase.h"
#include "parseprobe.h"
#include "writehooks.h"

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

// Why the folder's entries cannot be listed; empty when they can.
QString unlistable(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return QString();
}

}  // namespace

WrittenDatabase::WrittenDatabase(const QString& root)
    : m_root(root)
    , m_before(FileStamp::of(MusicDatabase::path(root)))
{
}

WrittenDatabase::Outcome WrittenDatabase::check(const Itdb_iTunesDB* db, QString* why) const
{
    WriteHooks::runReadBack();
    const QString path = MusicDatabase::path(m_root);
    if (path.isEmpty() || FileStamp::of(path) == m_before || !MusicDatabase::isWhole(m_root))
        return lacksUnlessUnreadable(why);
    // Whatever the failed write left is read in a child first, as any database of unknown state.
    const QByteArray file = QFile::encodeName(path);
    ParseProbe probe(file, ParseProbe::ITunesDBFile);
    if (!probe.parsedSafely())
        return lacksUnlessUnreadable(why);
    GError* error = nullptr;
    Itdb_iTunesDB* written = itdb_parse_file(file.constData(), &error);
    if (error)
        g_error_free(error);
    if (!written)
        return lacksUnlessUnreadable(why);
    const bool same = trackFiles(written) == trackFiles(db);
    itdb_free(written);
    return same ? Holds : Lacks;
}

WrittenDatabase::Outcome WrittenDatabase::lacksUnlessUnreadable(QString* why) const
{
    // No file in place says nothing of a device that cannot be read at all: the folders up to the database's
    // are listed, and the file in place, if any, opened.
    const QString control = DevicePaths::controlFolder(m_root);
    QString reason = unlistable(m_root);
    if (reason.isEmpty() && control.isEmpty())
        reason = QStringLiteral("%1 holds no iPod control folder").arg(m_root);
    if (reason.isEmpty())
        reason = unlistable(QDir(m_root).filePath(control));
    if (reason.isEmpty()) {
        const QDir controlFolder(QDir(m_root).filePath(control));
        for (const QString& entry : controlFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (entry.compare(QLatin1String("iTunes"), Qt::CaseInsensitive) == 0)
                reason = unlistable(controlFolder.filePath(entry));
        }
    }
    const QString path = MusicDatabase::path(m_root);
    if (reason.isEmpty() && !path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(4).size() != 4)
            reason = QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    if (reason.isEmpty())
        return Lacks;
    *why = reason;
    return Unreadable;
}
