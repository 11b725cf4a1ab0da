/*
 * Lists the files whose content stands for the state of a device folder, each as a role and a
 * path. The role is a fixed name that does not depend on what the control folder is called, and
 * the path is where the file is found on this device. Both the music and the photo list start with
 * the same two device files.
 */
#include "parseinputs.h"

#include <QDir>
#include <QFileInfo>

#include "devicepaths.h"

namespace {

// A missing file keeps its plain path, so that one appearing there later is seen as a change.
DatabaseDigest::Input input(const QString& root, const QString& role, const QString& relative)
{
    const QString resolved = DevicePaths::resolveRelative(root, relative);
    return DatabaseDigest::Input {role, resolved.isEmpty() ? QDir(root).filePath(relative) : resolved};
}

QList<DatabaseDigest::Input> deviceFacts(const QString& root)
{
    const QString control = DevicePaths::controlFolder(root);
    return {input(root, QStringLiteral("Device/SysInfo"), control + QStringLiteral("/Device/SysInfo")),
            input(root, QStringLiteral("Device/SysInfoExtended"), control + QStringLiteral("/Device/SysInfoExtended"))};
}

}  // namespace

QString ParseInputs::photoDatabaseRelative()
{
    return QStringLiteral("Photos/Photo Database");
}

QList<DatabaseDigest::Input> ParseInputs::music(const QString& root)
{
    const QString control = DevicePaths::controlFolder(root);
    QList<DatabaseDigest::Input> inputs = deviceFacts(root);
    for (const char* name :
         {"iTunesDB", "iTunesCDB", "Play Counts", "iTunesStats", "PlayCounts.plist", "OTGPlaylistInfo"}) {
        // The role doubles as the path below the control folder.
        const QString role = QStringLiteral("iTunes/") + QLatin1String(name);
        inputs << input(root, role, control + QLatin1Char('/') + role);
    }
    // libgpod reads the numbered on-the-go lists up to the first one missing.
    for (int n = 1;; ++n) {
        const QString role = QStringLiteral("iTunes/OTGPlaylistInfo_%1").arg(n);
        inputs << input(root, role, control + QLatin1Char('/') + role);
        // Checked after adding, so the first missing list is an input as well: with _1 and _2
        // present the inputs run to _3, and a new _3 is noticed.
        if (!QFileInfo::exists(inputs.last().path))
            break;
    }
    inputs << input(root, QStringLiteral("Artwork/ArtworkDB"), control + QStringLiteral("/Artwork/ArtworkDB"));
    return inputs;
}

QList<DatabaseDigest::Input> ParseInputs::photos(const QString& root)
{
    QList<DatabaseDigest::Input> inputs = deviceFacts(root);
    // Role and path are the same here, since no control folder comes before it.
    inputs << input(root, photoDatabaseRelative(), photoDatabaseRelative());
    return inputs;
}
