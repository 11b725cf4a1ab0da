/*
 * Turns mouse positions into slider values and marks the changes that come from the user. Mouse,
 * key and wheel handlers raise m_userAction around the call that moves the slider; Qt then emits
 * actionTriggered, where onActionTriggered bounds the position, and afterwards valueChanged, which
 * onValueChanged passes on as userValueChanged only while the flag is up. The pixel conversions
 * share grooveSpan and isUpsideDown, so both directions use one scale.
 */
#include "zuslider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

ZuSlider::ZuSlider(QWidget* parent)
    : ZuSlider(Qt::Horizontal, parent)
{
}

ZuSlider::ZuSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    connect(this, &QAbstractSlider::actionTriggered, this, &ZuSlider::onActionTriggered);
    connect(this, &QAbstractSlider::valueChanged, this, &ZuSlider::onValueChanged);
}

// Gives the track of the handle's centre, half a handle in from each end of the groove. A groove
// from 0, 200 wide, with a handle of 20 gives start 10 and span 180. The span stays at least 1
// when the handle fills the groove.
void ZuSlider::grooveSpan(int& start, int& span) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (orientation() == Qt::Horizontal) {
        start = groove.x() + handle.width() / 2;
        span = qMax(1, groove.width() - handle.width());
    } else {
        start = groove.y() + handle.height() / 2;
        span = qMax(1, groove.height() - handle.height());
    }
}

// As QSlider draws it: right-to-left layouts and inverted appearance turn
// the scale round; vertical sliders grow upwards.
bool ZuSlider::isUpsideDown() const
{
    // Either setting alone reverses the scale; both together cancel out.
    if (orientation() == Qt::Horizontal)
        return invertedAppearance() != (layoutDirection() == Qt::RightToLeft);
    return !invertedAppearance();
}

int ZuSlider::valueAtPosition(const QPoint& point) const
{
    int start = 0;
    int span = 1;
    grooveSpan(start, span);
    const int along = (orientation() == Qt::Horizontal ? point.x() : point.y()) - start;
    const bool upsideDown = isUpsideDown();
    // Points beyond the ends are clamped, so a drag past the groove stays at the minimum or
    // maximum.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), qBound(0, along, span), span, upsideDown);
}

int ZuSlider::pixelOfValue(int value) const
{
    int start = 0;
    int span = 1;
    grooveSpan(start, span);
    const bool upsideDown = isUpsideDown();
    return start + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, upsideDown);
}

int ZuSlider::boundUserValue(int value) const
{
    return value;
}

bool ZuSlider::acceptsPressAt(int) const
{
    return true;
}

void ZuSlider::moveByUser(int value)
{
    m_userAction = true;
    setSliderPosition(boundUserValue(value));
    m_userAction = false;
}

void ZuSlider::onActionTriggered(int)
{
    // The position has moved but the value has not; keep it where the user
    // may go before it is taken.
    const int bounded = boundUserValue(sliderPosition());
    // Qt holds tracking back while it emits actionTriggered, so this moves the position without
    // triggering a second action; Qt takes the value from the position afterwards.
    if (bounded != sliderPosition())
        setSliderPosition(bounded);
}

void ZuSlider::onValueChanged(int value)
{
    if (m_userAction)
        emit userValueChanged(value);
}

void ZuSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    const int value = valueAtPosition(event->position().toPoint());
    // The press is used up here but m_dragging stays false, so the moves after it do not drag the
    // handle.
    if (!acceptsPressAt(value))
        return;
    m_dragging = true;
    setSliderDown(true);
    moveByUser(value);
}

void ZuSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    moveByUser(valueAtPosition(event->position().toPoint()));
}

void ZuSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_dragging = false;
    // With tracking off, the value is taken only when the slider is let up, so the flag must be
    // raised here for userValueChanged to be sent.
    m_userAction = true;
    setSliderDown(false);
    m_userAction = false;
}

void ZuSlider::keyPressEvent(QKeyEvent* event)
{
    // The base class changes the value within this call, so the flag covers just the changes this
    // key makes.
    m_userAction = true;
    QSlider::keyPressEvent(event);
    m_userAction = false;
}

void ZuSlider::wheelEvent(QWheelEvent* event)
{
    m_userAction = true;
    QSlider::wheelEvent(event);
    m_userAction = false;
}
