#include "tracks/dialogphotoviewerlauncher.h"

#include <QModelIndex>

#include "zucontainers.h"

#include "tracks/zuphotopreviewdlg.h"

void DialogPhotoViewerLauncher::showPhoto(QWidget* parent, const QModelIndex& index)
{
    run(parent, index);
}

void DialogPhotoViewerLauncher::run(QWidget* parent, const QModelIndex& index)
{
    ZuDialogContainer<ZuPhotoPreviewDlg> frame(parent, true);
    frame.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    frame.show();
    // The dialog deletes itself on close; the frame's guarded pointer knows.
    if (ZuPhotoPreviewDlg* dialog = frame.contentWidget())
        dialog->showPhotoImage(index);
    frame.exec();
}
