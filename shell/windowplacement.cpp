#include "shell/windowplacement.h"

#include "core/producttype.h"

int defaultMainWindowWidth(int productType)
{
    return productType == ProductRingtoneMaker ? 700 : 960;
}

QPoint placeInsideWorkArea(const QRect& window, const QRect& workArea)
{
    int x = window.x();
    int y = window.y();
    if (x < 0)
        x = workArea.left();
    if (y < 0)
        y = workArea.top();
    // QRect's right()/bottom() are inclusive; the edges here are exclusive.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    if (x + window.width() > right)
        x = right - window.width();
    if (y + window.height() > bottom)
        y = bottom - window.height();
    return QPoint(x, y);
}

bool aboutIconHiddenByProduct(const QString& parameter)
{
    if (parameter.isEmpty())
        return false;
    bool ok = false;
    const int value = parameter.trimmed().toInt(&ok, 10);
    return !ok || value == 0;
}
