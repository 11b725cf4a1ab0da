/*
 * Builds the preview's viewers and controls inside a given frame and plays one record at a time
 * through one engine. A record comes in through setPlayMediaPath(), which first stops and deletes
 * the former one. Starting it probes the file into m_input, sets up the seek bar and hands the
 * engine a copy; the engine's signals then drive buttons, position and frames. stopPlayback() and
 * onPreviewStopped() both reset the engine before showStopped() puts the widgets back. Previous
 * and Next only move the table's current row, and the record of that row has to come back through
 * setPlayMediaPath().
 */
#include "repair/drpreviewplayer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "qffpreviewwrapper.h"
#include "standardicons.h"
#include "zuplayseekingbar.h"
#include "zuresourcemgr.h"
#include "zuvideoviewer.h"

#include "core/library/trackselectmsgdata.h"
#include "repair/previewcontrols.h"
#include "repair/repairformparts.h"

using repairform::bare;
using repairform::horizontalGap;
using repairform::named;

namespace {

// SetZoom() compares the chosen entry's text with this, so the entry has to read exactly 16:9 in
// every translation.
const QString wideZoom = QStringLiteral("16:9");
constexpr int autoPlayDelayMs = 100;
// Width and height for a file without video, and for the second size that initPreview() hands
// over.
constexpr int plainSize = 100;
constexpr int viewerMinimumWidth = 224;
// What the preview input asks of the engine beyond the file: the picture fitted whole, a half-clear watermark.
constexpr int letterboxZoom = ZoomLetterbox;
constexpr int watermarkTransparency = 50;

// The player's texts belong to the page that shows it.
QString pageText(const char* text)
{
    return QCoreApplication::translate("DREditFileFrame", text);
}

// Texts of the widgets themselves are filed under the form's context. "Preview" exists in both:
// retranslateUi() takes it from here, showStopped() from the page.
QString formText(const char* text)
{
    return QCoreApplication::translate("DREditFileFrameClass", text);
}

}  // namespace

DRPreviewPlayer::DRPreviewPlayer(QFrame* frame, QAbstractItemView* table, QObject* parent)
    : QObject(parent)
    , m_table(table)
{
    // The order matters: the controls need the finished widgets, and the zoom box is filled before
    // initPlayer() connects it. The widgets belong to the frame; the table is only borrowed.
    setupUi(frame);
    m_controls.setWidgets({m_frmPreview, m_frmPreview169, m_seekBar, m_lblPreviewTip, m_btnPreviewVoice,
                           m_btnPreviewUnVoice, m_slideVoice});
    retranslateUi();
    initPlayer();
}

// The engine has to be stopped before the record it plays is deleted. Stopping a running preview
// also updates the widgets, so the frame must still exist then.
DRPreviewPlayer::~DRPreviewPlayer()
{
    stopPlayback();
    freePreviewData();
}

void DRPreviewPlayer::setupUi(QFrame* frame)
{
    auto* column = bare(new QVBoxLayout(frame), "verticalLayout_4");
    auto* preview = named(frame, "Previewframe");
    auto* previewColumn = bare(new QVBoxLayout(preview), "verticalLayout_2");
    auto* header = named(preview, "frmPlayerHeader");
    auto* headerRow = bare(new QHBoxLayout(header), "horizontalLayout_2");
    m_lblPreviewTip = named<QLabel>(header, "lblPreviewTip");
    m_zoomComboBox = named<QComboBox>(header, "zoomComboBox");
    headerRow->addWidget(m_lblPreviewTip);
    headerRow->addItem(horizontalGap(40));
    headerRow->addWidget(m_zoomComboBox);
    previewColumn->addWidget(header);
    m_frmPreview = named<ZuVideoViewer>(preview, "frmPreview");
    m_frmPreview169 = named<ZuVideoViewer>(preview, "frmPreview169");
    // Each viewer is at least as tall as its shape at the smallest width: the page's column would squeeze it away.
    for (auto [viewer, height] : {std::pair {m_frmPreview, viewerMinimumWidth * 3 / 4},
                                  std::pair {m_frmPreview169, viewerMinimumWidth * 9 / 16}}) {
        // At 224 wide this gives a height of 168 for 4:3 and 126 for 16:9.
        viewer->setMinimumSize(viewerMinimumWidth, height);
        previewColumn->addWidget(viewer);
    }
    column->addWidget(preview);

    auto* controls = named(frame, "PreivewCtrlFrame");
    auto* controlColumn = bare(new QVBoxLayout(controls), "verticalLayout_3");
    auto* seek = named(controls, "frmSlidePreviewProcess");
    auto* seekColumn = bare(new QVBoxLayout(seek), "verticalLayout_10");
    seekColumn->setSpacing(6);
    m_seekBar = new ZuPlaySeekingBar(Qt::Horizontal, seek);
    m_seekBar->setObjectName(QStringLiteral("SlidePreviewProcess"));
    seekColumn->addWidget(m_seekBar);
    controlColumn->addWidget(seek);
    auto* buttonRow = bare(new QHBoxLayout, "horizontalLayout_3");
    auto* playButtons = named(controls, "frmPreviewCtrl");
    auto* playRow = bare(new QHBoxLayout(playButtons), "horizontalLayout_4");
    // The pairs hold the addresses of the members, since the buttons are only created in the loop.
    // Their order here is their order on screen.
    for (auto [button, name] :
         {std::pair {&m_btnPreviewPrior, "btnPreviewPrior"}, std::pair {&m_btnPreviewPlay, "btnPreviewPlay"},
          std::pair {&m_btnPreviewPause, "btnPreviewPause"}, std::pair {&m_btnPreviewStop, "btnPreviewStop"},
          std::pair {&m_btnPreviewNext, "btnPreviewNext"}}) {
        *button = named<QToolButton>(playButtons, name);
        playRow->addWidget(*button);
    }
    buttonRow->addWidget(playButtons);
    buttonRow->addItem(horizontalGap(40));
    m_btnPreviewVoice = named<QToolButton>(controls, "btnPreviewVoice");
    m_btnPreviewUnVoice = named<QToolButton>(controls, "btnPreviewUnVoice");
    m_slideVoice = named<QSlider>(controls, "slideVoice");
    m_slideVoice->setOrientation(Qt::Horizontal);
    m_slideVoice->setMaximum(100);
    buttonRow->addWidget(m_btnPreviewVoice);
    buttonRow->addWidget(m_btnPreviewUnVoice);
    buttonRow->addWidget(m_slideVoice);
    buttonRow->addItem(horizontalGap(40));
    controlColumn->addLayout(buttonRow);
    column->addWidget(controls);

    // Until the skin's pictures join, the style's own media signs.
    for (auto [button, sign] :
         {std::pair {m_btnPreviewPrior, QStyle::SP_MediaSkipBackward},
          std::pair {m_btnPreviewPlay, QStyle::SP_MediaPlay}, std::pair {m_btnPreviewPause, QStyle::SP_MediaPause},
          std::pair {m_btnPreviewStop, QStyle::SP_MediaStop}, std::pair {m_btnPreviewNext, QStyle::SP_MediaSkipForward},
          std::pair {m_btnPreviewVoice, QStyle::SP_MediaVolume},
          std::pair {m_btnPreviewUnVoice, QStyle::SP_MediaVolumeMuted}}) {
        button->setIcon(StandardIcons::icon(button->style(), sign));
        button->setAutoRaise(true);
    }
}

void DRPreviewPlayer::retranslateUi()
{
    m_lblPreviewTip->setText(formText("Preview"));
    // Filling the box again shows the first entry, 4:3.
    m_zoomComboBox->clear();
    // Once initPlayer() has connected the box, refilling it also runs SetZoom(), so the viewers
    // return to 4:3 together with the box.
    m_zoomComboBox->addItems({formText("4:3"), formText("16:9")});
    m_zoomComboBox->setToolTip(formText("Change aspect ratio"));
    for (auto [button, tip] : {std::pair {m_btnPreviewPrior, "Previous"}, std::pair {m_btnPreviewPlay, "Play"},
                               std::pair {m_btnPreviewPause, "Pause"}, std::pair {m_btnPreviewStop, "Stop"},
                               std::pair {m_btnPreviewNext, "Next"}, std::pair {m_btnPreviewVoice, "Mute Speakers"},
                               std::pair {m_btnPreviewUnVoice, "Open Speakers"}}) {
        // The buttons show their icon alone; the tip carries the name.
        button->setText(QString());
        button->setToolTip(formText(tip));
    }
    m_slideVoice->setToolTip(formText("Adjust volume"));
}

// Puts the widgets into their starting state first and connects them last, so that setting the
// values here triggers no slot.
void DRPreviewPlayer::initPlayer()
{
    SetZoom(QStringLiteral("4:3"));
    m_frmPreview->setAspectRatio(ZuVideoViewer::Aspect4x3);
    m_frmPreview169->setAspectRatio(ZuVideoViewer::Aspect16x9);
    setPaddingPicture();
    m_slideVoice->setValue(100);
    // Of the two speaker buttons the one on show tells the state: this one belongs to the muted
    // state, the other to sound being on.
    m_btnPreviewUnVoice->hide();
    m_btnPreviewVoice->show();
    m_slideVoice->setEnabled(true);
    // The slider is not connected yet, so its starting value has to be applied by hand.
    on_effectChanged();
    m_seekBar->setOutterTrimRangeClickable(false);

    m_engine = new QFFPreviewWrapper(this);
    // Needs the engine, whose state decides which buttons are on. With no record yet, Play is
    // visible but disabled.
    updatePlayButtons();
    connect(m_btnPreviewPlay, &QToolButton::clicked, this, &DRPreviewPlayer::togglePlayState);
    connect(m_btnPreviewStop, &QToolButton::clicked, this, &DRPreviewPlayer::toggleStopState);
    connect(m_btnPreviewPause, &QToolButton::clicked, this, &DRPreviewPlayer::togglePauseState);
    connect(m_engine, &QFFPreviewWrapper::previewStarted, this, &DRPreviewPlayer::onPreviewStarted);
    connect(m_engine, &QFFPreviewWrapper::previewPaused, this, &DRPreviewPlayer::onPreviewPaused);
    connect(m_engine, &QFFPreviewWrapper::previewStopped, this, &DRPreviewPlayer::onPreviewStopped);
    connect(m_engine, &QFFPreviewWrapper::progressChanged, this, &DRPreviewPlayer::onProgressChanged);
    connect(m_engine, &QFFPreviewWrapper::gotOutputRender, this, &DRPreviewPlayer::onGotOutputRender);
    // Qt sends actionTriggered before the value changes and valueChanged after it, so a move by
    // the user reaches startSeek() first and seekTo() second.
    connect(m_seekBar, &QSlider::actionTriggered, this, &DRPreviewPlayer::on_playPosPreChanged);
    connect(m_seekBar, &QSlider::valueChanged, this, &DRPreviewPlayer::on_playPosChanged);
    connect(m_slideVoice, &QSlider::valueChanged, this, &DRPreviewPlayer::on_effectChanged);
    connect(m_btnPreviewVoice, &QToolButton::clicked, this, &DRPreviewPlayer::on_speakerOn);
    connect(m_btnPreviewUnVoice, &QToolButton::clicked, this, &DRPreviewPlayer::on_speakerOff);
    connect(m_zoomComboBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetZoom(m_zoomComboBox->itemText(index)); });
    connect(m_btnPreviewNext, &QToolButton::clicked, this, &DRPreviewPlayer::PlayNext);
    connect(m_btnPreviewPrior, &QToolButton::clicked, this, &DRPreviewPlayer::PlayPrior);
}

// The picture for a record without a still of its own, and for no record at all.
void DRPreviewPlayer::setPaddingPicture()
{
    m_controls.showPadding(
        QStringLiteral("%1/video_padding_black.png").arg(ZuResourceMgr::instance()->productResourceRoot()));
}

void DRPreviewPlayer::freePreviewData()
{
    if (!m_record)
        return;
    // The picture belongs to a found-file row, never to the record.
    m_record->picture = nullptr;
    delete m_record;
    // Null again, so that a second call does nothing.
    m_record = nullptr;
}

// Takes ownership of the record; null empties the preview. It must not be the record already held,
// because that one is deleted before the new pointer is stored.
void DRPreviewPlayer::setPlayMediaPath(TrackSelectMsgData* record)
{
    stopPlayback();
    freePreviewData();
    m_record = record;
    m_hasVideo = false;
    if (m_record)
        m_controls.clearVideo();
    // Both the pointer and the image behind it may be empty; either case falls back to the padding
    // picture.
    if (m_record && m_record->picture && !m_record->picture->isNull()) {
        m_controls.showStill(*m_record->picture);
    } else {
        setPaddingPicture();
    }
    // step() asks for this start, so a row chosen in the table itself does not play by itself. The
    // record may have changed when the timer fires, so togglePlayState() checks it and the
    // engine's state again.
    if (m_autoPlay && m_record && !m_record->fromVideoList)
        QTimer::singleShot(autoPlayDelayMs, this, &DRPreviewPlayer::togglePlayState);
    // Cleared even if nothing was started: the wish holds for one record only.
    m_autoPlay = false;
    updatePlayButtons();
}

// Derives the buttons from the engine's state and the record, so it has to be called after each
// change of either.
void DRPreviewPlayer::updatePlayButtons()
{
    const bool previewable =
        m_record && !m_record->fromVideoList && PreviewControls::isPlayableType(m_record->mediaType);
    // -1 means there is nothing to play: seek bar, Stop and Play are then disabled, and Play stays
    // visible in place of Pause.
    const int state = m_engine && previewable ? m_engine->ffPreviewState() : -1;
    const bool playing = state == QFFPreviewWrapper::Playing;
    const bool paused = state == QFFPreviewWrapper::Paused;
    const bool stopped = state == QFFPreviewWrapper::Stopped;
    // Without a record both buttons keep their last state; step() changes no row in that case.
    if (m_record) {
        m_btnPreviewPrior->setEnabled(m_record->hasPrevious != 0);
        m_btnPreviewNext->setEnabled(m_record->hasNext != 0);
    }
    m_seekBar->setEnabled(playing || paused);
    m_btnPreviewStop->setEnabled(playing || paused);
    // Play and Pause share one place, and exactly one of them is shown.
    m_btnPreviewPlay->setVisible(!playing);
    m_btnPreviewPause->setVisible(playing);
    m_btnPreviewPause->setEnabled(playing);
    m_btnPreviewPlay->setEnabled(paused || stopped);
}

// Resumes a paused preview where it stands. From the stopped state the file is probed and the
// engine set up anew, and Play() follows only if that worked. While playing, the call does
// nothing.
void DRPreviewPlayer::togglePlayState()
{
    if (!m_engine)
        return;
    const int state = m_engine->ffPreviewState();
    if (state == QFFPreviewWrapper::Paused)
        m_engine->Play();
    else if (state == QFFPreviewWrapper::Stopped && m_record && preparePreview())
        m_engine->Play();
}

// The widgets are not touched here: onPreviewStopped() does that when the engine reports the stop.
void DRPreviewPlayer::toggleStopState()
{
    m_engine->Stop();
}

void DRPreviewPlayer::togglePauseState()
{
    m_engine->Pause();
}

// For callers that go on to delete or replace the record, or to move to another row. With an
// engine already stopped it leaves the widgets alone.
void DRPreviewPlayer::stopPlayback()
{
    if (!m_engine || m_engine->ffPreviewState() == QFFPreviewWrapper::Stopped)
        return;
    // Joins the engine's thread, which closes the file; the run's last reports are dropped with it.
    m_engine->reset();
    // As the reports of this run are dropped, onPreviewStopped() cannot be relied on to put the
    // widgets back.
    showStopped();
}

// fillPreviewInput() has to come first, as the seek bar and the engine setup both read m_input.
// False means the engine must not be started.
bool DRPreviewPlayer::preparePreview()
{
    if (!m_record || m_record->fromVideoList)
        return false;
    if (!fillPreviewInput())
        return false;
    resetSeekBar();
    return initPreview();
}

bool DRPreviewPlayer::fillPreviewInput()
{
    m_hasVideo = false;
    // Cleared before the checks, so a file that is refused or cannot be probed leaves nothing of
    // the former one behind.
    m_input = CIInput();
    if (!m_record || m_record->fromVideoList || !PreviewControls::isPlayableType(m_record->mediaType))
        return false;
    if (!PreviewControls::probeFile(m_record->source, m_slideVoice->value(), letterboxZoom, &m_input, &m_hasVideo))
        return false;
    const AVFileMediaInfo& info = m_input.mediaInfo;
    // The crop covers the whole picture, 1920x1080 for a video of that size, and is 0x0 for a file
    // without video.
    m_input.crop.width = m_hasVideo ? info.video[0].width : 0;
    m_input.crop.height = m_hasVideo ? info.video[0].height : 0;
    m_input.watermark.transparency = watermarkTransparency;
    return true;
}

void DRPreviewPlayer::resetSeekBar()
{
    if (m_record)
        m_controls.prepareSeekBar(m_input);
}

// Returns the engine's own answer, on which togglePlayState() decides whether to play. A file
// without video keeps the 100x100 render size.
bool DRPreviewPlayer::initPreview()
{
    QSize render(plainSize, plainSize);
    if (m_input.mediaInfo.videoCount > 0) {
        const AVVideoInfo& video = m_input.mediaInfo.video[0];
        // Sized for the viewer on show: a hidden one keeps whatever size it last had.
        const QSize hint =
            shownViewer()->calcVideoHint(QSize(video.width, video.height), video.aspectNum, video.aspectDen);
        m_controls.setInputVideo(hint);
        // onPreviewStarted() goes by this flag when it takes the still picture away.
        m_hasVideo = true;
        render = hint;
    }
    // The volume goes into a copy, so m_input stays as it was probed and later volume changes
    // start from the same values.
    CIInput call = m_input;
    call.volume = PreviewControls::engineVolume(effectVolume());
    return m_engine->Init(false, QSize(0, 0), render, QSize(plainSize, plainSize), false, &call);
}

// isHidden() tells only whether this viewer was hidden itself. isVisible() would also be false
// while the whole page is not on show, and the wrong viewer would be chosen.
ZuVideoViewer* DRPreviewPlayer::shownViewer() const
{
    return m_frmPreview169->isHidden() ? m_frmPreview : m_frmPreview169;
}

int DRPreviewPlayer::durationSeconds() const
{
    return int(m_input.mediaInfo.duration);
}

// Expects the engine to be reset already, because updatePlayButtons() reads its state to offer
// Play again.
void DRPreviewPlayer::showStopped()
{
    m_controls.showPosition(0, durationSeconds());
    // The bar returns to the start of the trimmed range, not to 0. If the value changes,
    // on_playPosChanged() runs as well.
    m_seekBar->setValue(int(m_input.trimStart));
    m_lblPreviewTip->setText(pageText("Preview"));
    updatePlayButtons();
    // The last frame is cleared before the still picture takes its place.
    m_controls.clearVideo();
    m_controls.showStill(true);
}

void DRPreviewPlayer::onPreviewStarted()
{
    updatePlayButtons();
    // Without video no frames will follow, so the still picture stays up while the sound plays.
    if (m_hasVideo)
        m_controls.showStill(false);
}

void DRPreviewPlayer::onPreviewPaused()
{
    updatePlayButtons();
}

// The flag is ignored, since every reported stop leads to the same state: engine reset, widgets
// put back.
void DRPreviewPlayer::onPreviewStopped(bool)
{
    m_engine->reset();
    showStopped();
}

void DRPreviewPlayer::onProgressChanged(int seconds)
{
    // While the user is seeking, reports from the engine would pull the display away from the
    // chosen place.
    if (!m_controls.isSeeking())
        m_controls.showPosition(seconds, durationSeconds());
}

// Only the user's moves come through here; setValue() from the code sends valueChanged alone.
void DRPreviewPlayer::on_playPosPreChanged(int)
{
    if (m_engine)
        m_controls.startSeek();
}

void DRPreviewPlayer::on_playPosChanged(int position)
{
    m_controls.seekTo(m_engine, position);
}

// The volume as m_controls works it out for the current input; initPreview() converts it for the
// engine.
int DRPreviewPlayer::effectVolume() const
{
    return m_controls.effectiveVolume(m_input);
}

// Applies a volume change to the engine at once, whereas initPreview() passes the volume along at
// each start.
void DRPreviewPlayer::on_effectChanged()
{
    m_controls.applyEffect(m_engine, m_input);
}

// Reached from m_btnPreviewVoice, whose tip is "Mute Speakers", so this one mutes.
void DRPreviewPlayer::on_speakerOn()
{
    m_controls.setMuted(true, m_engine, m_input);
}

// Reached from m_btnPreviewUnVoice and turns the sound back on.
void DRPreviewPlayer::on_speakerOff()
{
    m_controls.setMuted(false, m_engine, m_input);
}

// Exactly one viewer is shown. Any text other than "16:9" chooses 4:3, also the empty one sent
// while the box is being refilled.
void DRPreviewPlayer::SetZoom(const QString& text)
{
    const bool wide = text == wideZoom;
    m_frmPreview169->setVisible(wide);
    m_frmPreview->setVisible(!wide);
}

void DRPreviewPlayer::PlayNext()
{
    step(1);
}

void DRPreviewPlayer::PlayPrior()
{
    step(-1);
}

void DRPreviewPlayer::step(int rows)
{
    stopPlayback();
    if (!m_record)
        return;
    const QModelIndex current = m_table->currentIndex();
    // Beyond the first or last row, for example -1 from row 0, the sibling is invalid. The preview
    // is then stopped and the row stays.
    const QModelIndex target = current.sibling(current.row() + rows, current.column());
    if (!target.isValid())
        return;
    // Set before the row changes, because the new record may arrive during setCurrentIndex() and
    // setPlayMediaPath() reads the flag.
    m_autoPlay = true;
    m_table->setCurrentIndex(target);
}

// Stopping first makes a paused preview start again from the beginning instead of resuming.
void DRPreviewPlayer::onPlaySelection()
{
    stopPlayback();
    togglePlayState();
}

void DRPreviewPlayer::onGotOutputRender()
{
    m_controls.showFrame(m_engine);
}

// Both viewers get the image, so a change of zoom finds it in place. During playback or pause it
// is handed over with show off, so as not to cover the video.
void DRPreviewPlayer::showArtworkPicture(const QImage& image)
{
    if (image.isNull())
        return;
    const bool show = !m_engine || m_engine->ffPreviewState() == QFFPreviewWrapper::Stopped;
    for (ZuVideoViewer* viewer : {m_frmPreview, m_frmPreview169})
        viewer->setShowStaticPicture(show, image);
}
