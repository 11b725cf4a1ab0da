/*
 * Returns from each session request at once: runTaskList() reports that nothing ran, and no
 * session callback is called.
 */
#include "core/services/tasksessionlauncher.h"

bool TaskSessionLauncher::runTaskList(tasklist_st*, bool, QWidget*, const QStringList&)
{
    return false;
}

void TaskSessionLauncher::runImport(const ImportSession&, QWidget*)
{
}

void TaskSessionLauncher::runConversion(const ConversionSession&, QWidget*)
{
}
