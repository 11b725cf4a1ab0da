/*
 * Builds the text of FFmpeg filter graphs from plain values and keeps no state. Each complete
 * description starts at the pad [in] and ends at [out], with its filters joined by commas in the
 * order they apply. render() is the main path: it gathers turn, crop, zoom and colour filters in a
 * list, adding most of them only where they change something, then attaches the watermark and the
 * tail. conversionVideoTail() returns a bare list without pads because it is meant for that tail.
 */
#include "previewfilters.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "previewsettings.h"

namespace previewfilters {
namespace {

// Rounds down to an even number, with 2 as the least: 101 gives 100, and 0 or 1 gives 2. Formats
// with halved chroma need even sides.
int even(double value)
{
    return std::max(2, int(value / 2) * 2);
}

QSize evenSize(QSize size)
{
    return QSize(even(size.width()), even(size.height()));
}

// The nearest even size, for a fitted picture that is then padded or cut.
int nearestEven(double value)
{
    // Halves round away from zero, so 101 gives 102 where even() gives 100.
    return std::max(2, int(std::lround(value / 2)) * 2);
}

// Three counter-clockwise quarters equal one clockwise quarter. A value outside 1 to 3 gives an
// empty string, which callers take as no filter.
QString turnFilter(int quarterTurns)
{
    switch (quarterTurns) {
    case 1:
        return QStringLiteral("transpose=cclock");
    case 2:
        return QStringLiteral("hflip,vflip");
    case 3:
        return QStringLiteral("transpose=clock");
    default:
        return QString();
    }
}

QRect clampedCrop(const CICrop& crop, QSize source)
{
    // No crop size means the whole picture, as does a rectangle lying fully outside it. A partial
    // overlap is trimmed: left 1800 and width 200 in a picture 1920 wide leave a width of 120.
    if (crop.width <= 0 || crop.height <= 0)
        return QRect(QPoint(0, 0), source);
    QRect r(crop.left, crop.top, crop.width, crop.height);
    r = r.intersected(QRect(QPoint(0, 0), source));
    return r.isEmpty() ? QRect(QPoint(0, 0), source) : r;
}

}  // namespace

QSize SourcePicture::shownSize() const
{
    // An odd number of quarter turns swaps the sides; a half turn does not.
    return quarterTurns % 2 ? size.transposed() : size;
}

double SourcePicture::shownPixelAspect() const
{
    // An unknown aspect counts as square. A quarter turn lays the pixel on its side, so 4:3
    // becomes 3:4.
    const double aspect = pixelAspectNum > 0 && pixelAspectDen > 0 ? double(pixelAspectNum) / pixelAspectDen : 1.0;
    return quarterTurns % 2 ? 1.0 / aspect : aspect;
}

QSize zoomedSize(QSizeF shownCrop, QSize target, double targetPixelAspect, int zoomMode)
{
    if (shownCrop.isEmpty() || target.isEmpty() || targetPixelAspect <= 0)
        return target;
    // Both shapes are compared in display units, so the target's width is multiplied by its pixel
    // aspect here and the result divided by it at the end. A 1920x800 crop in a square-pixel
    // 1280x720 target fits at 1280x533.3 and fills at 1728x720; letterbox then gives 1280x534 and
    // medium gives 1504x626.
    const QSizeF frame(target.width() * targetPixelAspect, target.height());
    const QSizeF fit = shownCrop.scaled(frame, Qt::KeepAspectRatio);
    const QSizeF fill = shownCrop.scaled(frame, Qt::KeepAspectRatioByExpanding);
    QSizeF shown;
    switch (zoomMode) {
    case ZoomLetterbox:
        shown = fit;
        break;
    case ZoomPanScan:
        shown = fill;
        break;
    case ZoomMedium:
        shown = (fit + fill) / 2;
        break;
    // Other modes stretch the crop over the whole target and ignore its aspect.
    default:
        return evenSize(target);
    }
    return QSize(nearestEven(shown.width() / targetPixelAspect), nearestEven(shown.height()));
}

QSize fittedSize(const SourcePicture& source, QSize box)
{
    const QSize shown = source.shownSize();
    if (shown.isEmpty() || box.isEmpty())
        return QSize(1, 1);
    const QSizeF display(shown.width() * source.shownPixelAspect(), shown.height());
    const QSizeF fit = display.scaled(QSizeF(box), Qt::KeepAspectRatio);
    // The small addition keeps a side that floating point left at 639.9999999 from being cut to
    // 639; the clamp keeps a very thin picture at least one pixel wide or high.
    return QSize(std::clamp(int(fit.width() + 1e-6), 1, box.width()),
                 std::clamp(int(fit.height() + 1e-6), 1, box.height()));
}

QString render(const PreviewPicture& picture, const SourcePicture& source, QSize target, double targetPixelAspect,
               const QStringList& tail)
{
    QStringList chain;
    // Fields are lines of the picture as coded: they are woven before the turn.
    if (picture.effect.deinterlace)
        chain << QStringLiteral("yadif=deint=interlaced");
    const QString turn = turnFilter(source.quarterTurns);
    if (!turn.isEmpty())
        chain << turn;
    const QSize shown = source.shownSize();
    // The crop is given in coordinates of the turned picture, so it has to follow the turn in the
    // chain.
    const QRect crop = clampedCrop(picture.crop, shown);
    if (crop.size() != shown)
        chain << QStringLiteral("crop=%1:%2:%3:%4:exact=1")
                     .arg(crop.width())
                     .arg(crop.height())
                     .arg(crop.left())
                     .arg(crop.top());
    const QSize out = evenSize(target.isEmpty() ? crop.size() : target);
    const QSizeF shownCrop(crop.width() * source.shownPixelAspect(), crop.height());
    // The result may exceed the frame on one side and fall short on the other, so a cut and a pad
    // can both follow. A medium zoom to 1504x626 in a 1280x720 frame is cut to 1280x626, then
    // padded with 47 lines above and below.
    const QSize zoomed = zoomedSize(shownCrop, out, targetPixelAspect, picture.zoomMode);
    if (zoomed != crop.size())
        chain << QStringLiteral("scale=%1:%2").arg(zoomed.width()).arg(zoomed.height());
    // Wider than the frame: keep the middle; narrower: black bars.
    if (zoomed.width() > out.width() || zoomed.height() > out.height())
        chain << QStringLiteral("crop=%1:%2")
                     .arg(std::min(zoomed.width(), out.width()))
                     .arg(std::min(zoomed.height(), out.height()));
    if (zoomed.width() < out.width() || zoomed.height() < out.height())
        chain << QStringLiteral("pad=%1:%2:(ow-iw)/2:(oh-ih)/2").arg(out.width()).arg(out.height());
    const CIEffect& e = picture.effect;
    // Zero is neutral for all three. Brightness becomes an offset from -1 to 1, while contrast and
    // saturation become factors around 1: 50 gives 1.5 and -100 gives 0.
    if (e.brightness != 0 || e.contrast != 0 || e.saturation != 0)
        chain << QStringLiteral("eq=brightness=%1:contrast=%2:saturation=%3")
                     .arg(std::clamp(e.brightness, -100.0, 100.0) / 100.0)
                     .arg(1.0 + std::clamp(e.contrast, -100.0, 100.0) / 100.0)
                     .arg(1.0 + std::clamp(e.saturation, -100.0, 100.0) / 100.0);
    // The range of -100 to 100 maps to -180 to 180 degrees, so 50 turns the hue by 90.
    if (e.hue != 0)
        chain << QStringLiteral("hue=h=%1").arg(std::clamp(e.hue, -100.0, 100.0) * 1.8);
    // A description needs at least one filter between its pads; null passes the picture on
    // unchanged.
    if (chain.isEmpty())
        chain << QStringLiteral("null");
    QString text = QStringLiteral("[in]") + chain.join(QLatin1Char(','));
    const AVWaterMark& w = picture.watermark;
    // The main chain ends at [main] and the mark comes from a second input, [wm], which whoever
    // opens the graph must supply. The text then continues the overlay's chain, so a fade in the
    // tail covers the mark as well.
    if (!w.picture.isNull() && w.width > 0 && w.height > 0)
        text += QStringLiteral("[main];[wm]scale=%1:%2,format=bgra[mark];[main][mark]overlay=%3:%4:format=auto")
                    .arg(w.width)
                    .arg(w.height)
                    .arg(w.left)
                    .arg(w.top);
    if (!tail.isEmpty())
        text += QLatin1Char(',') + tail.join(QLatin1Char(','));
    return text + QStringLiteral("[out]");
}

PreviewPicture pictureOf(const CIInput& input)
{
    // Values are taken as they are; their limits are applied when the filter text is built.
    PreviewPicture picture;
    picture.effect.brightness = input.brightness;
    picture.effect.contrast = input.contrast;
    picture.effect.hue = input.hue;
    picture.effect.saturation = input.saturation;
    picture.effect.volume = input.volume;
    picture.effect.deinterlace = input.deinterlace;
    picture.crop = input.crop;
    picture.zoomMode = input.zoomMode;
    picture.watermark = input.watermark;
    return picture;
}

QImage watermarkPicture(const AVWaterMark& mark)
{
    if (mark.picture.isNull())
        return {};
    QImage image = mark.picture.convertToFormat(QImage::Format_ARGB32);
    // A transparency of 25 lowers an alpha of 200 to 150. The cap of 99 leaves an opaque pixel an
    // alpha of 2. ARGB32 is not premultiplied, so the colours need no change.
    const double opacity = 1.0 - std::clamp(mark.transparency, 0, 99) / 100.0;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), int(qAlpha(line[x]) * opacity));
    }
    return image;
}

QString original(const SourcePicture& source, QSize target)
{
    QStringList chain;
    const QString turn = turnFilter(source.quarterTurns);
    if (!turn.isEmpty())
        chain << turn;
    // The scale follows the target without regard to aspect, and odd sides are rounded down:
    // 641x360 becomes 640x360.
    if (!target.isEmpty() && target != source.shownSize()) {
        const QSize out = evenSize(target);
        chain << QStringLiteral("scale=%1:%2").arg(out.width()).arg(out.height());
    }
    if (chain.isEmpty())
        chain << QStringLiteral("null");
    return QStringLiteral("[in]") + chain.join(QLatin1Char(',')) + QStringLiteral("[out]");
}

QString audio(int volume, int sampleRate, int channels)
{
    // A volume of 128 gives the factor 0.5. The suffix c makes the layout a plain channel count,
    // and s16 is the two-byte interleaved form that the player's byte arithmetic relies on.
    return QStringLiteral("[in]volume=%1,aformat=sample_fmts=s16:sample_rates=%2:channel_layouts=%3c[out]")
        .arg(std::max(0, volume) / 256.0)
        .arg(sampleRate)
        .arg(channels);
}

QStringList conversionVideoTail(double fadeIn, double fadeOut, double length, const QString& rate,
                                const QString& pixelAspect, const QString& pixelFormat)
{
    QStringList tail;
    if (fadeIn > 0)
        tail << QStringLiteral("fade=t=in:st=0:d=%1").arg(fadeIn);
    // The fade starts so that it ends with the picture: 5 seconds of a 60 second length start at
    // 55. A fade longer than the whole starts at 0.
    if (fadeOut > 0)
        tail << QStringLiteral("fade=t=out:st=%1:d=%2").arg(std::max(0.0, length - fadeOut)).arg(fadeOut);
    // The start time of 0 makes the output rate count from zero, so a first picture that comes
    // later is repeated to fill the gap.
    tail << QStringLiteral("fps=fps=%1:start_time=0").arg(rate) << QStringLiteral("setsar=%1").arg(pixelAspect)
         << QStringLiteral("format=%1").arg(pixelFormat);
    return tail;
}

QString conversionAudio(int volume, double fadeIn, double fadeOut, double length, int sampleRate,
                        const QString& sampleFormat, const QString& layout)
{
    // The trim's end is written in fixed notation, since the default six significant digits would
    // turn 12345.678 into 12345.7.
    QStringList chain;
    // Timestamps stay: the converter places the sound by them.
    chain << QStringLiteral("atrim=start=0:end=%1").arg(length, 0, 'f', 6);
    if (volume != 256)
        chain << QStringLiteral("volume=%1").arg(std::max(0, volume) / 256.0);
    if (fadeIn > 0)
        chain << QStringLiteral("afade=t=in:st=0:d=%1").arg(fadeIn);
    if (fadeOut > 0)
        chain << QStringLiteral("afade=t=out:st=%1:d=%2").arg(std::max(0.0, length - fadeOut)).arg(fadeOut);
    chain << QStringLiteral("aresample=%1").arg(sampleRate)
          << QStringLiteral("aformat=sample_fmts=%1:sample_rates=%2:channel_layouts=%3")
                 .arg(sampleFormat)
                 .arg(sampleRate)
                 .arg(layout);
    return QStringLiteral("[in]") + chain.join(QLatin1Char(',')) + QStringLiteral("[out]");
}

}  // namespace previewfilters
