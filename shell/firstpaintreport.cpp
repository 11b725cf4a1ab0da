#include "shell/firstpaintreport.h"

#include <QEvent>
#include <QWidget>

#include <cstdio>

std::unique_ptr<FirstPaintReport> FirstPaintReport::fromEnvironment(QWidget* window)
{
    if (qEnvironmentVariableIsEmpty("HARBORLINE_REPORT_FIRST_PAINT"))
        return nullptr;
    return std::make_unique<FirstPaintReport>(window);
}

FirstPaintReport::FirstPaintReport(QWidget* window)
    : m_window(window)
{
    if (window)
        window->installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Paint && !m_seen) {
        m_seen = true;
        // The window's children paint and the picture is flushed after this
        // event; a queued call runs once that is done.
        QMetaObject::invokeMethod(this, &FirstPaintReport::report, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintReport::report()
{
    std::fputs("PAINTED\n", stdout);
    std::fflush(stdout);
    if (m_window)
        m_window->removeEventFilter(this);
}
