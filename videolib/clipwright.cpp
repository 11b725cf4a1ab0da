/*
 * Edits one row's settings on a private copy, m_input, and keeps the form, that copy and a running
 * preview in step. Init checks the row, copies its record, crop and watermark settings and calls
 * loadControls to fill the widgets; after that a widget's signal reaches a slot that writes the
 * copy and updates the partner widgets. Those updates can raise signals again, and the loops end
 * because the slot finds the value already stored or the widget already shows it. GetEditParams
 * writes the copy back and isParamsChanged compares it with the row; both need a successful Init
 * first and return false without one.
 */
#include "clipwright.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>

#include "clipwrightform.h"
#include "ffediticons.h"
#include "ffeditrules.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffwatermarkhelper.h"
#include "qffpreviewwrapper.h"
#include "zuslider.h"
#include "zutestseam.h"
#include "zutrimseekingbar.h"
#include "zuvideooperationviewer.h"

const char* clipwrightVersion()
{
    return "0.1.0";
}

namespace {

// Adds the seconds to midnight and formats the result, so 3725 gives "01:02:05". It holds for
// values under 24 hours, because QTime::addSecs wraps at midnight.
QString clock(int seconds)
{
    return QTime(0, 0, 0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace

Clipwright::Clipwright(QWidget* parent)
    : QFrame(parent)
    , m_form(std::make_unique<ClipwrightForm>())
    , m_watermark(std::make_unique<FfWatermarkHelper>())
{
    m_form->setupUi(this);
    // Fills the combo boxes, which the findData(1) lookup further down depends on: on an empty box
    // it would give -1 and leave nothing selected.
    retranslateUi();
    ClipwrightForm& f = *m_form;
    f.wdgOrgVideo->installEventFilter(this);
    f.wdgOutVideo->installEventFilter(this);
    f.edtWatermarkText->installEventFilter(this);
    for (ZuSlider* slider : {f.sliderBrightness, f.sliderContrast, f.sliderSaturation, f.sliderHue, f.outputVolume}) {
        slider->setTickPosition(QSlider::TicksAbove);
        slider->setTickInterval(25);
    }
    f.frmVideoEditorHeader->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*> {f.btnShowSource, f.btnShowRender, f.btnShowAudio, f.cmbAspectRatio})
        w->hide();
    f.btnPlay->show();
    f.btnPause->hide();
    for (QWidget* w : std::initializer_list<QWidget*> {f.btnStepFrame, f.btnStop, f.btnTrimStart, f.btnTrimEnd})
        w->setEnabled(false);
    f.btnPlayTrim->setEnabled(true);
    f.btnSpeakerOn->show();
    f.btnSpeakerOff->hide();
    // Chosen before the connections exist, so the viewers keep their own aspect.
    f.cmbAspectRatio->setCurrentIndex(f.cmbAspectRatio->findData(1));
    f.wdgOrgVideo->setResizeMode(2);
    f.wdgOutVideo->setResizeMode(2);
    f.labelCurrentTime->setText(clock(0));
    f.labelTotalTime->setText(clock(0));
    f.labelTrimStart->setText(clock(0));
    f.labelTrimEnd->setText(clock(0));
    connectControls();
}

// Defined here because the header only forward-declares ClipwrightForm and FfWatermarkHelper, and
// the unique_ptr members need the complete types to delete them.
Clipwright::~Clipwright()
{
    // A running engine is stopped and joined before it goes.
    dropPreview();
    // The widgets go after the editor's own members: nothing they say on the
    // way may reach its slots.
    for (QObject* widget : findChildren<QObject*>())
        disconnect(widget, nullptr, this, nullptr);
}

// Runs once, as the last step of the constructor, so the setup above it triggers no slot. Later
// code that sets a widget either blocks its signals or counts on the slot to run.
void Clipwright::connectControls()
{
    ClipwrightForm& f = *m_form;
    connect(f.btnPlay, &QToolButton::clicked, this, &Clipwright::on_play);
    connect(f.btnPause, &QToolButton::clicked, this, &Clipwright::on_pause);
    connect(f.btnStepFrame, &QToolButton::clicked, this, &Clipwright::on_stepFrame);
    connect(f.btnPlayTrim, &QToolButton::clicked, this, &Clipwright::on_playTrim);
    connect(f.btnStop, &QToolButton::clicked, this, &Clipwright::on_stop);
    connect(f.btnTrimStart, &QToolButton::clicked, this, &Clipwright::on_trimStart);
    connect(f.btnTrimEnd, &QToolButton::clicked, this, &Clipwright::on_trimEnd);
    connect(f.btnSpeakerOn, &QToolButton::clicked, this, &Clipwright::on_speakerOn);
    connect(f.btnSpeakerOff, &QToolButton::clicked, this, &Clipwright::on_speakerOff);
    // actionTriggered comes while the bar still holds its old value, valueChanged once the new one
    // is set. The second also fires when code sets the value, so a silent update needs a blocker.
    connect(f.trimSeekingBar, &QAbstractSlider::actionTriggered, this, &Clipwright::on_playPosPreChanged);
    connect(f.trimSeekingBar, &QAbstractSlider::valueChanged, this, &Clipwright::on_playPosChanged);
    connect(f.trimSeekingBar, &ZuTrimSeekingBar::trimStartChanged, this, &Clipwright::onTrimStartChanged);
    connect(f.trimSeekingBar, &ZuTrimSeekingBar::trimEndChanged, this, &Clipwright::onTrimEndChanged);
    connect(f.btnShowSource, &QToolButton::clicked, this, &Clipwright::on_showSourceClicked);
    connect(f.btnShowRender, &QToolButton::clicked, this, &Clipwright::on_showRenderClicked);
    connect(f.btnShowAudio, &QToolButton::clicked, this, &Clipwright::on_showAudioClicked);
    connect(f.cmbAspectRatio, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Clipwright::on_aspectRatioChanged);
    connect(f.previewVolume, &QSlider::valueChanged, this, &Clipwright::on_effectChanged);

    // Each effect has a slider and a spin box that drive each other. With brightness moved to 30
    // on the slider, on_effectChanged sets the spin box to 30, on_brightnessChanged sets the
    // slider to 30 again, and the chain stops there because Qt sends no valueChanged for an
    // unchanged value.
    for (ZuSlider* slider : {f.sliderBrightness, f.sliderContrast, f.sliderSaturation, f.sliderHue, f.outputVolume})
        connect(slider, &QSlider::valueChanged, this, &Clipwright::on_effectChanged);
    connect(f.chkDeinterlacing, &QCheckBox::stateChanged, this, &Clipwright::on_effectChanged);
    connect(f.spxBrightness, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_brightnessChanged);
    connect(f.spxContrast, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_contrastChanged);
    connect(f.spxSaturation, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_saturationChanged);
    connect(f.spxHue, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_hueChanged);
    connect(f.spxOutputVolume, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_volumeChanged);

    connect(f.tmTrimStart, &QTimeEdit::timeChanged, this, &Clipwright::on_trimStartChanged);
    connect(f.tmTrimEnd, &QTimeEdit::timeChanged, this, &Clipwright::on_trimEndChanged);
    connect(f.tmTrimLength, &QTimeEdit::timeChanged, this, &Clipwright::on_trimLengthChanged);

    connect(f.spinCropLeft, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_cropLeftChanged);
    connect(f.spinCropTop, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_cropTopChanged);
    connect(f.spinCropWidth, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_cropWidthChanged);
    connect(f.spinCropHeight, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_cropHeightChanged);
    connect(f.cmbZoomMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &Clipwright::on_cropChanged);
    connect(f.chkKeepAspectRatio, &QCheckBox::stateChanged, this, &Clipwright::onKeepAspectRatioStateChanged);
    connect(f.cmbAspectRatioMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Clipwright::onAspectRatioModeCurrentIndexChanged);
    connect(f.wdgOrgVideo, &ZuVideoOperationViewer::focusRectChanged, this, &Clipwright::onOrgVideoFocusRectChanged);

    connect(f.chkWatermarkEnable, &QCheckBox::stateChanged, this, &Clipwright::on_chkWatermarkEnableStateChanged);
    connect(f.radioWatermarkText, &QRadioButton::toggled, this, &Clipwright::on_radioWatermarkTextToggled);
    connect(f.radioWatermarkPic, &QRadioButton::toggled, this, &Clipwright::on_radioWatermarkPicToggled);
    // textEdited fires for typing but not for setText, so filling the field from code does not
    // count as an edit.
    connect(f.edtWatermarkText, &QLineEdit::textEdited, this, &Clipwright::on_edtWatermarkTextEdited);
    connect(f.btnWatermarkTextFont, &QToolButton::clicked, this, &Clipwright::on_btnWatermarkTextFontClicked);
    connect(f.btnWatermarkTextColor, &QToolButton::clicked, this, &Clipwright::on_btnWatermarkTextColorClicked);
    connect(f.btnWatermarkPicSel, &QToolButton::clicked, this, &Clipwright::on_btnWatermarkPicSelClicked);
    connect(f.spinWatermarkLeft, qOverload<int>(&QSpinBox::valueChanged), this,
            &Clipwright::on_spinWatermarkLeftChanged);
    connect(f.spinWatermarkTop, qOverload<int>(&QSpinBox::valueChanged), this, &Clipwright::on_spinWatermarkTopChanged);
    connect(f.spinWatermarkWidth, qOverload<int>(&QSpinBox::valueChanged), this,
            &Clipwright::on_spinWatermarkWidthChanged);
    connect(f.spinWatermarkHeight, qOverload<int>(&QSpinBox::valueChanged), this,
            &Clipwright::on_spinWatermarkHeightChanged);
    connect(f.spinWatermarkTransparent, qOverload<int>(&QSpinBox::valueChanged), this,
            &Clipwright::on_spinWatermarkTransparentChanged);
    connect(f.wdgOutVideo, &ZuVideoOperationViewer::focusRectChanged, this, &Clipwright::onOutVideoFocusRectChanged);
}

const AVVideoInfo* Clipwright::video() const
{
    return FfVideoModelItem::getSelectedVideo(&m_input);
}

// Without a selected video this is a default QSize, which is invalid (-1 by -1), and not 0 by 0.
QSize Clipwright::videoSize() const
{
    const AVVideoInfo* v = video();
    return v ? QSize(v->width, v->height) : QSize();
}

// The source length rounded down, so 10.4 seconds gives 10. The trim fields and the seek bar work
// in this unit, while mediaInfo.duration keeps the fraction.
int Clipwright::duration() const
{
    return wholeSeconds(m_input.mediaInfo.duration);
}

int Clipwright::wholeSeconds(double seconds)
{
    // A sum of fractions such as 0.3 + 2.7 may fall just short of the whole second it makes.
    return int(std::floor(seconds + 1e-6));
}

int Clipwright::trimStartSeconds() const
{
    return wholeSeconds(m_input.trimStart);
}

// The sum is rounded, not its parts: a start of 1.5 and a length of 2.5 end at 4, while the
// rounded parts would add up to 3.
int Clipwright::trimEndSeconds() const
{
    return wholeSeconds(m_input.trimStart + m_input.trimLength);
}

int Clipwright::secondsOf(const QTime& time)
{
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

// Signals stay on here: a changed time runs the edit's slot before this returns, and the trim
// slots use that to correct or pass on a value. A caller that wants no reaction puts a
// QSignalBlocker around the call, as loadControls and on_trimReset do.
void Clipwright::showSeconds(QTimeEdit* edit, int seconds)
{
    edit->setTime(QTime(0, 0, 0, 0).addSecs(seconds));
}

void Clipwright::showValue(QSpinBox* spin, int value)
{
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

// The enabled state of the preview volume slider is the sound flag itself; there is no separate
// field. Disabling that slider for another reason would also mute the preview.
bool Clipwright::soundOn() const
{
    return m_form->previewVolume->isEnabled();
}

// Looks up everything that can be missing before the first assignment, so a failed call leaves the
// row loaded earlier, and its preview, as they were.
bool Clipwright::Init(const QModelIndex& index, int page)
{
    // A model index hands out its model as const. The cast is needed because m_model is a pointer
    // to a non-const model.
    auto* model = const_cast<FfVideoModel*>(qobject_cast<const FfVideoModel*>(index.model()));
    FfVideoModelItem* item = model ? model->itemByModelIndex(index) : nullptr;
    if (!item)
        return false;
    CIInput* input = item->input();
    FfCropHelper* crop = item->ffCropHelper();
    FfWatermarkHelper* watermark = item->ffWatermarkHelper();
    if (!input || !crop || !watermark)
        return false;
    // A row with no output of its own borrows the first output of its parent.
    COOutput* output = item->outputCount(false) != 0 ? item->output(0, false) : nullptr;
    if (!output && item->parentItem())
        output = item->parentItem()->output(0, false);
    if (!output)
        return false;

    // A run of an earlier row must not play this row's settings on that source.
    dropPreview();
    watermark->ensureTempPicture();
    m_item = item;
    m_model = model;
    m_output = *output;
    m_cropHelper = *crop;
    // Copied member by member, not by assignment, because tempPicturePath has to go on naming the
    // editor's own file. Taking over the row's path would let a new text overwrite the row's
    // picture before the edit is accepted. A member added to FfWatermarkHelper needs a line here
    // and in GetEditParams.
    FfWatermarkHelper& mine = *m_watermark;
    mine.enabled = watermark->enabled;
    mine.textMode = watermark->textMode;
    mine.text = watermark->text;
    mine.font = FfEditRules::withCurrentWeight(watermark->font);
    mine.colour = watermark->colour;
    mine.picturePath = watermark->picturePath;
    mine.ratioLeft = watermark->ratioLeft;
    mine.ratioTop = watermark->ratioTop;
    mine.ratioWidth = watermark->ratioWidth;
    mine.ratioHeight = watermark->ratioHeight;
    // Kept for markSource: the editor's text picture has another file name than the row's, so
    // comparing the two names directly would report a change in an untouched row.
    m_itemMarkFile = watermark->tempPicturePath;
    // The row's text picture as it is; a new text is drawn into the editor's own file.
    mine.copyTempPicture(*watermark);
    // Names the file in use as UTF-8: the editor's own text picture in text mode, the user's
    // picture otherwise.
    mine.pictureBytes = (mine.textMode ? mine.tempPicturePath : mine.picturePath).toUtf8();
    m_textPicture = QImage(mine.tempPicturePath);
    m_filePicture = mine.picturePath.isEmpty() ? QImage() : QImage(mine.picturePath);

    m_input = *input;
    // A length under half a second counts as no trim and becomes the full duration.
    // isParamsChanged applies the same limit to the row, so both places must change together, or
    // merely opening such a row would look like an edit.
    if (m_input.trimLength < 0.5)
        m_input.trimLength = m_input.mediaInfo.duration;
    m_loaded = true;
    m_seeking = false;
    loadControls(page);
    return true;
}

void Clipwright::loadControls(int page)
{
    ClipwrightForm& f = *m_form;
    const bool audioStream = m_input.selectedAudioId != -1;
    // A page number out of range leaves the current tab showing.
    if (page >= 0 && page < f.tabVideoEdit->count())
        f.tabVideoEdit->setCurrentIndex(page);

    const int total = duration();
    {
        // Setting the range can move the bar's value: with 50 left over from a longer source and a
        // new total of 20 it drops to 20. Blocked, that jump does not reach on_playPosChanged.
        const QSignalBlocker blocker(f.trimSeekingBar);
        f.trimSeekingBar->setRange(0, total);
        f.trimSeekingBar->setTrimStartEnd(trimStartSeconds(), trimEndSeconds(), 1);
    }
    UpdatePlayPos(0, total);

    // Loaded without their slots: the copy already holds what they show, and
    // on_effectChanged below writes the effect block back as the controls have it.
    const std::initializer_list<QObject*> effects {
        f.sliderBrightness, f.sliderContrast, f.sliderSaturation, f.sliderHue, f.outputVolume,   f.chkDeinterlacing,
        f.spxBrightness,    f.spxContrast,    f.spxSaturation,    f.spxHue,    f.spxOutputVolume};
    for (QObject* o : effects)
        o->blockSignals(true);
    f.sliderBrightness->setValue(int(m_input.brightness));
    f.sliderContrast->setValue(int(m_input.contrast));
    f.sliderSaturation->setValue(int(m_input.saturation));
    f.sliderHue->setValue(int(m_input.hue));
    f.chkDeinterlacing->setChecked(m_input.deinterlace != 0);
    f.outputVolume->setEnabled(audioStream);
    f.spxOutputVolume->setEnabled(audioStream);
    f.outputVolume->setValue(FfEditRules::volumeToPercent(m_input.volume));
    for (QObject* o : effects)
        o->blockSignals(false);
    on_effectChanged();

    // The range is set before the times, because an edit clamps its time to the range it has.
    // Narrowing it can itself change the time: 00:05:00 from an earlier row becomes 00:01:00 for a
    // source of 60 seconds, and unblocked the trim slots would write that into the new row's copy.
    for (QTimeEdit* edit : {f.tmTrimStart, f.tmTrimEnd, f.tmTrimLength}) {
        const QSignalBlocker blocker(edit);
        edit->setTimeRange(QTime(0, 0, 0, 0), QTime(0, 0, 0, 0).addSecs(total));
    }
    for (auto [edit, seconds] : {std::pair<QTimeEdit*, int>(f.tmTrimStart, trimStartSeconds()),
                                 {f.tmTrimEnd, trimEndSeconds()},
                                 {f.tmTrimLength, wholeSeconds(m_input.trimLength)}}) {
        const QSignalBlocker blocker(edit);
        showSeconds(edit, seconds);
    }
    // The slots that normally refresh these labels were blocked above, so it is called directly.
    UpdateTrimRange();

    loadCropControls();
    loadWatermarkControls();
    placeViewerRects();

    const bool hasVideo = m_input.mediaInfo.videoCount != 0;
    // After setAudioMode these pages are no longer in the tab widget; indexOf then gives -1 and
    // the calls do nothing.
    f.tabVideoEdit->setTabEnabled(f.tabVideoEdit->indexOf(f.pageCrop), hasVideo);
    f.tabVideoEdit->setTabEnabled(f.tabVideoEdit->indexOf(f.pageWatermark), hasVideo);
    enableVideoEffect(hasVideo && !m_audioMode);
    if (!hasVideo) {
        f.wdgOrgVideo->setShowFocusZone(false);
        f.wdgOutVideo->setShowFocusZone(false);
    }
}

bool Clipwright::GetEditParams(const QModelIndex& index, bool& applyToAll)
{
    const auto* model = qobject_cast<const FfVideoModel*>(index.model());
    FfVideoModelItem* item = model ? model->itemByModelIndex(index) : nullptr;
    // Without a loaded row there is nothing to write, only a blank record.
    if (!item || !m_loaded)
        return false;
    // The item comes from the index and is not compared with m_item, so the whole record, media
    // info included, goes into whichever row the index names. Everything is looked up before the
    // first write, and a false return leaves the row untouched.
    CIInput* input = item->input();
    FfCropHelper* crop = item->ffCropHelper();
    FfWatermarkHelper* watermark = item->ffWatermarkHelper();
    if (!input || !crop || !watermark)
        return false;
    *input = m_input;
    *crop = m_cropHelper;
    const FfWatermarkHelper& mine = *m_watermark;
    watermark->enabled = mine.enabled;
    watermark->textMode = mine.textMode;
    watermark->text = mine.text;
    watermark->font = mine.font;
    watermark->colour = mine.colour;
    watermark->picturePath = mine.picturePath;
    // An empty text leaves the row's text picture file as it is, even in text mode.
    const bool textInUse = mine.textMode && !mine.text.isEmpty();
    if (textInUse)
        watermark->copyTempPicture(mine);
    // In text mode this has to name the row's own file, since the editor's file goes away with the
    // editor.
    watermark->pictureBytes = (mine.textMode ? watermark->tempPicturePath : mine.picturePath).toUtf8();
    const bool inUse = mine.enabled && (textInUse || (!mine.textMode && !mine.picturePath.isEmpty()));
    // The ratios express the watermark as a share of its area: a left edge of 64 in an area 640
    // wide is stored as 0.1. The size test keeps the division away from zero. For an unused
    // watermark or an unknown area the row keeps its earlier ratios.
    if (inUse && m_areaWidth > 0 && m_areaHeight > 0) {
        watermark->ratioLeft = double(m_input.watermark.left) / m_areaWidth;
        watermark->ratioTop = double(m_input.watermark.top) / m_areaHeight;
        watermark->ratioWidth = double(m_input.watermark.width) / m_areaWidth;
        watermark->ratioHeight = double(m_input.watermark.height) / m_areaHeight;
    }
    // A null picture is how a record says it has no watermark, which isParamsChanged relies on.
    // Only the row's record is cleared; m_input keeps its picture, so the editor can go on with
    // it.
    if (!inUse)
        input->watermark.picture = QImage();
    // Only reports the check box. Applying the settings to other rows is left to the caller.
    applyToAll = m_form->chkApplyToAll->isChecked();
    return true;
}

// Gives the editor's watermark the name the row would use, so that the two can be compared. In
// text mode that is the row's file whatever the text says, so a changed text, font or colour has
// to be found by comparing those members separately.
QString Clipwright::markSource(bool textMode, const QString& picturePath, const QImage& picture) const
{
    if (picture.isNull())
        return QString();
    return textMode ? m_itemMarkFile : picturePath;
}

bool Clipwright::isParamsChanged()
{
    // m_item turns null when the item is deleted, but an item can also leave its model and live
    // on; isItemValid covers that case and is asked only once the pointers are known to be set.
    if (!m_loaded || !m_model || !m_item || !m_model->isItemValid(m_item))
        return false;
    const CIInput* input = m_item->input();
    const FfCropHelper* crop = m_item->ffCropHelper();
    const FfWatermarkHelper* watermark = m_item->ffWatermarkHelper();
    if (!input || !crop || !watermark)
        return false;
    const CIInput& e = m_input;
    if (input->crop.height != e.crop.height || input->crop.width != e.crop.width || input->crop.left != e.crop.left
        || input->crop.top != e.crop.top || input->zoomMode != e.zoomMode)
        return true;
    // A different ratio mode counts only while the ratio is being kept; with that option off in
    // the editor the mode has no effect on the answer.
    if (crop->keepAspectRatio != m_cropHelper.keepAspectRatio
        || (m_cropHelper.keepAspectRatio && crop->aspectRatioMode != m_cropHelper.aspectRatioMode))
        return true;
    if (input->brightness != e.brightness || input->contrast != e.contrast || input->deinterlace != e.deinterlace
        || input->hue != e.hue || input->saturation != e.saturation || input->volume != e.volume)
        return true;
    // An item without a trim length plays the whole source, as the copy does.
    const double itemLength = input->trimLength < 0.5 ? input->mediaInfo.duration : input->trimLength;
    if (input->trimStart != e.trimStart || itemLength != e.trimLength)
        return true;
    const AVWaterMark& a = input->watermark;
    const AVWaterMark& b = e.watermark;
    // A row without a picture compares as an empty name, the same answer markSource gives for a
    // null picture, so a path left over in pictureBytes makes no difference.
    const QString itemSource = a.picture.isNull() ? QString() : QString::fromUtf8(watermark->pictureBytes);
    if (a.height != b.height || itemSource != markSource(m_watermark->textMode, m_watermark->picturePath, b.picture)
        || a.transparency != b.transparency || a.width != b.width || a.left != b.left || a.top != b.top)
        return true;
    return watermark->enabled != m_watermark->enabled || watermark->text != m_watermark->text
        || watermark->picturePath != m_watermark->picturePath
        || !FfEditRules::sameFont(watermark->font, m_watermark->font) || watermark->colour != m_watermark->colour;
}

bool Clipwright::previewVolume(int& value)
{
    value = m_form->previewVolume->value();
    return soundOn();
}

// The slider is blocked while its value is set, so on_effectChanged runs once, at the end.
// setEnabled must come before that call, because soundOn reads the enabled state to work out the
// volume sent to the preview.
void Clipwright::setPreviewVolume(bool on, int value)
{
    ClipwrightForm& f = *m_form;
    {
        const QSignalBlocker blocker(f.previewVolume);
        f.previewVolume->setValue(value);
    }
    f.btnSpeakerOff->setVisible(!on);
    f.btnSpeakerOn->setVisible(on);
    f.previewVolume->setEnabled(on);
    on_effectChanged();
}

// Works before or after Init: the controls are switched off now, and m_audioMode makes a later
// loadControls keep them off. removeTab takes a page out of the tabs without deleting it, so the
// form's pointers to the pages and their widgets stay valid.
void Clipwright::setAudioMode()
{
    QTabWidget* tabs = m_form->tabVideoEdit;
    tabs->removeTab(tabs->indexOf(m_form->pageWatermark));
    tabs->removeTab(tabs->indexOf(m_form->pageCrop));
    m_audioMode = true;
    enableVideoEffect(false);
    m_form->wdgOrgVideo->setShowFocusZone(false);
    m_form->wdgOutVideo->setShowFocusZone(false);
}

// Compares page widgets and not tab numbers, because numbers shift when tabs are removed.
void Clipwright::resetCurrentPage()
{
    const QWidget* page = m_form->tabVideoEdit->currentWidget();
    if (page == m_form->pageEffect)
        on_effectReset();
    else if (page == m_form->pageTrim)
        on_trimReset();
    else if (page == m_form->pageCrop)
        on_cropReset();
    else if (page == m_form->pageWatermark)
        on_watermarkReset();
}

void Clipwright::resetAll()
{
    on_effectReset();
    on_trimReset();
    on_cropReset();
    on_watermarkReset();
}

void Clipwright::retranslateUi()
{
    ClipwrightForm& f = *m_form;
    // The value becomes the item's data, by which an entry is found again whatever its language or
    // position. QT_TR_NOOP only marks a text for translation; tr is called when the box is filled.
    // Plain ratios such as 16:9 skip tr.
    struct Entry
    {
        const char* text;
        int value;
        bool translated;
    };
    const struct
    {
        QComboBox* box;
        std::initializer_list<Entry> entries;
    } combos[] = {
        {f.cmbAspectRatio, {{"4:3", 1, false}, {"16:9", 2, false}}},
        {f.cmbZoomMode,
         {{QT_TR_NOOP("Letterbox"), ZoomLetterbox, true},
          {QT_TR_NOOP("Medium"), ZoomMedium, true},
          {QT_TR_NOOP("Pan & Scan"), ZoomPanScan, true},
          {QT_TR_NOOP("Full"), ZoomFull, true}}},
        {f.cmbAspectRatioMode,
         {{QT_TR_NOOP("Original"), 0, true},
          {QT_TR_NOOP("Crop area"), 1, true},
          {"16:9", 2, false},
          {"4:3", 3, false}}},
    };
    for (const auto& combo : combos) {
        // A new language keeps what was chosen: the settings stay as they were.
        const QVariant chosen = combo.box->currentData();
        // Clearing and refilling moves the current index, which would otherwise reach the slots as
        // if the user had chosen another zoom or aspect mode.
        const QSignalBlocker blocker(combo.box);
        combo.box->clear();
        for (const Entry& entry : combo.entries)
            combo.box->addItem(entry.translated ? tr(entry.text) : QString::fromLatin1(entry.text), entry.value);
        // On the first call the box is empty, so the old choice is an invalid QVariant and the
        // first entry is taken. Later the old value is searched for, and a value not found falls
        // back to the first entry too.
        const int at = chosen.isValid() ? combo.box->findData(chosen) : 0;
        combo.box->setCurrentIndex(at < 0 ? 0 : at);
    }
}

// The form's fixed texts come first, then the combo boxes, then the time labels, whose text passes
// through tr as well. The labels are rebuilt from the copy, so no setting changes with the
// language.
void Clipwright::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_form->retranslateUi();
        retranslateUi();
        UpdateTrimRange();
        if (!m_preview)
            UpdatePlayPos(m_form->trimSeekingBar->value(), duration());
    }
}

// Returning true swallows the key and false lets it travel on. The filter sees these keys only
// because the constructor installed it on the two views and the text field.
bool Clipwright::eventFilter(QObject* watched, QEvent* event)
{
    ClipwrightForm& f = *m_form;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        // Arrows move the rectangle on a view; other keys go on (Tab, Escape to the dialog).
        if (arrow && (watched == f.wdgOrgVideo || watched == f.wdgOutVideo)) {
            const bool crop = watched == f.wdgOrgVideo;
            // The source view moves the crop and the output view moves the watermark. Going
            // through the spin boxes gives an arrow key the same limits and the same slot as a
            // typed value: Left turns 10 into 9, and at the minimum the value stays, though the
            // key is still used up. Up subtracts because top is counted downwards.
            QSpinBox* across = crop ? f.spinCropLeft : f.spinWatermarkLeft;
            QSpinBox* down = crop ? f.spinCropTop : f.spinWatermarkTop;
            if (key == Qt::Key_Left || key == Qt::Key_Right)
                across->setValue(across->value() + (key == Qt::Key_Left ? -1 : 1));
            else
                down->setValue(down->value() + (key == Qt::Key_Up ? -1 : 1));
            return true;
        }
        // Return in the text field must not end the dialog around the editor.
        if (watched == f.edtWatermarkText && (key == Qt::Key_Return || key == Qt::Key_Enter))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

int Clipwright::runDialog(QDialog& dialog)
{
    // Tests answer the pickers through the framework's seam, as its own dialogs.
    if (ZuTestSeam::hasDialogResponder())
        return ZuTestSeam::runDialog(&dialog, &dialog);
    return dialog.exec();
}

// Leaves out the output volume controls: they depend on the audio stream, not on a video, and
// loadControls sets them separately.
void Clipwright::enableVideoEffect(bool on)
{
    ClipwrightForm& f = *m_form;
    for (QWidget* w : std::initializer_list<QWidget*> {f.sliderBrightness, f.sliderContrast, f.sliderSaturation,
                                                       f.sliderHue, f.spxBrightness, f.spxContrast, f.spxSaturation,
                                                       f.spxHue, f.chkDeinterlacing})
        w->setEnabled(on);
}

// The effect page.

void Clipwright::on_effectChanged()
{
    // The sliders are the source of truth: the copy is read from them and the spin boxes follow.
    // Because all the values are taken at once, any single control can trigger this slot, and so
    // can a direct call after a silent load.
    ClipwrightForm& f = *m_form;
    f.previewVolume->setToolTip(QStringLiteral("%1%").arg(f.previewVolume->value()));
    m_input.brightness = f.sliderBrightness->value();
    m_input.contrast = f.sliderContrast->value();
    m_input.saturation = f.sliderSaturation->value();
    m_input.hue = f.sliderHue->value();
    f.spxBrightness->setValue(f.sliderBrightness->value());
    f.spxContrast->setValue(f.sliderContrast->value());
    f.spxSaturation->setValue(f.sliderSaturation->value());
    f.spxHue->setValue(f.sliderHue->value());
    m_input.deinterlace = f.chkDeinterlacing->isChecked() ? 1 : 0;
    f.spxOutputVolume->setValue(f.outputVolume->value());
    m_input.volume = FfEditRules::volumeToRecord(f.outputVolume->value());
    // Without a run there is nothing more to update; the copy already holds the new values.
    if (!m_preview)
        return;
    CIEffect effect;
    effect.brightness = m_input.brightness;
    effect.contrast = m_input.contrast;
    effect.hue = m_input.hue;
    effect.saturation = m_input.saturation;
    // Combines the preview slider, the recorded volume and the sound flag for listening only. The
    // preview slider is never stored in m_input.volume, so turning it down does not alter the
    // row's settings.
    effect.volume = FfEditRules::previewVolume(f.previewVolume->value(), m_input.volume, soundOn());
    effect.deinterlace = m_input.deinterlace;
    m_preview->SetEffect(&effect);
}

// Each slider that really moves already runs on_effectChanged. The call at the end covers a reset
// in which nothing moved and brings the copy and the preview to the final state. Deinterlacing
// goes back to what the source needs: on for interlaced video, off for other video or none.
void Clipwright::on_effectReset()
{
    ClipwrightForm& f = *m_form;
    for (ZuSlider* slider : {f.sliderBrightness, f.sliderContrast, f.sliderSaturation, f.sliderHue})
        slider->setValue(0);
    const AVVideoInfo* v = video();
    f.chkDeinterlacing->setChecked(v && v->interlaced != 0);
    f.chkApplyToAll->setChecked(false);
    f.outputVolume->setValue(100);
    on_effectChanged();
}

// This slot and the four below only pass the spin box value to the slider. The copy is written
// when the slider's own signal reaches on_effectChanged, so a value the slider already has writes
// nothing.
void Clipwright::on_hueChanged(int value)
{
    m_form->sliderHue->setValue(value);
}

void Clipwright::on_contrastChanged(int value)
{
    m_form->sliderContrast->setValue(value);
}

void Clipwright::on_brightnessChanged(int value)
{
    m_form->sliderBrightness->setValue(value);
}

void Clipwright::on_saturationChanged(int value)
{
    m_form->sliderSaturation->setValue(value);
}

void Clipwright::on_volumeChanged(int value)
{
    m_form->outputVolume->setValue(value);
}

// The trim page. Values are whole seconds; the copy keeps a fraction of a
// second only where the section runs to the end of the source.

void Clipwright::storeTrimLength(int seconds)
{
    // With a source of 10.4 seconds and a start of 3, a length of 7 reaches the last whole second
    // and is stored as 7.4, so the tail is not cut off. A length of 6 is stored as exactly 6.
    if (trimStartSeconds() + seconds >= duration())
        m_input.trimLength = m_input.mediaInfo.duration - m_input.trimStart;
    else
        m_input.trimLength = seconds;
}

// Moves the start and keeps the end, so the length changes. The copy is written before the other
// widgets are told: their slots then find their value already stored and return, where the reverse
// order would have them work with the old start.
void Clipwright::on_trimStartChanged(const QTime& time)
{
    ClipwrightForm& f = *m_form;
    const int start = secondsOf(time);
    const int end = trimEndSeconds();
    if (start >= end) {
        // Puts the field one second before the end. That change runs this slot again with the
        // corrected time, and the inner call does the storing, so this one returns.
        showSeconds(f.tmTrimStart, end - 1);
        return;
    }
    // Also protects a fraction: a start of 1.5 shows as 1, and a report of 1 must not round the
    // stored value down.
    if (start == trimStartSeconds())
        return;
    // The end stays where it was, to the fraction.
    const double realEnd = m_input.trimStart + m_input.trimLength;
    // With start 0 and length 10.4, a new start of 3 gives a length of 7.4. Counting from the
    // shown end of 10 would give 7 and lose the last 0.4 seconds.
    m_input.trimStart = start;
    m_input.trimLength = realEnd - start;
    f.trimSeekingBar->onTrimStartChanged(start);
    showSeconds(f.tmTrimLength, end - start);
    UpdateTrimRange();
}

// Does not write the copy itself. Showing the new length runs on_trimLengthChanged, which stores
// it, so by the time the seek bar is told the copy is up to date. An end at or before the start is
// moved to one second after it, and the slot runs again with that.
void Clipwright::on_trimEndChanged(const QTime& time)
{
    ClipwrightForm& f = *m_form;
    const int end = secondsOf(time);
    const int start = trimStartSeconds();
    if (end <= start) {
        showSeconds(f.tmTrimEnd, start + 1);
        return;
    }
    if (end == trimEndSeconds())
        return;
    showSeconds(f.tmTrimLength, end - start);
    f.trimSeekingBar->onTrimEndChanged(end);
}

// Stores the length for both the length and the end field. With start 3 and length 5 the copy gets
// 5 and the end field 8; on_trimEndChanged then works out 8 from the copy and returns, which
// closes the circle.
void Clipwright::on_trimLengthChanged(const QTime& time)
{
    ClipwrightForm& f = *m_form;
    const int length = secondsOf(time);
    const int start = trimStartSeconds();
    // The shown length is cut to what is left after the start: with 10 seconds and a start of 3, a
    // length of 9 becomes 7. Like the one-second minimum below, the correction runs this slot
    // again, and that inner call stores the value.
    if (start + length > duration()) {
        showSeconds(f.tmTrimLength, duration() - start);
        return;
    }
    if (length < 1) {
        showSeconds(f.tmTrimLength, 1);
        return;
    }
    if (length == wholeSeconds(m_input.trimLength))
        return;
    storeTrimLength(length);
    showSeconds(f.tmTrimEnd, start + length);
    UpdateTrimRange();
    f.trimSeekingBar->onTrimLengthChanged(length);
}

// Takes a start dragged on the bar and passes it to the time field, whose slot does the checking
// and storing. The first test stops the echo when that slot reports the start back to the bar.
void Clipwright::onTrimStartChanged(int position)
{
    if (position == trimStartSeconds())
        return;
    showSeconds(m_form->tmTrimStart, position);
    // A running preview jumps to the dragged position, so the user sees the picture at the new
    // edge.
    if (m_preview)
        m_preview->SeekPos(position);
}

void Clipwright::onTrimEndChanged(int position)
{
    if (position == trimEndSeconds())
        return;
    showSeconds(m_form->tmTrimEnd, position);
    if (m_preview)
        m_preview->SeekPos(position);
}

void Clipwright::on_trimChanged()
{
    UpdateTrimRange();
}

void Clipwright::UpdateTrimRange()
{
    m_form->labelTrimStart->setText(tr("%1").arg(clock(trimStartSeconds())));
    m_form->labelTrimEnd->setText(tr("%1").arg(clock(trimEndSeconds())));
}

// Writes the copy directly with the exact duration, then shows the whole seconds with the fields
// blocked. Left unblocked, resetting one field would run checks against others that still show the
// old section.
void Clipwright::on_trimReset()
{
    ClipwrightForm& f = *m_form;
    m_input.trimStart = 0;
    m_input.trimLength = m_input.mediaInfo.duration;
    for (auto [edit, seconds] :
         {std::pair<QTimeEdit*, int>(f.tmTrimStart, 0), {f.tmTrimEnd, duration()}, {f.tmTrimLength, duration()}}) {
        const QSignalBlocker blocker(edit);
        showSeconds(edit, seconds);
    }
    // The bar is not blocked here. Since the copy is reset first, a report of the new start or end
    // matches what is stored, and the slots return without seeking.
    f.trimSeekingBar->setTrimStartEnd(0, duration(), 1);
    UpdateTrimRange();
}
