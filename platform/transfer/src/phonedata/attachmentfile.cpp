/*
 * Streams one attachment from memory or from its file, and offers two C entry points on top: one
 * fills a caller's buffer, the other writes a new file. The constructor picks the source and
 * reports failure only through isOpen, so that is asked before anything is read. Each read moves
 * the position on, and both entry points loop until read gives 0, as one call may return less than
 * was asked.
 */
#include "phonedata/attachmentfile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "phonedata.h"

namespace {

constexpr qint64 kCopyChunk = 1024 * 1024;

// Where the open descriptor really is, as the kernel tells it.
QByteArray pathOf(int fd)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    // readlink cuts a long target without an error and adds no terminator, so a full buffer counts
    // as failure.
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    return target;
}

}  // namespace

AttachmentFile::AttachmentFile(const sms_attachment_st* attachment)
{
    if (!attachment)
        return;
    // Bytes held in the record win over the path; they are borrowed, so the record must outlive
    // this object.
    if (attachment->data && attachment->size > 0) {
        m_data = attachment->data;
        m_size = attachment->size;
        return;
    }
    if (!attachment->sourcePath || !*attachment->sourcePath)
        return;
    const QByteArray path = attachment->sourcePath;
    // Not blocking: a pipe put where the file was must not hold the reader.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status;
    // O_NOFOLLOW covers only the last part of the path. Comparing the descriptor's real path also
    // catches a directory above it that became a link.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || pathOf(fd) != path) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = status.st_size;
}

AttachmentFile::~AttachmentFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 AttachmentFile::read(char* buffer, qint64 capacity)
{
    if (capacity <= 0)
        return 0;
    if (m_data) {
        // At the end this is 0, which is the end mark callers wait for.
        const qint64 count = std::min(capacity, m_size - m_offset);
        std::memcpy(buffer, m_data + m_offset, size_t(count));
        m_offset += count;
        return count;
    }
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, size_t(capacity));
        if (count >= 0) {
            m_offset += count;
            return count;
        }
        if (errno != EINTR)
            return -1;
    }
}

extern "C" {

int64_t readSmsAttachment(const sms_attachment_st* attachment, void* buffer, int64_t capacity)
{
    AttachmentFile file(attachment);
    // Also turns away a negative capacity, as the size is never below zero.
    if (!file.isOpen() || file.size() > capacity || (capacity > 0 && !buffer))
        return -1;
    char* out = static_cast<char*>(buffer);
    int64_t total = 0;
    for (;;) {
        const qint64 count = file.read(out + total, capacity - total);
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        total += count;
        if (total == capacity) {
            // A file that grew since it was opened does not fit.
            char probe = 0;
            if (file.read(&probe, 1) != 0)
                return -1;
            break;
        }
    }
    return total;
}

bool copySmsAttachment(const sms_attachment_st* attachment, const char* target)
{
    AttachmentFile file(attachment);
    if (!file.isOpen() || !target || !*target)
        return false;
    // Whole or not at all: a cut copy would pass for the attachment.
    QSaveFile out(QFile::decodeName(target));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // At least one byte, since read answers a zero capacity with 0, as at the end. A 300-byte file
    // gets a 300-byte chunk, a 3 MiB file 1 MiB.
    QByteArray chunk(int(std::min(kCopyChunk, std::max<qint64>(file.size(), 1))), Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(chunk.data(), chunk.size());
        if (count < 0) {
            out.cancelWriting();
            return false;
        }
        if (count == 0)
            break;
        // Leaving without commit lets QSaveFile drop its temporary file, so an existing target
        // stays as it was.
        if (out.write(chunk.constData(), count) != count)
            return false;
    }
    return out.commit();
}

}  // extern "C"
