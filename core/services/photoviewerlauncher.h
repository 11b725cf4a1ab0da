#pragma once

#include "core/services/installedservice.h"

class QModelIndex;
class QWidget;

// Opens the photo viewer on a row of the photo list. The views provide and
// install it, so the controller opens the viewer without including it. This
// base shows nothing; it is what instance() gives while none is installed.
class PhotoViewerLauncher : public InstalledService<PhotoViewerLauncher>
{
public:
    virtual ~PhotoViewerLauncher() = default;

    // Returns once the viewer has closed; a null parent makes it application-modal.
    virtual void showPhoto(QWidget* parent, const QModelIndex& index);
    // The same on a picture row of the SMS chat, stepping through the conversation's pictures.
    virtual void showSmsImage(QWidget* parent, const QModelIndex& index);
};
