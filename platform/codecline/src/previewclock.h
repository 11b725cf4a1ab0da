#pragma once

// Media time of the player: the sound card's clock while sound plays, else a
// monotonic timer; it stands still while paused.

#include <QElapsedTimer>

#include <functional>

class PreviewClock
{
public:
    // Time in seconds the clock shows now, from `mediaTime` on.
    void restart(double mediaTime);
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    double now() const;

    // Microseconds of sound played since the last restart; empty for none.
    void setAudioPlayed(std::function<qint64()> played) { m_audioPlayed = std::move(played); }

private:
    QElapsedTimer m_timer;
    double m_base = 0;
    qint64 m_pausedAt = 0;
    qint64 m_pausedFor = 0;
    bool m_paused = false;
    std::function<qint64()> m_audioPlayed;
};
