#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "frameworkexport.h"

// A drive that stands in for the machine's own in tests and demos: its node
// name (any text, such as "/dev/sr7"), the folder that stands for its
// mounted disc (empty while it holds none), the disc's label and the id the
// drive reports.
struct ZuFakeDrive
{
    QString node;
    QString mountPoint;
    QString label;
    uint id = 0;
};

// Path helpers and optical-drive queries. On a machine without an optical
// drive every query gives an empty answer or false.
//
// While fake drives are set (setFakeDrives, or HARBORLINE_FAKE_DRIVES at the
// first query: "node=folder[=label]" entries separated by ";", an empty
// folder for an empty drive) the queries see those drives only.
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
    // Where the disc in an optical drive is mounted; empty for a drive
    // without a mounted disc and for anything but a drive node.
    static QString getDriveMountPoint(const QString& drive);
    static bool isOpticalDriveNode(const QString& node);

    // Replaces the drives the queries see; a disc that leaves a fake drive is
    // reported by the main window's disc watcher. An empty list gives the
    // machine's drives back.
    static void setFakeDrives(const QList<ZuFakeDrive>& drives);
    static bool hasFakeDrives();
    // The HARBORLINE_FAKE_DRIVES form; ids are those of /dev/srN nodes, by position.
    static QList<ZuFakeDrive> parseFakeDrives(const QString& text);

private:
    ZuFileUtils() = delete;
};
