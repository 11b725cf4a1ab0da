/*
 * Turns raw pixel rows and camera pictures into upright QImages that own their pixels, using plain
 * functions without shared state.
 */
#include "tracks/model/photoimages.h"

#include <cstring>

#include <QTransform>

int exifOrientationAngle(int orientation)
{
    switch (orientation) {
    case 3:
        return 180;
    case 6:
        return 90;
    case 8:
        return 270;
    default:
        return 0;
    }
}

QImage imageFromRgbRows(const void* data, qint64 length, int width, int height)
{
    if (!data || width <= 0 || height <= 0 || length < qint64(width) * height * 3)
        return QImage();
    // QImage pads its rows, so they are copied one by one.
    QImage image(width, height, QImage::Format_RGB888);
    const auto* bytes = static_cast<const uchar*>(data);
    // At width 5 a source row takes 15 bytes, but QImage aligns its rows to 4 bytes and uses 16,
    // so a single copy of the whole block would skew the picture.
    const qsizetype rowBytes = qsizetype(width) * 3;
    for (int y = 0; y < height && !image.isNull(); ++y)
        std::memcpy(image.scanLine(y), bytes + y * rowBytes, size_t(rowBytes));
    return image;
}

QImage turnedImage(const QImage& image, int angle)
{
    if (angle == 0 || image.isNull())
        return image;
    return image.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
}
