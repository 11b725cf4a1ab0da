/*
 * Decides whether a folder may be stored as a preference and words the refusal. The path is
 * cleaned first, then compared with the device folders as text, and only after that is the disk
 * looked at, through the nearest ancestor that exists. The order of the tests sets which verdict
 * wins when several would fit. The folder itself is never created here.
 */
#include "shell/preferencefoldercheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "iipod.h"
#include "zufileutils.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"

namespace {

// The slash added to the root keeps a sibling out: "/mnt/ipod/Music" is under "/mnt/ipod",
// "/mnt/ipod2" is not. A root such as "/" already ends with one. The path must come in cleaned, as
// only the folder is cleaned here.
bool isAtOrUnder(const QString& path, const QString& folder)
{
    const QString root = QDir::cleanPath(folder);
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// The nearest folder on the path that exists; empty when none does or a
// file stands in the way.
QString nearestExisting(const QString& path, bool* blocked)
{
    *blocked = false;
    QString current = path;
    while (!current.isEmpty()) {
        const QFileInfo info(current);
        if (info.exists()) {
            *blocked = !info.isDir();
            return current;
        }
        const QString parent = QFileInfo(current).path();
        // At the top of the tree the parent equals the path itself; without this test the loop
        // would not end.
        if (parent == current)
            break;
        current = parent;
    }
    return QString();
}

// Looks in the path and in each of its parents, so a folder deep inside a device is recognised
// even when the device is not in the list of connected ones.
bool holdsIPodFileSystem(const QString& path)
{
    QString current = path;
    for (;;) {
        if (QFileInfo(current + QStringLiteral("/iPod_Control")).isDir())
            return true;
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            return false;
        current = parent;
    }
}

// Looked up in the preferences dialog's translation context, so the texts must be translated
// there.
QString text(const char* source)
{
    return QCoreApplication::translate("preferencesdlg", source);
}

}  // namespace

PreferenceFolderCheck::Verdict PreferenceFolderCheck::check(const QString& folder)
{
    return check(folder, connectedDeviceFolders());
}

PreferenceFolderCheck::Verdict PreferenceFolderCheck::check(const QString& folder, const QStringList& deviceFolders)
{
    const QString typed = folder.trimmed();
    if (typed.isEmpty())
        return Empty;
    // Cleaning resolves ".." in the text, so "/home/../mnt/ipod" is compared as "/mnt/ipod".
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(typed));
    if (!QDir::isAbsolutePath(path))
        return NotAbsolute;
    for (const QString& device : deviceFolders) {
        if (!device.isEmpty() && isAtOrUnder(path, device))
            return InsideDevice;
    }
    bool blocked = false;
    const QString existing = nearestExisting(path, &blocked);
    if (blocked)
        return NotAFolder;
    // Nothing on the path exists, as with a drive that is not there.
    if (existing.isEmpty())
        return NotWritable;
    if (holdsIPodFileSystem(existing))
        return InsideDevice;
    // For a folder still to be made, the nearest existing parent has to be writable: for
    // "/data/a/b" with only "/data" present, "/data" is tested.
    return ZuFileUtils::isFolderPathWritable(existing) ? Accepted : NotWritable;
}

QString PreferenceFolderCheck::reason(Verdict verdict, const QString& folder)
{
    switch (verdict) {
    case Accepted:
        return QString();
    case Empty:
        return text("Please enter a folder.");
    case NotAbsolute:
        return text("\"%1\" is not a full folder path. Please enter another one.").arg(folder);
    case NotAFolder:
        return text("\"%1\" is not a folder. Please select another one.").arg(folder);
    case NotWritable:
        return text("\"%1\" is not writable. Please select another one.").arg(folder);
    case InsideDevice:
        return text("\"%1\" is inside a device. Please select a folder on the computer.").arg(folder);
    }
    return QString();
}

QStringList PreferenceFolderCheck::connectedDeviceFolders()
{
    QStringList folders;
    for (AppleDevice* device : DeviceModel::instance()->appleDevices()) {
        char buffer[4096] = {};
        // A device without an iPod object, or one that gives no path, adds nothing to the list.
        if (device->iPod() && device->iPod()->devicePath(buffer, int(sizeof buffer)))
            folders.append(QString::fromUtf8(buffer));
    }
    return folders;
}
