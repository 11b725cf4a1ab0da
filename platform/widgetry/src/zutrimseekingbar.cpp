/*
 * Adds two draggable trim marks to the slider. A left press goes to markAt first: near a mark it
 * starts a mark drag, otherwise ZuSlider handles it as a seek. Mark moves go through boundStart or
 * boundEnd, each measured from the other mark, so the order in which they are applied matters.
 * Only a drag emits the trim signals; slots, setTrimStartEnd and range changes just repaint.
 */
#include "zutrimseekingbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

// Reach in pixels to either side of a mark, and also the height of the painted triangle.
constexpr int kMarkGrip = 6;

}  // namespace

ZuTrimSeekingBar::ZuTrimSeekingBar(QWidget* parent)
    : ZuTrimSeekingBar(Qt::Horizontal, parent)
{
}

ZuTrimSeekingBar::ZuTrimSeekingBar(Qt::Orientation orientation, QWidget* parent)
    : ZuSlider(orientation, parent)
{
    m_end = maximum();
    connect(this, &QAbstractSlider::rangeChanged, this, &ZuTrimSeekingBar::keepMarksInRange);
}

// With minimum 0, end 50 and gap 10, a start of 45 becomes 40. If the end lies closer to the
// minimum than the gap, the start stops at the minimum.
int ZuTrimSeekingBar::boundStart(int start) const
{
    return qBound(minimum(), start, qMax(minimum(), m_end - m_gap));
}

// With start 20 and gap 10, an end of 25 becomes 30. Near the maximum the range wins over the gap:
// start 95 and maximum 99 put the end at 99.
int ZuTrimSeekingBar::boundEnd(int end) const
{
    return qBound(qMin(maximum(), m_start + m_gap), end, maximum());
}

void ZuTrimSeekingBar::keepMarksInRange()
{
    // The end goes into the range first because boundStart measures from it; the last step then
    // restores the gap from the new start. If the maximum drops to 40 with marks at 50 and 95 and
    // gap 10, they become 30 and 40.
    m_end = qBound(minimum(), m_end, maximum());
    m_start = boundStart(m_start);
    m_end = boundEnd(m_end);
    update();
}

void ZuTrimSeekingBar::setTrimStartEnd(int start, int end, int minimumGap)
{
    m_gap = qMax(0, minimumGap);
    m_end = qBound(minimum(), end, maximum());
    m_start = boundStart(start);
    // Needed when the start could not move back far enough: start 0, end 5 and gap 10 leave the
    // start at 0 and push the end to 10.
    m_end = boundEnd(m_end);
    update();
}

int ZuTrimSeekingBar::trimStart() const
{
    return m_start;
}

int ZuTrimSeekingBar::trimEnd() const
{
    return m_end;
}

void ZuTrimSeekingBar::onTrimStartChanged(int start)
{
    m_start = boundStart(start);
    update();
}

void ZuTrimSeekingBar::onTrimEndChanged(int end)
{
    m_end = boundEnd(end);
    update();
}

void ZuTrimSeekingBar::onTrimLengthChanged(int length)
{
    // The start stays put, and a length below the gap is raised to it.
    onTrimEndChanged(m_start + length);
}

ZuTrimSeekingBar::Mark ZuTrimSeekingBar::markAt(const QPoint& point) const
{
    const int along = orientation() == Qt::Horizontal ? point.x() : point.y();
    const int toStart = qAbs(along - pixelOfValue(m_start));
    const int toEnd = qAbs(along - pixelOfValue(m_end));
    if (qMin(toStart, toEnd) > kMarkGrip)
        return NoMark;
    // Marks that touch: the one on the side of the press wins.
    if (toStart == toEnd)
        return along < pixelOfValue(m_start) ? StartMark : EndMark;
    return toStart < toEnd ? StartMark : EndMark;
}

void ZuTrimSeekingBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_dragged = markAt(event->position().toPoint());
        if (m_dragged != NoMark) {
            event->accept();
            // Returns before the base class sees the press, so grabbing a mark does not move the
            // play position.
            return;
        }
    }
    ZuSlider::mousePressEvent(event);
}

void ZuTrimSeekingBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged == NoMark) {
        ZuSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const int value = valueAtPosition(event->position().toPoint());
    if (m_dragged == StartMark) {
        const int start = boundStart(value);
        // A mark held at its limit keeps its value while the pointer moves on, and nothing is
        // emitted.
        if (start != m_start) {
            m_start = start;
            update();
            emit trimStartChanged(start);
        }
    } else {
        const int end = boundEnd(value);
        if (end != m_end) {
            m_end = end;
            update();
            emit trimEndChanged(end);
        }
    }
}

void ZuTrimSeekingBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragged == NoMark) {
        ZuSlider::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_dragged = NoMark;
}

void ZuTrimSeekingBar::paintEvent(QPaintEvent* event)
{
    ZuSlider::paintEvent(event);
    if (orientation() != Qt::Horizontal)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int from = pixelOfValue(m_start);
    const int to = pixelOfValue(m_end);
    const int bottom = height() - 1;
    // The ends are sorted by pixel because a reversed scale puts the start mark to the right of
    // the end.
    painter.fillRect(QRect(QPoint(qMin(from, to), bottom - 2), QPoint(qMax(from, to), bottom)),
                     palette().color(QPalette::Highlight));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::WindowText));
    for (int x : {from, to})
        painter.drawPolygon(QPolygon({QPoint(x, bottom - kMarkGrip), QPoint(x - 4, bottom), QPoint(x + 4, bottom)}));
}
