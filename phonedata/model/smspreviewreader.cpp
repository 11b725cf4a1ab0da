/*
 * Builds the player's record for the chosen chat row and drops it if another row was chosen
 * meanwhile. setRequest stores the request, and onStartReadData works from that copy without
 * asking the model. m_mutex guards the request and is held briefly; m_readMutex is held for a
 * whole read, and is taken first where both are needed.
 */
#include "phonedata/model/smspreviewreader.h"

#include <QMutexLocker>

#include "core/library/trackselectmsgdata.h"
#include "phonedata/model/smschartitem.h"
#include "phonedata/model/smschartmodel.h"

SmsPreviewReader::SmsPreviewReader()
    : QObject(nullptr)
    , m_waitFlag(0)
{
}

SmsPreviewReader::~SmsPreviewReader() = default;

void SmsPreviewReader::setRequest(SmsChartModel* model, const QModelIndex& index)
{
    // The model is asked here, on the caller's thread and before locking. A row outside the
    // proxy's filter gets proxy row -1.
    SMSChartItem* item = model ? model->itemFromIndex(index) : nullptr;
    const QModelIndex proxy = model && index.isValid() ? model->mapFromSource(index) : QModelIndex();
    const int rows = model ? model->proxyRowCount() : 0;
    QMutexLocker lock(&m_mutex);
    m_model = model;
    m_index = index;
    m_item = item;
    m_proxyRow = proxy.isValid() ? proxy.row() : -1;
    m_proxyRows = rows;
}

bool SmsPreviewReader::isCurrent(const SmsChartModel* model, const QModelIndex& index) const
{
    // Compares with the stored request, so callers hold m_mutex.
    return model == m_model && index.row() == m_index.row() && index.column() == m_index.column()
        && index.internalPointer() == m_index.internalPointer() && index.model() == m_index.model();
}

void SmsPreviewReader::setWaitFlag()
{
    // The player's record may show a row that is about to go.
    emit updatePreviewData(nullptr);
    m_waitFlag.storeRelease(1);
}

void SmsPreviewReader::forgetRows()
{
    // Waits for a read in progress; a read never waits for this thread.
    QMutexLocker read(&m_readMutex);
    QMutexLocker lock(&m_mutex);
    // Has to be done before the rows are deleted: a read that starts later no longer matches the
    // request and touches no item.
    m_model = nullptr;
    m_index = QModelIndex();
    m_item = nullptr;
    m_proxyRow = -1;
}

void SmsPreviewReader::closeWait()
{
    // Only the call that turns 1 into 0 sends endWait, so one wait is not ended twice.
    if (m_waitFlag.testAndSetOrdered(1, 0))
        emit endWait();
}

void SmsPreviewReader::onStartReadData(SmsChartModel* model, const QModelIndex& index)
{
    if (!model || !index.isValid())
        return;
    {
        QMutexLocker lock(&m_mutex);
        if (!isCurrent(model, index))
            return;
        if (m_proxyRow < 0) {
            // Not a video or audio row: the player shows nothing.
            lock.unlock();
            emit updatePreviewData(nullptr);
            // beginWait has not been sent yet, so the flag is lowered without endWait.
            m_waitFlag.storeRelease(0);
            return;
        }
    }
    if (m_waitFlag.loadAcquire())
        emit beginWait();

    TrackSelectMsgData* record = nullptr;
    {
        // Keeps forgetRows, and so the deletion of the item, waiting while previewData runs;
        // m_mutex is free meanwhile for a new request.
        QMutexLocker read(&m_readMutex);
        SMSChartItem* item = nullptr;
        int row = -1;
        int rows = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (isCurrent(model, index)) {
                item = m_item;
                row = m_proxyRow;
                rows = m_proxyRows;
            }
        }
        if (item) {
            record = item->previewData();
            // With 3 proxy rows, row 2 has a previous one but no next; row 0 the reverse.
            record->hasNext = row < rows - 1 ? 1 : 0;
            record->hasPrevious = row > 0 ? 1 : 0;
        }
    }

    QMutexLocker lock(&m_mutex);
    // The request may have changed during the read; the record is then deleted below instead of
    // shown.
    if (record && isCurrent(model, index)) {
        // Released before the signal, so a directly connected slot can make a new request without
        // blocking.
        lock.unlock();
        emit updatePreviewData(record);
        closeWait();
        return;
    }
    lock.unlock();
    closeWait();
    delete record;
}
