/*
 * Cuts the pixmap by the four border widths into nine source rectangles and paints them onto the
 * matching parts of the target, corners first, then edges, then the centre. A null painter or
 * pixmap draws nothing.
 */
#include "phonedata/borderimage.h"

#include <QPainter>
#include <QPixmap>

void drawBorderImage(QPainter* painter, const QRect& target, const QPixmap& pixmap, int left, int top, int right,
                     int bottom)
{
    if (!painter || pixmap.isNull())
        return;
    const int w = pixmap.width();
    const int h = pixmap.height();
    const int x1 = target.left();
    const int y1 = target.top();
    // QRect::right() and bottom() name the last pixel inside, hence the +1 and -1 below: with a
    // target from x 0 to 99 and borders of 10, the columns are 0 to 9, 10 to 89 and 90 to 99.
    const int x2 = target.right();
    const int y2 = target.bottom();
    const int l = left;
    const int t = top;
    const int r = right;
    const int b = bottom;
    // A slice squeezed to nothing by the others is left out rather than drawn mirrored.
    auto slice = [&](int tx1, int ty1, int tx2, int ty2, int sx, int sy, int sw, int sh) {
        if (tx2 < tx1 || ty2 < ty1 || sw <= 0 || sh <= 0)
            return;
        painter->drawPixmap(QRect(QPoint(tx1, ty1), QPoint(tx2, ty2)), pixmap, QRect(sx, sy, sw, sh));
    };
    slice(x1, y1, x1 + l - 1, y1 + t - 1, 0, 0, l, t);
    slice(x2 - r + 1, y1, x2, y1 + t - 1, w - r, 0, r, t);
    slice(x1, y2 - b + 1, x1 + l - 1, y2, 0, h - b, l, b);
    slice(x2 - r + 1, y2 - b + 1, x2, y2, w - r, h - b, r, b);
    slice(x1 + l, y1, x2 - r, y1 + t - 1, l, 0, w - r - l, t);
    slice(x1, y1 + t, x1 + l - 1, y2 - b, 0, t, l, h - b - t);
    slice(x2 - r + 1, y1 + t, x2, y2 - b, w - r, t, r, h - b - t);
    slice(x1 + l, y2 - b + 1, x2 - r, y2, l, h - b, w - r - l, b);
    slice(x1 + l, y1 + t, x2 - r, y2 - b, l, t, w - r - l, h - b - t);
}
