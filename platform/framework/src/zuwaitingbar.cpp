/*
 * Paints a busy indicator, a lit block running across a rounded track. A timer advances the phase
 * and requests a repaint; it runs only while the bar is both started and visible, so start(),
 * stop() and the show and hide events control it together.
 */
#include "zuwaitingbar.h"

#include <QPainter>
#include <QPalette>
#include <QTimer>

namespace {

constexpr int kSteps = 40;
constexpr int kIntervalMs = 40;

}  // namespace

ZuWaitingBar::ZuWaitingBar(QWidget* parent)
    : QLabel(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ZuWaitingBar::advance);
    setMinimumHeight(8);
}

// On a hidden bar this only clears the flag; showEvent() starts the timer later.
void ZuWaitingBar::start()
{
    m_stopped = false;
    if (isVisible())
        m_timer->start();
}

void ZuWaitingBar::stop()
{
    m_stopped = true;
    m_timer->stop();
    update();
}

// False for a started bar that is hidden, as its timer rests.
bool ZuWaitingBar::isRunning() const
{
    return m_timer->isActive();
}

int ZuWaitingBar::phase() const
{
    return m_phase;
}

QSize ZuWaitingBar::sizeHint() const
{
    return QSize(200, 20);
}

void ZuWaitingBar::advance()
{
    // Forty steps of 40 ms make one pass of about 1.6 seconds.
    m_phase = (m_phase + 1) % kSteps;
    update();
}

void ZuWaitingBar::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (!m_stopped)
        m_timer->start();
}

void ZuWaitingBar::hideEvent(QHideEvent* event)
{
    // Nothing to animate while hidden; the bar picks up again when shown.
    m_timer->stop();
    QLabel::hideEvent(event);
}

void ZuWaitingBar::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRoundedRect(track, radius, radius);
    if (m_stopped)
        return;
    // A block a quarter of the width runs from the left edge out of the right.
    const qreal block = track.width() / 4;
    const qreal travel = track.width() + block;
    // With a track 198 wide starting at 1, the block is 49.5 and the travel 247.5: phase 0 gives x
    // -48.5, fully outside, and phase 20 gives 75.25. The intersection cuts off what lies beyond
    // the track.
    const qreal x = track.left() - block + travel * m_phase / kSteps;
    const QRectF lit = QRectF(x, track.top(), block, track.height()).intersected(track);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Highlight));
    p.drawRoundedRect(lit, radius, radius);
}
