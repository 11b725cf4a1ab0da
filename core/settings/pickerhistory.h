#pragma once

#include <QString>

// The remembered places of the file and folder pickers, shared by every
// picker of the application. Each call goes to the settings store; nothing is
// cached, so all pickers see the latest choice.
class PickerHistory
{
public:
    // "Edit/LastVideoFilePath": the last chosen source file; empty by default.
    static QString lastFilePath();
    static void setLastFilePath(const QString& path);

    // "Edit/LastVideoFolder": the last chosen folder; empty by default.
    static QString lastFolder();
    static void setLastFolder(const QString& folder);

private:
    PickerHistory() = delete;
};
