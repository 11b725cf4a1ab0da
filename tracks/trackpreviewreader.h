#pragma once

#include <QAtomicInt>
#include <QModelIndex>
#include <QMutex>
#include <QObject>

class AbstractTrack;
class AbstractTrackModel;
class TrackSelectMsgData;

// Builds play requests; lives on a TrackPreviewDataThread. Only the newest
// request counts: a read that a newer setRequest overtook returns without
// touching the track, and a record finished after it was overtaken is deleted.
//
// The track and the row facts are taken on the GUI thread with the request;
// a model reload waits for a read in progress and then drops the track, so
// the worker never calls into a track the reload deletes.
class TrackPreviewReader : public QObject
{
    Q_OBJECT

public:
    TrackPreviewReader();
    ~TrackPreviewReader() override;

    // GUI thread.
    void setRequest(AbstractTrackModel* model, const QModelIndex& index);

signals:
    void updatePreviewData(TrackSelectMsgData* record);
    void beginWait();
    void endWait();

public slots:
    // Worker thread, queued.
    void onStartReadData(AbstractTrackModel* model, const QModelIndex& index);
    // GUI thread: both are connected directly to the model's announcement of a reload.
    void setWaitFlag();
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
