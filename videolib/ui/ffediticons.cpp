/*
 * Draws small vector icons for the editor's buttons at run time, so no image files are needed for
 * them. Each picture is a callable that the helper template runs once per size on a fresh
 * transparent pixmap, and the bracket and triangle helpers are combined to form the section marks.
 * The picture file button takes the style's open-folder icon instead. Nothing is cached, so every
 * call builds a new icon.
 */
#include "ffediticons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "standardicons.h"

namespace {

constexpr int kSizes[] = {16, 24, 32};

// One picture per size, drawn on a 16-unit grid.
template <class Draw> QIcon drawn(Draw draw)
{
    QIcon icon;
    for (int size : kSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Callers draw in units from 0 to 16 whatever the size: at 24 pixels the scale is 1.5, so
        // a pen of 1.6 units comes out 2.4 pixels wide.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kInk(60, 60, 60);

// The tips point inward: the opening bracket runs from x 3 to 6, the closing one from 13 back to
// 10.
void bracket(QPainter& p, bool opening)
{
    QPen pen(kInk, 1.6);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    const double x = opening ? 3.0 : 13.0;
    const double tip = opening ? 6.0 : 10.0;
    p.drawPolyline(QPolygonF({QPointF(tip, 2), QPointF(x, 2), QPointF(x, 14), QPointF(tip, 14)}));
}

void triangle(QPainter& p, double left, double right)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(left, 4), QPointF(right, 8), QPointF(left, 12)}));
}

}  // namespace

QIcon FfEditIcons::icon(const QStyle* style, Icon which)
{
    switch (which) {
    case PlaySection:
        return drawn([](QPainter& p) {
            bracket(p, true);
            bracket(p, false);
            triangle(p, 6, 11);
        });
    case TrimStart:
        return drawn([](QPainter& p) {
            bracket(p, true);
            triangle(p, 7, 13);
        });
    case TrimEnd:
        return drawn([](QPainter& p) {
            bracket(p, false);
            triangle(p, 3, 9);
        });
    case TextFont:
        return drawn([](QPainter& p) {
            QFont font(QStringLiteral("Serif"));
            font.setPixelSize(14);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kInk);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        });
    case PictureFile:
        return StandardIcons::icon(style, QStyle::SP_DirOpenIcon);
    }
    // Reached by a value outside the enumeration, which gets a null icon.
    return QIcon();
}

QIcon FfEditIcons::colourSwatch(const QColor& colour)
{
    return drawn([colour](QPainter& p) {
        p.setPen(QPen(kInk, 1));
        // A checked ground shows a light or a see-through colour.
        p.setBrush(QColor(200, 200, 200));
        // The half-unit offset centres the one-unit outline on 2.5, so it covers 2 to 3 and leaves
        // 3 to 13 for the checks.
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(3, 3, 5, 5));
        p.drawRect(QRectF(8, 8, 5, 5));
        p.setBrush(colour);
        p.drawRect(QRectF(3, 3, 10, 10));
    });
}
