#include "settlingfolder.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include "devicepaths.h"
#include "musicdatabase.h"

namespace {

// A whole database still gets a moment: the tool or copy making the folder may not be done with the rest.
constexpr qint64 quietMs = 250;
// Without a whole database, as long as a writer might stall between two files.
constexpr qint64 patienceMs = 3000;

}  // namespace

bool SettlingFolder::Stamp::operator==(const Stamp& o) const
{
    return exists == o.exists && size == o.size && mtimeNsec == o.mtimeNsec && inode == o.inode;
}

SettlingFolder::SettlingFolder(const QString& root)
    : m_root(root)
{
    m_clock.start();
    m_stamps = look();
    // The newest change on the wall clock tells how long the folder has kept still already.
    qint64 newestMs = 0;
    for (const Stamp& stamp : std::as_const(m_stamps)) {
        if (stamp.exists)
            newestMs = qMax(newestMs, stamp.mtimeNsec / 1000000);
    }
    m_stillSince = -qMax<qint64>(0, QDateTime::currentMSecsSinceEpoch() - newestMs);
}

QVector<SettlingFolder::Stamp> SettlingFolder::look() const
{
    // The folders a writer adds the device's files to, and the files a load reads.
    const QString control = DevicePaths::controlFolder(m_root);
    const QString top = m_root + QLatin1Char('/');
    QStringList paths {m_root, top + control, top + QStringLiteral("Photos")};
    for (const char* folder : {"/Device", "/iTunes", "/Artwork"})
        paths << top + control + QLatin1String(folder);
    QStringList files {QStringLiteral("Photos/Photo Database")};
    for (const char* file :
         {"/Device/SysInfo", "/Device/SysInfoExtended", "/iTunes/iTunesDB", "/iTunes/iTunesCDB", "/Artwork/ArtworkDB"})
        files << control + QLatin1String(file);
    // A file not there yet keeps its plain path, so that its appearing is seen.
    for (const QString& file : std::as_const(files)) {
        const QString resolved = DevicePaths::resolveRelative(m_root, file);
        paths << (resolved.isEmpty() ? top + file : resolved);
    }
    QVector<Stamp> stamps;
    for (const QString& path : std::as_const(paths)) {
        Stamp stamp;
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            stamp.exists = true;
            stamp.size = st.st_size;
            stamp.mtimeNsec = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            stamp.inode = st.st_ino;
        }
        stamps.append(stamp);
    }
    return stamps;
}

bool SettlingFolder::settled()
{
    const QVector<Stamp> stamps = look();
    if (!(stamps == m_stamps)) {
        m_stamps = stamps;
        m_stillSince = m_clock.elapsed();
    }
    const qint64 still = m_clock.elapsed() - m_stillSince;
    return still >= (MusicDatabase::isWhole(m_root) ? quietMs : patienceMs);
}
