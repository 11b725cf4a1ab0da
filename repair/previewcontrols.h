#pragma once

#include <QSize>
#include <QString>

#include "codeclinerecords.h"

class QFFPreviewWrapper;
class QImage;
class QLabel;
class QSlider;
class QToolButton;
class ZuPlaySeekingBar;
class ZuVideoViewer;

// What the two small players (the one below the device tree and the repair
// wizard's) share: their 4:3 and 16:9 viewers, the seek bar and its position
// text, the volume slider with its mute buttons, and the input they hand to
// the media engine. The engine stays the player's; each call names it.
class PreviewControls
{
public:
    struct Widgets
    {
        ZuVideoViewer* viewer = nullptr;
        ZuVideoViewer* wideViewer = nullptr;
        ZuPlaySeekingBar* seekBar = nullptr;
        QLabel* position = nullptr;
        QToolButton* mute = nullptr;
        QToolButton* unmute = nullptr;
        QSlider* volume = nullptr;
    };

    // Books (8, 9) and media type 12 are never previewed.
    static bool isPlayableType(int mediaType);
    // The engine counts 256 as full volume; the players count percent.
    static int engineVolume(int percent);
    static QString clockText(int seconds);
    // The file as the engine's input: its first video and audio streams, the
    // whole length, the volume in percent. False when it cannot be probed or
    // its name does not fit the input's field (a cut name could open another file).
    static bool probeFile(const QString& source, int volume, int zoomMode, CIInput* input, bool* hasVideo);

    void setWidgets(const Widgets& widgets);
    const Widgets& widgets() const { return m_widgets; }

    // On both viewers.
    void clearVideo();
    void showStill(bool show);
    void showStill(const QImage& picture);
    // The picture shown still and as the padding around the video.
    void showPadding(const QString& path);
    void setInputVideo(QSize size);
    // The engine's newest frame, when it has one.
    void showFrame(QFFPreviewWrapper* engine);

    // The slider times the input's own level, in percent; 0 while muted.
    int effectiveVolume(const CIInput& input) const;
    // The input's picture settings and the volume to the engine (when there is one).
    void applyEffect(QFFPreviewWrapper* engine, const CIInput& input);
    void setMuted(bool muted, QFFPreviewWrapper* engine, const CIInput& input);

    // The bar over the input's length, at its start.
    void prepareSeekBar(const CIInput& input);
    // The bar over 0 to 100, at 0, before there is an input.
    void clearSeekBar();
    bool isSeeking() const { return m_seekPending; }
    // The user took the bar; the move that follows seeks the engine.
    void startSeek() { m_seekPending = true; }
    void seekTo(QFFPreviewWrapper* engine, int position);
    void showPosition(int position, int total);

private:
    Widgets m_widgets;
    bool m_seekPending = false;
};
