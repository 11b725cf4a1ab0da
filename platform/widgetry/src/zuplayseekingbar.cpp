/*
 * Narrows the slider's user moves to a usable section. ZuSlider asks acceptsPressAt whether a
 * press may start a move and boundUserValue where the move may end; both read the range kept here.
 * Values set by the program do not pass through these two on their own.
 */
#include "zuplayseekingbar.h"

#include <QPainter>

ZuPlaySeekingBar::ZuPlaySeekingBar(QWidget* parent)
    : ZuPlaySeekingBar(Qt::Horizontal, parent)
{
}

ZuPlaySeekingBar::ZuPlaySeekingBar(Qt::Orientation orientation, QWidget* parent)
    : ZuSlider(orientation, parent)
{
}

void ZuPlaySeekingBar::setUsableRange(int minimum, int maximum)
{
    // Ends given in reverse are swapped: (80, 20) is kept as 20 to 80.
    m_usableMinimum = qMin(minimum, maximum);
    m_usableMaximum = qMax(minimum, maximum);
    m_usableSet = true;
    update();
}

int ZuPlaySeekingBar::usableMinimum() const
{
    // Until a range is set, the usable ends follow the slider's own, even when those change later.
    return m_usableSet ? m_usableMinimum : minimum();
}

int ZuPlaySeekingBar::usableMaximum() const
{
    return m_usableSet ? m_usableMaximum : maximum();
}

void ZuPlaySeekingBar::setOutterTrimRangeClickable(bool clickable)
{
    m_outerClickable = clickable;
}

bool ZuPlaySeekingBar::isOutterTrimRangeClickable() const
{
    return m_outerClickable;
}

int ZuPlaySeekingBar::boundUserValue(int value) const
{
    return qBound(qMax(minimum(), usableMinimum()), value, qMin(maximum(), usableMaximum()));
}

bool ZuPlaySeekingBar::acceptsPressAt(int value) const
{
    return m_outerClickable || (value >= usableMinimum() && value <= usableMaximum());
}

void ZuPlaySeekingBar::paintEvent(QPaintEvent* event)
{
    ZuSlider::paintEvent(event);
    if (!m_usableSet || orientation() != Qt::Horizontal)
        return;
    // The usable section as a band under the groove.
    QPainter painter(this);
    const int from = pixelOfValue(qMax(minimum(), m_usableMinimum));
    const int to = pixelOfValue(qMin(maximum(), m_usableMaximum));
    const QColor band = palette().color(QPalette::Highlight);
    // A reversed scale puts the lower value at the larger pixel, so the ends are sorted before the
    // band is filled.
    painter.fillRect(QRect(QPoint(qMin(from, to), height() - 3), QPoint(qMax(from, to), height() - 1)), band);
}
