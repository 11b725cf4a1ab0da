#pragma once

#include <QString>

// The remembered places of the file and folder dialogs, shared by every
// picker of the application; kept by PickerHistory, read and written here
// under the names the pages use.
class OptionDialog
{
public:
    // "Edit/LastVideoFilePath": the last chosen source file; empty by default.
    static QString lastVideoFilePath();
    static void setLastVideoFilePath(const QString& path);

    // "Edit/LastVideoFolder": the last chosen folder; empty by default.
    static QString lastVideoFolder();
    static void setLastVideoFolder(const QString& folder);

private:
    OptionDialog() = delete;
};
