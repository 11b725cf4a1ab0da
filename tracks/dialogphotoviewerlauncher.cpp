/*
 * Runs the photo viewer as a modal dialog for a photo row or a message image; both virtual methods
 * end in run, which returns when the viewer is closed.
 */
#include "tracks/dialogphotoviewerlauncher.h"

#include <QModelIndex>

#include "zucontainers.h"

#include "tracks/zuphotopreviewdlg.h"

void DialogPhotoViewerLauncher::showPhoto(QWidget* parent, const QModelIndex& index)
{
    run(parent, index);
}

void DialogPhotoViewerLauncher::showSmsImage(QWidget* parent, const QModelIndex& index)
{
    run(parent, index, true);
}

void DialogPhotoViewerLauncher::run(QWidget* parent, const QModelIndex& index, bool sms)
{
    ZuDialogContainer<ZuPhotoPreviewDlg> frame(parent, true);
    frame.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    frame.show();
    // The dialog deletes itself on close; the frame's guarded pointer knows.
    if (ZuPhotoPreviewDlg* dialog = frame.contentWidget()) {
        if (sms)
            dialog->showSmsImage(index);
        else
            dialog->showPhotoImage(index);
    }
    // Blocks until the viewer closes, which keeps the frame on this stack alive meanwhile.
    frame.exec();
}
