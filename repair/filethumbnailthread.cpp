/*
 * Polls a one-place mailbox about every 100 ms and loads the artwork of the track it finds there.
 * A newer request replaces one not yet picked up.
 */
#include "repair/filethumbnailthread.h"

#include <QMutexLocker>

#include "repair/model/drtrack.h"

FileThumbnailThread::FileThumbnailThread(QObject* parent)
    : QThread(parent)
{
    qRegisterMetaType<DRTrack*>("DRTrack*");
}

FileThumbnailThread::~FileThumbnailThread()
{
    stop();
    wait();
}

void FileThumbnailThread::setPendingTrack(DRTrack* track)
{
    QMutexLocker locker(&m_mutex);
    m_pendingTrack = track;
}

void FileThumbnailThread::stop()
{
    __atomic_store_n(&m_stop, 1, __ATOMIC_RELEASE);
    QMutexLocker locker(&m_mutex);
    m_pendingTrack = nullptr;
}

void FileThumbnailThread::restart()
{
    // Needs an earlier stop(): on a thread still polling, this wait would never return.
    wait();
    __atomic_store_n(&m_stop, 0, __ATOMIC_RELEASE);
    start(QThread::InheritPriority);
}

void FileThumbnailThread::run()
{
    while (!__atomic_load_n(&m_stop, __ATOMIC_ACQUIRE)) {
        DRTrack* track = nullptr;
        {
            // The lock covers only the pickup, so setPendingTrack() need not wait for artwork to
            // load.
            QMutexLocker locker(&m_mutex);
            track = m_pendingTrack;
            m_pendingTrack = nullptr;
        }
        if (track) {
            track->loadArtwork();
            emit thumbnailDone(track);
        }
        QThread::msleep(100);
    }
}
