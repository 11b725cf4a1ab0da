#pragma once

#include <QModelIndex>

#include "phonedata/model/smspreviewdatathread.h"
#include "tracks/previewsteering.h"

class QAbstractItemView;
class SmsChartModel;
class SmsPreviewReader;
class TrackSelectMsgData;
class ZuWaitingWidget;

// Connects the chat to the embedded player: the current or single selected
// chat row becomes a play request built on the helper's own thread, and the
// player's next / previous move the chat's current row among the media rows.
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
    void onPlayNextTrack();
    void onPlayPreviousTrack();
    void onCurrentTrackChanged(const QModelIndex& index);
    void onTrackSelectionChanged();
    void TrackPreviewDataThdFinished();

private:
    void moveCurrent(int step);
    SmsPreviewReader* startWorker();

    SmsChartModel* m_model;
    SmsPreviewDataThread m_thread;
    // Lives on m_thread; null until the first request.
    SmsPreviewReader* m_worker = nullptr;
};
