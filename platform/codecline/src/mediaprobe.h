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

    // The picture of the first video stream at `seconds` (the first one
    // from then on), fitted into `box` with its display aspect. Reads only
    // that stream from then on.
    static QImage thumbnail(MediaSource& source, QSize box, double seconds = 0);
};
