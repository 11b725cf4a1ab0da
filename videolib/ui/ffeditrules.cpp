/*
 * Holds the editor's calculations as static functions without shared state, so each result depends
 * on the arguments alone. One group converts volumes, one sizes and scales watermarks, and one
 * compares fonts and renders text. The picture limit builds on the general fitting rule, and the
 * font comparison on the weight mapping.
 */
#include "ffeditrules.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "codeclinerecords.h"

// 33 % gives 8448 / 100 = 84 with a remainder, so 85 is stored, and 85 * 100 / 256 reads back as
// 33. Storing 84 would read back as 32.
int FfEditRules::volumeToRecord(int percent)
{
    const int scaled = percent * 256;
    return scaled / 100 + (scaled % 100 != 0 ? 1 : 0);
}

int FfEditRules::volumeToPercent(int recordVolume)
{
    return (recordVolume * 100) >> 8;
}

int FfEditRules::previewVolume(int sliderValue, int recordVolume, bool soundOn)
{
    return soundOn ? sliderValue * recordVolume / 100 : 0;
}

// A 16:9 output of 720x576 has a stretch of 1.42, so a text 100 wide becomes 70. At 4:3 and
// 1280x720 it is 0.75, and a height of 40 becomes 30. One side shrinks and neither grows; a zero
// in the output's numbers leaves the size alone, which also avoids dividing by zero.
QSize FfEditRules::textMarkSize(const QSize& text, const COOutput& output)
{
    int width = text.width();
    int height = text.height();
    if (output.aspectNumerator != 0 && output.aspectDenominator != 0 && output.width != 0 && output.height != 0) {
        // Above 1 the output's pixels are wider than square.
        const double stretch =
            double(output.aspectNumerator) * output.height / (double(output.aspectDenominator) * output.width);
        if (stretch > 1)
            width = int(width / stretch);
        else
            height = int(height * stretch);
    }
    return QSize(width, height);
}

// With an area 720 wide and left at 700, a wanted width of 100 is cut to 20.
QSize FfEditRules::fittedMarkSize(const QSize& wanted, int left, int top, const QSize& area)
{
    return QSize(std::min(wanted.width(), area.width() - left), std::min(wanted.height(), area.height() - top));
}

// Each side is limited on its own: in a 720x480 area a 300x50 picture at the origin becomes
// 180x50.
QSize FfEditRules::pictureMarkSize(const QSize& picture, int left, int top, const QSize& area)
{
    const QSize inside = fittedMarkSize(picture, left, top, area);
    return QSize(std::min(inside.width(), area.width() / 4), std::min(inside.height(), area.height() / 4));
}

QRect FfEditRules::scaledRect(const QRect& rect, double scaleX, double scaleY)
{
    return QRect(int(rect.left() * scaleX), int(rect.top() * scaleY), int(rect.width() * scaleX),
                 int(rect.height() * scaleY));
}

QFont FfEditRules::withCurrentWeight(const QFont& font)
{
    static const struct
    {
        int older;
        QFont::Weight weight;
    } kWeights[] = {
        {25, QFont::Light}, {50, QFont::Normal}, {63, QFont::DemiBold}, {75, QFont::Bold}, {87, QFont::Black},
    };
    QFont result = font;
    for (const auto& entry : kWeights) {
        // The test reads the weight of the font passed in, not of the result, so a weight that was
        // just replaced is not mapped a second time.
        if (font.weight() == entry.older)
            result.setWeight(entry.weight);
    }
    return result;
}

// Both weights are mapped first, so a stored 75 equals today's bold. Underline and other
// attributes do not count.
bool FfEditRules::sameFont(const QFont& a, const QFont& b)
{
    const QFont x = withCurrentWeight(a);
    const QFont y = withCurrentWeight(b);
    return x.family() == y.family() && x.pointSize() == y.pointSize() && x.weight() == y.weight()
        && x.style() == y.style();
}

QImage FfEditRules::textPicture(const QString& text, const QFont& font, const QColor& colour)
{
    if (text.isEmpty())
        return QImage();
    const QRect bounds = QFontMetrics(font).boundingRect(text);
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return QImage();
    QImage picture(bounds.width(), bounds.height(), QImage::Format_ARGB32);
    QPainter painter(&picture);
    // A new QImage holds undefined pixels. Source mode overwrites them with transparency, whereas
    // blending a transparent colour over them would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(picture.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(font);
    painter.setPen(colour);
    // drawText with a rectangle takes the string as plain text.
    painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.end();
    return picture;
}
