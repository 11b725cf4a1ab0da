/*
 * Reads the size, existence and bytes of one camera file afresh on each call; only a video's
 * duration is kept after its first read. Text results go through fillWide into the caller's
 * buffer. getImageData hands out a malloc'ed copy of the whole file, which has to come back
 * through releaseImageData.
 */
#include "cameraitem.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "mediafacts.h"
#include "widetext.h"

#include <cstdlib>
#include <cstring>

CameraItem::CameraItem(const QString& path, const QString& devicePath, qint64 id, bool video)
    : m_path(path)
    , m_devicePath(devicePath)
    , m_id(id)
    , m_video(video)
{
}

bool CameraItem::isPictureFile(const QString& suffix)
{
    static const QStringList pictures {"jpg", "jpeg", "png", "heic", "gif", "bmp", "tif", "tiff"};
    return pictures.contains(suffix.toLower());
}

bool CameraItem::isVideoFile(const QString& suffix)
{
    static const QStringList videos {"mov", "mp4", "m4v", "3gp"};
    return videos.contains(suffix.toLower());
}

bool CameraItem::name(wchar_t* buffer, int capacity)
{
    return fillWide(buffer, capacity, QFileInfo(m_path).fileName());
}

qint64 CameraItem::size()
{
    return QFileInfo(m_path).size();
}

int CameraItem::duration()
{
    if (!m_video)
        return 0;
    // Negative means not read yet. A failed read is stored as 0, so the file is not probed again.
    if (m_duration < 0) {
        MediaFacts facts {};
        m_duration = readMediaFacts(m_path.toUtf8().constData(), &facts) ? int(facts.durationMs) : 0;
    }
    return m_duration;
}

bool CameraItem::filePath(wchar_t* buffer, int capacity)
{
    return fillWide(buffer, capacity, m_path, QFileInfo::exists(m_path));
}

bool CameraItem::deviceFilePath(wchar_t* buffer, int capacity)
{
    return fillWide(buffer, capacity, m_devicePath);
}

void* CameraItem::getImageData(PhotoImageInfo* info)
{
    if (!info)
        return nullptr;
    // Cleared before the file is opened, so a failed call leaves length and orientation at 0.
    std::memset(info, 0, sizeof *info);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return nullptr;
    void* data = std::malloc(size_t(bytes.size()));
    if (!data)
        return nullptr;
    std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    info->length = int(bytes.size());
    // 1 is the EXIF value for upright; it stays for videos and for each transformation without a
    // case below.
    info->orientation = 1;
    if (!m_video) {
        // QImageReader reports the EXIF orientation as a transformation.
        QImageReader reader(m_path);
        switch (reader.transformation()) {
        case QImageIOHandler::TransformationRotate180:
            info->orientation = 3;
            break;
        // A picture that needs a clockwise quarter turn to stand upright carries EXIF value 6;
        // three quarter turns give 8.
        case QImageIOHandler::TransformationRotate90:
            info->orientation = 6;
            break;
        case QImageIOHandler::TransformationRotate270:
            info->orientation = 8;
            break;
        default:
            break;
        }
    }
    return data;
}

void CameraItem::releaseImageData(void* data)
{
    std::free(data);
}
