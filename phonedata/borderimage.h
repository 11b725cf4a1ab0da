#pragma once

#include <QRect>

class QPainter;
class QPixmap;

// Stretches a picture over the target as nine slices: corners unscaled, edges and centre stretched.
void drawBorderImage(QPainter* painter, const QRect& target, const QPixmap& pixmap, int left, int top, int right,
                     int bottom);
