/*
 * Computes media time as a base plus the time played since, taken from the audio callback if one
 * is set and otherwise from a timer less its pauses.
 */
#include "previewclock.h"

void PreviewClock::restart(double mediaTime)
{
    m_base = mediaTime;
    m_pausedFor = 0;
    m_timer.start();
    // Restarting while paused holds the clock at exactly `mediaTime`.
    if (m_paused)
        m_pausedAt = 0;
}

void PreviewClock::pause()
{
    if (m_paused)
        return;
    m_paused = true;
    m_pausedAt = m_timer.isValid() ? m_timer.nsecsElapsed() : 0;
}

void PreviewClock::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    // Paused from 5 to 8 seconds, the clock shows the base plus 7 when the timer reads 10.
    if (m_timer.isValid())
        m_pausedFor += m_timer.nsecsElapsed() - m_pausedAt;
}

double PreviewClock::now() const
{
    if (m_audioPlayed)
        return m_base + double(m_audioPlayed()) / 1e6;
    if (!m_timer.isValid())
        return m_base;
    const qint64 at = m_paused ? m_pausedAt : m_timer.nsecsElapsed();
    return m_base + double(at - m_pausedFor) / 1e9;
}
