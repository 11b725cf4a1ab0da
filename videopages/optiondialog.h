#pragma once

#include <QString>

// The remembered places of the file and folder dialogs, shared by every
// picker of the application, kept by PickerHistory, and the conversion
// settings, read and written here under the names the pages use.
class OptionDialog
{
public:
    // "Edit/LastVideoFilePath": the last chosen source file; empty by default.
    static QString lastVideoFilePath();
    static void setLastVideoFilePath(const QString& path);

    // "Edit/LastVideoFolder": the last chosen folder; empty by default.
    static QString lastVideoFolder();
    static void setLastVideoFolder(const QString& folder);

    // Threads a conversion uses: the processors "Conversion/CPUAffinity"
    // selects (all by default), from 1 to 8.
    static int convertThreadCount();
    // The machine's processors, unless the product parameter
    // "ProcessorsCount" says otherwise; counted once per run.
    static int processorCount();

private:
    OptionDialog() = delete;
};
