/*
 * Turns paths written by a device database into real files under the device folder. Database paths
 * get their ':' separators rewritten and then go through resolveRelative(), which walks the folder
 * one component at a time with matchComponent() and lets isInside() judge the result after links
 * are followed. A failed lookup is an empty string. controlFolder() uses the same matching to
 * recognise a device folder.
 */
#include "devicepaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QString matchComponent(const QString& folder, const QString& name)
{
    const QString direct = folder + QLatin1Char('/') + name;
    // The exact spelling wins over a case variant and spares listing the folder. The link test is
    // needed because exists() follows links and is false for a dangling one.
    if (QFileInfo::exists(direct) || QFileInfo(direct).isSymLink())
        return direct;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return QString();
}

}  // namespace

bool DevicePaths::isInside(const QString& root, const QString& path)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonicalPath.isEmpty())
        return false;
    // The added '/' keeps a sibling out: for root /mnt/ipod, /mnt/ipod2/a is not inside.
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

QString DevicePaths::resolveRelative(const QString& root, const QString& relative)
{
    if (root.isEmpty() || relative.isEmpty())
        return QString();
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    QString current = root;
    for (const QString& part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QString();
        current = matchComponent(current, part);
        if (current.isEmpty())
            return QString();
    }
    const QFileInfo info(current);
    if (!info.exists() || !info.isFile() || !isInside(root, current))
        return QString();
    return info.canonicalFilePath();
}

QString DevicePaths::resolveIpodPath(const QString& root, const QString& ipodPath)
{
    if (ipodPath.isEmpty())
        return QString();
    QString relative = ipodPath;
    // ":iPod_Control:Music:F00:ABCD.mp3" becomes "/iPod_Control/Music/F00/ABCD.mp3"; the leading
    // slash vanishes in the split, leaving four components.
    relative.replace(QLatin1Char(':'), QLatin1Char('/'));
    if (relative.contains(QLatin1Char('\\')))
        return QString();
    return resolveRelative(root, relative);
}

QString DevicePaths::controlFolder(const QString& root)
{
    for (const char* name : {"iPod_Control", "iTunes_Control"}) {
        const QString found = matchComponent(root, QString::fromLatin1(name));
        // The first name wins when both folders exist, and a plain file of that name is passed
        // over.
        if (!found.isEmpty() && QFileInfo(found).isDir())
            return QFileInfo(found).fileName();
    }
    return QString();
}
