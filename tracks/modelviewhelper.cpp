/*
 * Ties a track table and its model to a preview reader on a separate thread. Player and selection
 * signals enter through the PreviewSteering slots, which come back to requestRow; requestPreview
 * then starts the reader if needed and signals it to read.
 */
#include "tracks/modelviewhelper.h"

#include <QAbstractItemView>

#include "core/library/abstracttrackmodel.h"
#include "core/library/trackselectmsgdata.h"
#include "tracks/trackpreviewreader.h"

ModelViewHelper::ModelViewHelper(QAbstractItemView* view, AbstractTrackModel* model)
    : PreviewSteering(view)
    , m_model(model)
{
    qRegisterMetaType<AbstractTrackModel*>("AbstractTrackModel*");
    connect(model, &AbstractTrackModel::selectNext2Play, this, &ModelViewHelper::onPlayNextTrack);
    connect(model, &AbstractTrackModel::selectPrevious2Play, this, &ModelViewHelper::onPlayPreviousTrack);
    connect(model, &AbstractTrackModel::currentTrackChanged, this, &ModelViewHelper::onCurrentTrackChanged);
    connect(model, &AbstractTrackModel::trackSelectionChanged, this, &ModelViewHelper::onTrackSelectionChanged);
}

ModelViewHelper::~ModelViewHelper()
{
    // Must happen here: m_thread is a member and is already destroyed when the base destructor
    // runs.
    finish(&m_thread);
}

QList<QModelIndex> ModelViewHelper::selectedRows() const
{
    return m_model->selectedIndexes();
}

void ModelViewHelper::requestRow(const QModelIndex& index)
{
    requestPreview(m_model, index);
}

TrackPreviewReader* ModelViewHelper::startWorker()
{
    // A reader that is still there is already connected; connecting it again would run its slots
    // twice per signal.
    if (TrackPreviewReader* running = m_thread.reader())
        return running;
    TrackPreviewReader* reader = m_thread.startReader();
    connectReader(reader);
    connect(this, &ModelViewHelper::ReadPreviewData, reader, &TrackPreviewReader::onStartReadData,
            Qt::QueuedConnection);
    // Direct, so the flag is set before the model's emit returns; a queued call would wait until
    // the reader's event loop is free.
    connect(m_model, &AbstractTrackModel::modelSourcePreChanged, reader, &TrackPreviewReader::setWaitFlag,
            Qt::DirectConnection);
    connect(m_model, &AbstractTrackModel::modelSourcePreChanged, reader, &TrackPreviewReader::forgetTracks,
            Qt::DirectConnection);
    connect(m_model, &AbstractTrackModel::tracksLeaving, reader, &TrackPreviewReader::forgetTracks,
            Qt::DirectConnection);
    return reader;
}

void ModelViewHelper::requestPreview(AbstractTrackModel* model, const QModelIndex& index)
{
    if (!m_worker)
        m_worker = startWorker();
    if (handOver(m_worker, model, index))
        emit ReadPreviewData(model, index);
}

void ModelViewHelper::TrackPreviewDataThdFinished()
{
    // With the pointer cleared, the next request goes through startWorker again.
    m_worker = nullptr;
}
