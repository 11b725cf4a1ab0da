/*
 * Keeps one process-wide table from path to a stat() snapshot, guarded by a mutex. remember()
 * fills it, unchanged() takes fresh snapshots and compares them, and forget() drops entries. Paths
 * are matched as plain strings, so a file must be spelled the same way in each call.
 */
#include "writtendatabases.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

namespace {

struct Stamp {
    // A path on which stat() fails keeps these defaults, so a file absent both times compares
    // equal.
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeSec = 0;
    qint64 mtimeNsec = 0;
    ino_t inode = 0;
    bool operator==(const Stamp& o) const
    {
        return exists == o.exists && size == o.size && mtimeSec == o.mtimeSec && mtimeNsec == o.mtimeNsec
            && inode == o.inode;
    }
};

Stamp stampOf(const QString& path)
{
    Stamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        stamp.exists = true;
        stamp.size = st.st_size;
        stamp.mtimeSec = st.st_mtim.tv_sec;
        stamp.mtimeNsec = st.st_mtim.tv_nsec;
        stamp.inode = st.st_ino;
    }
    return stamp;
}

QMutex stampMutex;
QHash<QString, Stamp> stamps;

}

void WrittenDatabases::remember(const QStringList& paths)
{
    QMutexLocker locker(&stampMutex);
    for (const QString& path : paths)
        stamps.insert(path, stampOf(path));
}

bool WrittenDatabases::unchanged(const QStringList& paths)
{
    // An empty list proves nothing, so it must not pass as unchanged.
    if (paths.isEmpty())
        return false;
    QMutexLocker locker(&stampMutex);
    for (const QString& path : paths) {
        const auto it = stamps.constFind(path);
        if (it == stamps.constEnd() || !(it.value() == stampOf(path)))
            return false;
    }
    return true;
}

void WrittenDatabases::forget(const QStringList& paths)
{
    QMutexLocker locker(&stampMutex);
    for (const QString& path : paths)
        stamps.remove(path);
}
