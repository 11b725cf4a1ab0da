#include "heappad.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <malloc.h>

namespace {

// About what a parse of 20,000 tracks and the lists built from it take and give back.
constexpr int openPad = 64 * 1024 * 1024;
// glibc's own.
constexpr int defaultPad = 128 * 1024;
// Above glibc's threshold for trimming at a free, below the one for mapped allocations.
constexpr size_t trimNudge = 96 * 1024;

QMutex padMutex;
int padHolders = 0;

}  // namespace

HeapPad::HeapPad()
{
    QMutexLocker locker(&padMutex);
    if (padHolders++ == 0)
        mallopt(M_TOP_PAD, openPad);
}

HeapPad::~HeapPad()
{
    {
        QMutexLocker locker(&padMutex);
        if (--padHolders > 0)
            return;
        mallopt(M_TOP_PAD, defaultPad);
        // What the pad kept of memory freed meanwhile (libgpod's copy of the file, for one) goes back now.
        malloc_trim(0);
    }
    // malloc_trim leaves the top of a thread's own heap; a free of this size trims it to the default pad.
    // Through a volatile pointer: the compiler would drop a pair of malloc and free that does nothing else.
    void* volatile nudge = std::malloc(trimNudge);
    std::free(nudge);
}
