#pragma once

#include <QAtomicInt>
#include <QModelIndex>
#include <QMutex>
#include <QThread>

class AbstractTrack;
class AbstractTrackModel;
class TrackSelectMsgData;

// Builds play requests off the GUI thread. Only the newest request counts:
// a read that a newer setRequest overtook returns without touching the track,
// and a record finished after it was overtaken is deleted.
//
// The track and the row facts are taken on the GUI thread with the request;
// a model reload waits for a read in progress and then drops the track, so
// the worker never calls into a track the reload deletes.
class TrackPreviewDataThread : public QThread
{
    Q_OBJECT

public:
    TrackPreviewDataThread();
    ~TrackPreviewDataThread() override;

    // GUI thread.
    void setRequest(AbstractTrackModel* model, const QModelIndex& index);

signals:
    void updatePreviewData(TrackSelectMsgData* record);
    void beginWait();
    void endWait();

public slots:
    void onStartReadData(AbstractTrackModel* model, const QModelIndex& index);
    void setWaitFlag();
    // Connected directly to the model's announcement of a reload.
    void forgetTracks();

private:
    bool isCurrent(AbstractTrackModel* model, const QModelIndex& index) const;
    void closeWait();

    mutable QMutex m_mutex;
    AbstractTrackModel* m_model;
    QModelIndex m_index;
    AbstractTrack* m_track;
    bool m_hasNext;
    bool m_hasPrevious;
    // Held by the worker while it calls into the track.
    QMutex m_readMutex;
    QAtomicInt m_waitFlag;
};
