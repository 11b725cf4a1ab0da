#pragma once

#include "core/services/tasksessionlauncher.h"

// Runs task lists, imports and conversions in the modal "Task Process" dialog, inside its
// framework frame over the parent given.
class DialogTaskSessionLauncher : public TaskSessionLauncher
{
public:
    bool runTaskList(tasklist_st* list, bool toiTunes, QWidget* parent, const QStringList& leftOut) override;
    void runImport(const ImportSession& session, QWidget* parent) override;
    void runConversion(const ConversionSession& session, QWidget* parent) override;
};
