#pragma once

// Fills the probe record of an opened source and decodes a thumbnail. Works
// only on what it is given, so probes on many threads run side by side.

#include <QImage>
#include <QSize>

struct AVFileMediaInfo;
class MediaSource;

class MediaProbe
{
public:
    // False when the source has no usable audio or video stream.
    static bool fill(const MediaSource& source, AVFileMediaInfo* info);

    // A frame of the first video stream scaled to fit in `box`, aspect kept.
    static QImage thumbnail(const MediaSource& source, QSize box);
};
