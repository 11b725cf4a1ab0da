/*
 * Declares a frame that holds the widgets but none of the playback logic: they are reached through
 * getters, and whoever owns the player connects their signals and changes their state.
 */
#pragma once

#include <QFrame>

#include "clipwright.h"

class QEvent;
class QSlider;
class QToolButton;
class ZuPlaySeekingBar;

// The player's controls on the full-screen viewer: a seek bar over one row of
// buttons and the volume. The player connects them to its own slots.
class CLIPWRIGHT_EXPORT FfVideoControlBar : public QFrame
{
    Q_OBJECT
public:
    explicit FfVideoControlBar(QWidget* parent = nullptr);
    ~FfVideoControlBar() override;

    // The getters return pointers that are valid from the end of the constructor for as long as
    // the bar lives. The bar keeps ownership, so callers must not delete them.
    ZuPlaySeekingBar* seekBar() const { return m_seekBar; }
    QToolButton* restoreButton() const { return m_restore; }
    QToolButton* playButton() const { return m_play; }
    QToolButton* pauseButton() const { return m_pause; }
    QToolButton* stepFrameButton() const { return m_stepFrame; }
    QToolButton* stopButton() const { return m_stop; }
    QToolButton* speakerOnButton() const { return m_speakerOn; }
    QToolButton* speakerOffButton() const { return m_speakerOff; }
    QSlider* volumeSlider() const { return m_volume; }
    QToolButton* snapFolderButton() const { return m_snapFolder; }
    QToolButton* snapButton() const { return m_snap; }
    QToolButton* thumbnailButton() const { return m_thumbnail; }

protected:
    // Lets the base class handle the change first, then renews the texts if the language changed.
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    // Filled once by the constructor and not reassigned afterwards.
    ZuPlaySeekingBar* m_seekBar = nullptr;
    QToolButton* m_restore = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_pause = nullptr;
    QToolButton* m_stepFrame = nullptr;
    QToolButton* m_stop = nullptr;
    QToolButton* m_speakerOn = nullptr;
    QToolButton* m_speakerOff = nullptr;
    QSlider* m_volume = nullptr;
    QToolButton* m_snapFolder = nullptr;
    QToolButton* m_snap = nullptr;
    QToolButton* m_thumbnail = nullptr;
};
