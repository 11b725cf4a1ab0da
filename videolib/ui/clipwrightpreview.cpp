// The editor's preview: one engine player per run on the edited copy, the
// play controls and the seek bar with the trim marks.

#include <QComboBox>
#include <QLabel>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include "clipwright.h"
#include "clipwrightform.h"
#include "ffeditpreviewsetup.h"
#include "ffeditrules.h"
#include "ffpreviewengine.h"
#include "ffvideomodelitem.h"
#include "ffwatermarkhelper.h"
#include "qffpreviewwrapper.h"
#include "zuresourcemgr.h"
#include "zuslider.h"
#include "zutrimseekingbar.h"
#include "zuvideooperationviewer.h"

// Collects the current input, output, marked area and viewers into one value for the engine. The
// volume is worked out from the preview slider, the source's volume and the mute state.
FfEditPreviewSetup Clipwright::previewSetup(bool trimmedOnly) const
{
    const int volume = FfEditRules::previewVolume(m_form->previewVolume->value(), m_input.volume, soundOn());
    return FfEditPreviewSetup::of(m_input, m_output, markArea(), *m_form->wdgOrgVideo, *m_form->wdgOutVideo,
                                  trimmedOnly, volume);
}

// Returns true at once if an engine exists, in which case trimmedOnly has no effect on the run in
// progress. Returns false if nothing is loaded or the engine fails to start.
bool Clipwright::InitFFPreview(bool trimmedOnly)
{
    if (m_preview)
        return true;
    if (!m_loaded)
        return false;
    ClipwrightForm& f = *m_form;
    const FfEditPreviewSetup setup = previewSetup(trimmedOnly);
    if (video()) {
        f.wdgOrgVideo->setInputVideo(setup.sourceView);
        f.wdgOutVideo->setInputVideo(setup.renderView);
        placeViewerRects();
        m_previewScaleX = setup.scaleX;
        m_previewScaleY = setup.scaleY;
    }
    auto* engine = FfPreviewEngine::create(this);
    // Connected before Init, but the frame handlers check m_preview, which is still null then, so
    // a frame signalled during Init is ignored.
    connect(engine, &QFFPreviewWrapper::gotOutputOriginal, this, &Clipwright::onGotOutputOriginal);
    connect(engine, &QFFPreviewWrapper::gotOutputRender, this, &Clipwright::onGotOutputRender);
    // The engine copies what it needs during Init.
    if (!engine->Init(setup.hasVideo, setup.sourceView, setup.renderView, setup.frame, false, &setup.input)) {
        // Nothing started: no engine is left for a later Play to reach.
        delete engine;
        return false;
    }
    // Stored only after Init has succeeded, so a non-null m_preview means a started engine.
    m_preview = engine;
    // Comes after m_preview is set, because UpdatePlayPos keeps the trim buttons disabled without
    // an engine.
    UpdatePlayPos(trimmedOnly ? trimStartSeconds() : 0, duration());
    // Without a video stream both viewers show a still picture. onPreviewStopped later tests that
    // same setting to decide whether to clear them.
    if (m_input.mediaInfo.videoCount == 0) {
        const QString still = ZuResourceMgr::instance()->previewAudioPicturePath();
        f.wdgOrgVideo->setShowStaticPicture(true, still);
        f.wdgOutVideo->setShowStaticPicture(true, still);
    } else {
        f.wdgOrgVideo->setShowStaticPicture(false);
        f.wdgOutVideo->setShowStaticPicture(false);
    }
    return true;
}

void Clipwright::dropPreview()
{
    FfPreviewEngine::drop(m_preview, this);
}

// Called from the engine's own signal.
void Clipwright::releasePreview()
{
    FfPreviewEngine::release(m_preview, this);
}

// Creates an engine for the whole length on the first press; with one present, for example after a
// pause, it just plays on.
void Clipwright::on_play()
{
    if (!m_preview && !InitFFPreview(false))
        return;
    m_preview->Play();
}

// As on_play, but a new engine is set up for the trimmed section.
void Clipwright::on_playTrim()
{
    if (!m_preview && !InitFFPreview(true))
        return;
    m_preview->Play();
}

void Clipwright::on_pause()
{
    if (m_preview)
        m_preview->Pause();
}

void Clipwright::on_stepFrame()
{
    if (m_preview)
        m_preview->SeekNext();
}

void Clipwright::on_stop()
{
    if (m_preview)
        m_preview->Stop();
}

// Takes the mark only from a playing or paused engine; when stopped, the field keeps its time.
void Clipwright::on_trimStart()
{
    int position = 0;
    if (m_preview && m_preview->GetProgress(&position) != QFFPreviewWrapper::Stopped)
        showSeconds(m_form->tmTrimStart, position);
}

void Clipwright::on_trimEnd()
{
    int position = 0;
    if (m_preview && m_preview->GetProgress(&position) != QFFPreviewWrapper::Stopped)
        showSeconds(m_form->tmTrimEnd, position);
}

// Mutes: the button that stands for sound being on gives way to the other. on_effectChanged comes
// last, when the buttons and slider already hold their new state.
void Clipwright::on_speakerOn()
{
    ClipwrightForm& f = *m_form;
    f.btnSpeakerOn->hide();
    f.btnSpeakerOff->show();
    f.previewVolume->setEnabled(false);
    on_effectChanged();
}

void Clipwright::on_speakerOff()
{
    ClipwrightForm& f = *m_form;
    f.btnSpeakerOff->hide();
    f.btnSpeakerOn->show();
    f.previewVolume->setEnabled(true);
    on_effectChanged();
}

void Clipwright::onPreviewStarted()
{
    if (!m_loaded || !m_preview)
        return;
    ClipwrightForm& f = *m_form;
    f.btnPlay->hide();
    f.btnPause->show();
    // Stepping by frame needs a video stream, so it stays off for sound alone.
    f.btnStepFrame->setEnabled(m_input.mediaInfo.videoCount != 0);
    f.btnPlayTrim->setEnabled(false);
    f.btnStop->setEnabled(true);
    int position = 0;
    m_preview->GetProgress(&position);
    // Strict comparisons keep the section from becoming empty. With the start at 10 seconds, the
    // end button is off at position 10 and on at 11.
    f.btnTrimEnd->setEnabled(trimStartSeconds() < position);
    f.btnTrimStart->setEnabled(trimEndSeconds() > position);
}

void Clipwright::onPreviewPaused()
{
    m_form->btnPause->hide();
    m_form->btnPlay->show();
}

// Ends the run: the engine is released first, then the bar, times and buttons go back to their
// idle state.
void Clipwright::onPreviewStopped(bool)
{
    ClipwrightForm& f = *m_form;
    releasePreview();
    m_seeking = false;
    UpdatePlayPos(0, duration());
    f.btnPause->hide();
    f.btnPlay->show();
    for (QWidget* w : std::initializer_list<QWidget*> {f.btnStepFrame, f.btnStop, f.btnTrimStart, f.btnTrimEnd})
        w->setEnabled(false);
    f.btnPlayTrim->setEnabled(true);
    // A sound source keeps its picture; a video's last frame goes.
    if (!f.wdgOrgVideo->isShowStaticPicture()) {
        f.wdgOrgVideo->ClearVideo();
        f.wdgOutVideo->ClearVideo();
    }
}

// Progress is ignored while the user is moving the bar, so the handle does not jump back under the
// mouse.
void Clipwright::onProgressChanged(int position)
{
    if (!m_seeking)
        UpdatePlayPos(position, duration());
}

// Marks the coming value change as the user's own. on_playPosChanged seeks only with this mark
// set, so changes made by playback through UpdatePlayPos do not send the engine seeking.
void Clipwright::on_playPosPreChanged(int)
{
    if (!m_preview)
        return;
    m_seeking = true;
    // A press the bar takes no value from ends the user's move all the same.
    QTimer::singleShot(0, this, [this] { m_seeking = false; });
}

void Clipwright::on_playPosChanged(int value)
{
    if (m_preview && m_seeking) {
        m_preview->SeekPos(value);
        m_seeking = false;
    }
}

// The signal only announces a frame; the picture is fetched here. A signal arriving without an
// engine, or a failed fetch, leaves the viewer as it is.
void Clipwright::onGotOutputOriginal()
{
    QImage frame;
    if (m_preview && m_preview->retrieveOutputOriginal(frame))
        m_form->wdgOrgVideo->onUpdateVideo(frame);
}

void Clipwright::onGotOutputRender()
{
    QImage frame;
    if (m_preview && m_preview->retrieveOutputRender(frame))
        m_form->wdgOutVideo->onUpdateVideo(frame);
}

// Both arguments are in seconds: position 75 shows as 00:01:15. The total changes only its label,
// not the bar's range.
void Clipwright::UpdatePlayPos(int position, int total)
{
    ClipwrightForm& f = *m_form;
    f.trimSeekingBar->setValue(position);
    f.labelCurrentTime->setText(tr("%1").arg(QTime(0, 0, 0, 0).addSecs(position).toString(QStringLiteral("hh:mm:ss"))));
    f.labelTotalTime->setText(tr("%1").arg(QTime(0, 0, 0, 0).addSecs(total).toString(QStringLiteral("hh:mm:ss"))));
    f.btnTrimEnd->setEnabled(m_preview && trimStartSeconds() < position);
    f.btnTrimStart->setEnabled(m_preview && trimEndSeconds() > position);
}

void Clipwright::on_showSourceClicked(bool checked)
{
    m_form->wdgOrgVideo->setVisible(checked);
}

void Clipwright::on_showRenderClicked(bool checked)
{
    m_form->wdgOutVideo->setVisible(checked);
}

void Clipwright::on_showAudioClicked(bool)
{
}

void Clipwright::on_aspectRatioChanged(int index)
{
    // An index without item data yields 0.
    const int aspect = m_form->cmbAspectRatio->itemData(index).toInt();
    m_form->wdgOrgVideo->setAspectRatio(aspect);
    m_form->wdgOutVideo->setAspectRatio(aspect);
    // Tells the surrounding layout that the size hints may have changed.
    updateGeometry();
}
