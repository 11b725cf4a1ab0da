/*
 * Wraps fsync and rename for putting a finished file in place. A caller writes the new file, calls
 * syncFile() on it and then replace(); in the other order the new name could reach the disk before
 * the bytes. The reason is written only on failure, and its pointer must not be null.
 */
#include "phonedata/safefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncPath(const QByteArray& path, int flags, QString* reason)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        *reason = systemError();
        return false;
    }
    // The error text is taken before close(), which may change errno.
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        *reason = systemError();
    ::close(fd);
    return synced;
}

}  // namespace

namespace SafeFile {

bool syncFile(const QString& path, QString* reason)
{
    return syncPath(QFile::encodeName(path), O_RDONLY, reason);
}

bool replace(const QString& from, const QString& to, QString* reason)
{
    // rename() works only within one file system, so the new file has to be written on the same
    // one as its target.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *reason = systemError();
        return false;
    }
    // A failure here comes after the rename: false then means that the new file is in place but
    // its name may not be on the disk yet.
    return syncPath(QFile::encodeName(QFileInfo(to).absolutePath()), O_RDONLY | O_DIRECTORY, reason);
}

}  // namespace SafeFile
