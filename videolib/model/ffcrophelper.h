#pragma once

#include <QtGlobal>

// Crop options of the editor; the input item only keeps and copies them.
struct FfCropHelper
{
    bool keepAspectRatio = true;
    qint32 aspectRatioMode = 0;  // 0 the source's, 1 the crop area's, 2 16:9, 3 4:3
};
