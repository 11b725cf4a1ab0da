#pragma once

#include <QModelIndex>

#include "tracks/previewsteering.h"
#include "tracks/trackpreviewdatathread.h"

class QAbstractItemView;
class AbstractTrackModel;
class TrackPreviewReader;
class TrackSelectMsgData;
class ZuWaitingWidget;

// Connects one track table to the embedded player: the current or single
// selected row becomes a play request built by a reader on the helper's own
// thread, and the player's next / previous buttons move the table's current row.
class ModelViewHelper : public PreviewSteering
{
    Q_OBJECT

public:
    ModelViewHelper(QAbstractItemView* view, AbstractTrackModel* model);
    ~ModelViewHelper() override;

    void requestPreview(AbstractTrackModel* model, const QModelIndex& index);
    TrackPreviewReader* worker() const;

signals:
    void ReadPreviewData(AbstractTrackModel* model, const QModelIndex& index);

public slots:
    void onPlayNextTrack();
    void onPlayPreviousTrack();
    void onCurrentTrackChanged(const QModelIndex& index);
    void onTrackSelectionChanged();
    void TrackPreviewDataThdFinished();

private:
    void moveCurrent(int step);
    // The reader on m_thread, made and connected by the first call.
    TrackPreviewReader* startWorker();

    AbstractTrackModel* m_model;
    TrackPreviewDataThread m_thread;
    // Lives on m_thread; null until the first request.
    TrackPreviewReader* m_worker;
};
