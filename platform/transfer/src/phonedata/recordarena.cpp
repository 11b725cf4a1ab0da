/*
 * Hands out zeroed memory from blocks by moving a pointer forward. Single pieces cannot be freed:
 * clear() drops all blocks at once, and every record and text from the arena is invalid after it.
 * Large pieces go into blocks of their own, so they do not use up the shared one.
 */
#include "phonedata/recordarena.h"

#include <cstring>

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);

}  // namespace

char* RecordArena::text(const QByteArray& bytes)
{
    if (bytes.isNull())
        return nullptr;
    // The extra byte is the terminator; it needs no write because blocks are zeroed when made and
    // their space is not handed out twice.
    auto* copy = static_cast<char*>(allocate(std::size_t(bytes.size()) + 1));
    std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
    return copy;
}

uint8_t* RecordArena::bytes(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    auto* copy = static_cast<uint8_t*>(allocate(std::size_t(data.size())));
    std::memcpy(copy, data.constData(), std::size_t(data.size()));
    return copy;
}

void RecordArena::clear()
{
    m_blocks.clear();
    m_left = 0;
    m_next = nullptr;
    m_used = 0;
}

void* RecordArena::allocate(std::size_t size)
{
    // Rounds up to the strictest alignment so that the next piece starts aligned too: with an
    // alignment of 16, a size of 20 takes 32 bytes.
    const std::size_t rounded = (size + kAlign - 1) / kAlign * kAlign;
    // The limit is 65536 bytes. m_next and m_left stay as they are, so small pieces go on filling
    // the current block.
    if (rounded > kBlockSize / 4) {
        // Large pieces (attachment bytes) get a block of their own.
        m_blocks.emplace_back(new char[rounded]());
        m_used += rounded;
        return m_blocks.back().get();
    }
    // What is left of the old block is given up, at most a quarter of a block since larger pieces
    // never get here.
    if (rounded > m_left) {
        m_blocks.emplace_back(new char[kBlockSize]());
        m_next = m_blocks.back().get();
        m_left = kBlockSize;
    }
    void* at = m_next;
    m_next += rounded;
    m_left -= rounded;
    m_used += rounded;
    return at;
}
