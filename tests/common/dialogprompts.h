#pragma once

#include "shell/dialogprompter.h"
#include "tasks/dialogtasksessionlauncher.h"

// Lets the controller ask through the application's own dialogs, as the
// application does, so that the test seam answers them.
namespace dialogprompts {

inline void install()
{
    static DialogPrompter prompter;
    static DialogTaskSessionLauncher launcher;
    UserPrompter::install(&prompter);
    TaskSessionLauncher::install(&launcher);
}

}  // namespace dialogprompts
