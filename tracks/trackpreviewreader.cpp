/*
 * Reads a track's preview data on a worker thread and hands the record on if its request is still
 * the newest. setRequest stores the request under m_mutex, onStartReadData compares against it
 * before, during and after the read, and forgetTracks clears it so that queued reads no longer
 * match. Where both mutexes are held, m_readMutex is taken first; the opposite order could
 * deadlock.
 */
#include "tracks/trackpreviewreader.h"

#include <QMutexLocker>

#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/trackselectmsgdata.h"

TrackPreviewReader::TrackPreviewReader()
    : QObject(nullptr)
    , m_model(nullptr)
    , m_track(nullptr)
    , m_hasNext(false)
    , m_hasPrevious(false)
    , m_waitFlag(0)
{
}

TrackPreviewReader::~TrackPreviewReader() = default;

void TrackPreviewReader::setRequest(AbstractTrackModel* model, const QModelIndex& index)
{
    AbstractTrack* track = model && index.isValid() ? model->trackAt(index) : nullptr;
    const int rows = model ? model->rowCount() : 0;
    QMutexLocker lock(&m_mutex);
    m_model = model;
    m_index = index;
    m_track = track;
    m_hasNext = index.row() < rows - 1;
    m_hasPrevious = index.row() > 0;
}

// Reads the shared request, so the caller must hold m_mutex.
bool TrackPreviewReader::isCurrent(AbstractTrackModel* model, const QModelIndex& index) const
{
    return model == m_model && index.row() == m_index.row() && index.column() == m_index.column()
        && index.internalPointer() == m_index.internalPointer() && index.model() == m_index.model();
}

void TrackPreviewReader::setWaitFlag()
{
    m_waitFlag.storeRelease(1);
}

void TrackPreviewReader::forgetTracks()
{
    // Waits for a read in progress; the read never waits for this thread.
    QMutexLocker read(&m_readMutex);
    QMutexLocker lock(&m_mutex);
    // A read queued for the old rows finds itself overtaken.
    m_model = nullptr;
    m_index = QModelIndex();
    m_track = nullptr;
}

void TrackPreviewReader::closeWait()
{
    // The atomic swap lets a single caller reset the flag, so each setWaitFlag leads to at most
    // one endWait.
    if (m_waitFlag.testAndSetOrdered(1, 0))
        emit endWait();
}

void TrackPreviewReader::onStartReadData(AbstractTrackModel* model, const QModelIndex& index)
{
    if (!model || !index.isValid())
        return;
    {
        QMutexLocker lock(&m_mutex);
        if (!isCurrent(model, index))
            return;
    }
    if (m_waitFlag.loadAcquire())
        emit beginWait();

    TrackSelectMsgData* record = nullptr;
    {
        QMutexLocker read(&m_readMutex);
        AbstractTrack* track = nullptr;
        bool hasNext = false;
        bool hasPrevious = false;
        {
            QMutexLocker lock(&m_mutex);
            // Checked again under the read lock, since the request may have been replaced or
            // dropped while waiting for it.
            if (isCurrent(model, index)) {
                track = m_track;
                hasNext = m_hasNext;
                hasPrevious = m_hasPrevious;
            }
        }
        if (track)
            record = track->previewData();
        if (record) {
            record->hasNext = hasNext ? 1 : 0;
            record->hasPrevious = hasPrevious ? 1 : 0;
        }
    }

    QMutexLocker lock(&m_mutex);
    if (isCurrent(model, index)) {
        lock.unlock();
        // The record is null if the track gave none; this method does not touch it after the
        // signal.
        emit updatePreviewData(record);
        closeWait();
        return;
    }
    closeWait();
    lock.unlock();
    delete record;
}
