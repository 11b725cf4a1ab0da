#pragma once

#include <QString>

// The remembered places of the file and folder dialogs, shared by every
// picker of the application. Each call goes to the settings store; nothing is
// cached, so all pickers see the latest choice.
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
