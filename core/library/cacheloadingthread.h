#pragma once

#include <QList>
#include <QThread>

#include <atomic>

// Complete here so the track pointer can travel through a queued signal.
#include "core/library/mediatrackcache.h"

// Probes cached files one after another off the GUI thread. It holds only the
// tracks still in its queue; each probed track is handed over by a queued
// signal and from then on belongs to the receiver.
class CacheLoadingThread : public QThread
{
    Q_OBJECT

public:
    CacheLoadingThread(const QList<MediaTrackCache*>& tracks, QObject* parent = nullptr);
    // Stops the run after the track it is probing, joins it and deletes the
    // tracks it did not hand over.
    ~CacheLoadingThread() override;

    // The thread ends after the track it is probing; the rest are deleted
    // with the thread.
    void stop();

signals:
    void gotNewCacheTrack(MediaTrackCache* track);

protected:
    void run() override;

private:
    std::atomic<bool> m_stopRequested;
    // Taken from the front by the run only; the rest is read again after the join.
    QList<MediaTrackCache*> m_queue;
};
