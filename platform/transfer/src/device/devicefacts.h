#pragma once

#include <QString>

// Facts read from a device folder's own files and its file system:
// SysInfo / SysInfoExtended, the mount table, statvfs.
struct DeviceFolderFacts
{
    QString productType;
    QString serialNumber;
    QString firewireGuid;
    QString osVersion;
    QString diskFormat;
    double totalKB = 0;
    double freeKB = 0;

    static DeviceFolderFacts read(const QString& root);
    static double freeSpaceKB(const QString& root);
};
