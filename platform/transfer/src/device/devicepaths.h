#pragma once

#include <QString>

// Resolves paths a device database names, inside the device folder only.
class DevicePaths
{
public:
    // ":iPod_Control:Music:F00:ABCD.mp3" -> absolute path of an existing
    // regular file inside `root`; empty when the path leaves the folder
    // ('..', links pointing outside) or no such file exists. Components are
    // matched without regard to case, as on the device's own file system.
    static QString resolveIpodPath(const QString& root, const QString& ipodPath);
    // The same for a path relative to the root written with '/'.
    static QString resolveRelative(const QString& root, const QString& relative);
    // True when `path` (existing) lies inside `root` after following links.
    static bool isInside(const QString& root, const QString& path);
    // The control folder: "iPod_Control", or "iTunes_Control" on iOS media partitions; empty when none.
    static QString controlFolder(const QString& root);
};
