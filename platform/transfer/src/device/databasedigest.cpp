#include "databasedigest.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "fanout.h"
#include "runonthreads.h"

namespace {

// Blocks are hashed on several threads: one pass over a large database at a
// single hash's speed would cost a good part of the parse it lets us skip.
constexpr qint64 blockSize = 512 * 1024;
constexpr auto algorithm = QCryptographicHash::Blake2b_256;

struct Block
{
    int file = 0;
    qint64 offset = 0;
    qint64 length = 0;
    QByteArray digest;  // empty when the block could not be read whole
};

// Read in pieces small enough to stay in the cache and out of the allocator's mapped chunks.
constexpr qint64 pieceSize = 64 * 1024;

QByteArray hashBlock(int fd, const Block& block, char* buffer)
{
    QCryptographicHash hash(algorithm);
    qint64 done = 0;
    while (done < block.length) {
        const ssize_t n =
            ::pread(fd, buffer, size_t(std::min(pieceSize, block.length - done)), off_t(block.offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QByteArray();
        hash.addData(QByteArrayView(buffer, n));
        done += n;
    }
    return hash.result();
}

void appendNumber(QCryptographicHash& hash, qint64 value)
{
    const quint64 v = quint64(value);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((v >> (8 * i)) & 0xff);
    hash.addData(QByteArrayView(bytes, 8));
}

}  // namespace

DatabaseDigest DatabaseDigest::compute(const QList<Input>& inputs)
{
    DatabaseDigest digest;
    digest.m_inputs = inputs;
    std::vector<int> fds(size_t(inputs.size()), -1);
    std::vector<Block> blocks;
    bool readable = true;
    for (int i = 0; i < inputs.size(); ++i) {
        const QString& path = inputs.at(i).path;
        FileStamp stamp;
        if (!path.isEmpty()) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                fds[size_t(i)] = fd;
                stamp = FileStamp::of(fd);
            } else if (errno != ENOENT && errno != ENOTDIR) {
                readable = false;  // there but unreadable: nothing can be said of it
            }
        }
        digest.m_stamps.append(stamp);
        for (qint64 offset = 0; stamp.exists && offset < stamp.size; offset += blockSize)
            blocks.push_back(Block {i, offset, std::min(blockSize, stamp.size - offset), QByteArray()});
    }

    if (readable) {
        std::atomic<size_t> next {0};
        auto work = [&] {
            std::vector<char> buffer(static_cast<size_t>(pieceSize));
            for (size_t k = next++; k < blocks.size(); k = next++)
                blocks[k].digest = hashBlock(fds[size_t(blocks[k].file)], blocks[k], buffer.data());
        };
        runOnThreads(fanout::threadsFor(blocks.size()), work);
    }

    QCryptographicHash total(algorithm);
    size_t k = 0;
    for (int i = 0; i < inputs.size() && readable; ++i) {
        const QByteArray role = inputs.at(i).role.toUtf8();
        appendNumber(total, role.size());
        total.addData(role);
        const FileStamp& stamp = digest.m_stamps.at(i);
        appendNumber(total, stamp.exists ? stamp.size : -1);
        for (; k < blocks.size() && blocks[k].file == i; ++k) {
            if (blocks[k].digest.isEmpty())
                readable = false;
            total.addData(blocks[k].digest);
        }
        // A file written while it was read may not hold what was hashed.
        if (fds[size_t(i)] >= 0 && FileStamp::of(fds[size_t(i)]) != stamp)
            readable = false;
    }
    for (int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
    if (readable)
        digest.m_value = total.result().toHex();
    return digest;
}

bool DatabaseDigest::filesUnchanged() const
{
    for (int i = 0; i < m_inputs.size(); ++i) {
        if (FileStamp::of(m_inputs.at(i).path) != m_stamps.at(i))
            return false;
    }
    return true;
}
