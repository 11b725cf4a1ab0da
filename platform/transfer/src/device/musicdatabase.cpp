#include "musicdatabase.h"

#include "databasecheck.h"
#include "devicepaths.h"

bool MusicDatabase::isWhole(const QString& root)
{
    const QString control = DevicePaths::controlFolder(root);
    const QString cdbPath = DevicePaths::resolveRelative(root, control + QStringLiteral("/iTunes/iTunesCDB"));
    if (!cdbPath.isEmpty())
        return DatabaseCheck::hasSoundHeader(cdbPath, "mhbd", false);
    const QString dbPath = DevicePaths::resolveRelative(root, control + QStringLiteral("/iTunes/iTunesDB"));
    return !dbPath.isEmpty() && DatabaseCheck::hasSoundHeader(dbPath, "mhbd", true);
}
