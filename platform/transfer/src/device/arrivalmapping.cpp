#include "arrivalmapping.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <thread>

#include "heappad.h"

namespace {

struct Waiting
{
    QString root;
    HeapPad* pad = nullptr;
    qint64 bytes = 0;
    bool opened = false;
};

QMutex waitMutex;
QList<Waiting> waiting;
// Opened while no pad waited for them: a pad that comes late maps at once.
QStringList openedRoots;

// Joined before the next open ends and at exit. Opens of several devices can end at once on their own
// threads, so the worker is handed on under a lock of its own (its thread takes the others).
struct Worker
{
    ~Worker()
    {
        if (thread.joinable())
            thread.join();
    }
    QMutex mutex;
    std::thread thread;
};
Worker worker;

void mapOpened()
{
    QMutexLocker locker(&waitMutex);
    for (auto it = waiting.begin(); it != waiting.end();) {
        if (it->opened) {
            it->pad->faultIn(it->bytes);
            it = waiting.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void ArrivalMapping::openBegins(const QString& root)
{
    QMutexLocker locker(&waitMutex);
    openedRoots.removeAll(root);
}

void ArrivalMapping::openEnded(const QString& root)
{
    QMutexLocker workerLocker(&worker.mutex);
    if (worker.thread.joinable())
        worker.thread.join();
    {
        QMutexLocker locker(&waitMutex);
        bool claimed = false;
        for (Waiting& entry : waiting) {
            if (entry.root == root)
                entry.opened = claimed = true;
        }
        if (!claimed) {
            if (!openedRoots.contains(root))
                openedRoots.append(root);
            return;
        }
    }
    // The open's scratch memory goes back before the room is mapped, on a thread of its own: the device's
    // owner goes on with its lists meanwhile.
    worker.thread = std::thread([] {
        HeapPad::giveBackFreed();
        mapOpened();
    });
}

void ArrivalMapping::await(const QString& root, HeapPad* pad, qint64 bytes)
{
    QMutexLocker locker(&waitMutex);
    if (openedRoots.removeAll(root) > 0)
        pad->faultIn(bytes);
    else
        waiting.append(Waiting {root, pad, bytes});
}

void ArrivalMapping::withdraw(HeapPad* pad)
{
    QMutexLocker locker(&waitMutex);
    waiting.removeIf([pad](const Waiting& entry) { return entry.pad == pad; });
}
