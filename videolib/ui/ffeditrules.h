#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include "clipwrightexport.h"

struct COOutput;

// The editor's arithmetic, apart from its widgets: volume percentages, the
// watermark's size for a text or a picture, the preview's scale of the
// watermark and the fonts kept in the older weight scale.
class CLIPWRIGHT_EXPORT FfEditRules
{
public:
    // A record's volume is 256 for 100 %. Percent to record rounds up and
    // back rounds down, so every percentage 0..200 survives the trip.
    static int volumeToRecord(int percent);
    static int volumeToPercent(int recordVolume);
    // What the preview plays: the preview slider's share of the stored
    // volume, nothing while muted.
    static int previewVolume(int sliderValue, int recordVolume, bool soundOn);

    // A text picture of `text` pixels shown in an output whose display aspect
    // differs from its pixel shape is narrowed or flattened so that it looks
    // as typed.
    static QSize textMarkSize(const QSize& text, const COOutput& output);
    // `wanted` cut so that the watermark at (left, top) stays inside `area`.
    static QSize fittedMarkSize(const QSize& wanted, int left, int top, const QSize& area);
    // A picture placed at (left, top): inside the area and at most a quarter
    // of each side.
    static QSize pictureMarkSize(const QSize& picture, int left, int top, const QSize& area);
    // Output pixels to the pixels of the rendered view, truncating.
    static QRect scaledRect(const QRect& rect, double scaleX, double scaleY);

    // Fonts stored with the older weight scale (25 light, 50 normal, 63 demi
    // bold, 75 bold, 87 black) get the matching weight; others stay.
    static QFont withCurrentWeight(const QFont& font);
    static bool sameFont(const QFont& a, const QFont& b);

    // The text drawn as it was typed, never as markup, on a transparent
    // picture just large enough for it; null for an empty text.
    static QImage textPicture(const QString& text, const QFont& font, const QColor& colour);

private:
    FfEditRules() = delete;
};
