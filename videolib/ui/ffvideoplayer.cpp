/*
 * Runs the preview of one list item and keeps two sets of controls, the panel's own and those on
 * the detached control bar, showing the same state. SetCurrentItem chooses the record, on_play
 * builds an engine for it, and the engine's signals then return to the slots that switch buttons,
 * move the seek bars and paint frames. m_engine marks a live run: it is set once Init succeeds and
 * cleared on a stop report, an item change or destruction. SetCurrentItem has to come before
 * on_play, since it sets m_item and fills m_input, the copy that supplies effect values and total
 * time.
 */
#include "ffvideoplayer.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <tuple>

#include "ffplayericons.h"
#include "ffvideocontrolbar.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "qffpreviewwrapper.h"
#include "zumessagebox.h"
#include "zuplayseekingbar.h"
#include "zuresourcemgr.h"
#include "zusettings.h"
#include "zuslider.h"
#include "zuvideofullscreenviewer.h"
#include "zuvideoviewer.h"

namespace {

// Buttons appear in the order of the calls, because each one is appended to the layout here. The
// parent widget owns the button.
QToolButton* toolButton(QWidget* parent, QLayout* layout, const char* name, FfPlayerIcons::Icon icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(FfPlayerIcons::icon(parent->style(), icon));
    button->setAutoRaise(true);
    layout->addWidget(button);
    return button;
}

QFrame* frame(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

int wholeSeconds(double seconds)
{
    return int(seconds);
}

}  // namespace

// The order matters: the texts need the widgets from buildForm, and connectControls comes last
// because on_effectChanged uses m_controlBar. Connected earlier, the first setValue on the volume
// slider would reach that slot while the pointer is still null.
FfVideoPlayer::FfVideoPlayer(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FfVideoPlayer"));
    buildForm();
    setFormTexts();
    retranslateUi();
    // Made without a parent, so the destructor has to delete it. It lives as long as the panel,
    // which is why the slots use it without a null check.
    m_controlBar = new FfVideoControlBar;
    m_controlBar->hide();
    // Both volume sliders show the same value.
    m_controlBar->volumeSlider()->setRange(m_volume->minimum(), m_volume->maximum());
    // The starting values are matched by hand here; from connectControls on, the two sliders
    // update each other.
    m_controlBar->volumeSlider()->setValue(m_volume->value());
    // The bar starts in the same stopped state that buildForm gives the panel: one button visible
    // of each play/pause and speaker pair, and the transport disabled.
    m_controlBar->pauseButton()->hide();
    m_controlBar->speakerOffButton()->hide();
    m_controlBar->stepFrameButton()->setEnabled(false);
    m_controlBar->stopButton()->setEnabled(false);
    m_controlBar->snapButton()->setEnabled(false);
    m_controlBar->thumbnailButton()->setEnabled(false);
    m_controlBar->seekBar()->setEnabled(false);
    connectControls();
    resize(325, 92);
}

FfVideoPlayer::~FfVideoPlayer()
{
    if (m_engine) {
        // The engine's thread is joined before it goes, never while it runs.
        disconnect(m_engine, nullptr, this, nullptr);
        // The signals are cut first, so nothing the engine reports while it is reset runs a slot
        // of a panel that is being destroyed.
        m_engine->reset();
        delete m_engine;
        m_engine = nullptr;
        // m_item is a QPointer and reads as null if the item was deleted before the panel.
        if (m_item)
            m_item->setPlayState(FfVideoModelItem::PlayState_Stopped);
    }
    // Goes before the control bar: the viewer is told to drop the bar before it is deleted, and
    // the bar is then deleted separately.
    destroyFullScreenViewer();
    delete m_controlBar;
}

// Builds the widgets in the state of a panel without an item: Play is disabled until
// SetCurrentItem finds a source, and the stop, step and snapshot buttons wait for
// onPreviewStarted.
void FfVideoPlayer::buildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_header = frame(this, "frmVideoPlayerHeader");
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_viewPrev = toolButton(m_header, headerLayout, "btnViewPrev", FfPlayerIcons::Previous);
    m_viewNext = toolButton(m_header, headerLayout, "btnViewNext", FfPlayerIcons::Next);
    m_showSource = toolButton(m_header, headerLayout, "btnShowSource", FfPlayerIcons::Play);
    m_showRender = toolButton(m_header, headerLayout, "btnShowRender", FfPlayerIcons::Play);
    m_showAudio = toolButton(m_header, headerLayout, "btnShowAudio", FfPlayerIcons::SpeakerOn);
    // A QToolButton with an empty icon shows its text instead, so these three appear as the
    // letters set in setFormTexts.
    for (QToolButton* b : {m_showSource, m_showRender, m_showAudio})
        b->setIcon(QIcon());
    m_showSource->setCheckable(true);
    m_showSource->setChecked(true);
    m_showRender->setCheckable(true);
    m_showRender->setChecked(true);
    m_aspectRatio = new QComboBox(m_header);
    m_aspectRatio->setObjectName(QStringLiteral("cmbAspectRatio"));
    headerLayout->addWidget(m_aspectRatio);
    headerLayout->addStretch();
    m_header->hide();
    layout->addWidget(m_header);

    m_previewLabel = new QLabel(this);
    m_previewLabel->setObjectName(QStringLiteral("labelPreview"));
    layout->addWidget(m_previewLabel);

    auto* viewers = new QHBoxLayout;
    viewers->setSpacing(2);
    m_sourceFrame = frame(this, "frmSource");
    auto* sourceLayout = new QVBoxLayout(m_sourceFrame);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    m_sourceViewer = new ZuVideoViewer(m_sourceFrame);
    m_sourceViewer->setObjectName(QStringLiteral("wdgSource"));
    m_sourceViewer->setMinimumWidth(320);
    m_sourceViewer->hide();
    sourceLayout->addWidget(m_sourceViewer);
    m_renderFrame = frame(this, "frmRender");
    auto* renderLayout = new QVBoxLayout(m_renderFrame);
    renderLayout->setContentsMargins(0, 0, 0, 0);
    m_renderViewer = new ZuVideoViewer(m_renderFrame);
    m_renderViewer->setObjectName(QStringLiteral("wdgRender"));
    m_renderViewer->setMinimumWidth(320);
    m_renderViewer->setMinimumHeight(180);
    renderLayout->addWidget(m_renderViewer);
    viewers->addWidget(m_sourceFrame);
    // The stretch factor gives spare width to the rendered picture, not to the source frame.
    viewers->addWidget(m_renderFrame, 1);
    layout->addLayout(viewers, 1);
    const QString start = ZuResourceMgr::instance()->previewInitPictruePath();
    m_sourceViewer->setShowStaticPicture(true, start);
    m_renderViewer->setShowStaticPicture(true, start);
    // Double clicks on the pictures are caught in eventFilter, which needs the filter on both
    // viewers.
    m_sourceViewer->installEventFilter(this);
    m_renderViewer->installEventFilter(this);

    m_playPosFrame = frame(this, "frmPlayPos");
    auto* posLayout = new QHBoxLayout(m_playPosFrame);
    posLayout->setContentsMargins(0, 0, 0, 0);
    m_currentTime = new QLabel(m_playPosFrame);
    m_currentTime->setObjectName(QStringLiteral("labelCurrentTime"));
    m_seekBar = new ZuPlaySeekingBar(Qt::Horizontal, m_playPosFrame);
    m_seekBar->setObjectName(QStringLiteral("sliderPlayPos"));
    // Placeholder range while there is no item; updatePlayRangeState replaces it with seconds of
    // the source.
    m_seekBar->setRange(0, 100);
    m_seekBar->setUsableRange(0, 100);
    m_seekBar->setValue(0);
    m_seekBar->setEnabled(false);
    m_totalTime = new QLabel(m_playPosFrame);
    m_totalTime->setObjectName(QStringLiteral("labelTotalTime"));
    posLayout->addWidget(m_currentTime);
    posLayout->addWidget(m_seekBar, 1);
    posLayout->addWidget(m_totalTime);
    layout->addWidget(m_playPosFrame);

    m_controlFrame = frame(this, "frmControlBar");
    auto* controls = new QHBoxLayout(m_controlFrame);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(2);
    m_play = toolButton(m_controlFrame, controls, "btnPlay", FfPlayerIcons::Play);
    m_pause = toolButton(m_controlFrame, controls, "btnPause", FfPlayerIcons::Pause);
    m_stepFrame = toolButton(m_controlFrame, controls, "btnStepFrame", FfPlayerIcons::StepFrame);
    m_stop = toolButton(m_controlFrame, controls, "btnStop", FfPlayerIcons::Stop);
    m_snap = toolButton(m_controlFrame, controls, "btnSnap", FfPlayerIcons::Snap);
    m_snapFolder = toolButton(m_controlFrame, controls, "btnSnapFolder", FfPlayerIcons::SnapFolder);
    m_thumbnail = toolButton(m_controlFrame, controls, "btnThumbnail", FfPlayerIcons::Thumbnail);
    controls->addStretch();
    m_speakerOn = toolButton(m_controlFrame, controls, "btnSpeakerOn", FfPlayerIcons::SpeakerOn);
    m_speakerOff = toolButton(m_controlFrame, controls, "btnSpeakerOff", FfPlayerIcons::SpeakerOff);
    m_volume = new ZuSlider(Qt::Horizontal, m_controlFrame);
    m_volume->setObjectName(QStringLiteral("previewVolume"));
    m_volume->setRange(0, 100);
    m_volume->setValue(100);
    m_volume->setMaximumWidth(90);
    controls->addWidget(m_volume);
    layout->addWidget(m_controlFrame);

    m_play->setEnabled(false);
    m_pause->hide();
    m_stepFrame->setEnabled(false);
    m_stop->setEnabled(false);
    m_snap->setEnabled(false);
    m_thumbnail->hide();
    m_thumbnail->setEnabled(false);
    m_speakerOff->hide();
}

// Holds every translated button text in one table, so that the constructor and a language change
// apply the same set. A new button with a text needs a row here, or it keeps its old language
// after a switch.
void FfVideoPlayer::setFormTexts()
{
    const struct
    {
        QToolButton* button;
        QString tip;
        QString text;
    } texts[] = {
        {m_viewPrev, tr("Previous video"), tr("<<")},
        {m_viewNext, tr("Next video"), tr(">>")},
        {m_showSource, tr("Show original picture"), tr("S")},
        {m_showRender, tr("Show rendered picture"), tr("R")},
        {m_showAudio, QString(), tr("A")},
        {m_play, tr("Play"), tr(">")},
        {m_pause, tr("Pause"), tr("||")},
        {m_stepFrame, tr("Step frame"), tr(">|")},
        {m_stop, tr("Stop"), tr("S")},
        {m_snap, tr("Snapshot"), tr("N")},
        {m_snapFolder, tr("Open snapshot folder"), tr("F")},
        {m_thumbnail, tr("Save snapshot as thumbnail"), tr("T")},
        {m_speakerOn, tr("Mute "), tr("A")},
        {m_speakerOff, tr("Enable sound"), tr("O")},
    };
    for (const auto& entry : texts) {
        entry.button->setToolTip(entry.tip);
        entry.button->setText(entry.text);
    }
    m_previewLabel->setText(tr("Preview"));
    // During a run the labels hold the live position, which a language change must not set back to
    // zero.
    if (!m_engine) {
        m_currentTime->setText(QStringLiteral("00:00:00"));
        m_totalTime->setText(QStringLiteral("00:00:00"));
    }
}

void FfVideoPlayer::retranslateUi()
{
    // Clearing and refilling the box moves its current index; unblocked, each move would run
    // on_aspectRatioChanged.
    const QSignalBlocker blocker(m_aspectRatio);
    m_aspectRatio->clear();
    // The number stored with each entry is what on_aspectRatioChanged hands to the viewers, so the
    // order of the entries can change without touching that slot.
    m_aspectRatio->addItem(tr("4:3"), 1);
    m_aspectRatio->addItem(tr("16:9"), 2);
    m_aspectRatio->setCurrentIndex(m_aspectRatio->findData(1));
}

void FfVideoPlayer::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setFormTexts();
        retranslateUi();
    }
}

// Wires both sets of controls to the same slots, so a slot cannot tell which set was used and has
// to update both.
void FfVideoPlayer::connectControls()
{
    connect(m_play, &QToolButton::clicked, this, &FfVideoPlayer::on_play);
    connect(m_pause, &QToolButton::clicked, this, &FfVideoPlayer::on_pause);
    connect(m_stepFrame, &QToolButton::clicked, this, &FfVideoPlayer::on_stepFrame);
    connect(m_stop, &QToolButton::clicked, this, &FfVideoPlayer::on_stop);
    connect(m_speakerOn, &QToolButton::clicked, this, &FfVideoPlayer::on_speakerOn);
    connect(m_speakerOff, &QToolButton::clicked, this, &FfVideoPlayer::on_speakerOff);
    connect(m_snapFolder, &QToolButton::clicked, this, &FfVideoPlayer::on_openSnapshotFolder);
    connect(m_snap, &QToolButton::clicked, this, &FfVideoPlayer::on_snap);
    connect(m_thumbnail, &QToolButton::clicked, this, &FfVideoPlayer::on_thumbnail);
    connect(m_volume, &QSlider::valueChanged, this, &FfVideoPlayer::on_effectChanged);
    // Signal to signal: the panel does not know the list, so it passes the request on to whoever
    // is connected.
    connect(m_viewPrev, &QToolButton::clicked, this, &FfVideoPlayer::viewPrevVideo);
    connect(m_viewNext, &QToolButton::clicked, this, &FfVideoPlayer::viewNextVideo);
    // QSlider emits actionTriggered for a user's move before valueChanged. The first slot marks
    // the move as the user's, and the second then turns it into a seek.
    connect(m_seekBar, &QSlider::actionTriggered, this, &FfVideoPlayer::on_playPosPreChanged);
    connect(m_seekBar, &QSlider::valueChanged, this, &FfVideoPlayer::on_playPosChanged);
    connect(m_showSource, &QToolButton::clicked, this, &FfVideoPlayer::on_showSourceClicked);
    connect(m_showRender, &QToolButton::clicked, this, &FfVideoPlayer::on_showRenderClicked);
    connect(m_showAudio, &QToolButton::clicked, this, &FfVideoPlayer::on_showAudioClicked);
    connect(m_aspectRatio, &QComboBox::currentIndexChanged, this, &FfVideoPlayer::on_aspectRatioChanged);

    FfVideoControlBar* bar = m_controlBar;
    connect(bar->restoreButton(), &QToolButton::clicked, this, &FfVideoPlayer::hideFullScreenViewer);
    connect(bar->playButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_play);
    connect(bar->pauseButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_pause);
    connect(bar->stepFrameButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_stepFrame);
    connect(bar->stopButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_stop);
    connect(bar->speakerOnButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_speakerOn);
    connect(bar->speakerOffButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_speakerOff);
    connect(bar->snapFolderButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_openSnapshotFolder);
    connect(bar->snapButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_snap);
    connect(bar->thumbnailButton(), &QToolButton::clicked, this, &FfVideoPlayer::on_thumbnail);
    connect(bar->seekBar(), &QSlider::actionTriggered, this, &FfVideoPlayer::on_playPosPreChanged);
    connect(bar->seekBar(), &QSlider::valueChanged, this, &FfVideoPlayer::on_playPosChanged);
    // The two-way link does not loop, because setValue with an unchanged value emits nothing.
    // on_effectChanged hangs on m_volume alone, so a move on either slider reaches it through that
    // one.
    connect(m_volume, &QSlider::valueChanged, bar->volumeSlider(), &QSlider::setValue);
    connect(bar->volumeSlider(), &QSlider::valueChanged, m_volume, &QSlider::setValue);
}

// Range, value and enabled state go through here during a preview, so the two bars cannot drift
// apart.
void FfVideoPlayer::forEachSeekBar(const std::function<void(ZuPlaySeekingBar*)>& apply)
{
    apply(m_seekBar);
    apply(m_controlBar->seekBar());
}

bool FfVideoPlayer::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a picture shows it on the whole screen.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_renderViewer)
            showRenderVideoFullScreen();
        else if (watched == m_sourceViewer)
            showSourceVideoFullScreen();
    }
    // The double click is not consumed: the base class result is returned, and the viewer still
    // gets the event.
    return QFrame::eventFilter(watched, event);
}

// There is no separate mute flag. The enabled state of the volume slider is the state, set by
// on_speakerOn and on_speakerOff, so disabling that slider for another reason would also mute the
// preview.
bool FfVideoPlayer::soundOn() const
{
    return m_volume->isEnabled();
}

// The slider scales the record's own volume as a percentage. With the slider at 50 and a record
// volume of 80 the engine gets 50 * 80 / 100 = 40. Multiplying first matters in integer
// arithmetic: 50 / 100 would already be 0.
int FfVideoPlayer::engineVolume(int recordVolume) const
{
    return soundOn() ? m_volume->value() * recordVolume / 100 : 0;
}

// Switches all picture surfaces together, including the full-screen viewer once it exists. The
// path is ignored when show is false.
void FfVideoPlayer::setStillPicture(bool show, const QString& path)
{
    for (ZuVideoViewer* viewer : {m_sourceViewer, m_renderViewer}) {
        if (show)
            viewer->setShowStaticPicture(true, path);
        else
            viewer->setShowStaticPicture(false);
    }
    if (m_fullScreen) {
        if (show)
            m_fullScreen->setShowStaticPicture(true, path);
        else
            m_fullScreen->setShowStaticPicture(false);
    }
}

bool FfVideoPlayer::SetCurrentItem(const QModelIndex& index)
{
    // onPreviewStopped is cut off by the disconnect, so this block does its work itself: clear the
    // pictures, release the engine, reset the controls and report the stop.
    if (m_engine) {
        // The old item's run ends here and now: its report must not reach the new item.
        disconnect(m_engine, nullptr, this, nullptr);
        m_engine->reset();
        m_sourceViewer->ClearVideo();
        m_renderViewer->ClearVideo();
        releaseEngine();
        hideFullScreenViewer();
        if (m_item) {
            // Has to run while m_item and m_input still belong to the old item, because
            // showStopped reads the trim start and duration from them.
            showStopped();
            m_item->setPlayState(FfVideoModelItem::PlayState_Stopped);
        }
        // Listeners are told before the new item is in place. The false says that the run did not
        // end in an error.
        emit previewStopped(false);
    }
    FfVideoModelItem* item = nullptr;
    if (index.isValid()) {
        const auto* model = qobject_cast<const FfVideoModel*>(index.model());
        item = model ? model->itemByModelIndex(index) : nullptr;
        // A rejected index leaves m_item and m_input as they were, although a running preview has
        // already been ended above.
        if (!item)
            return false;
    }
    m_item = item;
    m_userSeek = false;
    m_snapAsThumbnail = false;
    setStillPicture(true, ZuResourceMgr::instance()->previewInitPictruePath());
    // Without an input, Play stays disabled on both sets of controls, and the times read zero.
    if (const CIInput* input = item ? item->input() : nullptr) {
        m_play->setEnabled(true);
        m_controlBar->playButton()->setEnabled(true);
        // on_effectChanged, showStopped and onProgressChanged read this copy, not the record, so
        // it has to match the item set just above.
        m_input = *input;
        UpdatePlayPos(0, wholeSeconds(input->mediaInfo.duration));
    } else {
        m_play->setEnabled(false);
        m_controlBar->playButton()->setEnabled(false);
        UpdatePlayPos(0, 0);
    }
    updatePlayRangeState();
    return true;
}

// Sets both bars to the full source length and limits the usable part to the trim. A 60 second
// source trimmed to 20 seconds from second 10 gives a range of 0 to 60, usable from 10 to 30, with
// the handle at 10. Returns false just when the item has no input; having no item counts as
// success and restores the placeholder range.
bool FfVideoPlayer::updatePlayRangeState()
{
    if (!m_item) {
        forEachSeekBar([](ZuPlaySeekingBar* bar) {
            bar->setRange(0, 100);
            bar->setUsableRange(0, 100);
            bar->setValue(0);
        });
        return true;
    }
    const CIInput* input = m_item->input();
    if (!input)
        return false;
    const int duration = wholeSeconds(input->mediaInfo.duration);
    const int start = wholeSeconds(input->trimStart);
    int length = wholeSeconds(input->trimLength);
    // A trim length below one whole second counts as no trim, so 0 or 0.6 selects the full
    // duration.
    if (length < 1)
        length = duration;
    forEachSeekBar([=](ZuPlaySeekingBar* bar) {
        bar->setRange(0, duration);
        bar->setUsableRange(start, start + length);
        bar->setValue(start);
    });
    return true;
}

// Both arguments are seconds, counted up from midnight for the formatting: 3725 shows as 01:02:05.
void FfVideoPlayer::UpdatePlayPos(int current, int total)
{
    m_currentTime->setText(QTime(0, 0).addSecs(current).toString(QStringLiteral("hh:mm:ss")));
    m_totalTime->setText(QTime(0, 0).addSecs(total).toString(QStringLiteral("hh:mm:ss")));
}

// Null when there is no item, or when neither the item nor its parent has an output; on_play then
// starts nothing.
COOutput* FfVideoPlayer::previewOutput() const
{
    if (!m_item)
        return nullptr;
    if (m_item->outputCount(false) > 0)
        return m_item->output(0, false);
    FfVideoModelItem* parent = m_item->parentItem();
    return parent ? parent->output(0, false) : nullptr;
}

// The state is asked of the engine each time and not stored here. Engine states other than paused
// and playing count as stopped.
FfVideoPlayer::PlayerState FfVideoPlayer::playerState() const
{
    if (!m_engine)
        return PlayerState_Stopped;
    switch (m_engine->ffPreviewState()) {
    case QFFPreviewWrapper::Paused:
        return PlayerState_Paused;
    case QFFPreviewWrapper::Playing:
        return PlayerState_Playing;
    default:
        return PlayerState_Stopped;
    }
}

// The slider keeps its value while muted, so the pair returned here can be given back to
// setPreviewVolume and restores both.
bool FfVideoPlayer::previewVolume(int& value)
{
    value = m_volume->value();
    return soundOn();
}

// The slots are named after the button clicked, not the result: the speaker-off button is the one
// shown while muted, so on_speakerOff turns the sound on.
void FfVideoPlayer::setPreviewVolume(bool on, int value)
{
    m_volume->setValue(value);
    if (on)
        on_speakerOff();
    else
        on_speakerOn();
}

// Serves a fresh start and a resume. With an engine present, the setup is skipped and the call
// ends in Play; otherwise an engine is made, connected and initialised first.
void FfVideoPlayer::on_play()
{
    CIInput* input = m_item ? m_item->input() : nullptr;
    if (!input)
        return;
    // A source without a video stream produces no frames to show, so a fixed audio picture stands
    // in for them.
    if (input->mediaInfo.videoCount != 0)
        setStillPicture(false, QString());
    else
        setStillPicture(true, ZuResourceMgr::instance()->previewAudioPicturePath());
    // Old frames are cleared just for a new run; a resume after a pause keeps the picture it
    // stopped on.
    if (!m_engine) {
        m_sourceViewer->ClearVideo();
        m_renderViewer->ClearVideo();
    }
    const COOutput* output = previewOutput();
    if (!output)
        return;
    if (!m_engine) {
        // Stays in a local until Init succeeds, so the other slots, which test m_engine, never
        // work with an engine that is not ready.
        auto* engine = new QFFPreviewWrapper(this);
        connect(engine, &QFFPreviewWrapper::gotOutputPicture, this, &FfVideoPlayer::onGotOutputPicture);
        connect(engine, &QFFPreviewWrapper::gotOutputOriginal, this, &FfVideoPlayer::onGotOutputOriginal);
        connect(engine, &QFFPreviewWrapper::gotOutputRender, this, &FfVideoPlayer::onGotOutputRender);
        connect(engine, &QFFPreviewWrapper::previewStarted, this, &FfVideoPlayer::onPreviewStarted);
        connect(engine, &QFFPreviewWrapper::previewPaused, this, &FfVideoPlayer::onPreviewPaused);
        connect(engine, &QFFPreviewWrapper::previewStopped, this, &FfVideoPlayer::onPreviewStopped);
        connect(engine, &QFFPreviewWrapper::progressChanged, this, &FfVideoPlayer::onProgressChanged);

        const FfPreviewGeometry geometry = FfPreviewGeometry::of(*input, *output, *m_sourceViewer, *m_renderViewer);
        // Both sizes are kept beyond this call because the full-screen viewer is given the same
        // ones when it opens.
        m_sourceViewSize = geometry.sourceView;
        m_renderViewSize = geometry.renderView;
        if (FfVideoModelItem::getSelectedVideo(input)) {
            m_sourceViewer->setInputVideo(m_sourceViewSize);
            m_renderViewer->setInputVideo(m_renderViewSize);
        }
        // The engine takes what it needs during Init; the record gets its own values back.
        const AVWaterMark watermark = input->watermark;
        const int volume = input->volume;
        // For the length of Init the record carries the watermark rectangle worked out for the
        // preview, and the volume after slider and mute.
        input->watermark.left = geometry.watermark.left();
        input->watermark.top = geometry.watermark.top();
        input->watermark.width = geometry.watermark.width();
        input->watermark.height = geometry.watermark.height();
        input->volume = engineVolume(volume);
        const bool ready =
            engine->Init(input->mediaInfo.videoCount > 0, QSize(0, 0), m_renderViewSize, geometry.frame, false, input);
        // Restored before the result is tested, so a failed Init leaves the record unchanged too.
        input->volume = volume;
        input->watermark = watermark;
        if (!ready) {
            // Nothing started: no engine is left for a later Play to reach.
            delete engine;
            return;
        }
        m_engine = engine;
    }
    // No button is switched here. That happens in onPreviewStarted, when the engine reports that
    // it runs.
    m_engine->Play();
}

void FfVideoPlayer::on_pause()
{
    if (m_engine)
        m_engine->Pause();
}

void FfVideoPlayer::on_stepFrame()
{
    if (m_engine)
        m_engine->SeekNext();
}

// Asks the engine to stop; buttons, item state and the engine's release follow in
// onPreviewStopped. That slot clears m_engine, so the lines after Stop touch the viewers and not
// the engine.
void FfVideoPlayer::on_stop()
{
    if (!m_engine)
        return;
    m_engine->Stop();
    m_sourceViewer->ClearVideo();
    m_renderViewer->ClearVideo();
}

// Mutes: this is the slot of the button that shows while the sound is on. The loop treats the
// panel's controls and the bar's as two rows of the same shape.
void FfVideoPlayer::on_speakerOn()
{
    for (auto [on, off, slider] :
         {std::tuple<QWidget*, QWidget*, QWidget*>(m_speakerOn, m_speakerOff, m_volume),
          {m_controlBar->speakerOnButton(), m_controlBar->speakerOffButton(), m_controlBar->volumeSlider()}}) {
        on->hide();
        off->show();
        slider->setEnabled(false);
    }
    // Has to follow the loop, because engineVolume learns about the mute from the slider just
    // disabled.
    on_effectChanged();
}

// Counterpart of on_speakerOn: enabling the slider is what makes soundOn true again, and its value
// was not lost while muted.
void FfVideoPlayer::on_speakerOff()
{
    for (auto [on, off, slider] :
         {std::tuple<QWidget*, QWidget*, QWidget*>(m_speakerOn, m_speakerOff, m_volume),
          {m_controlBar->speakerOnButton(), m_controlBar->speakerOffButton(), m_controlBar->volumeSlider()}}) {
        off->hide();
        on->show();
        slider->setEnabled(true);
    }
    on_effectChanged();
}

void FfVideoPlayer::on_effectChanged()
{
    if (m_engine) {
        // The engine takes the effects as one set, so the picture values from m_input go along
        // even when just the volume moved.
        CIEffect effect;
        effect.brightness = m_input.brightness;
        effect.contrast = m_input.contrast;
        effect.hue = m_input.hue;
        effect.saturation = m_input.saturation;
        effect.volume = engineVolume(m_input.volume);
        effect.deinterlace = m_input.deinterlace;
        m_engine->SetEffect(&effect);
    }
    // Updated with or without an engine. arg replaces %1 and leaves the last percent sign, so a
    // value of 80 reads "80%".
    const QString tip = QStringLiteral("%1%").arg(m_volume->value());
    m_volume->setToolTip(tip);
    m_controlBar->volumeSlider()->setToolTip(tip);
}

void FfVideoPlayer::on_openSnapshotFolder()
{
    const QString folder = ZuSettings::instance()->snapshotDir();
    // mkpath creates missing parent folders as well and succeeds when the folder exists, so the
    // file manager has something to open.
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Only requests the picture; it arrives later through gotOutputPicture and is saved in
// onGotOutputPicture.
void FfVideoPlayer::on_snap()
{
    if (m_engine)
        m_engine->Snap();
}

void FfVideoPlayer::on_thumbnail()
{
    if (!m_engine)
        return;
    // Set before Snap, so the flag is in place however soon the picture arrives.
    // onGotOutputPicture reads and clears it.
    m_snapAsThumbnail = true;
    m_engine->Snap();
}

// Marks the next value change as the user's. Without the mark, on_playPosChanged could not tell a
// drag from the setValue calls made for progress reports.
void FfVideoPlayer::on_playPosPreChanged(int)
{
    m_userSeek = true;
    // A move the bar takes back changes no value; the next progress report still shows.
    QTimer::singleShot(0, this, [this] { m_userSeek = false; });
}

// Also runs when onProgressChanged moves the bars; seeking then would make the engine chase its
// own position. The flag is still set while SeekPos runs, so a report arriving during it does not
// pull the handle back.
void FfVideoPlayer::on_playPosChanged(int nPlayPos)
{
    if (m_engine && m_userSeek) {
        m_engine->SeekPos(nPlayPos);
        m_userSeek = false;
    }
}

void FfVideoPlayer::onPreviewStarted()
{
    const CIInput* input = m_item ? m_item->input() : nullptr;
    if (!input)
        return;
    // Stepping and snapshots need a picture, so an audio-only source leaves them disabled while
    // stop and seeking work.
    const bool video = input->mediaInfo.videoCount != 0;
    m_play->hide();
    // The one place that shows Pause and hides Play, so a resume depends on this slot as much as a
    // first start does.
    m_pause->show();
    m_stepFrame->setEnabled(video);
    m_snap->setEnabled(video);
    m_thumbnail->setEnabled(video);
    m_stop->setEnabled(true);
    m_seekBar->setEnabled(true);
    m_controlBar->playButton()->hide();
    m_controlBar->pauseButton()->show();
    m_controlBar->stepFrameButton()->setEnabled(video);
    m_controlBar->snapButton()->setEnabled(video);
    m_controlBar->thumbnailButton()->setEnabled(video);
    m_controlBar->stopButton()->setEnabled(true);
    m_controlBar->seekBar()->setEnabled(true);
    m_item->setPlayState(FfVideoModelItem::PlayState_Playing);
    emit previewStarted();
}

// Swaps just the play and pause buttons; stop, step, snapshot and seeking keep the state that
// onPreviewStarted gave them.
void FfVideoPlayer::onPreviewPaused()
{
    m_pause->hide();
    m_play->show();
    m_controlBar->pauseButton()->hide();
    m_controlBar->playButton()->show();
    if (m_item)
        m_item->setPlayState(FfVideoModelItem::PlayState_Paused);
    emit previewPaused();
}

// Resets the controls alone. The callers set the item's play state, emit previewStopped and deal
// with the engine.
void FfVideoPlayer::showStopped()
{
    const CIInput* input = m_item ? m_item->input() : nullptr;
    UpdatePlayPos(0, wholeSeconds(m_input.mediaInfo.duration));
    // The handles return to where the trim begins, or to 0 when there is no input to read it from.
    const int start = input ? wholeSeconds(input->trimStart) : 0;
    for (QWidget* w : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_controlBar->playButton())})
        w->show();
    for (QWidget* w : {static_cast<QWidget*>(m_pause), static_cast<QWidget*>(m_controlBar->pauseButton())})
        w->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(m_stepFrame), static_cast<QWidget*>(m_stop), static_cast<QWidget*>(m_snap),
          static_cast<QWidget*>(m_thumbnail), static_cast<QWidget*>(m_controlBar->stepFrameButton()),
          static_cast<QWidget*>(m_controlBar->stopButton()), static_cast<QWidget*>(m_controlBar->snapButton()),
          static_cast<QWidget*>(m_controlBar->thumbnailButton())})
        w->setEnabled(false);
    forEachSeekBar([start](ZuPlaySeekingBar* bar) {
        bar->setEnabled(false);
        bar->setValue(start);
    });
    setStillPicture(true, ZuResourceMgr::instance()->previewInitPictruePath());
}

// m_engine is null as soon as this returns, while the object lives on until the event loop deletes
// it. From then on playerState reports stopped, and the slots treat the run as over.
void FfVideoPlayer::releaseEngine()
{
    if (!m_engine)
        return;
    disconnect(m_engine, nullptr, this, nullptr);
    // Deleting it inside its own signal would pull the object from under the emitter.
    m_engine->deleteLater();
    m_engine = nullptr;
}

// The engine is released before previewStopped goes out, so a listener that starts the next
// preview from that signal finds no old engine in the way.
void FfVideoPlayer::onPreviewStopped(bool bError)
{
    hideFullScreenViewer();
    releaseEngine();
    m_userSeek = false;
    m_snapAsThumbnail = false;
    if (!m_item || !m_item->input())
        return;
    showStopped();
    m_item->setPlayState(FfVideoModelItem::PlayState_Stopped);
    emit previewStopped(bError);
}

void FfVideoPlayer::onProgressChanged(int nProgress)
{
    // While a user's move is pending, a report would throw the handle back to the old position, so
    // it is dropped; the next one catches up.
    if (m_userSeek)
        return;
    forEachSeekBar([nProgress](ZuPlaySeekingBar* bar) { bar->setValue(nProgress); });
    UpdatePlayPos(nProgress, wholeSeconds(m_input.mediaInfo.duration));
}

// The signal carries no image; the frame is fetched from the engine. A report that finds the
// engine already released, or no frame to fetch, is ignored.
void FfVideoPlayer::onGotOutputOriginal()
{
    QImage frame;
    if (!m_engine || !m_engine->retrieveOutputOriginal(frame))
        return;
    m_sourceViewer->onUpdateVideo(frame);
    if (m_fullScreen && m_fullShowsSource)
        m_fullScreen->onUpdateVideo(frame);
}

void FfVideoPlayer::onGotOutputRender()
{
    QImage frame;
    if (!m_engine || !m_engine->retrieveOutputRender(frame))
        return;
    m_renderViewer->onUpdateVideo(frame);
    // m_fullShowsSource and m_fullShowsRender are never both set, so the full-screen viewer
    // receives one of the two streams and does not flicker between them.
    if (m_fullScreen && m_fullShowsRender)
        m_fullScreen->onUpdateVideo(frame);
}

void FfVideoPlayer::onGotOutputPicture()
{
    QImage picture;
    if (!m_item || !m_engine || !m_engine->retrieveOutputPicture(picture))
        return;
    // A snapshot folder that is not there yet would swallow the picture.
    const QString folder = ZuSettings::instance()->snapshotDir();
    QDir().mkpath(folder);
    // copy() makes a deep copy, so the item gets pixels of its own that do not share the engine's
    // picture.
    const bool saved = m_item->saveSnapshotPicture(picture.copy(), m_snapAsThumbnail);
    // Cleared whether or not saving worked, so the next plain snapshot does not become a
    // thumbnail.
    m_snapAsThumbnail = false;
    if (!saved)
        ZuMessageBox::warning(this, tr("Snapshot"),
                              tr("The snapshot could not be saved in \"%1\".").arg(QDir::toNativeSeparators(folder)),
                              QDialogButtonBox::Ok);
}

void FfVideoPlayer::on_aspectRatioChanged(int nIndex)
{
    // The viewers take the number stored with the entry, not its index: 1 for 4:3 and 2 for 16:9.
    const int aspect = m_aspectRatio->itemData(nIndex).toInt();
    m_sourceViewer->setAspectRatio(aspect);
    m_renderViewer->setAspectRatio(aspect);
    if (m_fullScreen)
        m_fullScreen->setAspectRatio(aspect);
    // Tells the surrounding layout that the preferred size may have changed with the shape of the
    // picture.
    updateGeometry();
}

void FfVideoPlayer::on_showSourceClicked(bool bChecked)
{
    m_sourceViewer->setVisible(bChecked);
}

void FfVideoPlayer::on_showRenderClicked(bool bChecked)
{
    m_renderViewer->setVisible(bChecked);
}

void FfVideoPlayer::on_showAudioClicked(bool)
{
}

// Made on first use and then reused: leaving full screen just hides it. It has no parent, which
// makes it a window of its own and leaves its deletion to destroyFullScreenViewer.
void FfVideoPlayer::createFullScreenViewer()
{
    if (m_fullScreen)
        return;
    m_fullScreen = new ZuVideoFullScreenViewer;
    m_fullScreen->setControlBar(m_controlBar);
    m_fullScreen->hide();
    if (QScreen* screen = this->screen())
        m_fullScreen->setGeometry(screen->geometry());
    connect(m_fullScreen, &ZuVideoFullScreenViewer::exitFullScreenRequested, this,
            &FfVideoPlayer::hideFullScreenViewer);
}

void FfVideoPlayer::showSourceVideoFullScreen()
{
    // The viewer is prepared even without a run, but it is shown just when an engine can supply
    // frames.
    createFullScreenViewer();
    if (!m_engine)
        return;
    m_fullScreen->setInputVideo(m_sourceViewSize);
    // These flags steer the next frames: onGotOutputOriginal now feeds the full-screen viewer, and
    // onGotOutputRender leaves it alone.
    m_fullShowsSource = true;
    m_fullShowsRender = false;
    m_fullScreen->setShowStaticPicture(false);
    m_fullScreen->show();
    m_fullScreen->raise();
}

void FfVideoPlayer::showRenderVideoFullScreen()
{
    createFullScreenViewer();
    if (!m_engine)
        return;
    // The size stored by on_play for this run, so the picture keeps the dimensions the engine
    // renders at.
    m_fullScreen->setInputVideo(m_renderViewSize);
    m_fullShowsRender = true;
    m_fullShowsSource = false;
    m_fullScreen->setShowStaticPicture(false);
    m_fullScreen->show();
    m_fullScreen->raise();
}

// Also called at the end of a run and on an item change, with or without a viewer. Clearing the
// flags stops frames from being sent to a hidden window.
void FfVideoPlayer::hideFullScreenViewer()
{
    m_fullShowsSource = false;
    m_fullShowsRender = false;
    if (m_fullScreen)
        m_fullScreen->hide();
}

void FfVideoPlayer::destroyFullScreenViewer()
{
    if (!m_fullScreen)
        return;
    m_fullScreen->hide();
    // The bar belongs to the panel and is still needed after this, so the viewer has to let go of
    // it before it is deleted.
    m_fullScreen->setControlBar(nullptr);
    delete m_fullScreen;
    m_fullScreen = nullptr;
}
