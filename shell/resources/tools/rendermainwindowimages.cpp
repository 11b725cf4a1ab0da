// Renders the main window's skin pictures. Run once after changing the
// drawing and keep the PNGs it writes:
//   QT_QPA_PLATFORM=offscreen ./rendermainwindowimages <platform/framework/resources/skin/default>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Some colours serve several pictures: kSea tints both the nearer start-page wave and blue.png,
// and kGreen both the connected dot and green.png.
const QColor kDeep(0x1d, 0x3a, 0x5f);
const QColor kSea(0x2f, 0x6f, 0x9f);
const QColor kFoam(0xe8, 0xf1, 0xf8);
const QColor kGreen(0x2e, 0x9d, 0x6a);
const QColor kGrey(0x9a, 0xa5, 0xb1);
const QColor kAmber(0xe8, 0xa3, 0x17);

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this fill the area around a drawing would
    // hold garbage instead of transparency.
    image.fill(Qt::transparent);
    return image;
}

// A filled dot with a white check: a device is connected.
QImage connected(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Points and pen widths are fractions of s, so the check grows with the picture; the dot's
    // margin alone is a fixed 1 pixel. At size 16 the pen is 16 * 0.13 = 2.08 pixels wide.
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    QPen pen(Qt::white, s * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath check;
    check.moveTo(s * 0.28, s * 0.52);
    check.lineTo(s * 0.44, s * 0.68);
    check.lineTo(s * 0.72, s * 0.36);
    // drawPath also fills the open path with the brush, which is still kGreen; over the green dot
    // that fill vanishes and the white stroke remains.
    p.drawPath(check);
    return image;
}

// A grey ring with a bar: nothing is connected.
QImage disconnected(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(kGrey, s * 0.12));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the ellipse's edge: the inset of 0.1 less half the pen, 0.06, leaves 0.04
    // of the size free, so the ring isn't cut off at the border.
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    p.setPen(QPen(kGrey, s * 0.13, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.32, s * 0.5), QPointF(s * 0.68, s * 0.5));
    return image;
}

// An amber triangle with an exclamation mark.
QImage warning(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath triangle;
    triangle.moveTo(s * 0.5, s * 0.08);
    triangle.lineTo(s * 0.95, s * 0.9);
    triangle.lineTo(s * 0.05, s * 0.9);
    triangle.closeSubpath();
    p.setPen(QPen(kAmber.darker(115), s * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kAmber);
    p.drawPath(triangle);
    p.setPen(QPen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.36), QPointF(s * 0.5, s * 0.6));
    // A point drawn with a round cap becomes a dot as wide as the pen, 3.2 pixels at size 32.
    p.drawPoint(QPointF(s * 0.5, s * 0.76));
    return image;
}

// The start page: a pale sea fading to white with two soft waves at the foot.
QImage gettingStartBackground(int width, int height)
{
    // No transparent fill is needed here, since the gradient below covers the whole rectangle.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, height);
    back.setColorAt(0, Qt::white);
    back.setColorAt(1, kFoam);
    p.fillRect(image.rect(), back);
    for (int i = 0; i < 2; ++i) {
        QColor colour = i == 0 ? kSea : kDeep;
        colour.setAlpha(i == 0 ? 28 : 20);
        // At height 424 the first wave starts at 424 * 0.86 = 364.64 and the second at 385.84,
        // lower down and painted over the first.
        const qreal base = height * (0.86 + 0.05 * i);
        QPainterPath wave;
        wave.moveTo(0, base);
        // The curve ends at the right edge slightly above its start; the lines after it close the
        // shape along the picture's foot, so the fill reaches the bottom.
        wave.cubicTo(width * 0.3, base - height * 0.06, width * 0.6, base + height * 0.05, width, base - height * 0.02);
        wave.lineTo(width, height);
        wave.lineTo(0, height);
        wave.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(wave);
    }
    return image;
}

// The outline of the capacity bar: opaque inside a rounded rectangle. The bar
// stretches it as a nine-slice with 10-pixel corners.
QImage capacityMask()
{
    QImage image = canvas(40, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The radius of 8 stays inside the 10-pixel corners, so stretching the middle slices leaves
    // the curves undistorted.
    p.drawRoundedRect(QRectF(0, 0, 40, 30), 8, 8);
    return image;
}

// One segment colour of the capacity bar, lit from above.
QImage capacityColour(const QColor& colour)
{
    // The shade changes from top to bottom alone, so all 8 columns are alike and widening the
    // picture doesn't alter its look. The height equals the mask's 30.
    QImage image(8, 30, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient shade(0, 0, 0, image.height());
    shade.setColorAt(0, colour.lighter(135));
    shade.setColorAt(0.5, colour);
    shade.setColorAt(1, colour.darker(115));
    p.fillRect(image.rect(), shade);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Built before argc is tested, because Qt removes the options it knows, such as -platform,
    // from argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QDir skin(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder exists, and it creates missing parents, so the skin
    // folder itself is there for getting_start_bg.png.
    if (!skin.mkpath(QStringLiteral("mainwindow")) || !skin.mkpath(QStringLiteral("device_ico")))
        return 1;
    const struct
    {
        const char* file;
        QColor colour;
    } capacityColours[] = {{"blue.png", kSea},
                           {"red.png", QColor(0xd0, 0x4a, 0x3c)},
                           {"green.png", kGreen},
                           {"orange.png", QColor(0xe6, 0x7e, 0x22)},
                           {"yellow.png", QColor(0xf1, 0xc4, 0x0f)},
                           {"white.png", QColor(0xe1, 0xe6, 0xec)}};
    bool colours = capacityMask().save(skin.filePath(QStringLiteral("device_ico/capacity_mask.png")));
    // save() stands left of &&, so one failed picture doesn't keep the rest from being written,
    // yet colours stays false.
    for (const auto& picture : capacityColours)
        colours = capacityColour(picture.colour)
                      .save(skin.filePath(QStringLiteral("device_ico/") + QLatin1String(picture.file)))
            && colours;
    // Here the chain stops at the first failure: the pictures after it are not written, and none
    // of these four is if a capacity picture failed.
    const bool ok = colours && connected(16).save(skin.filePath(QStringLiteral("mainwindow/status_connected.png")))
        && disconnected(16).save(skin.filePath(QStringLiteral("mainwindow/status_disconnected.png")))
        && warning(32).save(skin.filePath(QStringLiteral("mainwindow/warning.png")))
        && gettingStartBackground(570, 424).save(skin.filePath(QStringLiteral("getting_start_bg.png")));
    return ok ? 0 : 1;
}
