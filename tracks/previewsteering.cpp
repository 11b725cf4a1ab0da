/*
 * Turns selection and player events of a list view into preview requests, and brings the results
 * back to the player on the GUI thread. The next and previous slots only move the view's current
 * row; the request follows from the model's currentTrackChanged signal where a subclass connects
 * it. m_lastIndex suppresses repeated requests for one row, and m_closing stops new waiting
 * widgets during shutdown.
 */
#include "tracks/previewsteering.h"

#include <QAbstractItemView>

#include "zuwaitingwidget.h"

#include "core/controller/devicemodel.h"
#include "core/library/trackselectmsgdata.h"

PreviewSteering::PreviewSteering(QAbstractItemView* view)
    : QObject(view)
    , m_view(view)
{
    qRegisterMetaType<TrackSelectMsgData*>("TrackSelectMsgData*");
}

PreviewSteering::~PreviewSteering()
{
    delete m_waitWidget;
}

bool PreviewSteering::takeRequest(const QModelIndex& index)
{
    // Only row numbers are compared, so another column of the same row is no new request. A
    // forgotten index has row -1: row 0 passes, an invalid index does not.
    if (index.row() == m_lastIndex.row())
        return false;
    m_lastIndex = index;
    return true;
}

void PreviewSteering::onPlayNextTrack()
{
    moveCurrent(1);
}

void PreviewSteering::onPlayPreviousTrack()
{
    moveCurrent(-1);
}

void PreviewSteering::onCurrentTrackChanged(const QModelIndex& index)
{
    requestRow(index);
}

void PreviewSteering::onTrackSelectionChanged()
{
    const QList<QModelIndex> rows = selectedRows();
    if (rows.isEmpty()) {
        if (DeviceModel* controller = DeviceModel::existingInstance())
            controller->setTrackPlayInfo(nullptr);
        // Without this, selecting the same row again would be taken for a repeat and the player
        // would stay empty.
        forgetRequest();
    } else if (rows.size() == 1) {
        requestRow(rows.first());
    }
}

QModelIndex PreviewSteering::rowAfter(const QModelIndex& current, int step) const
{
    return current.sibling(current.row() + step, current.column());
}

void PreviewSteering::moveCurrent(int step)
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex next = rowAfter(current, step);
    // Stepping past either end gives an invalid sibling, and the current row stays.
    if (next.isValid())
        m_view->setCurrentIndex(next);
}

void PreviewSteering::onUpdatePreviewData(TrackSelectMsgData* record)
{
    // At shutdown the controller may be gone already; then nobody owns the record.
    if (DeviceModel* controller = DeviceModel::existingInstance())
        controller->setTrackPlayInfo(record);
    else
        delete record;
}

void PreviewSteering::onBeginWait()
{
    if (m_closing)
        return;
    delete m_waitWidget;
    m_waitWidget = new ZuWaitingWidget(m_view->window());
    m_waitWidget->setModal(true);
    // show() returns at once; a nested event loop here would keep the reader blocked in its
    // beginWait signal.
    m_waitWidget->show();
}

void PreviewSteering::onEndWait()
{
    if (!m_waitWidget)
        return;
    m_waitWidget->closeDialog();
    delete m_waitWidget;
    m_waitWidget = nullptr;
}
