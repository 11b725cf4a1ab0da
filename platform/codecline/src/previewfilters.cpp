#include "previewfilters.h"

#include <QStringList>

#include <algorithm>

#include "previewsettings.h"

namespace previewfilters {
namespace {

int even(double value)
{
    return std::max(2, int(value / 2) * 2);
}

QSize evenSize(QSize size)
{
    return QSize(even(size.width()), even(size.height()));
}

QRect clampedCrop(const CICrop& crop, QSize source)
{
    if (crop.width <= 0 || crop.height <= 0)
        return QRect(QPoint(0, 0), source);
    QRect r(crop.left, crop.top, crop.width, crop.height);
    r = r.intersected(QRect(QPoint(0, 0), source));
    return r.isEmpty() ? QRect(QPoint(0, 0), source) : r;
}

}  // namespace

QSize zoomedSize(QSize crop, QSize target, int zoomMode)
{
    if (crop.isEmpty() || target.isEmpty())
        return target;
    const QSize fit = crop.scaled(target, Qt::KeepAspectRatio);
    const QSize fill = crop.scaled(target, Qt::KeepAspectRatioByExpanding);
    switch (zoomMode) {
    case ZoomLetterbox:
        return evenSize(fit);
    case ZoomPanScan:
        return evenSize(fill);
    case ZoomMedium:
        return evenSize((fit + fill) / 2);
    default:
        return evenSize(target);
    }
}

QString render(const PreviewPicture& picture, QSize source, QSize target, const QStringList& tail)
{
    QStringList chain;
    if (picture.effect.deinterlace)
        chain << QStringLiteral("yadif=deint=interlaced");
    const QRect crop = clampedCrop(picture.crop, source);
    if (crop.size() != source)
        chain << QStringLiteral("crop=%1:%2:%3:%4:exact=1")
                     .arg(crop.width())
                     .arg(crop.height())
                     .arg(crop.left())
                     .arg(crop.top());
    const QSize out = evenSize(target.isEmpty() ? crop.size() : target);
    const QSize zoomed = zoomedSize(crop.size(), out, picture.zoomMode);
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
    if (e.brightness != 0 || e.contrast != 0 || e.saturation != 0)
        chain << QStringLiteral("eq=brightness=%1:contrast=%2:saturation=%3")
                     .arg(std::clamp(e.brightness, -100.0, 100.0) / 100.0)
                     .arg(1.0 + std::clamp(e.contrast, -100.0, 100.0) / 100.0)
                     .arg(1.0 + std::clamp(e.saturation, -100.0, 100.0) / 100.0);
    if (e.hue != 0)
        chain << QStringLiteral("hue=h=%1").arg(std::clamp(e.hue, -100.0, 100.0) * 1.8);
    if (chain.isEmpty())
        chain << QStringLiteral("null");
    QString text = QStringLiteral("[in]") + chain.join(QLatin1Char(','));
    const AVWaterMark& w = picture.watermark;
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
    const double opacity = 1.0 - std::clamp(mark.transparency, 0, 99) / 100.0;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), int(qAlpha(line[x]) * opacity));
    }
    return image;
}

QString original(QSize source, QSize target)
{
    if (target.isEmpty() || target == source)
        return QStringLiteral("[in]null[out]");
    const QSize out = evenSize(target);
    return QStringLiteral("[in]scale=%1:%2[out]").arg(out.width()).arg(out.height());
}

QString audio(int volume, int sampleRate, int channels)
{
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
    if (fadeOut > 0)
        tail << QStringLiteral("fade=t=out:st=%1:d=%2").arg(std::max(0.0, length - fadeOut)).arg(fadeOut);
    tail << QStringLiteral("fps=fps=%1:start_time=0").arg(rate) << QStringLiteral("setsar=%1").arg(pixelAspect)
         << QStringLiteral("format=%1").arg(pixelFormat);
    return tail;
}

QString conversionAudio(int volume, double fadeIn, double fadeOut, double length, int sampleRate,
                        const QString& sampleFormat, const QString& layout)
{
    QStringList chain;
    chain << QStringLiteral("atrim=start=0:end=%1").arg(length, 0, 'f', 6) << QStringLiteral("asetpts=PTS-STARTPTS");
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
