#pragma once

#include "core/devices/deviceitemkind.h"

// Lists whose tracks are pictures: exports make their folders, imports join
// the album and convert nothing.
inline bool isPhotoKind(int kind)
{
    return kind == KindPhotoAlbum || kind == KindCameraRoll || kind == KindCameraRoll2;
}
