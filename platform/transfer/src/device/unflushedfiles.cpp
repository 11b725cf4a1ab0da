#include "unflushedfiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A file or folder that is gone has nothing left to flush.
bool flushPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    // File systems that cannot flush a folder say EINVAL; their names are flushed with the data.
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return flushed;
}

}  // namespace

void UnflushedFiles::written(const QString& file)
{
    m_files << file;
    m_folders.insert(QFileInfo(file).absolutePath());
    // The disk starts on the data now, so that flush() finds little left to wait for.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        ::close(fd);
    }
}

void UnflushedFiles::changedFolderOf(const QString& file)
{
    m_folders.insert(QFileInfo(file).absolutePath());
}

bool UnflushedFiles::flush(QString* failed)
{
    bool all = true;
    // Data before the names that point at it.
    for (const QString& file : std::as_const(m_files)) {
        if (!flushPath(file) && all) {
            all = false;
            if (failed)
                *failed = file;
        }
    }
    for (const QString& folder : std::as_const(m_folders)) {
        if (!flushPath(folder) && all) {
            all = false;
            if (failed)
                *failed = folder;
        }
    }
    m_files.clear();
    m_folders.clear();
    return all;
}
