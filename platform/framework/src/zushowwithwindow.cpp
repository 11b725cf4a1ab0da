/*
 * Hides a widget, or shows it only if isHidden() reports it hidden.
 */
#include "zushowwithwindow.h"

#include <QWidget>

void ZuShowWithWindow::setShown(QWidget* widget, bool shown)
{
    if (!shown)
        widget->hide();
    else if (widget->isHidden())
        widget->show();
}
