/*
 * Swallows the focus rectangle primitive and passes every other one on to the base style, so only
 * that frame disappears.
 */
#include "tracks/trackdisplaycustomstyle.h"

TrackDisplayCustomStyle::TrackDisplayCustomStyle()
    : QProxyStyle()
{
}

void TrackDisplayCustomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                            const QWidget* widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
