#include "heappad.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace {

constexpr int openPad = 64 * 1024 * 1024;
constexpr int defaultPad = 128 * 1024;
// About what a parse of 20,000 tracks takes.
constexpr int growBlocks = 256;
constexpr size_t growBlockSize = 120 * 1024;

QMutex padMutex;
int padHolders = 0;

}  // namespace

HeapPad::HeapPad()
{
    QMutexLocker locker(&padMutex);
    if (padHolders++ > 0)
        return;
    mallopt(M_TOP_PAD, openPad);
    // Blocks below glibc's smallest threshold for mapped allocations come from this thread's arena: taken
    // and given back, they grow its heap in a few large steps, and the pad keeps the room for what follows.
    std::vector<void*> blocks(growBlocks);
    for (void*& block : blocks)
        block = std::malloc(growBlockSize);
    for (void* block : blocks)
        std::free(block);
}

HeapPad::~HeapPad()
{
    QMutexLocker locker(&padMutex);
    if (--padHolders > 0)
        return;
    mallopt(M_TOP_PAD, defaultPad);
    // What the pad kept of memory freed meanwhile (libgpod's copy of the file, for one) goes back now.
    malloc_trim(0);
}
