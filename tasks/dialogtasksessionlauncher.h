#pragma once

#include <QCoreApplication>

#include "core/tasksessionlauncher.h"

// Runs task lists and imports in the modal "Task Process" dialog, inside its
// framework frame over the parent given.
class DialogTaskSessionLauncher : public TaskSessionLauncher
{
    Q_DECLARE_TR_FUNCTIONS(DialogTaskSessionLauncher)

public:
    bool runTaskList(tasklist_st* list, bool toiTunes, QWidget* parent) override;
    void runImport(const ImportSession& session, QWidget* parent) override;
};
