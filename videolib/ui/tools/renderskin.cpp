// Renders the video list's skin pictures: the default thumbnails of each kind
// of source, the row backgrounds and the row and player buttons. Run once
// after changing the drawing and keep the PNGs it writes:
//   QT_QPA_PLATFORM=offscreen ./renderskin <videolib/ui/skin>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// These are built before main runs. That works because QColor is a plain value; a QPixmap here
// would need the application object first.
const QColor kDeep(0x1d, 0x3a, 0x5f);
const QColor kSea(0x2f, 0x6f, 0x9f);
const QColor kFoam(0xe8, 0xf1, 0xf8);
const QColor kLine(0xd9, 0xde, 0xe5);
const QColor kHover(0xe6, 0xeb, 0xf2);
const QColor kSelected(0xd3, 0xe3, 0xf8);
const QColor kInactive(0xe1, 0xe5, 0xea);
const QColor kGlyph(0x5a, 0x66, 0x76);
// Row buttons: four of them stack into a sub-row of 58 pixels.
constexpr int kButton = 14;

// A QImage starts with undefined pixels, so the fill is needed: without it the areas around the
// glyphs would hold leftover memory instead of being transparent.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A thumbnail card: the kind's glyph on a sea-coloured gradient.
QImage thumbnail(const std::function<void(QPainter&, const QRectF&)>& glyph)
{
    QImage image = canvas(160, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 120);
    back.setColorAt(0, kSea);
    back.setColorAt(1, kDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    // Inset by one pixel on each side so that the smoothed edge is not cut off by the image
    // border.
    p.drawRoundedRect(QRectF(1, 1, 158, 118), 10, 10);
    p.setPen(QPen(kFoam, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Glyphs start without a brush and so draw outlines; one that wants a filled shape sets a
    // brush itself.
    p.setBrush(Qt::NoBrush);
    // The glyph's box is centred: 40 + 80 + 40 = 160 across and 20 + 80 + 20 = 120 down. It is a
    // guide, not a clip, and some glyphs reach past it by 10 pixels.
    glyph(p, QRectF(40, 20, 80, 80));
    return image;
}

// A triangle as high as `size`. With centre (80, 60) and size 30 its corners are (68, 45), (96.5,
// 60) and (68, 75). It is filled with the pen's colour, so it suits any caller, and the saved
// state gives the caller its brush back. The pen also strokes it, adding half its width all round.
void playTriangle(QPainter& p, const QPointF& centre, qreal size)
{
    QPainterPath path;
    path.moveTo(centre.x() - size * 0.4, centre.y() - size * 0.5);
    path.lineTo(centre.x() + size * 0.55, centre.y());
    path.lineTo(centre.x() - size * 0.4, centre.y() + size * 0.5);
    path.closeSubpath();
    p.save();
    p.setBrush(p.pen().color());
    p.drawPath(path);
    p.restore();
}

void disc(QPainter& p, const QRectF& r, const QString& label)
{
    p.drawEllipse(r);
    // The hub ends at y = 68 on the card and the label box below starts at 70, so the text stays
    // under the ring.
    p.drawEllipse(QRectF(r.center() - QPointF(8, 8), QSizeF(16, 16)));
    QFont font;
    font.setBold(true);
    // A size in pixels keeps the label the same at any screen resolution; the family is still the
    // machine's default font.
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(QRectF(r.left(), r.bottom() - 30, r.width(), 24), Qt::AlignCenter, label);
}

QImage video()
{
    return thumbnail([](QPainter& p, const QRectF& r) {
        p.drawRoundedRect(r.adjusted(-10, 8, 10, -8), 6, 6);
        // A point drawn with the round pen of width 5 is a dot. The dots sit at x = 38, 59, 80,
        // 101 and 122, evenly about the centre of a frame that runs from 30 to 130.
        for (int i = 0; i < 5; ++i) {
            p.drawPoint(QPointF(r.left() - 2 + i * 21, r.top() + 16));
            p.drawPoint(QPointF(r.left() - 2 + i * 21, r.bottom() - 16));
        }
        playTriangle(p, r.center(), 30);
    });
}

QImage audio()
{
    return thumbnail([](QPainter& p, const QRectF& r) {
        p.drawLine(QPointF(r.left() + 30, r.bottom() - 14), QPointF(r.left() + 30, r.top() + 6));
        p.drawLine(QPointF(r.left() + 30, r.top() + 6), QPointF(r.right() - 8, r.top()));
        p.drawLine(QPointF(r.right() - 8, r.top()), QPointF(r.right() - 8, r.bottom() - 22));
        p.save();
        p.setBrush(kFoam);
        // The numbers 11 and 8 are radii. This head reaches from x = 49 to 71, just past the stem
        // at 70, so the two join without a gap; the other head meets its stem at 112 in the same
        // way.
        p.drawEllipse(QPointF(r.left() + 20, r.bottom() - 14), 11, 8);
        p.drawEllipse(QPointF(r.right() - 18, r.bottom() - 22), 11, 8);
        p.restore();
    });
}

QImage merge()
{
    return thumbnail([](QPainter& p, const QRectF& r) {
        // The frames overlap in a 12 x 12 square, x 74 to 86 and y 54 to 66, and both outlines
        // show there because nothing is filled. The plus sign takes the free corner at the upper
        // right, centred on (102, 38).
        p.drawRoundedRect(QRectF(r.left() - 10, r.top() + 4, 56, 42), 5, 5);
        p.drawRoundedRect(QRectF(r.left() + 34, r.top() + 34, 56, 42), 5, 5);
        p.drawLine(QPointF(r.left() + 62, r.top() + 10), QPointF(r.left() + 62, r.top() + 26));
        p.drawLine(QPointF(r.left() + 54, r.top() + 18), QPointF(r.left() + 70, r.top() + 18));
    });
}

QImage dvd()
{
    return thumbnail([](QPainter& p, const QRectF& r) { disc(p, r, QStringLiteral("DVD")); });
}

QImage bd()
{
    return thumbnail([](QPainter& p, const QRectF& r) { disc(p, r, QStringLiteral("BD")); });
}

QImage cue()
{
    return thumbnail([](QPainter& p, const QRectF& r) {
        for (int i = 0; i < 4; ++i) {
            const qreal y = r.top() + 8 + i * 20;
            p.drawPoint(QPointF(r.left() - 4, y));
            // Every second line ends 18 pixels earlier, at x = 106 instead of 124, which gives the
            // ragged look of a list.
            p.drawLine(QPointF(r.left() + 10, y), QPointF(r.right() + 4 - (i % 2) * 18, y));
        }
    });
}

// A row background for nine-part painting: 4 pixels of border on each side.
QImage row(const QColor& fill, const QColor& edge, bool bottomLine)
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.fillRect(image.rect(), fill);
    // No antialiasing here, so the edge is exactly one pixel wide. An outlined rectangle of width
    // 15 covers 16 pixels, 0 to 15, and so reaches the last column and row.
    p.setPen(edge);
    if (bottomLine)
        p.drawLine(0, 15, 15, 15);
    else
        p.drawRect(0, 0, 15, 15);
    return image;
}

// Two columns of one pixel each, the colour and then white, give an engraved line that can be
// stretched in height.
QImage separator(const QColor& colour)
{
    QImage image = canvas(2, 16);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 1, 16), colour);
    p.fillRect(QRect(1, 0, 1, 16), Qt::white);
    return image;
}

QImage roundButton(int size, const QColor& fill, bool pause)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor back = fill;
    // 210 of 255 is about 82 percent opaque, so a little of what lies beneath shows through.
    back.setAlpha(210);
    p.setBrush(back);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    // Gives 3.2 pixels at size 32 and 1.6 at 16; the minimum of 1.5 counts only below 15. The
    // pause branch drops this pen, since its bars are plain fills.
    p.setPen(QPen(Qt::white, qMax(1.5, size / 10.0)));
    const QPointF c(size / 2.0, size / 2.0);
    if (pause) {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        // At size 32 the bars run from 9.6 to 13.76 and from 18.24 to 22.4, mirrored about the
        // centre at 16.
        p.drawRect(QRectF(c.x() - size * 0.2, c.y() - size * 0.22, size * 0.13, size * 0.44));
        p.drawRect(QRectF(c.x() + size * 0.07, c.y() - size * 0.22, size * 0.13, size * 0.44));
    } else {
        // The triangle's centre of mass lies a twelfth of its size to the left of its given
        // centre. At size 32 that is 1.2 pixels, and the shift of 1.28 evens it out.
        playTriangle(p, c + QPointF(size * 0.04, 0), size * 0.45);
    }
    return image;
}

// A small button drawn by `glyph` (on a 16 x 16 grid) in `colour`.
QImage small(const QColor& colour, const std::function<void(QPainter&)>& glyph, int size = 16)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale applies to the pen as well: at 14 pixels the factor is 0.875 and the 1.6 line
    // comes out 1.4 wide.
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p);
    return image;
}

void gear(QPainter& p)
{
    p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    for (int i = 0; i < 8; ++i) {
        // Saved and restored for each tooth, so that every rotation starts from the upright
        // position; otherwise the angles and shifts would add up.
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45);
        p.drawLine(QPointF(0, -5.5), QPointF(0, -7.5));
        p.restore();
    }
}

void cross(QPainter& p)
{
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void arrow(QPainter& p, bool up)
{
    // Down is up mirrored about y = 8: the tip moves from 3 to 13 and the ends of the head from 9
    // to 7.
    const qreal tip = up ? 3 : 13;
    const qreal base = up ? 9 : 7;
    p.drawLine(QPointF(8, tip), QPointF(8, up ? 13 : 3));
    p.drawLine(QPointF(3, base), QPointF(8, tip));
    p.drawLine(QPointF(13, base), QPointF(8, tip));
}

void camera(QPainter& p)
{
    p.drawRoundedRect(QRectF(2, 5, 12, 8.5), 1.5, 1.5);
    p.drawRect(QRectF(5.5, 3, 5, 2));
    p.drawEllipse(QPointF(8, 9.2), 2.3, 2.3);
}

void cameraFrame(QPainter& p)
{
    camera(p);
    p.drawLine(QPointF(1, 1), QPointF(4, 1));
    p.drawLine(QPointF(1, 1), QPointF(1, 3));
    p.drawLine(QPointF(15, 15), QPointF(12, 15));
    p.drawLine(QPointF(15, 15), QPointF(15, 13));
}

}  // namespace

int main(int argc, char** argv)
{
    // Must exist before the table below is built, because drawing the disc labels needs the font
    // system.
    QGuiApplication app(argc, argv);
    // The folder is not created here; if it is missing, the saves fail and the program returns 1.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QColor disabled(0xb8, 0xbf, 0xc8);
    const QColor hot = kSea;
    // All pictures are drawn while this array is initialised, before the first file is written.
    // The suffix of each name also chooses the file format in QImage::save.
    const struct
    {
        const char* name;
        QImage image;
    } pictures[] = {
        {"video.png", video()},
        {"audio.png", audio()},
        {"merge.png", merge()},
        {"DVD.png", dvd()},
        {"BD.png", bd()},
        {"cue.png", cue()},
        {"row.png", row(Qt::white, kLine, true)},
        {"row_hover.png", row(kHover, kLine, true)},
        {"row_selected.png", row(kSelected, QColor(0xa9, 0xc6, 0xec), false)},
        {"row_inactive.png", row(kInactive, kLine, false)},
        {"subrow.png", row(QColor(0xf7, 0xf9, 0xfb), kLine, true)},
        {"subrow_hover.png", row(kHover, kLine, true)},
        {"subrow_selected.png", row(kSelected, QColor(0xa9, 0xc6, 0xec), false)},
        {"subrow_inactive.png", row(kInactive, kLine, false)},
        {"group_bottom.png", row(QColor(0xee, 0xf1, 0xf5), kLine, true)},
        {"separator.png", separator(kLine)},
        {"separator_hover.png", separator(QColor(0xc2, 0xcb, 0xd6))},
        {"separator_selected.png", separator(QColor(0xa9, 0xc6, 0xec))},
        {"list_play.png", roundButton(32, kDeep, false)},
        {"list_play_hover.png", roundButton(32, kSea, false)},
        {"list_pause.png", roundButton(32, kDeep, true)},
        {"list_pause_hover.png", roundButton(32, kSea, true)},
        {"report_play.png", roundButton(16, kDeep, false)},
        {"report_play_hover.png", roundButton(16, kSea, false)},
        {"report_pause.png", roundButton(16, kDeep, true)},
        {"report_pause_hover.png", roundButton(16, kSea, true)},
        {"profile_setting.png", small(kGlyph, gear, kButton)},
        {"profile_setting_hover.png", small(hot, gear, kButton)},
        {"delete.png", small(kGlyph, cross, kButton)},
        {"delete_hover.png", small(QColor(0xc0, 0x39, 0x2b), cross, kButton)},
        {"move_up.png",
         small(
             kGlyph, [](QPainter& p) { arrow(p, true); }, kButton)},
        {"move_up_hover.png",
         small(
             hot, [](QPainter& p) { arrow(p, true); }, kButton)},
        {"move_up_disabled.png",
         small(
             disabled, [](QPainter& p) { arrow(p, true); }, kButton)},
        {"move_down.png",
         small(
             kGlyph, [](QPainter& p) { arrow(p, false); }, kButton)},
        {"move_down_hover.png",
         small(
             hot, [](QPainter& p) { arrow(p, false); }, kButton)},
        {"move_down_disabled.png",
         small(
             disabled, [](QPainter& p) { arrow(p, false); }, kButton)},
        {"snapshot.png", small(kGlyph, camera)},
        {"snapshot_thumbnail.png", small(kGlyph, cameraFrame)},
    };
    // In the loop the save stands before `&& ok`, so one failed file does not keep the rest from
    // being written, yet the failure still reaches the exit code.
    bool ok = true;
    for (const auto& picture : pictures)
        ok = picture.image.save(out.filePath(QLatin1String(picture.name))) && ok;
    return ok ? 0 : 1;
}
