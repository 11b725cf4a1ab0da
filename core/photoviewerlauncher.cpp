/*
 * Accepts a request to show a photo and returns without using either argument.
 */
#include "core/photoviewerlauncher.h"

void PhotoViewerLauncher::showPhoto(QWidget*, const QModelIndex&)
{
}
