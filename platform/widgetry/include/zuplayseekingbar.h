#pragma once

#include "widgetryexport.h"
#include "zuslider.h"

// The position bar of a player. The user may seek only inside the usable
// range (a trimmed section of the whole duration); presses outside it are
// ignored, or pulled to its nearer end when such presses are allowed.
class WIDGETRY_EXPORT ZuPlaySeekingBar : public ZuSlider
{
    Q_OBJECT

public:
    explicit ZuPlaySeekingBar(QWidget* parent = nullptr);
    explicit ZuPlaySeekingBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setUsableRange(int minimum, int maximum);
    int usableMinimum() const;
    int usableMaximum() const;
    void setOutterTrimRangeClickable(bool clickable);
    bool isOutterTrimRangeClickable() const;

protected:
    int boundUserValue(int value) const override;
    bool acceptsPressAt(int value) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_usableMinimum = 0;
    int m_usableMaximum = 99;
    bool m_usableSet = false;
    bool m_outerClickable = true;
};
