#include "heappad.h"

#include <QMutex>
#include <QMutexLocker>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace {

constexpr int openPad = 64 * 1024 * 1024;
constexpr int defaultPad = 128 * 1024;
constexpr size_t growBlockSize = 120 * 1024;
constexpr uintptr_t populateStep = 1024 * 1024;

QMutex padMutex;
int padHolders = 0;

// False when the kernel does not know the advice (before Linux 5.14): the pages are left to the faults.
bool mapAhead(uintptr_t at, uintptr_t length)
{
    return madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
}

}  // namespace

// The pages the grown blocks spanned, joined where the blocks lie end to end.
std::vector<HeapPad::Range> HeapPad::pagesOf(const std::vector<void*>& blocks)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // A chunk's header lies between two neighbouring blocks.
    const uintptr_t slack = 64;
    std::vector<Range> ranges;
    for (void* block : blocks) {
        if (!block)
            continue;
        const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
        const uintptr_t end = begin + growBlockSize;
        if (!ranges.empty() && begin >= ranges.back().end && begin <= ranges.back().end + slack)
            ranges.back().end = end;
        else
            ranges.push_back(Range {begin, end});
    }
    for (Range& range : ranges) {
        range.begin = (range.begin + page - 1) & ~(page - 1);
        range.end &= ~(page - 1);
    }
    return ranges;
}

HeapPad::HeapPad(size_t room)
{
    {
        QMutexLocker locker(&padMutex);
        if (padHolders++ == 0)
            mallopt(M_TOP_PAD, openPad);
    }
    // Every holder grows its own thread's arena, though the pad may be set already: pads held together
    // are mostly on different threads (an open on the layer's, the application's on its own).
    // Blocks below glibc's smallest threshold for mapped allocations come from this thread's arena: taken
    // and given back, they grow its heap in a few large steps, and the pad keeps the room for what follows.
    std::vector<void*> blocks((room + growBlockSize - 1) / growBlockSize);
    for (void*& block : blocks)
        block = std::malloc(growBlockSize);
    m_pages = pagesOf(blocks);
    for (void* block : blocks)
        std::free(block);
}

void HeapPad::faultIn(qint64 bytes)
{
    if (m_pages.empty() || m_populate.joinable() || bytes <= 0)
        return;
    // Only what is about to be used: mapped pages nobody takes would stay resident.
    std::vector<Range> pages;
    uintptr_t left = uintptr_t(bytes);
    for (const Range& range : m_pages) {
        if (left == 0)
            break;
        const uintptr_t length = std::min(left, range.end - range.begin);
        pages.push_back(Range {range.begin, range.begin + length});
        left -= length;
    }
    // The room is still free heap: its pages are mapped on another thread while this one goes on, so the
    // parse does not stop at every new page. Populating never changes what a page holds.
    m_populate = std::thread([pages = std::move(pages)] {
        for (const Range& range : pages) {
            // In steps: the address space stays locked while a step runs, and threads being started or
            // heaps being grown wait for it.
            for (uintptr_t at = range.begin; at < range.end; at += populateStep) {
                if (!mapAhead(at, std::min<uintptr_t>(populateStep, range.end - at)))
                    return;
            }
        }
    });
}

void HeapPad::giveBackFreed()
{
    QMutexLocker locker(&padMutex);
    if (padHolders > 0)
        malloc_trim(openPad);
}

HeapPad::~HeapPad()
{
    if (m_populate.joinable())
        m_populate.join();
    QMutexLocker locker(&padMutex);
    if (--padHolders > 0)
        return;
    mallopt(M_TOP_PAD, defaultPad);
    // What the pad kept of memory freed meanwhile (libgpod's copy of the file, for one) goes back now.
    malloc_trim(0);
}
