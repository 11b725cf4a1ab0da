#include "pcfilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Large blocks keep the copy near the disk's speed; progress still moves often.
constexpr qint64 kernelBlock = 8 * 1024 * 1024;
constexpr qint64 bufferBlock = 1024 * 1024;

PcFileWriter::BlockHook& blockHook()
{
    static PcFileWriter::BlockHook hook;
    return hook;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

void PcFileWriter::setBlockHook(BlockHook hook)
{
    blockHook() = std::move(hook);
}

PcFileWriter::PcFileWriter(QString target, bool replace)
    : m_target(std::move(target))
    , m_replace(replace)
{
}

PcFileWriter::~PcFileWriter()
{
    discard();
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

bool PcFileWriter::fail(const QString& what, int error)
{
    m_reason = error ? QStringLiteral("%1: %2").arg(what, systemReason(error)) : what;
    discard();
    return false;
}

bool PcFileWriter::openTemporary()
{
    const QFileInfo target(m_target);
    if (target.fileName().isEmpty())
        return fail(QStringLiteral("no target file name"), 0);
    if (target.isDir())
        return fail(QStringLiteral("the target is a folder: %1").arg(m_target), 0);
    if (target.exists() && !m_replace)
        return fail(QStringLiteral("the target file exists: %1").arg(m_target), 0);
    m_folder = target.absolutePath();
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("the folder %1 could not be created").arg(m_folder), 0);
    // The temporary file is named, renamed and removed through the folder itself, so a
    // folder moved away meanwhile still loses its partial file.
    m_folderFd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        return fail(QStringLiteral("cannot write in %1").arg(m_folder), errno);
    // Hidden and in the same folder, so the final rename stays on one file system; the name is
    // cut so that a target name near the length limit still gets a temporary one.
    const QByteArray name = "." + QFile::encodeName(target.fileName()).left(200) + ".part-XXXXXX";
    QByteArray pattern = QFile::encodeName(m_folder) + "/" + name;
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        return fail(QStringLiteral("cannot write in %1").arg(m_folder), errno);
    m_temporaryName = pattern.right(name.size());
    // mkostemp makes the file private; a finished export gets the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd, 0666 & ~mask);
    return true;
}

bool PcFileWriter::copyFrom(const QString& source, const Progress& progress)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(QStringLiteral("cannot read %1").arg(source), errno);
    struct stat facts
    {
    };
    if (::fstat(in, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        const int error = errno;
        ::close(in);
        return fail(QStringLiteral("cannot read %1").arg(source), S_ISREG(facts.st_mode) ? error : EISDIR);
    }
    if (!openTemporary()) {
        ::close(in);
        return false;
    }
    qint64 done = 0;
    const bool copied =
        copyBlocks(in, source, qint64(facts.st_size), progress, &done) && sourceUnchanged(in, source, done, facts);
    ::close(in);
    return copied && finish();
}

bool PcFileWriter::sourceUnchanged(int in, const QString& source, qint64 done, const struct stat& atOpen)
{
    // A file cut or rewritten while it was read gives a copy of neither version.
    struct stat now
    {
    };
    if (::fstat(in, &now) != 0)
        return fail(QStringLiteral("cannot read %1").arg(source), errno);
    if (done != qint64(atOpen.st_size) || now.st_size != atOpen.st_size || !sameTime(now.st_mtim, atOpen.st_mtim))
        return fail(QStringLiteral("the source %1 changed while it was copied (%2 of %3 bytes copied, %4 bytes now)")
                        .arg(source)
                        .arg(done)
                        .arg(qint64(atOpen.st_size))
                        .arg(qint64(now.st_size)),
                    0);
    return true;
}

void PcFileWriter::blockDone(const QString& source, qint64 done, qint64 total, const Progress& progress)
{
    if (progress)
        progress(done, total);
    if (const BlockHook& hook = blockHook())
        hook(source, m_folder + QLatin1Char('/') + QFile::decodeName(m_temporaryName));
}

bool PcFileWriter::copyBlocks(int in, const QString& source, qint64 total, const Progress& progress, qint64* done)
{
    // The kernel copies without a trip through this process where it can.
    bool kernelCopy = true;
    while (kernelCopy) {
        const ssize_t n = ::copy_file_range(in, nullptr, m_fd, nullptr, size_t(kernelBlock), 0);
        if (n > 0) {
            *done += n;
            blockDone(source, *done, total, progress);
            continue;
        }
        if (n == 0)
            return true;
        if (*done == 0
            && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF))
            kernelCopy = false;
        else if (errno != EINTR)
            return fail(QStringLiteral("copying to %1 failed").arg(m_target), errno);
    }
    QByteArray buffer(int(bufferBlock), Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(QStringLiteral("reading the source failed"), errno);
        if (n == 0)
            return true;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(m_fd, buffer.constData() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return fail(QStringLiteral("writing %1 failed").arg(m_target), errno);
            written += w;
        }
        *done += n;
        blockDone(source, *done, total, progress);
    }
}

bool PcFileWriter::write(const QByteArray& data)
{
    if (!openTemporary())
        return false;
    for (qint64 written = 0; written < data.size();) {
        const ssize_t w = ::write(m_fd, data.constData() + written, size_t(data.size() - written));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return fail(QStringLiteral("writing %1 failed").arg(m_target), errno);
        written += w;
    }
    return finish();
}

bool PcFileWriter::folderStillInPlace()
{
    struct stat opened
    {
    }, named {};
    return ::fstat(m_folderFd, &opened) == 0 && ::stat(QFile::encodeName(m_folder).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool PcFileWriter::finish()
{
    // A full disk can show itself only when the last blocks are flushed.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(QStringLiteral("writing %1 failed").arg(m_target), errno);
    // Renamed in the folder that was opened, after making sure it is still the one the target names.
    if (!folderStillInPlace())
        return fail(QStringLiteral("the folder %1 was moved or removed while %2 was written").arg(m_folder, m_target),
                    0);
    const QByteArray name = QFile::encodeName(QFileInfo(m_target).fileName());
    const char* temporary = m_temporaryName.constData();
    int result = m_replace ? ::renameat(m_folderFd, temporary, m_folderFd, name.constData())
                           : ::renameat2(m_folderFd, temporary, m_folderFd, name.constData(), RENAME_NOREPLACE);
    if (result != 0 && !m_replace && errno == EINVAL) {
        // File systems without the no-replace rename: a hard link fails on an existing name as well;
        // where there are no links either, the name is checked just before the rename.
        result = ::linkat(m_folderFd, temporary, m_folderFd, name.constData(), 0);
        if (result == 0)
            ::unlinkat(m_folderFd, temporary, 0);
        else if (errno == EPERM || errno == EOPNOTSUPP)
            result = QFileInfo::exists(m_target) ? (errno = EEXIST, -1)
                                                 : ::renameat(m_folderFd, temporary, m_folderFd, name.constData());
    }
    if (result != 0) {
        const int error = errno;
        if (error == EEXIST)
            return fail(QStringLiteral("the target file exists: %1").arg(m_target), 0);
        return fail(QStringLiteral("cannot name the file %1").arg(m_target), error);
    }
    m_temporaryName.clear();
    return true;
}

void PcFileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_temporaryName.isEmpty())
        return;
    if (::unlinkat(m_folderFd, m_temporaryName.constData(), 0) != 0 && errno != ENOENT) {
        // Left behind where the user can find it: the reason says where.
        const int error = errno;
        const QString partial = m_folder + QLatin1Char('/') + QFile::decodeName(m_temporaryName);
        m_reason += QStringLiteral("; the partial file %1 could not be removed: %2").arg(partial, systemReason(error));
    }
    m_temporaryName.clear();
}
