/*
 * Paints the capacity bar from picture files that are loaded anew at each paint. setValues()
 * stores the shares and asks for a repaint; paintEvent() then clips the painter to a region made
 * from the mask picture and lays the segments side by side, with a running x as the start of the
 * next one. The mask is stretched as a nine-slice so that its rounded corners are not distorted.
 */
#include "repair/distrubutiongraphform.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QRegion>

namespace {

constexpr int kCorner = 10;

// A nine-slice: the corners keep their size, the edges and the centre stretch.
void drawNineSlice(QPainter& painter, const QImage& source, const QSize& target)
{
    const int w = source.width();
    const int h = source.height();
    const int W = target.width();
    const int H = target.height();
    // A source of 20 pixels or less has no middle to stretch, and a target under 20 has no room
    // for two corners, so the whole picture is scaled instead.
    if (w <= 2 * kCorner || h <= 2 * kCorner || W < 2 * kCorner || H < 2 * kCorner) {
        painter.drawImage(QRect(QPoint(0, 0), target), source);
        return;
    }
    const int c = kCorner;
    // Each pair is a start and a length. A source 30 wide on a target 100 wide gives {0,10},
    // {10,10}, {20,10} and {0,10}, {10,80}, {90,10}: only the middle grows.
    const int columnsSource[3][2] = {{0, c}, {c, w - 2 * c}, {w - c, c}};
    const int columnsTarget[3][2] = {{0, c}, {c, W - 2 * c}, {W - c, c}};
    const int rowsSource[3][2] = {{0, c}, {c, h - 2 * c}, {h - c, c}};
    const int rowsTarget[3][2] = {{0, c}, {c, H - 2 * c}, {H - c, c}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect to(columnsTarget[column][0], rowsTarget[row][0], columnsTarget[column][1], rowsTarget[row][1]);
            const QRect from(columnsSource[column][0], rowsSource[row][0], columnsSource[column][1],
                             rowsSource[row][1]);
            painter.drawImage(to, source, from);
        }
    }
}

}  // namespace

DistrubutionGraphForm::DistrubutionGraphForm(QWidget* parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DistrubutionGraphForm"));
    resize(400, 300);
}

DistrubutionGraphForm::~DistrubutionGraphForm() = default;

void DistrubutionGraphForm::setValues(const CapacityDistribution& values)
{
    m_values = values;
    update();
}

QString DistrubutionGraphForm::picture(const char* name) const
{
    return QStringLiteral("%1/%2").arg(pictureFolder, QLatin1String(name));
}

QRegion DistrubutionGraphForm::maskRegion(int width, int height) const
{
    const QImage source(picture("capacity_mask.png"));
    // Without its mask the bar is still drawn, square.
    if (source.isNull())
        return QRegion(0, 0, width, height);
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would otherwise end up in the alpha mask.
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        drawNineSlice(painter, source, mask.size());
    }
    return QRegion(QBitmap::fromImage(mask.createAlphaMask()));
}

void DistrubutionGraphForm::paintEvent(QPaintEvent*)
{
    if (pictureFolder.isEmpty())
        return;
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return;
    QPainter painter(this);
    painter.setClipRegion(maskRegion(W, H));

    const struct
    {
        double share;
        const char* file;
    } segments[] = {{m_values.audio, "blue.png"},
                    {m_values.video, "red.png"},
                    {m_values.photos, "green.png"},
                    {m_values.books, "orange.png"},
                    {m_values.other, "yellow.png"}};
    int x = 0;
    bool drawn = false;
    for (const auto& segment : segments) {
        // Also skips NaN; a whole or larger share would leave no room for the rest.
        if (!(segment.share > 0 && segment.share < 1))
            continue;
        // At W = 100 a share of 0.25 gives qRound(25.25) = 25 pixels; 0.001 rounds to 0 and is
        // raised to 1 so that it stays visible.
        const int w = qMax(1, qRound((W + 1) * segment.share));
        painter.drawImage(QRect(x, 0, w, H), QImage(picture(segment.file)));
        x += w;
        drawn = true;
    }

    // The free share only decides whether the white rest is drawn; its width comes from x. With no
    // segment drawn, or a free share of 1, more or NaN, 0.999 lets it pass the test below.
    if (!drawn || !(m_values.free < 1))
        m_values.free = 0.999;
    if (m_values.free > 0 && m_values.free < 1) {
        const int w = qMax(1, W + 1 - x);
        painter.drawImage(QRect(x, 0, w, H), QImage(picture("white.png")));
    }
}
