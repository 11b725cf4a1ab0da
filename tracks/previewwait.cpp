/*
 * Shows and removes a modal waiting widget over a view's window and passes play records on to the
 * device controller. begin and end may come unpaired: a second begin replaces the widget, and an
 * end without one does nothing.
 */
#include "tracks/previewwait.h"

#include <QAbstractItemView>

#include "zuwaitingwidget.h"

#include "core/controller/devicemodel.h"
#include "tracks/model/trackselectmsgdata.h"

PreviewWait::PreviewWait(QAbstractItemView* view)
    : m_view(view)
{
}

PreviewWait::~PreviewWait()
{
    delete m_widget;
}

void PreviewWait::begin()
{
    if (m_closing)
        return;
    delete m_widget;
    m_widget = new ZuWaitingWidget(m_view->window());
    m_widget->setModal(true);
    m_widget->show();
}

void PreviewWait::end()
{
    if (!m_widget)
        return;
    m_widget->closeDialog();
    delete m_widget;
    m_widget = nullptr;
}

void PreviewWait::deliver(TrackSelectMsgData* record)
{
    if (DeviceModel* controller = DeviceModel::existingInstance())
        controller->setTrackPlayInfo(record);
    else
        delete record;
}
