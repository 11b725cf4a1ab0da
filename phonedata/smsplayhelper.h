#pragma once

#include <QModelIndex>

#include "phonedata/model/smspreviewdatathread.h"
#include "tracks/previewsteering.h"

class QAbstractItemView;
class SmsChartModel;
class SmsPreviewReader;

// Connects the chat to the embedded player (see PreviewSteering); next and
// previous step among the chat's media rows.
class SmsPlayHelper : public PreviewSteering
{
    Q_OBJECT

public:
    SmsPlayHelper(QAbstractItemView* chatView, SmsChartModel* model);
    ~SmsPlayHelper() override;

    void requestPreview(SmsChartModel* model, const QModelIndex& index);
    SmsPreviewReader* worker() const { return m_worker; }

signals:
    void ReadPreviewData(SmsChartModel* model, const QModelIndex& index);

public slots:
    void TrackPreviewDataThdFinished();

protected:
    QList<QModelIndex> selectedRows() const override;
    void requestRow(const QModelIndex& index) override;
    QModelIndex rowAfter(const QModelIndex& current, int step) const override;

private:
    SmsPreviewReader* startWorker();

    SmsChartModel* m_model;
    SmsPreviewDataThread m_thread;
    // Lives on m_thread; null until the first request.
    SmsPreviewReader* m_worker = nullptr;
};
