/*
 * Feeds the embedded player from the chat. A requested row is handed to a reader living on its own
 * thread, which is started at the first request and reused afterwards. ReadPreviewData then
 * reaches the reader as a queued call, while a coming change of the chat's rows is told to it
 * directly.
 */
#include "phonedata/smsplayhelper.h"

#include <QAbstractItemView>

#include "core/library/trackselectmsgdata.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/model/smspreviewreader.h"

SmsPlayHelper::SmsPlayHelper(QAbstractItemView* chatView, SmsChartModel* model)
    : PreviewSteering(chatView)
    , m_model(model)
{
    // A queued signal copies its arguments through the meta-type system, so both types are
    // registered before the first ReadPreviewData.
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

QList<QModelIndex> SmsPlayHelper::selectedRows() const
{
    return m_model->selectedIndexes();
}

void SmsPlayHelper::requestRow(const QModelIndex& index)
{
    requestPreview(m_model, index);
}

QModelIndex SmsPlayHelper::rowAfter(const QModelIndex& current, int step) const
{
    // The media rows are those the chat's filter keeps.
    const QModelIndex proxy = m_model->mapFromSource(current);
    if (!proxy.isValid())
        return QModelIndex();
    // From proxy row 4 a step of 1 gives row 5; beyond either end sibling() is invalid, so there
    // is no row to play.
    return m_model->mapToSource(proxy.sibling(proxy.row() + step, proxy.column()));
}

SmsPreviewReader* SmsPlayHelper::startWorker()
{
    if (SmsPreviewReader* running = m_thread.reader())
        return running;
    SmsPreviewReader* reader = m_thread.startReader();
    connectReader(reader);
    connect(this, &SmsPlayHelper::ReadPreviewData, reader, &SmsPreviewReader::onStartReadData, Qt::QueuedConnection);
    // Direct calls run inside the emit itself and do not wait for the reader's event loop, which
    // may be busy reading.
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
    if (handOver(m_worker, model, index))
        emit ReadPreviewData(model, index);
}

void SmsPlayHelper::TrackPreviewDataThdFinished()
{
    m_worker = nullptr;
}
