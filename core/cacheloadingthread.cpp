/*
 * Loads track details off the calling thread, one track at a time, and hands each out by signal.
 */
#include "core/cacheloadingthread.h"

#include "core/mediatrackcache.h"

CacheLoadingThread::CacheLoadingThread(const QList<MediaTrackCache*>& tracks, QObject* parent)
    : QThread(parent)
    , m_stopRequested(false)
    , m_queue(tracks)
{
}

CacheLoadingThread::~CacheLoadingThread()
{
    // A thread that never ran still owns its queue.
    if (!isRunning())
        qDeleteAll(m_queue);
    m_queue.clear();
}

void CacheLoadingThread::stop()
{
    m_stopRequested = true;
}

void CacheLoadingThread::run()
{
    while (!m_stopRequested && !m_queue.isEmpty()) {
        // Taken off the queue first, so the clean-up below frees just the tracks that were not
        // handed out.
        MediaTrackCache* track = m_queue.takeFirst();
        track->loadInfoInBackground();
        emit gotNewCacheTrack(track);
    }
    qDeleteAll(m_queue);
    m_queue.clear();
}
