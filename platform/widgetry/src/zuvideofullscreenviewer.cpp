/*
 * Shows the video in a frameless window and keeps a borrowed control bar along its bottom edge.
 * The bar is placed when it is set and again on each resize; Escape and a double click both go
 * through leave.
 */
#include "zuvideofullscreenviewer.h"

#include <QKeyEvent>

ZuVideoFullScreenViewer::ZuVideoFullScreenViewer(QWidget* parent)
    : ZuVideoViewer(parent)
{
    // The Window flag makes this a top-level window even when it has a parent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::StrongFocus);
}

ZuVideoFullScreenViewer::~ZuVideoFullScreenViewer()
{
    // The bar belongs to whoever gave it; it must outlive the viewer.
    setControlBar(nullptr);
}

void ZuVideoFullScreenViewer::setControlBar(QWidget* bar)
{
    if (m_bar == bar)
        return;
    // The QPointer reads null if the bar was deleted elsewhere, so no dead widget is touched.
    if (m_bar) {
        m_bar->hide();
        m_bar->setParent(nullptr);
    }
    m_bar = bar;
    if (m_bar) {
        m_bar->setParent(this);
        placeControlBar();
        // setParent hides a widget, so the bar has to be shown again.
        m_bar->show();
    }
}

QWidget* ZuVideoFullScreenViewer::controlBar() const
{
    return m_bar;
}

void ZuVideoFullScreenViewer::placeControlBar()
{
    if (!m_bar)
        return;
    const int barHeight = m_bar->sizeHint().height();
    m_bar->setGeometry(0, height() - barHeight, width(), barHeight);
    m_bar->raise();
}

void ZuVideoFullScreenViewer::resizeEvent(QResizeEvent* event)
{
    ZuVideoViewer::resizeEvent(event);
    placeControlBar();
}

void ZuVideoFullScreenViewer::leave()
{
    // Hidden first, so listeners to the signal already find the viewer off the screen.
    hide();
    emit exitFullScreenRequested();
}

void ZuVideoFullScreenViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    ZuVideoViewer::keyPressEvent(event);
}

void ZuVideoFullScreenViewer::mouseDoubleClickEvent(QMouseEvent*)
{
    leave();
}
