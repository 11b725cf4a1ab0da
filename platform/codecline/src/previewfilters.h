#pragma once

// The filter descriptions of the player's render and audio paths, from its
// settings alone, so that what the user chose maps to filters in one place.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

struct AVWaterMark;
struct CIInput;
struct PreviewPicture;

namespace previewfilters {

// From the decoded picture (size `source`) to a picture of `target`: crop,
// zoom, deinterlace, colour effects, watermark, then the filters of `tail`
// (a conversion's fades, rate and pixel format).
QString render(const PreviewPicture& picture, QSize source, QSize target, const QStringList& tail = {});

// What a record's editor settings ask of the picture.
PreviewPicture pictureOf(const CIInput& input);

// The watermark's picture with its transparency applied; null without one.
QImage watermarkPicture(const AVWaterMark& mark);

// A plain scale to `target` (the original picture).
QString original(QSize source, QSize target);

// Volume (256 = 100 %) and the sample format the audio sink takes.
QString audio(int volume, int sampleRate, int channels);

// What follows the picture filters of a conversion: fades over `length`
// seconds, the output rate, pixel shape and pixel format.
QStringList conversionVideoTail(double fadeIn, double fadeOut, double length, const QString& rate,
                                const QString& pixelAspect, const QString& pixelFormat);

// A conversion's sound: volume (256 = 100 %), the part from 0 to `length`,
// fades, then the encoder's rate, sample format and channel layout.
QString conversionAudio(int volume, double fadeIn, double fadeOut, double length, int sampleRate,
                        const QString& sampleFormat, const QString& layout);

// The size a crop of `crop` takes inside `target` for a zoom mode, and the
// part of it that is shown.
QSize zoomedSize(QSize crop, QSize target, int zoomMode);

}  // namespace previewfilters
