#pragma once

#include <QMutex>
#include <QThread>

class DRTrack;

// Loads the artwork of found files off the GUI thread, one at a time: only
// the latest request made between two polls is served. The tracks it is given
// must outlive the thread, or at least its stop() and wait().
class FileThumbnailThread : public QThread
{
    Q_OBJECT

public:
    explicit FileThumbnailThread(QObject* parent = nullptr);
    ~FileThumbnailThread() override;

    void setPendingTrack(DRTrack* track);
    void stop();
    // Starts a stopped thread again.
    void restart();

signals:
    void thumbnailDone(DRTrack* track);

protected:
    void run() override;

private:
    int m_stop = 0;
    QMutex m_mutex;
    DRTrack* m_pendingTrack = nullptr;
};
