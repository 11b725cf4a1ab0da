#pragma once

// The filter descriptions of the player's render and audio paths, from its
// settings alone, so that what the user chose maps to filters in one place.

#include <QSize>
#include <QString>

struct PreviewPicture;

namespace previewfilters {

// From the decoded picture (size `source`) to a picture of `target`: crop,
// zoom, deinterlace, colour effects, watermark.
QString render(const PreviewPicture& picture, QSize source, QSize target);

// A plain scale to `target` (the original picture).
QString original(QSize source, QSize target);

// Volume (256 = 100 %) and the sample format the audio sink takes.
QString audio(int volume, int sampleRate, int channels);

// The size a crop of `crop` takes inside `target` for a zoom mode, and the
// part of it that is shown.
QSize zoomedSize(QSize crop, QSize target, int zoomMode);

}  // namespace previewfilters
