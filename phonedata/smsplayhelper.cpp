#include "phonedata/smsplayhelper.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>

#include "core/controller/devicemodel.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/model/smspreviewreader.h"
#include "tracks/model/trackselectmsgdata.h"

SmsPlayHelper::SmsPlayHelper(QAbstractItemView* chatView, SmsChartModel* model)
    : QObject(chatView)
    , m_chatView(chatView)
    , m_model(model)
    , m_wait(chatView)
{
    qRegisterMetaType<SmsChartModel*>("SmsChartModel*");
    qRegisterMetaType<TrackSelectMsgData*>("TrackSelectMsgData*");
    qRegisterMetaType<QModelIndex>("QModelIndex");
    connect(model, &SmsChartModel::selectNext2Play, this, &SmsPlayHelper::onPlayNextTrack);
    connect(model, &SmsChartModel::selectPrevious2Play, this, &SmsPlayHelper::onPlayPreviousTrack);
    connect(model, &SmsChartModel::currentItemChanged, this, &SmsPlayHelper::onCurrentTrackChanged);
    connect(model, &SmsChartModel::selectedItemChanged, this, &SmsPlayHelper::onTrackSelectionChanged);
    // Row numbers of the next chat say nothing about the last request.
    connect(model, &SmsChartModel::modelSourcePreChanged, this, [this] { m_lastIndex = QModelIndex(); });
}

SmsPlayHelper::~SmsPlayHelper()
{
    m_wait.close();
    if (m_thread.reader()) {
        // A read may be blocked on onBeginWait, which runs on this thread.
        m_thread.stop(this);
        // A record already on its way still goes to the player, which owns it.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void SmsPlayHelper::moveCurrent(int step)
{
    const QModelIndex current = m_chatView->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex proxy = m_model->mapFromSource(current);
    if (!proxy.isValid())
        return;
    const QModelIndex next = m_model->mapToSource(proxy.sibling(proxy.row() + step, proxy.column()));
    if (next.isValid())
        m_chatView->setCurrentIndex(next);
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
        m_lastIndex = QModelIndex();
    } else if (rows.size() == 1) {
        requestPreview(m_model, rows.first());
    }
}

SmsPreviewReader* SmsPlayHelper::startWorker()
{
    if (SmsPreviewReader* running = m_thread.reader())
        return running;
    SmsPreviewReader* reader = m_thread.startReader();
    connect(reader, &SmsPreviewReader::updatePreviewData, this, &SmsPlayHelper::onUpdatePreviewData);
    connect(this, &SmsPlayHelper::ReadPreviewData, reader, &SmsPreviewReader::onStartReadData, Qt::QueuedConnection);
    connect(m_model, &SmsChartModel::modelSourcePreChanged, reader, &SmsPreviewReader::setWaitFlag,
            Qt::DirectConnection);
    connect(m_model, &SmsChartModel::modelSourcePreChanged, reader, &SmsPreviewReader::forgetRows,
            Qt::DirectConnection);
    // The worker waits for the GUI thread here, never the other way round.
    connect(reader, &SmsPreviewReader::beginWait, this, &SmsPlayHelper::onBeginWait, Qt::BlockingQueuedConnection);
    connect(reader, &SmsPreviewReader::endWait, this, &SmsPlayHelper::onEndWait);
    return reader;
}

void SmsPlayHelper::requestPreview(SmsChartModel* model, const QModelIndex& index)
{
    if (!m_worker)
        m_worker = startWorker();
    if (index.row() == m_lastIndex.row())
        return;
    m_lastIndex = index;
    m_worker->setRequest(model, index);
    emit ReadPreviewData(model, index);
}

void SmsPlayHelper::TrackPreviewDataThdFinished()
{
    m_worker = nullptr;
}

void SmsPlayHelper::onUpdatePreviewData(TrackSelectMsgData* record)
{
    PreviewWait::deliver(record);
}

void SmsPlayHelper::onBeginWait()
{
    m_wait.begin();
}

void SmsPlayHelper::onEndWait()
{
    m_wait.end();
}
