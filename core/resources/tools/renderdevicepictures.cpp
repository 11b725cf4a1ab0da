// Renders the device pictures named by the device picture table and the
// default artwork of each media type. Run once after changing the drawing
// and keep the PNGs it writes:
//   QT_QPA_PLATFORM=offscreen ./renderdevicepictures <resources/skin/default/device_ico>
// Build it beside the table: g++ -fPIC renderdevicepictures.cpp ../../devicetables.cpp
//   $(pkg-config --cflags --libs Qt6Gui) -I../..
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSet>
#include <QTextStream>

#include "core/devices/devicetables.h"

namespace {

// Palette shared by both kinds of picture: kSea fades into kDeep on screens and artwork tiles, and
// kFoam is drawn over them.
const QColor kDeep(0x1d, 0x3a, 0x5f);
const QColor kSea(0x2f, 0x6f, 0x9f);
const QColor kFoam(0xe8, 0xf1, 0xf8);

// The two colours that tell one model of a family from another. The drawing helpers derive their
// outlines and shading from these, so a new colour needs no further values.
struct Finish
{
    QColor body;
    QColor control;  // wheel or ring
};

// The body colour a file name asks for; the family's own colour otherwise.
Finish finishOf(const QString& name, const QColor& fallback)
{
    // The first word found wins, so the order matters: "lighte blue" must stay ahead of "blue",
    // which it contains. The words are matched as plain substrings of the lower-cased file name
    // and so must be lower case and spelled as the files spell them.
    const struct
    {
        const char* word;
        QColor colour;
    } colours[] = {
        {"lighte blue", QColor(0x8e, 0xc8, 0xe8)}, {"stainless", QColor(0xb8, 0xbc, 0xc0)},
        {"silver", QColor(0xd4, 0xd7, 0xdb)},      {"blue", QColor(0x3b, 0x82, 0xc4)},
        {"pink", QColor(0xe8, 0x8a, 0xb4)},        {"green", QColor(0x7c, 0xbf, 0x5a)},
        {"gold", QColor(0xd8, 0xb8, 0x6a)},        {"white", QColor(0xf4, 0xf4, 0xf2)},
        {"black", QColor(0x2a, 0x2c, 0x30)},       {"orange", QColor(0xf0, 0x95, 0x3c)},
        {"red", QColor(0xc8, 0x34, 0x3a)},         {"purple", QColor(0x8c, 0x5c, 0xb8)},
        {"yellow", QColor(0xf0, 0xd2, 0x4a)},      {"u2", QColor(0x22, 0x22, 0x24)},
    };
    QColor body = fallback;
    const QString lower = name.toLower();
    for (const auto& c : colours) {
        if (lower.contains(QLatin1String(c.word))) {
            body = c.colour;
            break;
        }
    }
    // Keeps the control visible against the body. Black has lightness 45, below 90, so its
    // brightest channel is raised from 48 to about 125; white has lightness 243, so its 244 is
    // lowered to about 195.
    QColor control = body.lightness() < 90 ? body.lighter(260) : body.darker(125);
    // Tested apart from the table, so the red control applies even when another colour word has
    // already decided the body.
    if (lower.contains(QLatin1String("u2")))
        control = QColor(0xc8, 0x20, 0x28);
    return {body, control};
}

void drawBody(QPainter& p, const QRectF& r, qreal radius, const QColor& colour)
{
    // The gradient runs between the two top corners, so the shade changes only from left to right
    // and the flat shape looks slightly rounded.
    QLinearGradient shade(r.topLeft(), r.topRight());
    shade.setColorAt(0, colour.lighter(112));
    shade.setColorAt(1, colour.darker(108));
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(shade);
    p.drawRoundedRect(r, radius, radius);
}

void drawScreen(QPainter& p, const QRectF& r, qreal radius)
{
    // Runs corner to corner, unlike the body's shading, which sets the glass apart from the case
    // around it.
    QLinearGradient glass(r.topLeft(), r.bottomRight());
    glass.setColorAt(0, kSea);
    glass.setColorAt(1, kDeep);
    p.setPen(QPen(QColor(0x10, 0x18, 0x22), 1));
    p.setBrush(glass);
    p.drawRoundedRect(r, radius, radius);
    // A wave, as on the application's own icon.
    QPainterPath wave;
    // The wave's points are fractions of the screen rectangle, so the same curve fits each device.
    // Its stroke is 5% of the width but at least 1.5: the narrowest screen drawn, 36.48 wide, gets
    // about 1.82.
    wave.moveTo(r.left() + r.width() * 0.12, r.top() + r.height() * 0.68);
    wave.cubicTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.52, r.left() + r.width() * 0.55,
                 r.top() + r.height() * 0.84, r.left() + r.width() * 0.88, r.top() + r.height() * 0.62);
    p.setPen(QPen(QColor(kFoam.red(), kFoam.green(), kFoam.blue(), 150), qMax(1.5, r.width() * 0.05), Qt::SolidLine,
                  Qt::RoundCap));
    // The glass brush is still set at this point; left in place, it would fill the area between
    // the open curve and its chord.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

// Draws the full disc first and the centre button over it at 38% of the radius. The button takes
// the body colour, so the control looks like a ring.
void drawWheel(QPainter& p, const QPointF& centre, qreal radius, const Finish& finish)
{
    p.setPen(QPen(finish.control.darker(130), 1));
    p.setBrush(finish.control);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(finish.body);
    p.drawEllipse(centre, radius * 0.38, radius * 0.38);
}

void drawHomeButton(QPainter& p, const QPointF& centre, qreal radius, const QColor& body)
{
    // Uses the same lightness limit of 90 as finishOf(), so the ring is lighter than a dark body
    // and darker than a light one. Only the outline is drawn, which leaves the body shading
    // visible inside it.
    p.setPen(QPen(body.lightness() < 90 ? body.lighter(220) : body.darker(150), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
}

// A player with a screen above a click wheel; `width` and `height` of the body.
void wheelPlayer(QPainter& p, qreal width, qreal height, const Finish& finish)
{
    // Centres the body on the 120 by 200 canvas made by devicePicture(). A body of 80 by 132
    // starts at 20, 34. Sizes beyond the canvas would be cut off.
    const QRectF body((120 - width) / 2, (200 - height) / 2, width, height);
    drawBody(p, body, width * 0.14, finish.body);
    const qreal margin = width * 0.12;
    const QRectF screen(body.left() + margin, body.top() + margin, width - 2 * margin, height * 0.36);
    drawScreen(p, screen, 3);
    // The wheel is limited both by the body width and by the room under the screen. A 72 by 100
    // body allows 25.92 by width but only 22.14 by room, so the room decides; a 48 by 124 body
    // allows 17.28 by width and about 29.4 by room, so the width decides.
    const qreal wheel = qMin(width * 0.36, (body.bottom() - screen.bottom()) * 0.4);
    drawWheel(p, QPointF(body.center().x(), (screen.bottom() + body.bottom()) / 2), wheel, finish);
}

// A touch-screen device: bezel, screen and a home button.
void touchDevice(QPainter& p, qreal width, qreal height, const Finish& finish, bool homeButton = true)
{
    const QRectF body((120 - width) / 2, (200 - height) / 2, width, height);
    drawBody(p, body, width * 0.12, finish.body);
    const qreal side = width * 0.08;
    // The strips above and below the screen are equally high, and the lower one holds the home
    // button. At height 146 each strip is 17.52 and the button's radius about 5.26, so the button
    // keeps clear of both the screen and the edge.
    const qreal top = height * 0.12;
    const QRectF screen(body.left() + side, body.top() + top, width - 2 * side, height - 2 * top);
    drawScreen(p, screen, 2);
    if (homeButton)
        drawHomeButton(p, QPointF(body.center().x(), (screen.bottom() + body.bottom()) / 2), top * 0.3, finish.body);
}

// Generations 1 and 3 share the stick shape; other numbers fall through to the square body with a
// large ring. Sizes are fixed rather than passed in, and both bodies are centred on the 120 by 200
// canvas.
void shuffle(QPainter& p, int generation, const Finish& finish)
{
    if (generation == 1 || generation == 3) {
        // A slim stick; the first one with a control ring.
        const QRectF body(44, 40, 32, 120);
        drawBody(p, body, 10, finish.body);
        if (generation == 1)
            drawWheel(p, QPointF(60, 82), 11, finish);
        // A small tab flush with the top edge, painted after the body so that it covers the
        // outline there. Both stick models get it.
        p.setPen(Qt::NoPen);
        p.setBrush(finish.control);
        p.drawRect(QRectF(56, 40, 8, 6));
        return;
    }
    const QRectF body(28, 68, 64, 64);
    drawBody(p, body, 10, finish.body);
    drawWheel(p, body.center(), 22, finish);
}

// The picture for names that ask for it and for names devicePicture() cannot place. Its colours
// are fixed, so colour words in the file name have no effect here.
void unknownDevice(QPainter& p)
{
    const Finish grey {QColor(0xc8, 0xcc, 0xd0), QColor(0xa8, 0xae, 0xb4)};
    const QRectF body(25, 30, 70, 140);
    drawBody(p, body, 12, grey.body);
    const QRectF screen(33, 40, 54, 64);
    drawScreen(p, screen, 3);
    // A question mark drawn as a hook and a dot.
    QPainterPath hook;
    hook.moveTo(51, 62);
    // The hook bends over to the right and comes back to end at x 60, directly above the dot,
    // which shares that x. Both must follow drawScreen(), which would otherwise paint over them.
    hook.cubicTo(51, 48, 69, 48, 69, 60);
    hook.cubicTo(69, 68, 60, 68, 60, 78);
    p.setPen(QPen(kFoam, 4, Qt::SolidLine, Qt::RoundCap));
    // The hook is an open path, and a brush would fill its bowl.
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(kFoam);
    p.drawEllipse(QPointF(60, 90), 2.6, 2.6);
    drawWheel(p, QPointF(60, 138), 22, grey);
}

// Chooses the body shape from the start of the file name, and takes colour and generation from
// words further along the same name. The tests run from top to bottom and the first match decides,
// so a new prefix must go before any shorter one that it begins with.
QImage devicePicture(const QString& file)
{
    QImage image(120, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. Clearing it also leaves the area around the body
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QString name = file.toLower();
    // These are fallbacks only: finishOf() uses them when the name contains no colour word.
    const QColor black(0x2a, 0x2c, 0x30);
    const QColor white(0xf4, 0xf4, 0xf2);
    const QColor silver(0xd4, 0xd7, 0xdb);

    if (name.startsWith(QLatin1String("undevice"))) {
        unknownDevice(p);
    } else if (name.startsWith(QLatin1String("shuffle"))) {
        // Names without a numbered ending keep 2, the square body. The ending is matched with its
        // leading space and ".png", so other digits in the name do not count. "black" with "
        // 1.png" and "stainless" with " 3.png" become 4, which moves them from the stick to the
        // square body.
        int generation = 2;
        if (name.contains(QLatin1String(" 1.png")))
            generation = name.contains(QLatin1String("black")) ? 4 : 1;
        else if (name.contains(QLatin1String(" 3.png")))
            generation = name.contains(QLatin1String("stainless")) ? 4 : 3;
        else if (name.contains(QLatin1String(" 4.png")))
            generation = 4;
        shuffle(p, generation, finishOf(name, silver));
    } else if (name.startsWith(QLatin1String("mini"))) {
        wheelPlayer(p, 60, 120, finishOf(name, silver));
    } else if (name.startsWith(QLatin1String("ipod nano 7"))) {
        // This prefix starts with "ipod", so the "nano" test below would not catch it. It gets a
        // touch screen with a home button.
        touchDevice(p, 52, 130, finishOf(name, silver));
    } else if (name.startsWith(QLatin1String("nano"))) {
        // The ending decides the shape within this family: 3 is short and wide, 6 is a small touch
        // screen without a home button, and the rest are tall with a wheel.
        if (name.contains(QLatin1String(" 3.png")))
            wheelPlayer(p, 72, 100, finishOf(name, silver));
        else if (name.contains(QLatin1String(" 6.png")))
            touchDevice(p, 64, 72, finishOf(name, silver), false);
        else
            wheelPlayer(p, 48, 124, finishOf(name, silver));
    } else if (name.startsWith(QLatin1String("color")) || name.startsWith(QLatin1String("video"))
               || name.startsWith(QLatin1String("classic"))) {
        // These families share one shape and differ only in the fallback colour, silver for
        // "classic" and white for the others.
        wheelPlayer(p, 80, 132, finishOf(name, name.startsWith(QLatin1String("classic")) ? silver : white));
    } else if (name.startsWith(QLatin1String("itouch"))) {
        touchDevice(p, 66, 140, finishOf(name, black));
    } else if (name.startsWith(QLatin1String("iphone"))) {
        touchDevice(p, 72, 146, finishOf(name, black));
    } else if (name.startsWith(QLatin1String("ipad mini"))) {
        // This test must stay ahead of the plain "ipad" one, which also matches these names and
        // would give them the larger body.
        touchDevice(p, 86, 128, finishOf(name, white));
    } else if (name.startsWith(QLatin1String("ipad"))) {
        touchDevice(p, 110, 146, finishOf(name, black));
    } else {
        // A name that fits no family still produces a picture, so each file listed by main() gets
        // an image.
        unknownDevice(p);
    }
    return image;
}

// A media type's stand-in cover: a tile with one glyph.
QImage artwork(int glyph)
{
    const int s = 160;
    // An opaque format is enough because the gradient covers the whole tile, which also makes a
    // separate clearing step unnecessary.
    QImage image(s, s, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, s);
    back.setColorAt(0, kSea);
    back.setColorAt(1, kDeep);
    p.fillRect(image.rect(), back);
    // With alpha 200 of 255 the gradient shows through the ink. Shapes drawn separately add up
    // where they overlap, so a stem crossing a note head comes out brighter there.
    const QColor ink(kFoam.red(), kFoam.green(), kFoam.blue(), 200);
    const QPen line(ink, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);

    // Draws two joined notes placed from x, y and scaled by k. It sets pen and brush itself
    // because it may run after book(), which leaves the line pen and no brush. At 48, 80 and scale
    // 1 the heads are centred on 48, 120 and 92, 112.
    auto note = [&](qreal x, qreal y, qreal k) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(x, y + 40 * k), 13 * k, 10 * k);
        p.drawEllipse(QPointF(x + 44 * k, y + 32 * k), 13 * k, 10 * k);
        // Each stem reaches down to the middle of its head: y - 30k plus 70k is y + 40k, the
        // height of the first head. The second pair is raised by 8k throughout.
        p.drawRect(QRectF(x + 8 * k, y - 30 * k, 6 * k, 70 * k));
        p.drawRect(QRectF(x + 52 * k, y - 38 * k, 6 * k, 70 * k));
        // The beam starts at the left edge of the first stem and ends at the right edge of the
        // second, rising by the same 8k so that it follows their tops.
        p.drawPolygon(QPolygonF({QPointF(x + 8 * k, y - 30 * k), QPointF(x + 58 * k, y - 38 * k),
                                 QPointF(x + 58 * k, y - 26 * k), QPointF(x + 8 * k, y - 18 * k)}));
    };
    // Draws either a page with its top right corner cut off or a cover with a spine line. The line
    // pen and the empty brush remain set afterwards, which matters to whatever is drawn next.
    auto book = [&](bool pdf) {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        if (pdf) {
            QPainterPath page;
            page.moveTo(50, 30);
            page.lineTo(96, 30);
            page.lineTo(114, 48);
            page.lineTo(114, 130);
            page.lineTo(50, 130);
            page.closeSubpath();
            p.drawPath(page);
            p.drawLine(QPointF(64, 70), QPointF(100, 70));
            p.drawLine(QPointF(64, 90), QPointF(100, 90));
            p.drawLine(QPointF(64, 110), QPointF(88, 110));
        } else {
            p.drawRoundedRect(QRectF(40, 32, 80, 96), 6, 6);
            p.drawLine(QPointF(56, 32), QPointF(56, 128));
            p.drawLine(QPointF(70, 62), QPointF(106, 62));
        }
    };

    // Each case begins with no pen and the ink brush set above. Solid glyphs use that directly,
    // while outlined ones switch to the line pen and clear the brush. A number without a case
    // leaves the bare gradient tile.
    switch (glyph) {
    case 1:  // music
        note(48, 80, 1.0);
        break;
    case 2: {  // movie: a film frame with sprocket holes
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(30, 44, 100, 72), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The holes start at 40, 58, 76, 94 and 112 and are 8 wide, so the row ends at 120 and
        // keeps 10 from the frame on both sides. The two rows lie 6 inside its top and bottom
        // edges.
        for (int i = 0; i < 5; ++i) {
            p.drawRect(QRectF(40 + i * 18, 50, 8, 8));
            p.drawRect(QRectF(40 + i * 18, 102, 8, 8));
        }
        p.drawPolygon(QPolygonF({QPointF(70, 68), QPointF(94, 80), QPointF(70, 92)}));
        break;
    }
    case 3: {  // ringtone: a bell
        QPainterPath bell;
        bell.moveTo(50, 112);
        // The second curve mirrors the first about x 80, so a change to one side needs the
        // matching change on the other.
        bell.cubicTo(60, 100, 52, 44, 80, 44);
        bell.cubicTo(108, 44, 100, 100, 110, 112);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(QPointF(80, 120), 9, 9);
        p.drawEllipse(QPointF(80, 38), 6, 6);
        break;
    }
    case 4: {  // iTunes U: a graduation cap
        p.drawPolygon(QPolygonF({QPointF(80, 46), QPointF(130, 68), QPointF(80, 90), QPointF(30, 68)}));
        p.drawRect(QRectF(56, 80, 48, 26));
        p.setPen(line);
        p.drawLine(QPointF(118, 74), QPointF(118, 108));
        break;
    }
    case 5: {  // podcast: a microphone in broadcast arcs
        p.drawRoundedRect(QRectF(68, 42, 24, 44), 12, 12);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
        // runs from 200 to 340 degrees and cradles the microphone from below; the later one runs
        // from 30 to 150 and passes over it.
        p.drawArc(QRectF(52, 44, 56, 58), 200 * 16, 140 * 16);
        p.drawLine(QPointF(80, 102), QPointF(80, 122));
        p.drawArc(QRectF(30, 24, 100, 100), 30 * 16, 120 * 16);
        break;
    }
    case 6: {  // TV show: a screen on a stand
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(30, 40, 100, 66), 8, 8);
        p.drawLine(QPointF(60, 122), QPointF(100, 122));
        // Both aerials end at 80, 40, the middle of the screen's top edge.
        p.drawLine(QPointF(64, 30), QPointF(80, 40));
        p.drawLine(QPointF(96, 30), QPointF(80, 40));
        break;
    }
    case 7: {  // voice memo: a microphone on a stand
        p.drawRoundedRect(QRectF(64, 34, 32, 58), 16, 16);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Starts at nine o'clock and spans 180 degrees, which gives the lower half of the ellipse.
        // Its lowest point, 80, 110, is where the stand begins.
        p.drawArc(QRectF(50, 58, 60, 52), 180 * 16, 180 * 16);
        p.drawLine(QPointF(80, 110), QPointF(80, 128));
        p.drawLine(QPointF(64, 128), QPointF(96, 128));
        break;
    }
    case 8:  // ePub book
        book(false);
        break;
    case 9:  // PDF book
        book(true);
        break;
    case 10:  // audio book: a book with a note on it
        book(false);
        // Half scale keeps the note inside the cover, with heads at 68, 104 and 90, 100. It has to
        // follow book() to lie on top.
        note(68, 84, 0.5);
        break;
    case 12: {  // picture: a hill under a sun
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(28, 38, 104, 84), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(106, 62), 10, 10);
        p.drawPolygon(
            QPolygonF({QPointF(34, 116), QPointF(68, 72), QPointF(92, 100), QPointF(104, 88), QPointF(126, 116)}));
        break;
    }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The folder has to exist already, since QImage::save() does not create one. Without an
    // argument the files go to the current folder.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = true;
    QSet<QString> written;
    QTextStream list(stdout);

    // The numbers must match the cases in artwork(), since an unmatched one would save an empty
    // tile.
    const struct
    {
        int glyph;
        const char* file;
    } artworks[] = {
        {1, "audio_back.png"},    {2, "movie_back.png"},       {3, "ringtone_back.png"}, {4, "itunsu_back.png"},
        {5, "podcasts_back.png"}, {6, "tvshow_back.png"},      {7, "record_back.png"},   {8, "epub_book_back.png"},
        {9, "pdf_book_back.png"}, {10, "audio_book_back.png"}, {12, "picture_back.png"},
    };
    for (const auto& a : artworks) {
        const QString file = QString::fromLatin1(a.file);
        // save() stands before "&& ok" so that it still runs after an earlier failure; the other
        // order would skip all remaining files.
        ok = artwork(a.glyph).save(out.filePath(file)) && ok;
        list << file << '\n';
    }

    QStringList devices {defaultDevicePictureFile()};
    for (const DevicePictureRow& row : devicePictureTable)
        devices.append(QString::fromLatin1(row.file));
    for (const QString& file : devices) {
        // Different table rows may name the same picture, and the default may also appear in the
        // table. The set makes sure each file is drawn and listed once.
        if (written.contains(file))
            continue;
        written.insert(file);
        ok = devicePicture(file).save(out.filePath(file)) && ok;
        list << file << '\n';
    }
    // A single failed save makes the exit code 1, although the remaining files were still
    // attempted.
    return ok ? 0 : 1;
}
