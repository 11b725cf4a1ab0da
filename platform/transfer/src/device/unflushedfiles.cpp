#include "unflushedfiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "fanout.h"
#include "runonthreads.h"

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

// Flushes every path; the first that could not be flushed, in their order, is named in *failed.
bool flushAll(const QStringList& paths, QString* failed)
{
    std::vector<char> flushed(size_t(paths.size()), 0);
    std::atomic<qsizetype> next {0};
    auto work = [&] {
        for (qsizetype i = next++; i < paths.size(); i = next++)
            flushed[size_t(i)] = flushPath(paths.at(i));
    };
    // Each flush of a file or folder with nothing left to write still waits for the disk's cache; several at
    // once share those waits, where one after another they add up over an import's many songs and folders.
    runOnThreads(fanout::threadsFor(size_t(paths.size()), fanout::Work::Waiting), work);
    const auto first = std::find(flushed.begin(), flushed.end(), 0);
    if (first == flushed.end())
        return true;
    if (failed)
        *failed = paths.at(first - flushed.begin());
    return false;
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
    // Data before the names that point at it.
    QString failedFile, failedFolder;
    const bool files = flushAll(m_files, &failedFile);
    const bool folders = flushAll(m_folders.values(), &failedFolder);
    if (failed && !(files && folders))
        *failed = files ? failedFolder : failedFile;
    m_files.clear();
    m_folders.clear();
    return files && folders;
}
