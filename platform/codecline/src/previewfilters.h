#pragma once

// The filter descriptions of the player's render and audio paths, from its
// settings alone, so that what the user chose maps to filters in one place.

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

struct AVWaterMark;
struct CIInput;
struct PreviewPicture;

namespace previewfilters {

// A decoded picture as the filters get it: its pixels, their shape and the
// quarter turns (counter-clockwise) its display matrix asks for. Crops,
// sizes and zooms are of the picture as shown, after the turn.
struct SourcePicture
{
    QSize size;
    int pixelAspectNum = 1;
    int pixelAspectDen = 1;
    int quarterTurns = 0;

    QSize shownSize() const;
    // Width over height of one pixel as shown.
    double shownPixelAspect() const;
};

// From the decoded picture to a picture of `target` made of pixels of
// `targetPixelAspect`: deinterlace, the turn, crop, zoom by display aspect,
// colour effects, watermark, then the filters of `tail` (a conversion's
// fades, rate and pixel format). An empty target keeps the crop's size.
QString render(const PreviewPicture& picture, const SourcePicture& source, QSize target, double targetPixelAspect = 1.0,
               const QStringList& tail = {});

// What a record's editor settings ask of the picture.
PreviewPicture pictureOf(const CIInput& input);

// The watermark's picture with its transparency applied; null without one.
QImage watermarkPicture(const AVWaterMark& mark);

// The turn and a plain scale to `target` (the original picture).
QString original(const SourcePicture& source, QSize target);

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

// The size in pixels of `targetPixelAspect` that a crop of `shownCrop`
// (display units: pixels as shown times their aspect) takes inside `target`
// for a zoom mode; the part of it inside the target is what is seen.
QSize zoomedSize(QSizeF shownCrop, QSize target, double targetPixelAspect, int zoomMode);

// The largest size inside `box` (square pixels) with the picture's display aspect.
QSize fittedSize(const SourcePicture& source, QSize box);

}  // namespace previewfilters
