#pragma once

#include <QSize>

#include <cmath>

#include "zuresourcemgr.h"

// A size designed at zoom 1, scaled to the screen's zoom, each side rounded.
inline QSize zoomedSize(const QSize& designed)
{
    const double zoom = ZuResourceMgr::getZoomDPI();
    return QSize(int(std::lround(designed.width() * zoom)), int(std::lround(designed.height() * zoom)));
}
