#pragma once

#include "core/services/photoviewerlauncher.h"

// Opens the "Photo Viewer" in its framework frame, as every opener does:
// the frame is shown before the dialog is given the row, because the dialog
// sizes the picture from its shown frame.
class DialogPhotoViewerLauncher : public PhotoViewerLauncher
{
public:
    void showPhoto(QWidget* parent, const QModelIndex& index) override;
    void showSmsImage(QWidget* parent, const QModelIndex& index) override;

    // Window-modal over a parent, application-modal without one.
    static void run(QWidget* parent, const QModelIndex& index, bool sms = false);
};
