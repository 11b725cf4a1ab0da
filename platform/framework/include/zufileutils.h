#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "frameworkexport.h"

// Path helpers and optical-drive queries. On a machine without an optical
// drive every query gives an empty answer or false.
class FRAMEWORK_EXPORT ZuFileUtils
{
public:
    static QString makeOSLikePath(const QString& path);
    // Really creates and removes a file in the folder.
    static bool isFolderPathWritable(const QString& folder);

    // "/dev/srN" nodes, sorted by N.
    static QStringList getCDDrivers();
    // Label of the disc mounted from the drive; empty when none.
    static QString getCDVolumeName(const QString& drive);
    // The path is an optical drive node or lies under the mount point of one.
    static bool isCDDriver(const QString& path);
    static bool isDVDDiscInDriver(const QString& drive);
    static bool isBDDiscInDriver(const QString& drive);
    // Device number of the drive node (st_rdev); 0 when it is not a device.
    static uint getDeviceIDFromChar(const QString& drive);

    // (drive node, mount point) of every mounted optical drive.
    static QList<QPair<QString, QString>> opticalMounts();
    // The same from mount-table text in /proc/self/mounts form.
    static QList<QPair<QString, QString>> parseOpticalMounts(const QString& tableText);
    // The drive node of a mounted or node path; empty when not optical.
    static QString driveOfPath(const QString& path);
    static bool isOpticalDriveNode(const QString& node);

private:
    ZuFileUtils() = delete;
};
