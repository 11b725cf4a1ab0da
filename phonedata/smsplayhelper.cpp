#include "phonedata/smsplayhelper.h"

#include <QAbstractItemView>

#include "core/controller/devicemodel.h"
#include "core/library/trackselectmsgdata.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/model/smspreviewreader.h"

SmsPlayHelper::SmsPlayHelper(QAbstractItemView* chatView, SmsChartModel* model)
    : PreviewSteering(chatView)
    , m_model(model)
{
    qRegisterMetaType<SmsChartModel*>("SmsChartModel*");
    qRegisterMetaType<QModelIndex>("QModelIndex");
    connect(model, &SmsChartModel::selectNext2Play, this, &SmsPlayHelper::onPlayNextTrack);
    connect(model, &SmsChartModel::selectPrevious2Play, this, &SmsPlayHelper::onPlayPreviousTrack);
    connect(model, &SmsChartModel::currentItemChanged, this, &SmsPlayHelper::onCurrentTrackChanged);
    connect(model, &SmsChartModel::selectedItemChanged, this, &SmsPlayHelper::onTrackSelectionChanged);
    // Row numbers of the next chat say nothing about the last request.
    connect(model, &SmsChartModel::modelSourcePreChanged, this, [this] { forgetRequest(); });
}

SmsPlayHelper::~SmsPlayHelper()
{
    finish(&m_thread);
}

void SmsPlayHelper::moveCurrent(int step)
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex proxy = m_model->mapFromSource(current);
    if (!proxy.isValid())
        return;
    const QModelIndex next = m_model->mapToSource(proxy.sibling(proxy.row() + step, proxy.column()));
    if (next.isValid())
        m_view->setCurrentIndex(next);
}

void SmsPlayHelper::onPlayNextTrack()
{
    moveCurrent(1);
}

void SmsPlayHelper::onPlayPreviousTrack()
{
    moveCurrent(-1);
}

void SmsPlayHelper::onCurrentTrackChanged(const QModelIndex& index)
{
    requestPreview(m_model, index);
}

void SmsPlayHelper::onTrackSelectionChanged()
{
    const QList<QModelIndex> rows = m_model->selectedIndexes();
    if (rows.isEmpty()) {
        if (DeviceModel* controller = DeviceModel::existingInstance())
            controller->setTrackPlayInfo(nullptr);
        forgetRequest();
    } else if (rows.size() == 1) {
        requestPreview(m_model, rows.first());
    }
}

SmsPreviewReader* SmsPlayHelper::startWorker()
{
    if (SmsPreviewReader* running = m_thread.reader())
        return running;
    SmsPreviewReader* reader = m_thread.startReader();
    connectReader(reader);
    connect(this, &SmsPlayHelper::ReadPreviewData, reader, &SmsPreviewReader::onStartReadData, Qt::QueuedConnection);
    connect(m_model, &SmsChartModel::modelSourcePreChanged, reader, &SmsPreviewReader::setWaitFlag,
            Qt::DirectConnection);
    connect(m_model, &SmsChartModel::modelSourcePreChanged, reader, &SmsPreviewReader::forgetRows,
            Qt::DirectConnection);
    return reader;
}

void SmsPlayHelper::requestPreview(SmsChartModel* model, const QModelIndex& index)
{
    if (!m_worker)
        m_worker = startWorker();
    if (!takeRequest(index))
        return;
    m_worker->setRequest(model, index);
    emit ReadPreviewData(model, index);
}

void SmsPlayHelper::TrackPreviewDataThdFinished()
{
    m_worker = nullptr;
}
