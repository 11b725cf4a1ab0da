#pragma once

#include <QAtomicInt>
#include <QModelIndex>
#include <QMutex>
#include <QObject>

class SMSChartItem;
class SmsChartModel;
class TrackSelectMsgData;

// Builds the play record of a chat row; lives on an SmsPreviewDataThread.
// Only the newest request is answered: a read overtaken by a newer request
// stops before or deletes its record after the row's work.
//
// The row and its place among the media rows are taken on the GUI thread with
// the request; clearing the chat waits for a read in progress and then drops
// the row, so the worker never reads a row the GUI thread has deleted.
class SmsPreviewReader : public QObject
{
    Q_OBJECT

public:
    SmsPreviewReader();
    ~SmsPreviewReader() override;

    // GUI thread.
    void setRequest(SmsChartModel* model, const QModelIndex& index);

signals:
    void updatePreviewData(TrackSelectMsgData* record);
    void beginWait();
    void endWait();

public slots:
    // Worker thread, queued.
    void onStartReadData(SmsChartModel* model, const QModelIndex& index);
    // GUI thread, connected directly to the chat model's announcement that its rows go.
    void setWaitFlag();
    void forgetRows();

private:
    bool isCurrent(const SmsChartModel* model, const QModelIndex& index) const;
    void closeWait();

    mutable QMutex m_mutex;
    SmsChartModel* m_model = nullptr;
    QModelIndex m_index;
    SMSChartItem* m_item = nullptr;
    int m_proxyRow = -1;
    int m_proxyRows = 0;
    // Held by the worker while it works on the row.
    QMutex m_readMutex;
    QAtomicInt m_waitFlag;
};
