/*
 * Drives the widgets of a small player and builds the record its media engine is given. probeFile
 * fills a CIInput from a file; prepareSeekBar, applyEffect and setMuted then carry that record to
 * the seek bar and the engine. setWidgets has to come before any call that touches a widget,
 * because the pointers are used unchecked. The volume slider's enabled state doubles as the mute
 * flag, and m_seekPending tells a seek by the user from ordinary movement of the bar.
 */
#include "repair/previewcontrols.h"

#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTime>
#include <QToolButton>

#include <cstring>

#include "qffpreviewwrapper.h"
#include "zuplayseekingbar.h"
#include "zuvideoviewer.h"

namespace {

constexpr int engineFullVolume = 256;

}  // namespace

bool PreviewControls::isPlayableType(int mediaType)
{
    // A list of exclusions: a number not named here counts as playable, unknown ones included.
    return mediaType != 8 && mediaType != 9 && mediaType != 12;
}

int PreviewControls::engineVolume(int percent)
{
    // Integer division rounds down: 50 gives 128, 33 gives 84.
    return percent * engineFullVolume / 100;
}

QString PreviewControls::clockText(int seconds)
{
    // Negative seconds show as 00:00:00; 3725 gives 01:02:05.
    return QTime(0, 0).addSecs(qMax(0, seconds)).toString(QStringLiteral("hh:mm:ss"));
}

bool PreviewControls::probeFile(const QString& source, int volume, int zoomMode, CIInput* input, bool* hasVideo)
{
    *hasVideo = false;
    *input = CIInput();
    const QByteArray name = source.toUtf8();
    // The size counts UTF-8 bytes, not characters. Refusing an equal size too keeps one byte for
    // the terminating zero, which the memcpy below does not copy.
    if (name.isEmpty() || name.size() >= kCodeclineSourceNameSize)
        return false;
    AVFileMediaInfo info;
    if (!QFFPreviewWrapper::GetFileInfoInternal(source, &info))
        return false;
    *hasVideo = info.videoCount > 0;
    std::memcpy(input->sourceName, name.constData(), size_t(name.size()));
    input->inputOptions = kCodeclineInputOptions;
    input->mediaInfo = info;
    input->trimStart = 0;
    input->trimLength = info.duration;
    input->volume = volume;
    // The first entry of the video list is read only when a video stream was found; the stream ids
    // below are guarded likewise and fall back to -1.
    input->deinterlace = *hasVideo && info.video[0].interlaced ? 1 : 0;
    input->zoomMode = zoomMode;
    input->selectedVideoId = *hasVideo ? info.video[0].streamId : -1;
    input->selectedAudioId = info.audioCount > 0 ? info.audio[0].streamId : -1;
    input->selectedSubtitleId = -1;
    return true;
}

void PreviewControls::setWidgets(const Widgets& widgets)
{
    m_widgets = widgets;
}

void PreviewControls::clearVideo()
{
    for (ZuVideoViewer* viewer : {m_widgets.viewer, m_widgets.wideViewer})
        viewer->ClearVideo();
}

void PreviewControls::showStill(bool show)
{
    for (ZuVideoViewer* viewer : {m_widgets.viewer, m_widgets.wideViewer})
        viewer->setShowStaticPicture(show);
}

void PreviewControls::showStill(const QImage& picture)
{
    for (ZuVideoViewer* viewer : {m_widgets.viewer, m_widgets.wideViewer})
        viewer->setShowStaticPicture(true, picture);
}

void PreviewControls::showPadding(const QString& path)
{
    for (ZuVideoViewer* viewer : {m_widgets.viewer, m_widgets.wideViewer}) {
        viewer->setShowStaticPicture(true, path);
        viewer->setPaddingBrush(path);
    }
}

void PreviewControls::setInputVideo(QSize size)
{
    for (ZuVideoViewer* viewer : {m_widgets.viewer, m_widgets.wideViewer})
        viewer->setInputVideo(size);
}

void PreviewControls::showFrame(QFFPreviewWrapper* engine)
{
    QImage frame;
    // Without a new frame both viewers keep the picture they have.
    if (!engine->retrieveOutputRender(frame))
        return;
    for (ZuVideoViewer* viewer : {m_widgets.viewer, m_widgets.wideViewer})
        viewer->onUpdateVideo(frame);
}

int PreviewControls::effectiveVolume(const CIInput& input) const
{
    // A slider at 50 and an input level of 80 give 40, which engineVolume turns into 102.
    return m_widgets.volume->isEnabled() ? m_widgets.volume->value() * input.volume / 100 : 0;
}

void PreviewControls::applyEffect(QFFPreviewWrapper* engine, const CIInput& input)
{
    if (engine) {
        CIEffect effect;
        effect.brightness = input.brightness;
        effect.contrast = input.contrast;
        effect.hue = input.hue;
        effect.saturation = input.saturation;
        effect.volume = engineVolume(effectiveVolume(input));
        effect.deinterlace = input.deinterlace;
        engine->SetEffect(&effect);
    }
    // Done without an engine too; the tip shows the slider's own value, not its product with the
    // input's level.
    m_widgets.volume->setToolTip(QStringLiteral("%1%").arg(m_widgets.volume->value()));
}

void PreviewControls::setMuted(bool muted, QFFPreviewWrapper* engine, const CIInput& input)
{
    m_widgets.mute->setVisible(!muted);
    m_widgets.unmute->setVisible(muted);
    m_widgets.volume->setEnabled(!muted);
    // Has to follow setEnabled, as effectiveVolume reads the mute state from the slider.
    applyEffect(engine, input);
}

void PreviewControls::prepareSeekBar(const CIInput& input)
{
    m_seekPending = false;
    const int duration = int(input.mediaInfo.duration);
    const int start = int(input.trimStart);
    // A trim length below 1 stands for the whole duration. A start of 30 with a length of 60 makes
    // 30 to 90 usable.
    const double length = input.trimLength < 1 ? input.mediaInfo.duration : input.trimLength;
    m_widgets.seekBar->setRange(0, duration);
    m_widgets.seekBar->setUsableRange(start, int(input.trimStart + length));
    m_widgets.seekBar->setValue(start);
}

void PreviewControls::clearSeekBar()
{
    m_seekPending = false;
    m_widgets.seekBar->setRange(0, 100);
    m_widgets.seekBar->setUsableRange(0, 100);
    m_widgets.seekBar->setValue(0);
}

void PreviewControls::seekTo(QFFPreviewWrapper* engine, int position)
{
    // One startSeek allows one seek. A move of the bar without it, such as one caused by
    // showPosition, must not seek the engine.
    if (!engine || !m_seekPending)
        return;
    engine->SeekPos(position);
    m_seekPending = false;
}

void PreviewControls::showPosition(int position, int total)
{
    m_widgets.seekBar->setValue(position);
    m_widgets.position->setText(QStringLiteral("%1/%2").arg(clockText(position), clockText(total)));
}
