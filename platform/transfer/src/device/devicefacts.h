#pragma once

#include <QString>

// Facts read from a device folder's own files and its file system:
// SysInfo / SysInfoExtended and the mount table. What it holds and has free
// is DeviceCapacity's.
struct DeviceFolderFacts
{
    QString productType;
    QString serialNumber;
    QString firewireGuid;
    QString osVersion;
    QString diskFormat;

    static DeviceFolderFacts read(const QString& root);
};
