// Renders the small icons of the device tree and the track table's type
// column: one per device family, list kind and media kind. Run once after
// changing the drawing and keep the PNGs; given file names, only those:
//   QT_QPA_PLATFORM=offscreen ./rendertreeicons <resources/skin/default/device_ico> [FILE...]
// The framework's skin holds the older icons; the book, audiobook, music-video
// and smart-playlist ones live in core/resources/skin/default/device_ico.
// Build: g++ -fPIC rendertreeicons.cpp $(pkg-config --cflags --libs Qt6Gui)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace {

// The glyphs below use fixed coordinates on a 32 by 32 grid. Only the image and the badge follow
// this constant, so changing it alone would leave the glyphs at their old size.
const int kSize = 32;
const QColor kInk(0xff, 0xff, 0xff);

using Glyph = std::function<void(QPainter&)>;

// Paints the coloured tile behind a list icon, leaving a margin of one pixel on each side. It must
// run before the glyph, which it would otherwise cover.
void badge(QPainter& p, const QColor& colour)
{
    QLinearGradient fill(0, 0, 0, kSize);
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour.darker(112));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, kSize - 2, kSize - 2), 7, 7);
}

// Round caps matter beyond looks: they turn drawPoint() into a round dot as wide as the pen, which
// lines() and handset() use.
QPen inkPen(qreal width = 2.4)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void note(QPainter& p)
{
    p.setPen(inkPen());
    p.setBrush(kInk);
    p.drawLine(QPointF(13, 22), QPointF(13, 8));
    p.drawLine(QPointF(13, 8), QPointF(23, 6));
    p.drawLine(QPointF(23, 6), QPointF(23, 20));
    // The head reaches from 7.5 to 13.5, so it covers the foot of the stem at x 13; the second
    // head meets its stem at 23 in the same way.
    p.drawEllipse(QPointF(10.5, 22), 3, 2.4);
    p.drawEllipse(QPointF(20.5, 20), 3, 2.4);
}

void film(QPainter& p)
{
    p.setPen(inkPen(2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(7, 8, 18, 16), 2, 2);
    p.setBrush(kInk);
    // The 2-wide pen also outlines the holes, so each 2 by 2 square becomes 4 by 4. The step of
    // 4.6 therefore leaves a gap of 0.6 between them.
    for (int i = 0; i < 3; ++i) {
        p.drawRect(QRectF(9, 10 + i * 4.6, 2, 2));
        p.drawRect(QRectF(21, 10 + i * 4.6, 2, 2));
    }
}

void tv(QPainter& p)
{
    p.setPen(inkPen(2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 9, 20, 14), 2.5, 2.5);
    // Both aerials meet at 16, 9 on the top edge of the screen.
    p.drawLine(QPointF(12, 5), QPointF(16, 9));
    p.drawLine(QPointF(20, 5), QPointF(16, 9));
    p.drawLine(QPointF(11, 26), QPointF(21, 26));
}

void broadcast(QPainter& p)
{
    p.setPen(inkPen(2));
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 15), 2.6, 2.6);
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, anticlockwise from three o'clock, so this arc runs
    // from 30 to 150 degrees. Both arcs are centred on 16, 15 like the dot; moving one means
    // moving all three.
    p.drawArc(QRectF(9, 8, 14, 14), 30 * 16, 120 * 16);
    p.drawArc(QRectF(5, 4, 22, 22), 35 * 16, 110 * 16);
    p.drawLine(QPointF(16, 18), QPointF(16, 26));
}

void cap(QPainter& p)
{
    p.setPen(inkPen(1.5));
    p.setBrush(kInk);
    QPainterPath top;
    top.moveTo(4, 13);
    top.lineTo(16, 7);
    top.lineTo(28, 13);
    top.lineTo(16, 19);
    top.closeSubpath();
    p.drawPath(top);
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen(2));
    // The lower half of an ellipse, whose ends at y 18 tuck under the board and form the cap below
    // it.
    p.drawArc(QRectF(9, 13, 14, 10), 180 * 16, 180 * 16);
    p.drawLine(QPointF(25, 14), QPointF(25, 22));
}

void bell(QPainter& p)
{
    p.setPen(inkPen(1.6));
    p.setBrush(kInk);
    QPainterPath body;
    body.moveTo(8, 22);
    // The two curves mirror each other about x 16 and meet at the top, under the knob drawn last.
    body.cubicTo(11, 19, 10, 9, 16, 8);
    body.cubicTo(22, 9, 21, 19, 24, 22);
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(QPointF(16, 24.5), 2.2, 2.2);
    p.drawEllipse(QPointF(16, 6.5), 1.4, 1.4);
}

// Outlines an open book whose pages both start and end on the spine, from 16, 10 to 16, 24. epub()
// and audiobook() build on this glyph, so changing its shape also moves the ground under their
// details.
void book(QPainter& p)
{
    p.setPen(inkPen(2));
    // The page outlines are open paths; a brush would fill them and hide the white details that
    // epub() and audiobook() add.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(16, 10), QPointF(16, 24));
    QPainterPath left;
    left.moveTo(16, 10);
    left.cubicTo(12, 7, 8, 8, 6, 9);
    left.lineTo(6, 23);
    left.cubicTo(8, 22, 12, 21, 16, 24);
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(16, 10);
    right.cubicTo(20, 7, 24, 8, 26, 9);
    right.lineTo(26, 23);
    right.cubicTo(24, 22, 20, 21, 16, 24);
    p.drawPath(right);
}

void microphone(QPainter& p)
{
    p.setPen(inkPen(2));
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(12.5, 5, 7, 13), 3.5, 3.5);
    p.setBrush(Qt::NoBrush);
    // Only the lower half of the ellipse is drawn, as a holder around the microphone. It bottoms
    // out at 16, 22, where the stand starts.
    p.drawArc(QRectF(9, 9, 14, 13), 180 * 16, 180 * 16);
    p.drawLine(QPointF(16, 22), QPointF(16, 26));
    p.drawLine(QPointF(12, 26), QPointF(20, 26));
}

void camera(QPainter& p)
{
    p.setPen(inkPen(2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 10, 22, 14), 3, 3);
    p.drawEllipse(QPointF(16, 17), 4, 4);
    p.setBrush(kInk);
    // The block ends at y 10, exactly on the top edge of the camera body, so the two read as one
    // shape.
    p.drawRect(QRectF(11, 7, 6, 3));
}

void picture(QPainter& p)
{
    p.setPen(inkPen(2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 7, 22, 18), 2.5, 2.5);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(11.5, 12.5), 2.2, 2.2);
    QPainterPath hills;
    hills.moveTo(7, 23);
    hills.lineTo(14, 16);
    hills.lineTo(18, 20);
    hills.lineTo(21, 17);
    hills.lineTo(25, 23);
    hills.closeSubpath();
    // The hills are filled without an outline: a 2-wide pen would spread them by one unit, up
    // against the frame.
    p.setPen(Qt::NoPen);
    p.drawPath(hills);
}

void bubble(QPainter& p)
{
    p.setPen(inkPen(1.5));
    p.setBrush(kInk);
    QPainterPath path;
    path.addRoundedRect(QRectF(5, 7, 22, 15), 6, 6);
    QPainterPath tail;
    tail.moveTo(10, 20);
    tail.lineTo(8, 27);
    tail.lineTo(15, 21);
    tail.closeSubpath();
    // Uniting the paths makes the bubble and its tail one outline, filled and stroked in a single
    // step.
    p.drawPath(path.united(tail));
}

void person(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 11.5), 4.8, 4.8);
    // The shoulders are symmetric about x 16, the centre of the head, and their top at y 18 leaves
    // a gap under the head, which ends at 16.3.
    QPainterPath body;
    body.moveTo(6.5, 26);
    body.cubicTo(7, 19, 11, 18, 16, 18);
    body.cubicTo(21, 18, 25, 19, 25.5, 26);
    body.closeSubpath();
    p.drawPath(body);
}

void handset(QPainter& p)
{
    p.setPen(inkPen(4.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(9, 8);
    arc.cubicTo(6, 14, 14, 25, 24, 24);
    p.drawPath(arc);
    // The handset is made of strokes alone: a thick curve, then a dot of width 6 near each end for
    // the earpiece and the mouthpiece.
    p.setPen(inkPen(6));
    p.drawPoint(QPointF(9.5, 8.5));
    p.drawPoint(QPointF(23.5, 23.5));
}

void lines(QPainter& p)
{
    p.setPen(inkPen(2.2));
    // Rows lie at y 9, 14, 19 and 24, each with a dot as its bullet.
    for (int i = 0; i < 4; ++i) {
        p.drawPoint(QPointF(8, 9 + i * 5));
        p.drawLine(QPointF(12, 9 + i * 5), QPointF(25, 9 + i * 5));
    }
}

// Lines with a spark: a list that fills itself by its rules.
void smartLines(QPainter& p)
{
    p.setPen(inkPen(2.2));
    // The first row stops at 16 instead of 19 to make room for the spark, whose left arm begins at
    // 18.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(7, 10 + i * 6), QPointF(i == 0 ? 16 : 19, 10 + i * 6));
    p.setPen(inkPen(1.8));
    const QPointF c(22.5, 10.5);
    p.drawLine(c + QPointF(0, -4.5), c + QPointF(0, 4.5));
    p.drawLine(c + QPointF(-4.5, 0), c + QPointF(4.5, 0));
    // Diagonal arms of 3 by 3 are about 4.24 long, close to the 4.5 of the straight ones, so the
    // spark looks even all round.
    p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
    p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
}

void epub(QPainter& p)
{
    book(p);
    // A thinner pen than the book's keeps the text lines distinct from the page outlines. They
    // slope slightly towards the spine, as the pages do.
    p.setPen(inkPen(1.6));
    p.drawLine(QPointF(9, 13), QPointF(13, 13.5));
    p.drawLine(QPointF(9, 17), QPointF(13, 17.5));
    p.drawLine(QPointF(19, 13.5), QPointF(23, 13));
    p.drawLine(QPointF(19, 17.5), QPointF(23, 17));
}

// A page with a folded corner and lines of text.
void pdf(QPainter& p)
{
    p.setPen(inkPen(2));
    p.setBrush(Qt::NoBrush);
    QPainterPath sheet;
    sheet.moveTo(9, 5);
    sheet.lineTo(19, 5);
    sheet.lineTo(24, 10);
    sheet.lineTo(24, 27);
    sheet.lineTo(9, 27);
    sheet.closeSubpath();
    p.drawPath(sheet);
    // These two lines close the triangle at the cut corner, which makes it look folded over rather
    // than missing.
    p.drawLine(QPointF(19, 5), QPointF(19, 10));
    p.drawLine(QPointF(19, 10), QPointF(24, 10));
    p.setPen(inkPen(1.6));
    p.drawLine(QPointF(12, 15), QPointF(21, 15));
    p.drawLine(QPointF(12, 19), QPointF(21, 19));
    p.drawLine(QPointF(12, 23), QPointF(18, 23));
}

void audiobook(QPainter& p)
{
    book(p);
    p.setPen(inkPen(1.8));
    p.setBrush(Qt::NoBrush);
    // The upper half of a circle forms the headband. It ends at y 19 on both sides, and the ear
    // pads start at 18 so that they cover its ends.
    p.drawArc(QRectF(9, 12, 14, 14), 0, 180 * 16);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(8, 18, 3.5, 6), 1.2, 1.2);
    p.drawRoundedRect(QRectF(20.5, 18, 3.5, 6), 1.2, 1.2);
}

void musicVideo(QPainter& p)
{
    film(p);
    // film() leaves its own pen set, so a finer one is chosen here. The note stays between x 12
    // and 20, the space left free by the two columns of holes.
    p.setPen(inkPen(1.6));
    p.setBrush(kInk);
    p.drawLine(QPointF(17, 20), QPointF(17, 12));
    p.drawLine(QPointF(17, 12), QPointF(19.5, 13));
    p.drawEllipse(QPointF(15.3, 20), 1.9, 1.5);
}

void stack(QPainter& p)
{
    p.setPen(inkPen(2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(7, 12, 18, 13), 2, 2);
    // The lines above the box get shorter, 14 and then 10 wide, so they look like further sheets
    // behind it.
    p.drawLine(QPointF(9, 9), QPointF(23, 9));
    p.drawLine(QPointF(11, 6), QPointF(21, 6));
}

// A device seen from the front: a rounded body with the family's face.
void device(QPainter& p, const QRectF& body, qreal radius, bool wheel, bool tablet)
{
    p.setPen(QPen(QColor(0x1d, 0x3a, 0x5f), 1.2));
    QLinearGradient shell(body.topLeft(), body.bottomRight());
    shell.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
    shell.setColorAt(1, QColor(0xc9, 0xd1, 0xd9));
    p.setBrush(shell);
    p.drawRoundedRect(body, radius, radius);
    // Margins scale with the body width, so one routine fits all families; the tablet flag only
    // makes the border relatively thinner.
    const qreal m = body.width() * (tablet ? 0.12 : 0.14);
    // With a wheel, the screen ends 52% of the height above the bottom. For the 15 by 27 body at y
    // 2.5 the margin is 2.1 and the screen runs from 4.6 to 15.46, while the wheel begins at
    // 17.98. Without a wheel, equal strips of 1.9 margins stay free above and below.
    QRectF screen = body.adjusted(m, m * (wheel ? 1.0 : 1.9), -m, wheel ? -body.height() * 0.52 : -m * 1.9);
    QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
    glass.setColorAt(0, QColor(0x4d, 0x8c, 0xc4));
    glass.setColorAt(1, QColor(0x1d, 0x3a, 0x5f));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawRoundedRect(screen, 1.2, 1.2);
    if (wheel) {
        const qreal r = body.width() * 0.3;
        const QPointF c(body.center().x(), body.bottom() - body.height() * 0.26);
        p.setBrush(QColor(0x9a, 0xa6, 0xb2));
        p.drawEllipse(c, r, r);
        p.setBrush(QColor(0xee, 0xf1, 0xf4));
        p.drawEllipse(c, r * 0.38, r * 0.38);
    } else {
        p.setBrush(QColor(0x6b, 0x7a, 0x89));
        // Half of the 1.9-margin strip is 0.95, so the button sits in its middle, and its radius
        // of 0.45 margins keeps it within the strip.
        p.drawEllipse(QPointF(body.center().x(), body.bottom() - m * 0.95), m * 0.45, m * 0.45);
    }
}

// Gives each icon a fresh image and lets the callback draw on it, so pen and brush settings never
// carry over from one icon to the next. Returns false when the file cannot be written.
bool save(const QString& folder, const QString& file, const std::function<void(QPainter&)>& draw)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // New images hold undefined pixels, and the corners outside the drawing must come out
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // Ends painting explicitly, so the image is complete and no longer in use by the painter when
    // it is saved.
    p.end();
    return image.save(QDir(folder).filePath(file));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: rendertreeicons <device_ico folder>\n";
        // Exit code 2 marks wrong usage, as opposed to 1 for an icon that could not be saved.
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too. A failure is not reported here but shows up as failed
    // saves below.
    QDir().mkpath(folder);
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    // With no names given, everything is drawn. Names must match exactly, including the case and
    // the space that separates "other ico.png" from "other_ico.png"; a name found in neither table
    // draws nothing.
    const auto wanted = [&only](const char* file) { return only.isEmpty() || only.contains(QLatin1String(file)); };

    // A list icon is a coloured badge with a white glyph. Entries may share a glyph and differ in
    // colour alone, as the two camera ones do.
    struct ListIcon
    {
        const char* file;
        QColor colour;
        Glyph glyph;
    } lists[] = {
        {"all_ico.png", QColor(0x2f, 0x6f, 0x9f), stack},
        {"music_ico.png", QColor(0xe0, 0x4f, 0x5f), note},
        {"movie_ico.png", QColor(0x5b, 0x5f, 0xc7), film},
        {"tv_shows_ico.png", QColor(0x3a, 0x8d, 0xb8), tv},
        {"podcasts_ico.png", QColor(0x9b, 0x59, 0xb6), broadcast},
        {"itunes_ico.png", QColor(0xd4, 0x8a, 0x1e), cap},
        {"ringtone_ico.png", QColor(0x2e, 0xa8, 0x8a), bell},
        {"ibook_ico.png", QColor(0xe6, 0x7e, 0x22), book},
        {"record_ico.png", QColor(0x7f, 0x8c, 0x8d), microphone},
        {"camera_shot_ico.png", QColor(0x34, 0x49, 0x5e), camera},
        {"camera_roll_ico.png", QColor(0x16, 0xa0, 0x85), camera},
        {"picture_ico.png", QColor(0x27, 0xae, 0x60), picture},
        {"SMS_ico.png", QColor(0x4c, 0xb8, 0x4c), bubble},
        {"Contacts_ico.png", QColor(0x8a, 0x6d, 0x4b), person},
        {"call_list_ico.png", QColor(0x2e, 0x86, 0xc1), handset},
        {"other_ico.png", QColor(0x55, 0x6b, 0x82), lines},
        {"other ico.png", QColor(0x6c, 0x5c, 0xb0), smartLines},
        {"epub_ico.png", QColor(0xe6, 0x7e, 0x22), epub},
        {"pdf_ico.png", QColor(0xc0, 0x39, 0x2b), pdf},
        {"audio_book_ico.png", QColor(0xd3, 0x54, 0x00), audiobook},
        {"music_video_ico.png", QColor(0xc2, 0x3b, 0x6e), musicVideo},
    };
    bool ok = true;
    for (const ListIcon& icon : lists) {
        if (!wanted(icon.file))
            continue;
        // save() is called before ok is looked at, so one failed file does not stop the others
        // from being drawn.
        ok = save(folder, QString::fromLatin1(icon.file),
                  [&icon](QPainter& p) {
                      badge(p, icon.colour);
                      icon.glyph(p);
                  })
            && ok;
    }
    // Device icons get no badge: device() draws the body straight onto the transparent image.
    // Bodies are given in the same 32 by 32 grid and are centred across it.
    struct DeviceIcon
    {
        const char* file;
        QRectF body;
        qreal radius;
        bool wheel;
        bool tablet;
    } devices[] = {
        {"ipod_ico.png", QRectF(8.5, 2.5, 15, 27), 3.5, true, false},
        {"iphone_ico.png", QRectF(9.5, 1.5, 13, 29), 3, false, false},
        {"itouch_ico.png", QRectF(10, 1.5, 12, 29), 2.5, false, false},
        {"ipad_ico.png", QRectF(4.5, 3, 23, 27), 3, false, true},
    };
    for (const DeviceIcon& icon : devices) {
        if (!wanted(icon.file))
            continue;
        ok = save(folder, QString::fromLatin1(icon.file),
                  [&icon](QPainter& p) { device(p, icon.body, icon.radius, icon.wheel, icon.tablet); })
            && ok;
    }
    return ok ? 0 : 1;
}
