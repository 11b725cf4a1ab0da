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

QString render(const PreviewPicture& picture, QSize source, QSize target)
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
    return text + QStringLiteral("[out]");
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

}  // namespace previewfilters
