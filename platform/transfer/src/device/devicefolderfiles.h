#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The plain files of a device folder that are listed without a database: the
// camera's pictures and videos in DCIM/ and the voice memos in Recordings/.
// Only files inside the device folder are given, also where links point.
class DeviceFolderFiles
{
public:
    struct CameraFile
    {
        QString path;
        bool video;
    };

    static QString cameraFolder(const QString& root);
    static QString recordingsFolder(const QString& root);
    // Pictures and videos anywhere below DCIM/, sorted by path.
    static QList<CameraFile> cameraFiles(const QString& root);
    // Sound files directly in Recordings/, sorted by name.
    static QStringList recordingFiles(const QString& root);
};
