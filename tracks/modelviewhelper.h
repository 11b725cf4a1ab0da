#pragma once

#include <QModelIndex>
#include <QObject>

class QAbstractItemView;
class AbstractTrackModel;
class TrackPreviewDataThread;
class TrackSelectMsgData;
class ZuWaitingWidget;

// Connects one track table to the embedded player: the current or single
// selected row becomes a play request built on a worker, and the player's
// next / previous buttons move the table's current row.
class ModelViewHelper : public QObject
{
    Q_OBJECT

public:
    ModelViewHelper(QAbstractItemView* view, AbstractTrackModel* model);
    ~ModelViewHelper() override;

    void requestPreview(AbstractTrackModel* model, const QModelIndex& index);
    TrackPreviewDataThread* worker() const;
    ZuWaitingWidget* waitWidget() const;

signals:
    void ReadPreviewData(AbstractTrackModel* model, const QModelIndex& index);

public slots:
    void onPlayNextTrack();
    void onPlayPreviousTrack();
    void onCurrentTrackChanged(const QModelIndex& index);
    void onTrackSelectionChanged();
    void TrackPreviewDataThdFinished();
    void onUpdatePreviewData(TrackSelectMsgData* record);
    void onBeginWait();
    void onEndWait();

private:
    void moveCurrent(int step);

    QAbstractItemView* m_view;
    AbstractTrackModel* m_model;
    TrackPreviewDataThread* m_worker;
    QModelIndex m_lastIndex;
    ZuWaitingWidget* m_waitWidget;
    bool m_closing = false;
};
