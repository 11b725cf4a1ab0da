#pragma once

#include <QString>

// Checks of a device's database files before libgpod reads them.
class DatabaseCheck
{
public:
    // The file starts with a record of `magic` ("mhbd", "mhfd") whose header
    // and total lengths fit the file; false for a truncated, zeroed or foreign file.
    static bool hasSoundHeader(const QString& path, const char magic[4], bool exactLength);
};
