// Renders the framework's default skin pictures. Run once after changing the
// drawing and keep the PNGs it writes:
//   QT_QPA_PLATFORM=offscreen ./renderimages <resources/skin/default>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kDeep(0x1d, 0x3a, 0x5f);
const QColor kSea(0x2f, 0x6f, 0x9f);
const QColor kFoam(0xe8, 0xf1, 0xf8);

// A harbour light: a rounded square with a wave and a beacon.
QImage icon(int size)
{
    // The surface starts out uninitialised, so it is cleared first; the area outside the rounded
    // square then stays see-through in the PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are placed as fractions of the side, so one drawing serves every size: the square's
    // 3% margin is about 1 pixel at 32 and 7.7 at 256.
    const qreal s = size;
    QLinearGradient back(0, 0, 0, s);
    back.setColorAt(0, kSea);
    back.setColorAt(1, kDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.2, s * 0.2);
    QPainterPath wave;
    wave.moveTo(s * 0.12, s * 0.70);
    wave.cubicTo(s * 0.30, s * 0.58, s * 0.45, s * 0.82, s * 0.62, s * 0.68);
    wave.cubicTo(s * 0.74, s * 0.59, s * 0.82, s * 0.64, s * 0.88, s * 0.68);
    // The floor of 1.5 pixels takes effect only for sides below about 22: at 32 the line is
    // already 2.24 wide.
    p.setPen(QPen(kFoam, qMax(1.5, s * 0.07), Qt::SolidLine, Qt::RoundCap));
    // An open path is filled as if it were closed, so the brush has to go before the wave is
    // drawn.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    QRadialGradient glow(QPointF(s * 0.5, s * 0.36), s * 0.22);
    glow.setColorAt(0, QColor(0xff, 0xd8, 0x6b));
    // The same colour at zero alpha, so the glow fades out at the circle's edge instead of ending
    // in a visible rim.
    glow.setColorAt(1, QColor(0xff, 0xd8, 0x6b, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(s * 0.5, s * 0.36), s * 0.22, s * 0.22);
    p.setBrush(QColor(0xff, 0xf3, 0xc9));
    p.drawEllipse(QPointF(s * 0.5, s * 0.36), s * 0.08, s * 0.08);
    return image;
}

QImage splash()
{
    QImage image(480, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 480, 300);
    back.setColorAt(0, kSea);
    back.setColorAt(1, kDeep);
    // This fill covers the whole picture, which is why the image needs no clearing beforehand.
    p.fillRect(image.rect(), back);
    // The icon spans x 40 to 136, which leaves a gap of 14 before the title's box at 150.
    p.drawImage(QPointF(40, 70), icon(96));
    QFont title(QStringLiteral("Sans"));
    // A size in pixels keeps the title the same height whatever resolution the platform reports.
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(kFoam);
    p.drawText(QRectF(150, 80, 310, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Harborline"));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(40, 220), QPointF(440, 220));
    return image;
}

QImage preview(bool audio)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 240);
    back.setColorAt(0, QColor(0x22, 0x26, 0x2b));
    back.setColorAt(1, QColor(0x10, 0x12, 0x15));
    p.fillRect(image.rect(), back);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    if (audio) {
        // A note: two stems joined by a beam.
        p.drawEllipse(QPointF(135, 160), 18, 13);
        p.drawEllipse(QPointF(195, 150), 18, 13);
        p.drawRect(QRectF(148, 80, 6, 80));
        p.drawRect(QRectF(208, 70, 6, 80));
        // The beam runs from the left stem's outer edge, 148, to the right one's, 208 + 6 = 214,
        // and rises by 10 like the note heads.
        p.drawPolygon(QPolygonF({QPointF(148, 80), QPointF(214, 70), QPointF(214, 84), QPointF(148, 94)}));
    } else {
        // A play mark in a ring.
        p.setPen(QPen(QColor(255, 255, 255, 70), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(160, 120), 48, 48);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawPolygon(QPolygonF({QPointF(146, 96), QPointF(182, 120), QPointF(146, 144)}));
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing text needs Qt's font database, which exists only with an application object.
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = icon(32).save(out.filePath(QStringLiteral("appicon32.png")));
    // save() stands before "&& ok" so that one failed picture does not keep the later ones from
    // being written; the exit code still reports it.
    ok = icon(256).save(out.filePath(QStringLiteral("appicon256.png"))) && ok;
    ok = splash().save(out.filePath(QStringLiteral("splash.png"))) && ok;
    ok = preview(false).save(out.filePath(QStringLiteral("preview_init.png"))) && ok;
    ok = preview(true).save(out.filePath(QStringLiteral("preview_audio.png"))) && ok;
    return ok ? 0 : 1;
}
