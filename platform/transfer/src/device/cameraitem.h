/*
 * Keeps the paths, id and kind of one camera file as given at construction and answers the
 * IPodCameraItem interface from them. The suffix tests are static, so they need no item.
 */
#pragma once

#include <QString>

#include "ipodcameraitem.h"

// A file of DCIM/: a camera-roll picture or a camera-shot video.
class CameraItem : public IPodCameraItem
{
public:
    CameraItem(const QString& path, const QString& devicePath, qint64 id, bool video);

    QString path() const { return m_path; }

    qint64 id() override { return m_id; }
    bool name(wchar_t* buffer, int capacity) override;
    qint64 size() override;
    int duration() override;
    bool isVideo() override { return m_video; }
    bool filePath(wchar_t* buffer, int capacity) override;
    bool deviceFilePath(wchar_t* buffer, int capacity) override;
    void* getImageData(PhotoImageInfo* info) override;
    void releaseImageData(void* data) override;

    static bool isPictureFile(const QString& suffix);
    static bool isVideoFile(const QString& suffix);

private:
    QString m_path;
    QString m_devicePath;
    qint64 m_id;
    bool m_video;
    // Filled by the first duration() call on a video; -1 marks it unread, since 0 is a valid
    // result.
    int m_duration = -1;
};
