#pragma once

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>

namespace workerhold {

// Holds a worker inside one of its reports, for at most 15 s, until the test lets it go on.
inline void holdUntilReleased(QAtomicInt& held, const QAtomicInt& released)
{
    held.storeRelease(1);
    QElapsedTimer waited;
    waited.start();
    while (!released.loadAcquire() && waited.elapsed() < 15000)
        QThread::msleep(1);
}

}  // namespace workerhold
