#pragma once

#include <QImage>

// Pictures as the device layer hands them over: packed pixel rows and
// camera files with their EXIF orientation.

// The clockwise angle that turns a picture of that EXIF orientation upright;
// 0 for upright and for the mirrored orientations.
int exifOrientationAngle(int orientation);

// Rows of 3 bytes a pixel, packed. A null image when `length` holds fewer
// bytes than the size needs, so a short buffer is never read past its end.
QImage imageFromRgbRows(const void* data, qint64 length, int width, int height);

// The picture turned clockwise by a multiple of 90 degrees (0: as it is).
QImage turnedImage(const QImage& image, int angle);
