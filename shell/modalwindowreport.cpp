/*
 * Prints one line to the standard output whenever a modal window is shown. It works as an event
 * filter on the application object, so the owner of the pointer decides how long reports are made.
 */
#include "shell/modalwindowreport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

#include <cstdio>

std::unique_ptr<ModalWindowReport> ModalWindowReport::fromEnvironment()
{
    if (qEnvironmentVariableIsEmpty("HARBORLINE_REPORT_MODAL_WINDOWS"))
        return nullptr;
    return std::make_unique<ModalWindowReport>();
}

ModalWindowReport::ModalWindowReport()
{
    // The application object must already exist here.
    QCoreApplication::instance()->installEventFilter(this);
}

ModalWindowReport::~ModalWindowReport()
{
    // The application may be gone first; then no filter is left to remove.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ModalWindowReport::eventFilter(QObject* watched, QEvent* event)
{
    // Testing the type first makes the cast below valid.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isModal()) {
            // A framework frame names its dialog by the content inside it.
            QStringList parts {QString::fromLatin1(window->metaObject()->className())};
            for (const QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                parts << QString::fromLatin1(child->metaObject()->className());
            std::fprintf(stdout, "MODAL %s \"%s\"\n", qPrintable(parts.join(QLatin1Char(' '))),
                         qPrintable(window->windowTitle()));
            // A piped output is buffered, so an unflushed line could stay unseen while the dialog
            // waits.
            std::fflush(stdout);
        }
    }
    return QObject::eventFilter(watched, event);
}
