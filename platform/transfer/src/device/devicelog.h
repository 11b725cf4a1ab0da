#pragma once

#include <QString>

// Appends lines to "transfer.log" in the folder named by LOG_PATH_TRANSFER;
// nothing when the variable is unset.
class DeviceLog
{
public:
    static void write(const QString& line);
};
