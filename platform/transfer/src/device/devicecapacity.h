#pragma once

#include <QString>

// How much a device holds and how much of it is free, in kilobytes. A
// mounted device (an iPod in disk mode, an iOS media partition) is its own
// file system, and its figures are the file system's. A virtual device is a
// folder inside another file system: it has the capacity its maker wrote
// into the folder (capacityFile), else that of its model, and its free space
// is that capacity less what the folder holds, never more than the host disk
// really has free, so that an import still stops before the disk is full.
class DeviceCapacity
{
public:
    DeviceCapacity() = default;
    // modelCapacityGB: the capacity libgpod gives the device's model, 0 when unknown.
    DeviceCapacity(const QString& root, double modelCapacityGB);
    // The same with the model read from the folder (libgpod's model table).
    static DeviceCapacity ofFolder(const QString& root);

    // The folder is not the root of a file system of its own.
    bool isVirtual() const { return m_virtual; }
    double totalKB() const { return m_totalKB; }
    // Read anew on each call: a virtual device's folder is walked.
    double freeKB() const;

    // The file a virtual device's maker gives its capacity in, in bytes as decimal text.
    static QString capacityFile(const QString& root);
    // The bytes of the regular files below root, links not followed.
    static qint64 bytesHeld(const QString& root);

private:
    QString m_root;
    bool m_virtual = false;
    double m_totalKB = 0;
};
