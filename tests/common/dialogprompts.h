#pragma once

#include "phonedata/dialogcontacttransferlauncher.h"
#include "shell/dialogprompter.h"
#include "tasks/dialogtasksessionlauncher.h"
#include "tracks/dialogphotoviewerlauncher.h"

// Lets the controller ask and show through the application's own dialogs, as the
// application does, so that the test seam answers them.
namespace dialogprompts {

inline void install()
{
    static DialogPrompter prompter;
    static DialogTaskSessionLauncher launcher;
    static DialogPhotoViewerLauncher viewer;
    static DialogContactTransferLauncher contacts;
    UserPrompter::install(&prompter);
    TaskSessionLauncher::install(&launcher);
    PhotoViewerLauncher::install(&viewer);
    ContactTransferLauncher::install(&contacts);
}

}  // namespace dialogprompts
