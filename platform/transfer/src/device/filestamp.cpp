/*
 * Builds a file's stamp from fstat() on an open descriptor; the path overload opens the file,
 * stamps it and closes it again.
 */
#include "filestamp.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Two stamps of missing files are equal, since their fields keep the zero defaults.
bool FileStamp::operator==(const FileStamp& o) const
{
    return exists == o.exists && size == o.size && mtimeSec == o.mtimeSec && mtimeNsec == o.mtimeNsec
        && inode == o.inode;
}

FileStamp FileStamp::of(int fd)
{
    FileStamp stamp;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0) {
        stamp.exists = true;
        stamp.size = st.st_size;
        stamp.mtimeSec = st.st_mtim.tv_sec;
        stamp.mtimeNsec = st.st_mtim.tv_nsec;
        stamp.inode = st.st_ino;
    }
    return stamp;
}

FileStamp FileStamp::of(const QString& path)
{
    if (path.isEmpty())
        return FileStamp();
    // Opening makes an unreadable file count as absent, which stat() alone would not.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileStamp();
    const FileStamp stamp = of(fd);
    ::close(fd);
    return stamp;
}
