/*
 * Lists camera and recording files straight from the folder tree, choosing them by file name
 * suffix and never opening them. A missing folder gives an empty list. Each candidate must also
 * pass DevicePaths::isInside before it is returned.
 */
#include "devicefolderfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "cameraitem.h"
#include "devicepaths.h"

namespace {

// The suffix is lowered first, so "M4A" matches as well as "m4a".
bool isRecordingFile(const QString& suffix)
{
    static const QStringList sounds {"m4a", "mp3", "wav", "aac"};
    return sounds.contains(suffix.toLower());
}

}  // namespace

QString DeviceFolderFiles::cameraFolder(const QString& root)
{
    return QDir(root).filePath(QStringLiteral("DCIM"));
}

QString DeviceFolderFiles::recordingsFolder(const QString& root)
{
    return QDir(root).filePath(QStringLiteral("Recordings"));
}

QList<DeviceFolderFiles::CameraFile> DeviceFolderFiles::cameraFiles(const QString& root)
{
    QList<CameraFile> result;
    const QString dcim = cameraFolder(root);
    if (!QFileInfo(dcim).isDir())
        return result;
    QDirIterator it(dcim, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    // QDirIterator promises no order, so the paths are collected and sorted before filtering.
    files.sort();
    for (const QString& file : std::as_const(files)) {
        // QDir::Files also lists links to files, and such a link may lead out of the device
        // folder.
        if (!DevicePaths::isInside(root, file))
            continue;
        const QString suffix = QFileInfo(file).suffix();
        const bool video = CameraItem::isVideoFile(suffix);
        if (video || CameraItem::isPictureFile(suffix))
            result.append(CameraFile {file, video});
    }
    return result;
}

QStringList DeviceFolderFiles::recordingFiles(const QString& root)
{
    QStringList result;
    const QDir recordings(recordingsFolder(root));
    if (!QFileInfo(recordings.path()).isDir())
        return result;
    for (const QString& name : recordings.entryList(QDir::Files, QDir::Name)) {
        const QString file = recordings.filePath(name);
        if (isRecordingFile(QFileInfo(file).suffix()) && DevicePaths::isInside(root, file))
            result.append(file);
    }
    return result;
}
