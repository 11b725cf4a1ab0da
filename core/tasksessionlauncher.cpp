/*
 * Hands out one shared launcher: the installed one, or else a do-nothing fallback whose
 * runTaskList() reports false, so callers never get null.
 */
#include "core/tasksessionlauncher.h"

namespace {

TaskSessionLauncher* s_installed = nullptr;

}  // namespace

TaskSessionLauncher* TaskSessionLauncher::instance()
{
    static TaskSessionLauncher idle;
    return s_installed ? s_installed : &idle;
}

void TaskSessionLauncher::install(TaskSessionLauncher* launcher)
{
    s_installed = launcher;
}

bool TaskSessionLauncher::runTaskList(tasklist_st*, bool, QWidget*)
{
    return false;
}

void TaskSessionLauncher::runImport(const ImportSession&, QWidget*)
{
}
