/*
 * Answers both viewer requests by returning at once, with no window opened.
 */
#include "core/services/photoviewerlauncher.h"

void PhotoViewerLauncher::showPhoto(QWidget*, const QModelIndex&)
{
}

void PhotoViewerLauncher::showSmsImage(QWidget*, const QModelIndex&)
{
}
