#pragma once

#include <QProxyStyle>

// The style given to item views so that no focus rectangle is drawn around
// the current cell; everything else is the application's style. One instance
// per view: a proxy style takes ownership of nothing but its base.
class TrackDisplayCustomStyle : public QProxyStyle
{
    Q_OBJECT

public:
    TrackDisplayCustomStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
