#include "tracks/modelviewhelper.h"

#include <QAbstractItemView>

#include "core/controller/devicemodel.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/trackselectmsgdata.h"
#include "tracks/trackpreviewreader.h"

ModelViewHelper::ModelViewHelper(QAbstractItemView* view, AbstractTrackModel* model)
    : PreviewSteering(view)
    , m_model(model)
    , m_worker(nullptr)
{
    qRegisterMetaType<AbstractTrackModel*>("AbstractTrackModel*");
    connect(model, &AbstractTrackModel::selectNext2Play, this, &ModelViewHelper::onPlayNextTrack);
    connect(model, &AbstractTrackModel::selectPrevious2Play, this, &ModelViewHelper::onPlayPreviousTrack);
    connect(model, &AbstractTrackModel::currentTrackChanged, this, &ModelViewHelper::onCurrentTrackChanged);
    connect(model, &AbstractTrackModel::trackSelectionChanged, this, &ModelViewHelper::onTrackSelectionChanged);
}

ModelViewHelper::~ModelViewHelper()
{
    finish(&m_thread);
}

TrackPreviewReader* ModelViewHelper::worker() const
{
    return m_worker;
}

void ModelViewHelper::moveCurrent(int step)
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex next = current.sibling(current.row() + step, current.column());
    if (next.isValid())
        m_view->setCurrentIndex(next);
}

void ModelViewHelper::onPlayNextTrack()
{
    moveCurrent(1);
}

void ModelViewHelper::onPlayPreviousTrack()
{
    moveCurrent(-1);
}

void ModelViewHelper::onCurrentTrackChanged(const QModelIndex& index)
{
    requestPreview(m_model, index);
}

void ModelViewHelper::onTrackSelectionChanged()
{
    const QModelIndexList& rows = m_model->selectedIndexes();
    if (rows.isEmpty()) {
        if (DeviceModel* controller = DeviceModel::existingInstance())
            controller->setTrackPlayInfo(nullptr);
        forgetRequest();
    } else if (rows.size() == 1) {
        requestPreview(m_model, rows.first());
    }
}

TrackPreviewReader* ModelViewHelper::startWorker()
{
    if (TrackPreviewReader* running = m_thread.reader())
        return running;
    TrackPreviewReader* reader = m_thread.startReader();
    connectReader(reader);
    connect(this, &ModelViewHelper::ReadPreviewData, reader, &TrackPreviewReader::onStartReadData,
            Qt::QueuedConnection);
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
    if (!takeRequest(index))
        return;
    m_worker->setRequest(model, index);
    emit ReadPreviewData(model, index);
}

void ModelViewHelper::TrackPreviewDataThdFinished()
{
    m_worker = nullptr;
}
