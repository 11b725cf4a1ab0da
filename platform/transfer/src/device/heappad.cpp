#include "heappad.h"

#include <QMutex>
#include <QMutexLocker>

#include <malloc.h>

namespace {

constexpr int openPad = 64 * 1024 * 1024;
constexpr int defaultPad = 128 * 1024;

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
    QMutexLocker locker(&padMutex);
    if (--padHolders == 0)
        mallopt(M_TOP_PAD, defaultPad);
}
