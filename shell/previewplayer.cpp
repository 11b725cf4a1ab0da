/*
 * Runs the preview pane: it finds the widgets in a given pane, takes play requests from
 * DeviceModel and plays them through a QFFPreviewWrapper. A request arrives in setPlayMediaPath,
 * is prepared into input, and togglePlayState later initialises the engine and plays it. Engine
 * signals come back to slots that refresh the buttons, the seek bar, the still picture and the
 * item's play state. An engine serves one run: stopping retires it and makes a new one, so
 * retireEngine must be followed by makeEngine before other code uses previewEngine. Next and
 * previous only ask the controller, which answers with another request.
 */
#include "shell/previewplayer.h"

#include <initializer_list>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "ffvideomodelitem.h"
#include "qffpreviewwrapper.h"
#include "zumessagebox.h"
#include "zuplayseekingbar.h"
#include "zuresourcemgr.h"
#include "zusettings.h"
#include "zushowwithwindow.h"
#include "zuvideoviewer.h"

#include "core/controller/devicemodel.h"
#include "core/library/trackselectmsgdata.h"
#include "core/settings/productswitches.h"
#include "repair/previewcontrols.h"

namespace {

// Both keys are read in the constructor and written back in the destructor, so a changed key loses
// the user's stored choice.
const QString displayKey = QStringLiteral("Application/PreviewDisplay");
const QString zoomKey = QStringLiteral("Application/PreviewZoom");
// Compared with the stored zoom and with the combo box item text, so it must equal that text
// exactly; a text that differs selects the 4:3 viewer.
const QString wideZoom = QStringLiteral("16:9");

// Clicks on next or previous are gathered for this long before one step is carried out.
constexpr int nextDelayMs = 300;
constexpr int autoPlayDelayMs = 100;
constexpr int failedTipDelayMs = 5;
// The box that fitRenderSize fits a picture into, before scaling by the DPI zoom.
constexpr int boxWidth = 224;
constexpr int boxHeight = 168;
// Width and height handed to the engine where no real picture size applies, such as for sound
// alone.
constexpr int plainSize = 100;
// The probe's flags word: both bits mark a protected file.
constexpr int protectedFlags = 0x3;

// The video items count 256 as full volume; the player counts percent.
constexpr int engineFullVolume = 256;

// Looks a widget up by object name, at any depth below the pane. Q_ASSERT_X stops only builds with
// assertions enabled; elsewhere a wrong name or type yields a null pointer that fails at its first
// use.
template <class T> T* child(QWidget* pane, const char* name)
{
    T* widget = pane->findChild<T*>(QLatin1String(name));
    Q_ASSERT_X(widget, "PreviewPlayer", name);
    return widget;
}

}  // namespace

// The order matters: the widgets must be found before anything touches them, the engine must exist
// before updateControls reads its state, and the signals are connected last so that setting the
// start values runs none of the slots.
PreviewPlayer::PreviewPlayer(QWidget* pane)
    : QObject(pane)
    , m_pane(pane)
{
    findWidgets(pane);
    m_controls.setWidgets({m_frmPreview, m_frmPreview169, m_seekBar, m_lblPreviewTip, m_btnPreviewVoice,
                           m_btnPreviewUnVoice, m_slideVoice});
    ZuSettings* settings = ZuSettings::instance();
    previewShown = settings->applicationParam(displayKey, true).toBool();
    ZuShowWithWindow::setShown(m_previewFrame, previewShown);
    ZuShowWithWindow::setShown(m_btnPreviewHide, previewShown);
    ZuShowWithWindow::setShown(m_btnPreviewShow, !previewShown);
    m_btnOutlayPreview->hide();
    if (isContainPlayer) {
        ZuShowWithWindow::setShown(m_controlFrame, true);
    } else {
        for (QWidget* part : {static_cast<QWidget*>(m_controlFrame), static_cast<QWidget*>(m_previewFrame),
                              static_cast<QWidget*>(m_btnPreviewHide), static_cast<QWidget*>(m_btnPreviewShow)})
            part->hide();
    }
    // The combo box is not connected yet, so choosing its index does not reach SetZoom; the
    // explicit call below applies the stored zoom to the viewers.
    zoom = settings->applicationParam(zoomKey, QStringLiteral("4:3")).toString();
    if (zoom == wideZoom)
        m_zoomComboBox->setCurrentIndex(1);
    SetZoom(zoom);
    m_frmPreview->setAspectRatio(ZuVideoViewer::Aspect4x3);
    m_frmPreview169->setAspectRatio(ZuVideoViewer::Aspect16x9);
    showDefaultPicture();
    m_slideVoice->setValue(100);
    m_slideVoice->setEnabled(true);
    m_btnPreviewUnVoice->hide();
    ZuShowWithWindow::setShown(m_btnPreviewVoice, true);
    m_slideVoice->setToolTip(QStringLiteral("%1%").arg(m_slideVoice->value()));
    m_seekBar->setOutterTrimRangeClickable(false);
    makeEngine();
    updateControls();
    connectWidgets();
}

// Stores the two pane settings and lets go of the request, which this object owns.
PreviewPlayer::~PreviewPlayer()
{
    ZuSettings* settings = ZuSettings::instance();
    settings->setApplicationParam(displayKey, previewShown);
    settings->setApplicationParam(zoomKey, zoom);
    // The controller must not keep pointing at the request deleted here.
    if (DeviceModel* controller = DeviceModel::existingInstance()) {
        // Disconnected first, so that a signal raised by clearing the play info cannot start
        // setPlayMediaPath on an object that is being destroyed.
        disconnect(controller, nullptr, this, nullptr);
        if (request && controller->trackPlayInfo() == request)
            controller->setTrackPlayInfo(nullptr);
    }
    delete request;
}

// The strings are the object names set in the pane and are compared exactly, so the odd spelling
// of the control frame's name has to stay the same in both places.
void PreviewPlayer::findWidgets(QWidget* pane)
{
    m_previewFrame = child<QFrame>(pane, "Previewframe");
    m_controlFrame = child<QFrame>(pane, "PreivewCtrlFrame");
    m_seekFrame = child<QFrame>(pane, "frmSlidePreviewProcess");
    m_btnPreviewHide = child<QToolButton>(pane, "btnPreviewHide");
    m_btnPreviewShow = child<QToolButton>(pane, "btnPreviewShow");
    m_lblPreviewTip = child<QLabel>(pane, "lblPreviewTip");
    m_zoomComboBox = child<QComboBox>(pane, "zoomComboBox");
    m_frmPreview = child<ZuVideoViewer>(pane, "frmPreview");
    m_frmPreview169 = child<ZuVideoViewer>(pane, "frmPreview169");
    m_seekBar = child<ZuPlaySeekingBar>(pane, "SlidePreviewProcess");
    m_btnPreviewPrior = child<QToolButton>(pane, "btnPreviewPrior");
    m_btnPreviewPlay = child<QToolButton>(pane, "btnPreviewPlay");
    m_btnPreviewPause = child<QToolButton>(pane, "btnPreviewPause");
    m_btnPreviewStop = child<QToolButton>(pane, "btnPreviewStop");
    m_btnPreviewNext = child<QToolButton>(pane, "btnPreviewNext");
    m_btnPreviewVoice = child<QToolButton>(pane, "btnPreviewVoice");
    m_btnPreviewUnVoice = child<QToolButton>(pane, "btnPreviewUnVoice");
    m_slideVoice = child<QSlider>(pane, "slideVoice");
    m_btnOutlayPreview = child<QToolButton>(pane, "btnOutlayPreview");
}

void PreviewPlayer::connectWidgets()
{
    connect(m_btnPreviewShow, &QToolButton::clicked, this, &PreviewPlayer::ShowPreview);
    connect(m_btnPreviewHide, &QToolButton::clicked, this, &PreviewPlayer::HidePreview);
    connect(m_btnPreviewPlay, &QToolButton::clicked, this, &PreviewPlayer::togglePlayState);
    connect(m_btnPreviewPause, &QToolButton::clicked, this, &PreviewPlayer::togglePauseState);
    connect(m_btnPreviewStop, &QToolButton::clicked, this, &PreviewPlayer::toggleStopState);
    connect(m_btnPreviewNext, &QToolButton::clicked, this, &PreviewPlayer::PlayNext);
    connect(m_btnPreviewPrior, &QToolButton::clicked, this, &PreviewPlayer::PlayPrior);
    connect(m_btnPreviewVoice, &QToolButton::clicked, this, &PreviewPlayer::on_speakerOn);
    connect(m_btnPreviewUnVoice, &QToolButton::clicked, this, &PreviewPlayer::on_speakerOff);
    connect(m_slideVoice, &QSlider::valueChanged, this, &PreviewPlayer::on_effectChanged);
    // Qt emits actionTriggered for a user action before the value changes, so startSeek runs ahead
    // of seekTo. A setValue from code emits valueChanged without it.
    connect(m_seekBar, &QSlider::actionTriggered, this, &PreviewPlayer::on_playPosPreChanged);
    connect(m_seekBar, &QSlider::valueChanged, this, &PreviewPlayer::on_playPosChanged);
    // The signal carries an index while SetZoom works on text, so the item's text is looked up
    // here.
    connect(m_zoomComboBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetZoom(m_zoomComboBox->itemText(index)); });

    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::trackPlayInfoChange, this, &PreviewPlayer::setPlayMediaPath);
    connect(controller, &DeviceModel::updateCurrentPlayItem, this, &PreviewPlayer::onUpdateCurrentItem);
    connect(controller, &DeviceModel::updatePlayPrevNextStatus, this, &PreviewPlayer::onUpdatePrevNextStatus);
    connect(controller, &DeviceModel::stopPlayer, this, &PreviewPlayer::toggleStopState);
    connect(controller, &DeviceModel::ConvertShowup, this, &PreviewPlayer::onNotifyConvertState);
    connect(controller, &DeviceModel::deviceDeleting, this, &PreviewPlayer::onDeviceDeleting);
}

QFFPreviewWrapper* PreviewPlayer::engine() const
{
    return previewEngine;
}

TrackSelectMsgData* PreviewPlayer::currentRequest() const
{
    return request;
}

const CIInput& PreviewPlayer::currentInput() const
{
    return input;
}

QString PreviewPlayer::zoomText() const
{
    return zoom;
}

bool PreviewPlayer::isPreviewShown() const
{
    return previewShown;
}

int PreviewPlayer::effectiveVolume() const
{
    return m_controls.effectiveVolume(input);
}

// Makes an engine and connects its reports to this object. It does not retire a previous engine;
// callers do that first, or the old one would stay connected.
void PreviewPlayer::makeEngine()
{
    previewEngine = new QFFPreviewWrapper(this);
    connect(previewEngine, &QFFPreviewWrapper::previewStarted, this, &PreviewPlayer::onPreviewStarted);
    connect(previewEngine, &QFFPreviewWrapper::previewPaused, this, &PreviewPlayer::onPreviewPaused);
    connect(previewEngine, &QFFPreviewWrapper::previewStopped, this, &PreviewPlayer::onPreviewStopped);
    connect(previewEngine, &QFFPreviewWrapper::progressChanged, this, &PreviewPlayer::onProgressChanged);
    connect(previewEngine, &QFFPreviewWrapper::gotOutputRender, this, &PreviewPlayer::onGotOutputRender);
}

// Detaches the current engine and lets it end by itself. previewEngine is null on return, and
// stopPlayback and togglePlayState use it without a check, so each caller makes a new engine
// straight away.
void PreviewPlayer::retireEngine()
{
    QFFPreviewWrapper* spent = previewEngine;
    previewEngine = nullptr;
    // What the spent run still reports belongs to no request of ours.
    disconnect(spent, nullptr, this, nullptr);
    // deleteLater instead of delete, because onPreviewStopped gets here while the engine is still
    // emitting its own signal.
    if (spent->ffPreviewState() == QFFPreviewWrapper::Stopped) {
        spent->deleteLater();
        return;
    }
    // Connected before Stop, so that the report is caught even if it comes during the call. The
    // earlier disconnect keeps that same report from reaching onPreviewStopped, which would
    // otherwise retire the replacement engine.
    connect(spent, &QFFPreviewWrapper::previewStopped, spent, &QObject::deleteLater);
    spent->Stop();
}

// Ends a playing or paused run at once, without waiting for the engine's report. When nothing runs
// it returns early and leaves the display untouched, so callers may use it freely before other
// work.
void PreviewPlayer::stopPlayback()
{
    if (previewEngine->ffPreviewState() == QFFPreviewWrapper::Stopped)
        return;
    retireEngine();
    makeEngine();
    showStopped();
}

// Puts the pane into its resting state. It uses input and videoItem of the run that ended, so it
// has to come before either is replaced.
void PreviewPlayer::showStopped()
{
    m_controls.showPosition(0, durationSeconds());
    // A trimmed clip rests at its trim start instead of zero: with trimStart 10 the bar stands at
    // 10.
    m_seekBar->setValue(int(input.trimStart));
    m_lblPreviewTip->setText(tr("Preview"));
    updateControls();
    m_controls.clearVideo();
    m_controls.showStill(true);
    setItemPlayState(FfVideoModelItem::PlayState_Stopped);
}

// Tells whether play could be offered. A request from the video list needs an item that has an
// input; a plain file is judged by its media type alone, without opening it.
bool PreviewPlayer::isReady() const
{
    if (!previewEngine || !request)
        return false;
    if (request->fromVideoList)
        return videoItem && videoItem->input();
    return PreviewControls::isPlayableType(request->mediaType);
}

// Derives every button state from the request and the engine state, so it is called after either
// changes. Without a ready request playing, paused and stopped are all false, which disables play,
// pause, stop and the seek bar; previous and next depend only on the request's own marks.
void PreviewPlayer::updateControls()
{
    const bool ready = isReady();
    const int state = previewEngine ? previewEngine->ffPreviewState() : QFFPreviewWrapper::Stopped;
    const bool playing = ready && state == QFFPreviewWrapper::Playing;
    const bool paused = ready && state == QFFPreviewWrapper::Paused;
    const bool stopped = ready && state == QFFPreviewWrapper::Stopped;
    m_btnPreviewPrior->setEnabled(request && request->hasPrevious != 0);
    m_btnPreviewNext->setEnabled(request && request->hasNext != 0);
    m_seekBar->setEnabled(playing || paused);
    m_btnPreviewStop->setEnabled(playing || paused);
    // Play and pause share one place, with pause visible only while playing. For ProductBooks the
    // swap is skipped, as both buttons are hidden below.
    if (ProductType != ProductBooks) {
        m_btnPreviewPause->setVisible(playing);
        m_btnPreviewPlay->setVisible(!playing);
    }
    m_btnPreviewPause->setEnabled(playing);
    m_btnPreviewPlay->setEnabled(paused || stopped);
    // Hidden on each call and after the states above, so that parts shown elsewhere, such as the
    // voice button in the constructor, do not stay visible.
    if (ProductType == ProductBooks) {
        for (QWidget* part : std::initializer_list<QWidget*> {
                 m_seekFrame, m_slideVoice, m_zoomComboBox, m_btnPreviewPlay, m_btnPreviewPause, m_btnPreviewStop,
                 m_btnPreviewVoice, m_btnPreviewUnVoice, m_btnOutlayPreview})
            part->hide();
    }
}

// Takes ownership of next and deletes the request before it. Null is accepted and leaves the pane
// with the default picture and its buttons disabled.
void PreviewPlayer::setPlayMediaPath(TrackSelectMsgData* next)
{
    // The same pointer means the content changed in place. Going on would delete the very object
    // that was just handed in.
    if (next && next == request) {
        onUpdateCurrentItem();
        return;
    }
    // Stopped before the old request goes, because showStopped still marks the old videoItem as
    // stopped.
    stopPlayback();
    delete request;
    request = next;
    videoItem = request && request->fromVideoList ? request->videoItem : nullptr;
    videoShown = false;
    const bool prepared = prepareRequest();
    // autoPlay is set by carryOutStep and cleared here whether or not playback starts, so one step
    // starts at most one request by itself.
    if (autoPlay && prepared)
        QTimer::singleShot(autoPlayDelayMs, this, &PreviewPlayer::togglePlayState);
    autoPlay = false;
    updateControls();
}

void PreviewPlayer::onUpdateCurrentItem()
{
    stopPlayback();
    prepareRequest();
    updateControls();
}

// Loads what can be shown without opening the file. Only list items have their input and seek
// range here; a plain file counts as prepared, keeps a cleared seek bar and is probed when play is
// pressed.
bool PreviewPlayer::prepareRequest()
{
    if (!request) {
        showRequestPicture();
        return false;
    }
    m_controls.clearVideo();
    const bool prepared = request->fromVideoList ? copyItemInput() : true;
    if (request->fromVideoList && prepared) {
        m_controls.prepareSeekBar(input);
    } else {
        m_controls.clearSeekBar();
    }
    showRequestPicture();
    return prepared;
}

// Copies the item's input so that later changes stay out of the item. Returns false and leaves
// input as it was when there is no item or it has no input.
bool PreviewPlayer::copyItemInput()
{
    CIInput* source = videoItem ? videoItem->input() : nullptr;
    if (!source)
        return false;
    input = *source;
    // The player keeps the file's own level in percent, as it does for probed files.
    input.volume = input.volume * 100 / engineFullVolume;
    return true;
}

// The order is next, then previous. The values are kept in the request itself, so they last until
// it is replaced.
void PreviewPlayer::onUpdatePrevNextStatus(int next, int previous)
{
    if (!request)
        return;
    request->hasNext = next;
    request->hasPrevious = previous;
    updateControls();
}

// Resumes a paused run, ignores a playing one, and otherwise initialises the engine and starts it.
// List items go through startVideoItem; plain files are probed first and then go through
// startFile.
void PreviewPlayer::togglePlayState()
{
    const int state = previewEngine->ffPreviewState();
    if (state == QFFPreviewWrapper::Paused) {
        // A paused engine is already initialised, so Play continues from where it stands.
        previewEngine->Play();
        return;
    }
    if (state == QFFPreviewWrapper::Playing || !request)
        return;
    bool prepared = false;
    if (request->fromVideoList) {
        prepared = startVideoItem();
        // startVideoItem can fail before or after Init, so the engine is replaced in either case
        // and the next attempt begins with a fresh one.
        if (!prepared) {
            retireEngine();
            makeEngine();
        }
    } else if (probeFile()) {
        m_controls.prepareSeekBar(input);
        prepared = startFile();
        if (!prepared) {
            // An engine that could not open the file is never played.
            retireEngine();
            makeEngine();
        }
    }
    if (prepared) {
        // Both bits must be set: a value of 1 or 2 still plays, while 3 or 7 leads to the tip
        // instead.
        if ((input.mediaInfo.reserved & protectedFlags) == protectedFlags) {
            QTimer::singleShot(autoPlayDelayMs, this, &PreviewPlayer::onPlayNotSupportTips);
            return;
        }
        previewEngine->Play();
        return;
    }
    // The failure tip is for plain files only, and only if the source is empty or the type is
    // playable; a named file of another type fails silently, as does a list item. The timer opens
    // the box after this slot has returned.
    if (!request->fromVideoList && (request->source.isEmpty() || PreviewControls::isPlayableType(request->mediaType)))
        QTimer::singleShot(failedTipDelayMs, this, &PreviewPlayer::onPlayFailedTips);
}

// Clears input and videoShown first, so a failed probe leaves nothing of the previous file behind.
// The probe then fills both through the pointers.
bool PreviewPlayer::probeFile()
{
    videoShown = false;
    input = CIInput();
    if (request->fromVideoList || !PreviewControls::isPlayableType(request->mediaType) || request->source.isEmpty())
        return false;
    return PreviewControls::probeFile(request->source, m_slideVoice->value(), ZoomFull, &input, &videoShown);
}

// Needs a successful probeFile before it, since it reads input and videoShown. Sound alone keeps
// the plain size as its render size.
bool PreviewPlayer::startFile()
{
    QSize render(plainSize, plainSize);
    if (videoShown) {
        const AVVideoInfo& video = input.mediaInfo.video[0];
        render = renderSize(QSize(video.width, video.height), video.aspectNum, video.aspectDen);
        if (render.isEmpty())
            return false;
        m_controls.setInputVideo(render);
    }
    // The engine gets a copy with its own volume scale, while input keeps the percent value that
    // effectiveVolume works from.
    CIInput call = input;
    call.volume = PreviewControls::engineVolume(effectiveVolume());
    return previewEngine->Init(false, QSize(0, 0), render, QSize(plainSize, plainSize), false, &call);
}

// Builds the engine call from the item's input and from the output settings that apply to it.
// False means no input, no output, an empty render size or a refused Init.
bool PreviewPlayer::startVideoItem()
{
    videoShown = false;
    if (!copyItemInput())
        return false;
    // An item without outputs of its own uses the first output of its parent.
    FfVideoModelItem* owner = videoItem->outputCount(false) == 0 ? videoItem->parentItem() : videoItem.data();
    const COOutput* output = owner ? owner->output(0, false) : nullptr;
    if (!output)
        return false;
    CIInput call = input;
    call.volume = PreviewControls::engineVolume(effectiveVolume());
    bool initialised = false;
    if (const AVVideoInfo* video = FfVideoModelItem::getSelectedVideo(&input)) {
        // An output of its own size decides the picture; else the stream does.
        const bool outputSized = output->width != 0 && output->height != 0;
        const QSize source = outputSized ? QSize(output->width, output->height) : QSize(video->width, video->height);
        const int aspectWidth = outputSized ? output->aspectNumerator : video->aspectNum;
        const int aspectHeight = outputSized ? output->aspectDenominator : video->aspectDen;
        const QSize render = renderSize(source, aspectWidth, aspectHeight);
        if (render.isEmpty())
            return false;
        m_controls.setInputVideo(render);
        videoShown = true;
        // The watermark is given in source pixels and is scaled to the render size: left 100 in a
        // source 800 wide, rendered 200 wide, becomes 25. qint64 keeps the product from
        // overflowing, and renderSize has already refused a zero source, so the divisions hold.
        // Only the copy changes, so a second run does not scale twice.
        call.watermark.left = int(qint64(input.watermark.left) * render.width() / source.width());
        call.watermark.width = int(qint64(input.watermark.width) * render.width() / source.width());
        call.watermark.top = int(qint64(input.watermark.top) * render.height() / source.height());
        call.watermark.height = int(qint64(input.watermark.height) * render.height() / source.height());
        // Rounds the stream down to a width divisible by 4 and an even height: 1366x768 becomes
        // 1364x768.
        const QSize stream(video->width / 4 * 4, video->height / 2 * 2);
        initialised = previewEngine->Init(true, QSize(plainSize, plainSize), render, stream, false, &call);
    } else {
        const QSize plain(plainSize, plainSize);
        initialised = previewEngine->Init(input.mediaInfo.videoCount > 0, plain, plain, plain, false, &call);
    }
    m_controls.showPosition(int(input.trimStart), durationSeconds());
    return initialised;
}

int PreviewPlayer::durationSeconds() const
{
    return int(input.mediaInfo.duration);
}

// Fits a picture into the box, keeping its shape and rounding down to a width divisible by 4 and
// an even height. At zoom 1, a 896x672 source with aspect 16:9 first becomes 896x504, then scales
// by 0.25 to 224x126. Without an aspect, 500x1344 is bound by height: the factor is 0.125, and 62
// is rounded down to 60, giving 60x168.
QSize PreviewPlayer::fitRenderSize(QSize source, int aspectWidth, int aspectHeight, double zoomFactor)
{
    const double box[2] = {double(int(boxWidth * zoomFactor)), double(int(boxHeight * zoomFactor))};
    double width = source.width();
    double height = source.height();
    if (aspectWidth > 0 && aspectHeight > 0) {
        // e is the length of one aspect unit, taken from the width unless the height would then
        // exceed the source. For 896x672 at 16:9 it is 56, and 9 * 56 = 504 fits.
        double e = width / aspectWidth;
        if (aspectHeight * e > height)
            e = height / aspectHeight;
        width = int(aspectWidth * e);
        height = int(aspectHeight * e);
    }
    if (width <= 0 || height <= 0)
        return QSize();
    double f = box[0] / width;
    if (height * f > box[1])
        f = box[1] / height;
    const int fittedWidth = int(width * f) / 4 * 4;
    const int fittedHeight = int(height * f) / 2 * 2;
    return QSize(fittedWidth, fittedHeight);
}

// The visible viewer decides the size. With the preview hidden neither viewer is visible, and
// fitRenderSize supplies a size so that playback can still start. An empty result tells the
// callers to give up.
QSize PreviewPlayer::renderSize(QSize source, int aspectWidth, int aspectHeight) const
{
    if (source.width() <= 0 || source.height() <= 0)
        return QSize();
    if (m_frmPreview->isVisible())
        return m_frmPreview->calcVideoHint(source, aspectWidth, aspectHeight);
    if (m_frmPreview169->isVisible())
        return m_frmPreview169->calcVideoHint(source, aspectWidth, aspectHeight);
    return fitRenderSize(source, aspectWidth, aspectHeight, ZuResourceMgr::getZoomDPI());
}

void PreviewPlayer::showDefaultPicture(DefaultPicture kind)
{
    QString path;
    if (kind == AudioPicture)
        path = QStringLiteral("%1/device_ico/audio_back.png").arg(DeviceModel::instance()->productResourceRoot());
    else if (kind == VideoPicture)
        path = QStringLiteral("%1/device_ico/video_back.png").arg(DeviceModel::instance()->productResourceRoot());
    else
        path = QStringLiteral("%1/video_padding_black.png").arg(ZuResourceMgr::instance()->productResourceRoot());
    m_controls.showPadding(path);
}

// Without a request the default picture is shown. A plain file without a picture returns early, so
// whatever is displayed stays.
void PreviewPlayer::showRequestPicture()
{
    if (!request) {
        showDefaultPicture();
        return;
    }
    if (request->fromVideoList) {
        showItemPicture();
        return;
    }
    if (!request->picture || request->picture->isNull())
        return;
    m_controls.showStill(*request->picture);
}

// Uses the item's thumbnail if it is a real one. Otherwise the choice follows the input: none
// gives black, one with a video stream the video picture, and the rest the audio picture.
void PreviewPlayer::showItemPicture()
{
    const CIInput* source = videoItem ? videoItem->input() : nullptr;
    const AVVideoInfo* video = source ? FfVideoModelItem::getSelectedVideo(source) : nullptr;
    if (!videoItem || !videoItem->isRealThumbnail()) {
        showDefaultPicture(!source ? BlackPicture : source->mediaInfo.videoCount > 0 ? VideoPicture : AudioPicture);
        return;
    }
    QImage picture = videoItem->thumbnail();
    // The thumbnail takes the shape of the video it stands for.
    if (video && video->width > 0 && video->height > 0 && !picture.isNull())
        picture = picture.scaled(picture.width(), int(qint64(picture.width()) * video->height / video->width),
                                 Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_controls.showStill(picture);
}

void PreviewPlayer::setItemPlayState(int state)
{
    if (videoItem)
        videoItem->setPlayState(FfVideoModelItem::PlayState(state));
}

void PreviewPlayer::togglePauseState()
{
    previewEngine->Pause();
}

void PreviewPlayer::toggleStopState()
{
    stopPlayback();
}

void PreviewPlayer::onPreviewStarted()
{
    updateControls();
    // Only a run with video hides the still picture; for sound alone it stays on view while
    // playing.
    if (videoShown) {
        showDefaultPicture();
        m_controls.showStill(false);
    }
    setItemPlayState(FfVideoModelItem::PlayState_Playing);
}

void PreviewPlayer::onPreviewPaused()
{
    updateControls();
    setItemPlayState(FfVideoModelItem::PlayState_Paused);
}

// Reached when a run ends by itself. A stop requested through stopPlayback never arrives here,
// because retireEngine disconnects the engine first.
void PreviewPlayer::onPreviewStopped(bool)
{
    // The run is over: this engine has served; the next run gets a fresh one.
    retireEngine();
    makeEngine();
    showStopped();
}

void PreviewPlayer::onProgressChanged(int seconds)
{
    // While the user is seeking, the engine's progress must not pull the bar away from the chosen
    // position.
    if (!m_controls.isSeeking())
        m_controls.showPosition(seconds, durationSeconds());
}

void PreviewPlayer::onGotOutputRender()
{
    m_controls.showFrame(previewEngine);
}

void PreviewPlayer::on_playPosPreChanged(int)
{
    m_controls.startSeek();
}

void PreviewPlayer::on_playPosChanged(int value)
{
    m_controls.seekTo(previewEngine, value);
}

void PreviewPlayer::on_effectChanged()
{
    m_controls.applyEffect(previewEngine, input);
}

// A click on the voice button mutes and a click on the unvoice button restores the sound, so the
// slot names tell which button was pressed, not the resulting state.
void PreviewPlayer::on_speakerOn()
{
    m_controls.setMuted(true, previewEngine, input);
}

void PreviewPlayer::on_speakerOff()
{
    m_controls.setMuted(false, previewEngine, input);
}

void PreviewPlayer::SetZoom(const QString& text)
{
    const bool wide = text == wideZoom;
    ZuShowWithWindow::setShown(m_frmPreview, !wide);
    ZuShowWithWindow::setShown(m_frmPreview169, wide);
    zoom = text;
}

void PreviewPlayer::ShowPreview()
{
    m_previewFrame->show();
    m_btnPreviewHide->show();
    m_btnPreviewShow->hide();
    previewShown = true;
}

void PreviewPlayer::HidePreview()
{
    m_previewFrame->hide();
    m_btnPreviewHide->hide();
    m_btnPreviewShow->show();
    previewShown = false;
}

// Each click only counts itself and starts a timer of its own; carryOutStep decides which timer
// does the work.
void PreviewPlayer::PlayNext()
{
    ++stepCount;
    QTimer::singleShot(nextDelayMs, this, &PreviewPlayer::onDelayedPlayNext);
}

void PreviewPlayer::PlayPrior()
{
    ++stepCount;
    QTimer::singleShot(nextDelayMs, this, &PreviewPlayer::onDelayedPlayPrior);
}

void PreviewPlayer::onDelayedPlayNext()
{
    carryOutStep(true);
}

void PreviewPlayer::onDelayedPlayPrior()
{
    carryOutStep(false);
}

// Three quick clicks start three timers. The first finds stepCount at 3, makes one step and resets
// it to 0, and the other two return at once. With mixed clicks the first one sets the direction.
void PreviewPlayer::carryOutStep(bool forward)
{
    // Clicks within the delay make one step: the first timer takes them all.
    if (stepCount <= 0)
        return;
    stopPlayback();
    if (request) {
        // Set before asking the controller, because the new request may arrive in setPlayMediaPath
        // during that call.
        autoPlay = true;
        stepList(forward);
    }
    stepCount = 0;
}

void PreviewPlayer::stepList(bool forward)
{
    DeviceModel* controller = DeviceModel::instance();
    if (forward)
        controller->onPlayNext(request);
    else
        controller->onPlayPrevious(request);
}

// Starts from the beginning in any state. Without the stop, togglePlayState would merely resume a
// paused run and ignore a playing one.
void PreviewPlayer::onPlaySelection()
{
    stopPlayback();
    togglePlayState();
}

// The flag is ignored: the preview stops whichever way the conversion state changes.
void PreviewPlayer::onNotifyConvertState(bool)
{
    stopPlayback();
}

void PreviewPlayer::onDeviceDeleting(qulonglong key)
{
    // Paused or playing, the file is on its way out with the device.
    if (previewEngine->ffPreviewState() == QFFPreviewWrapper::Stopped || !request
        || qulonglong(request->deviceId) != key)
        return;
    stopPlayback();
    showDefaultPicture();
    updateControls();
}

// Does not delete the request itself; that is left to setPlayMediaPath when the controller reports
// the change.
void PreviewPlayer::stopAndClearPreview()
{
    stopPlayback();
    if (DeviceModel* controller = DeviceModel::existingInstance())
        controller->setTrackPlayInfo(nullptr);
}

void PreviewPlayer::onPlayFailedTips()
{
    ZuMessageBox::information(m_pane, tr("Information"), tr("The music/movie could not be played"),
                              QDialogButtonBox::Ok);
}

void PreviewPlayer::onPlayNotSupportTips()
{
    ZuMessageBox::information(m_pane, tr("Information"),
                              tr("Protected files. The program does not support playing them."), QDialogButtonBox::Ok);
}
