#include "core/library/cacheloadingthread.h"

#include "core/library/mediatrackcache.h"

CacheLoadingThread::CacheLoadingThread(const QList<MediaTrackCache*>& tracks, QObject* parent)
    : QThread(parent)
    , m_stopRequested(false)
    , m_queue(tracks)
{
}

CacheLoadingThread::~CacheLoadingThread()
{
    stop();
    wait();
    // Deleted here rather than by the run: the tracks are children of the
    // list, whose child list only the list's own thread may change.
    qDeleteAll(m_queue);
}

void CacheLoadingThread::stop()
{
    m_stopRequested = true;
}

void CacheLoadingThread::run()
{
    while (!m_stopRequested && !m_queue.isEmpty()) {
        MediaTrackCache* track = m_queue.takeFirst();
        track->loadInfoInBackground();
        emit gotNewCacheTrack(track);
    }
}
