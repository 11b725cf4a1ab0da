#include "tracks/modelviewhelper.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>

#include "core/controller/devicemodel.h"
#include "tracks/model/abstracttrackmodel.h"
#include "tracks/model/trackselectmsgdata.h"
#include "tracks/trackpreviewreader.h"

ModelViewHelper::ModelViewHelper(QAbstractItemView* view, AbstractTrackModel* model)
    : QObject(view)
    , m_view(view)
    , m_model(model)
    , m_worker(nullptr)
    , m_wait(view)
{
    qRegisterMetaType<AbstractTrackModel*>("AbstractTrackModel*");
    qRegisterMetaType<TrackSelectMsgData*>("TrackSelectMsgData*");
    connect(model, &AbstractTrackModel::selectNext2Play, this, &ModelViewHelper::onPlayNextTrack);
    connect(model, &AbstractTrackModel::selectPrevious2Play, this, &ModelViewHelper::onPlayPreviousTrack);
    connect(model, &AbstractTrackModel::currentTrackChanged, this, &ModelViewHelper::onCurrentTrackChanged);
    connect(model, &AbstractTrackModel::trackSelectionChanged, this, &ModelViewHelper::onTrackSelectionChanged);
}

ModelViewHelper::~ModelViewHelper()
{
    m_wait.close();
    if (m_thread.reader()) {
        // A read may be blocked on onBeginWait, which runs on this thread.
        m_thread.stop(this);
        // A record already on its way still goes to the player, which owns it.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

TrackPreviewReader* ModelViewHelper::worker() const
{
    return m_worker;
}

ZuWaitingWidget* ModelViewHelper::waitWidget() const
{
    return m_wait.widget();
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
        m_lastIndex = QModelIndex();
    } else if (rows.size() == 1) {
        requestPreview(m_model, rows.first());
    }
}

TrackPreviewReader* ModelViewHelper::startWorker()
{
    if (TrackPreviewReader* running = m_thread.reader())
        return running;
    TrackPreviewReader* reader = m_thread.startReader();
    connect(reader, &TrackPreviewReader::updatePreviewData, this, &ModelViewHelper::onUpdatePreviewData);
    connect(this, &ModelViewHelper::ReadPreviewData, reader, &TrackPreviewReader::onStartReadData,
            Qt::QueuedConnection);
    connect(m_model, &AbstractTrackModel::modelSourcePreChanged, reader, &TrackPreviewReader::setWaitFlag,
            Qt::DirectConnection);
    connect(m_model, &AbstractTrackModel::modelSourcePreChanged, reader, &TrackPreviewReader::forgetTracks,
            Qt::DirectConnection);
    connect(m_model, &AbstractTrackModel::tracksLeaving, reader, &TrackPreviewReader::forgetTracks,
            Qt::DirectConnection);
    // The worker waits for the GUI thread here, never the other way round.
    connect(reader, &TrackPreviewReader::beginWait, this, &ModelViewHelper::onBeginWait, Qt::BlockingQueuedConnection);
    connect(reader, &TrackPreviewReader::endWait, this, &ModelViewHelper::onEndWait);
    return reader;
}

void ModelViewHelper::requestPreview(AbstractTrackModel* model, const QModelIndex& index)
{
    if (!m_worker)
        m_worker = startWorker();
    if (index.row() == m_lastIndex.row())
        return;
    m_lastIndex = index;
    m_worker->setRequest(model, index);
    emit ReadPreviewData(model, index);
}

void ModelViewHelper::TrackPreviewDataThdFinished()
{
    m_worker = nullptr;
}

void ModelViewHelper::onUpdatePreviewData(TrackSelectMsgData* record)
{
    PreviewWait::deliver(record);
}

void ModelViewHelper::onBeginWait()
{
    m_wait.begin();
}

void ModelViewHelper::onEndWait()
{
    m_wait.end();
}
