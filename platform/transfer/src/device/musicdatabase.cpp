/*
 * Looks the database up afresh on each call, by name below the control folder, and leaves judging
 * its header to DatabaseCheck.
 */
#include "musicdatabase.h"

#include "databasecheck.h"
#include "devicepaths.h"

namespace {

QString compressedPath(const QString& root)
{
    return DevicePaths::resolveRelative(root, DevicePaths::controlFolder(root) + QStringLiteral("/iTunes/iTunesCDB"));
}

}  // namespace

QString MusicDatabase::path(const QString& root)
{
    const QString cdbPath = compressedPath(root);
    if (!cdbPath.isEmpty())
        return cdbPath;
    return DevicePaths::resolveRelative(root, DevicePaths::controlFolder(root) + QStringLiteral("/iTunes/iTunesDB"));
}

bool MusicDatabase::isWhole(const QString& root)
{
    const QString cdbPath = compressedPath(root);
    // The compressed file decides alone: if it is damaged the answer is false even beside a sound
    // iTunesDB, because path() would still pick the compressed one.
    if (!cdbPath.isEmpty())
        return DatabaseCheck::hasSoundHeader(cdbPath, "mhbd", false);
    const QString dbPath = path(root);
    return !dbPath.isEmpty() && DatabaseCheck::hasSoundHeader(dbPath, "mhbd", true);
}
