#pragma once

#include <QModelIndex>

#include "tracks/previewsteering.h"
#include "tracks/trackpreviewdatathread.h"

class QAbstractItemView;
class AbstractTrackModel;
class TrackPreviewReader;

// Connects one track table to the embedded player (see PreviewSteering).
class ModelViewHelper : public PreviewSteering
{
    Q_OBJECT

public:
    ModelViewHelper(QAbstractItemView* view, AbstractTrackModel* model);
    ~ModelViewHelper() override;

    void requestPreview(AbstractTrackModel* model, const QModelIndex& index);
    TrackPreviewReader* worker() const { return m_worker; }

signals:
    void ReadPreviewData(AbstractTrackModel* model, const QModelIndex& index);

public slots:
    void TrackPreviewDataThdFinished();

protected:
    QList<QModelIndex> selectedRows() const override;
    void requestRow(const QModelIndex& index) override;

private:
    // The reader on m_thread, made and connected by the first call.
    TrackPreviewReader* startWorker();

    AbstractTrackModel* m_model;
    TrackPreviewDataThread m_thread;
    // Lives on m_thread; null until the first request.
    TrackPreviewReader* m_worker = nullptr;
};
