// The ringtone maker's editor: the section, fades and volume of the selected
// source, written back to its row after every change the user makes, and the
// preview of the whole source or of the section.
#include "videopages/ringtoneeditorform.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

#include "ffeditrules.h"
#include "ffpreviewengine.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "formparts.h"
#include "qffpreviewwrapper.h"
#include "standardicons.h"
#include "zuslider.h"
#include "zutrimseekingbar.h"

#include "core/controller/ringtonelength.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"

namespace {

// Cuts toward zero instead of rounding, so 12.9 gives 12 and a length never reaches past the real
// end of the source.
int whole(double seconds)
{
    return int(std::trunc(seconds));
}

// 90 gives 00:01:30. QTime covers a single day and addSecs wraps at midnight, so the result is
// only meaningful from 0 to 86399 seconds.
QTime clockOf(int seconds)
{
    return QTime(0, 0).addSecs(seconds);
}

// The inverse of clockOf: 00:01:30 gives 90.
int secondsOf(const QTime& time)
{
    return QTime(0, 0).secsTo(time);
}

// The parent owns the widget, so nobody deletes it by hand. The object name is what style sheet
// selectors and findChild match on.
template <class T> T* newNamed(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* marginLabel(QWidget* parent, const char* name, Qt::Alignment alignment)
{
    auto* label = newNamed<QLabel>(parent, name);
    label->setMargin(2);
    label->setAlignment(alignment);
    return label;
}

}  // namespace

// The widgets get their first values before any signal is connected, so building the form triggers
// no handler. resetEditor comes last and guards itself with m_loading.
RingtoneEditorForm::RingtoneEditorForm(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    applyTimeFormats();
    connect(ui.btnPlay, &QToolButton::clicked, this, &RingtoneEditorForm::on_play);
    connect(ui.btnPause, &QToolButton::clicked, this, &RingtoneEditorForm::on_pause);
    connect(ui.btnPlayTrim, &QToolButton::clicked, this, &RingtoneEditorForm::on_playTrim);
    connect(ui.btnStop, &QToolButton::clicked, this, &RingtoneEditorForm::on_stop);
    connect(ui.trimSeekingBar, &ZuTrimSeekingBar::trimStartChanged, this, &RingtoneEditorForm::onTrimStartChanged);
    connect(ui.trimSeekingBar, &ZuTrimSeekingBar::trimEndChanged, this, &RingtoneEditorForm::onTrimEndChanged);
    // A slider emits actionTriggered for a user's move before its value changes, and valueChanged
    // afterwards. A setValue from code emits only valueChanged. The two handlers use this pair to
    // tell a user's seek from the display following the playback.
    connect(ui.trimSeekingBar, &QAbstractSlider::actionTriggered, this, &RingtoneEditorForm::on_playPosPreChanged);
    connect(ui.trimSeekingBar, &QAbstractSlider::valueChanged, this, &RingtoneEditorForm::on_playPosChanged);
    connect(ui.tmTrimStart, &QTimeEdit::timeChanged, this, &RingtoneEditorForm::on_trimStartChanged);
    connect(ui.tmTrimEnd, &QTimeEdit::timeChanged, this, &RingtoneEditorForm::on_trimEndChanged);
    connect(ui.sliderVolumn, &QAbstractSlider::valueChanged, this, &RingtoneEditorForm::onVolumnChanged);
    // valueChanged of QSpinBox has had more than one overload, so the int version is named
    // explicitly.
    connect(ui.spinVolume, qOverload<int>(&QSpinBox::valueChanged), this, &RingtoneEditorForm::on_volumnChanged);
    connect(ui.spinFadeInTime, qOverload<int>(&QSpinBox::valueChanged), this, &RingtoneEditorForm::on_FadeInChanged);
    connect(ui.spinFadeOutTime, qOverload<int>(&QSpinBox::valueChanged), this, &RingtoneEditorForm::on_FadeOutChanged);
    connect(ui.chkFadeIn, &QCheckBox::stateChanged, this, &RingtoneEditorForm::on_chkFadeInStateChanged);
    connect(ui.chkFadeOut, &QCheckBox::stateChanged, this, &RingtoneEditorForm::on_chkFadeOutStateChanged);
    // The form listens to its own signal. The connection is direct within one thread, so
    // onUpdateInput has finished when an emit returns.
    connect(this, &RingtoneEditorForm::updateInput, this, &RingtoneEditorForm::onUpdateInput);
    resetEditor();
}

RingtoneEditorForm::~RingtoneEditorForm()
{
    // A running engine reports from its thread until it is joined.
    dropPreview();
}

// Builds the trim controls above the fade and volume controls. It creates new widgets on each call
// and therefore runs once, from the constructor; texts that change with the language are left to
// retranslateUi.
void RingtoneEditorForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RingtoneEditorForm"));
    resize(710, 149);
    auto* outer = tightLayout<QVBoxLayout>(this, "verticalLayout");

    ui.frmTrimControls = newNamed<QFrame>(this, "frmTrimControls");
    auto* trim = tightLayout<QVBoxLayout>(ui.frmTrimControls, "verticalLayout_2");
    ui.frmTopControlBar = newNamed<QFrame>(ui.frmTrimControls, "frmTopControlBar");
    auto* topBar = tightLayout<QHBoxLayout>(ui.frmTopControlBar, "horizontalLayout");
    ui.lblLengthNotice = newNamed<QLabel>(ui.frmTopControlBar, "lblLengthNotice");
    ui.lblLengthNotice->setWordWrap(true);
    ui.lblLengthNotice->hide();
    topBar->addWidget(ui.lblLengthNotice, 1);
    topBar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.labelPlayPos = newNamed<QLabel>(ui.frmTopControlBar, "labelPlayPos");
    topBar->addWidget(ui.labelPlayPos);
    trim->addWidget(ui.frmTopControlBar);
    ui.trimSeekingBar = new ZuTrimSeekingBar(Qt::Horizontal, ui.frmTrimControls);
    ui.trimSeekingBar->setObjectName(QStringLiteral("trimSeekingBar"));
    trim->addWidget(ui.trimSeekingBar);

    ui.frmBottomControlBar = newNamed<QFrame>(ui.frmTrimControls, "frmBottomControlBar");
    auto* bottomBar = tightLayout<QHBoxLayout>(ui.frmBottomControlBar, "horizontalLayout_2");
    ui.frmTrimTimes = newNamed<QFrame>(ui.frmBottomControlBar, "frmTrimTimes");
    bottomBar->addWidget(ui.frmTrimTimes);
    auto* times = new QHBoxLayout;
    times->setObjectName(QStringLiteral("horizontalLayout_3"));
    times->setSpacing(10);
    const Qt::Alignment rightCentred = Qt::AlignRight | Qt::AlignVCenter;
    ui.label_1 = marginLabel(ui.frmBottomControlBar, "label_1", rightCentred);
    ui.tmTrimStart = newNamed<QTimeEdit>(ui.frmBottomControlBar, "tmTrimStart");
    ui.label_2 = marginLabel(ui.frmBottomControlBar, "label_2", rightCentred);
    ui.tmTrimEnd = newNamed<QTimeEdit>(ui.frmBottomControlBar, "tmTrimEnd");
    for (QTimeEdit* edit : {ui.tmTrimStart, ui.tmTrimEnd})
        edit->setCurrentSection(QDateTimeEdit::HourSection);
    auto* startRow = new QHBoxLayout;
    startRow->setSpacing(0);
    startRow->addWidget(ui.label_1);
    startRow->addWidget(ui.tmTrimStart);
    auto* endRow = new QHBoxLayout;
    endRow->setSpacing(0);
    endRow->addWidget(ui.label_2);
    endRow->addWidget(ui.tmTrimEnd);
    times->addLayout(startRow);
    times->addLayout(endRow);
    bottomBar->addLayout(times);
    bottomBar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.frmPlayControls = newNamed<QFrame>(ui.frmBottomControlBar, "frmPlayControls");
    auto* play = tightLayout<QHBoxLayout>(ui.frmPlayControls, "horizontalLayout_4");
    ui.btnPlay = newNamed<QToolButton>(ui.frmPlayControls, "btnPlay");
    ui.btnPause = newNamed<QToolButton>(ui.frmPlayControls, "btnPause");
    ui.btnStop = newNamed<QToolButton>(ui.frmPlayControls, "btnStop");
    ui.btnPlayTrim = newNamed<QToolButton>(ui.frmPlayControls, "btnPlayTrim");
    // Play and Pause are neighbours in the row, and the handlers show one while hiding the other,
    // so they appear as one changing button.
    for (QToolButton* button : {ui.btnPlay, ui.btnPause, ui.btnStop, ui.btnPlayTrim})
        play->addWidget(button);
    const QStyle* look = style();
    ui.btnPlay->setIcon(StandardIcons::icon(look, QStyle::SP_MediaPlay));
    ui.btnPause->setIcon(StandardIcons::icon(look, QStyle::SP_MediaPause));
    ui.btnStop->setIcon(StandardIcons::icon(look, QStyle::SP_MediaStop));
    ui.btnPlayTrim->setIcon(StandardIcons::icon(look, QStyle::SP_MediaSeekForward));
    bottomBar->addWidget(ui.frmPlayControls);
    trim->addWidget(ui.frmBottomControlBar);
    outer->addWidget(ui.frmTrimControls);

    ui.frmEffect = newNamed<QFrame>(this, "frmEffect");
    auto* effect = tightLayout<QHBoxLayout>(ui.frmEffect, "horizontalLayout_5");
    auto* fades = new QHBoxLayout;
    fades->setObjectName(QStringLiteral("horizontalLayout_6"));
    fades->setSpacing(10);
    const Qt::Alignment leftCentred = Qt::AlignLeft | Qt::AlignVCenter;
    ui.chkFadeIn = newNamed<QCheckBox>(ui.frmEffect, "chkFadeIn");
    ui.spinFadeInTime = newNamed<QSpinBox>(ui.frmEffect, "spinFadeInTime");
    ui.label_4 = marginLabel(ui.frmEffect, "label_4", leftCentred);
    ui.chkFadeOut = newNamed<QCheckBox>(ui.frmEffect, "chkFadeOut");
    ui.spinFadeOutTime = newNamed<QSpinBox>(ui.frmEffect, "spinFadeOutTime");
    ui.label_5 = marginLabel(ui.frmEffect, "label_5", leftCentred);
    for (auto row : {std::make_tuple(ui.chkFadeIn, ui.spinFadeInTime, ui.label_4),
                     std::make_tuple(ui.chkFadeOut, ui.spinFadeOutTime, ui.label_5)}) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(std::get<0>(row));
        line->addWidget(std::get<1>(row));
        line->addWidget(std::get<2>(row));
        fades->addLayout(line);
    }
    effect->addLayout(fades);
    effect->addItem(new QSpacerItem(120, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto* volume = new QVBoxLayout;
    volume->setObjectName(QStringLiteral("verticalLayout_3"));
    volume->setSpacing(0);
    auto* volumeTop = new QHBoxLayout;
    ui.label_7 = newNamed<QLabel>(ui.frmEffect, "label_7");
    volumeTop->addWidget(ui.label_7);
    volumeTop->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.spinVolume = newNamed<QSpinBox>(ui.frmEffect, "spinVolume");
    // The maximum has to be raised first: a spin box stops at 99 by default and would clamp the
    // 100 set next.
    ui.spinVolume->setMaximum(200);
    ui.spinVolume->setValue(100);
    volumeTop->addWidget(ui.spinVolume);
    volume->addLayout(volumeTop);
    ui.sliderVolumn = new ZuSlider(Qt::Horizontal, ui.frmEffect);
    ui.sliderVolumn->setObjectName(QStringLiteral("sliderVolumn"));
    // The same order as for the spin box, since a slider's default maximum is 99 too.
    ui.sliderVolumn->setMaximum(200);
    ui.sliderVolumn->setValue(100);
    ui.sliderVolumn->setMinimumWidth(160);
    volume->addWidget(ui.sliderVolumn);
    auto* scale = new QHBoxLayout;
    ui.label = newNamed<QLabel>(ui.frmEffect, "label");
    ui.label_3 = newNamed<QLabel>(ui.frmEffect, "label_3");
    ui.label_6 = newNamed<QLabel>(ui.frmEffect, "label_6");
    scale->addWidget(ui.label);
    scale->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    scale->addWidget(ui.label_3);
    scale->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    scale->addWidget(ui.label_6);
    volume->addLayout(scale);
    effect->addLayout(volume);
    outer->addWidget(ui.frmEffect);
    retranslateUi();
}

// Runs at the end of setupUi and again on each language change. It also sets the short time
// format, so applyTimeFormats has to follow it each time.
void RingtoneEditorForm::retranslateUi()
{
    ui.labelPlayPos->setText(tr("00:00:00/00:00:00"));
    ui.label_1->setText(tr("Start Time"));
    ui.label_2->setText(tr("End Time"));
    ui.tmTrimStart->setDisplayFormat(QStringLiteral("H:mm:ss"));
    ui.tmTrimEnd->setDisplayFormat(QStringLiteral("H:mm:ss"));
    ui.btnPlay->setToolTip(tr("Play"));
    ui.btnPause->setToolTip(tr("Pause"));
    ui.btnStop->setToolTip(tr("Stop"));
    ui.btnPlayTrim->setToolTip(tr("Play section"));
    ui.chkFadeIn->setText(tr("Fade in"));
    ui.chkFadeOut->setText(tr("Fade out"));
    ui.label_4->setText(tr("Second(s)"));
    ui.label_5->setText(tr("Second(s)"));
    ui.label_7->setText(tr("Volume:"));
    ui.spinVolume->setSuffix(tr("%"));
    ui.label->setText(tr("0%"));
    ui.label_3->setText(tr("100%"));
    ui.label_6->setText(tr("200%"));
    // The notice is composed from a translated text and numbers, so it has to be put together
    // again in the new language.
    refreshLengthNotice();
}

// Replaces the "H:mm:ss" of retranslateUi, so that the edits show 00:01:30 instead of 0:01:30 and
// match the play position label.
void RingtoneEditorForm::applyTimeFormats()
{
    ui.tmTrimStart->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    ui.tmTrimEnd->setDisplayFormat(QStringLiteral("hh:mm:ss"));
}

// Only stores the pointer. The loaded item and the controls stay as they are until the next
// SelectedItemsChanged.
void RingtoneEditorForm::setFfVideoModel(FfVideoModel* model)
{
    m_model = model;
}

// The longest fade offered, in full seconds: 10 for a source of 25 seconds, 7 for one of 7.8, and
// 0 for one shorter than a second.
int RingtoneEditorForm::fadeLimit(double duration)
{
    return duration >= 10 ? 10 : whole(duration);
}

// Null when nothing is selected or the selected row has no input record.
FfVideoModelItem* RingtoneEditorForm::currentItem() const
{
    return m_item;
}

int RingtoneEditorForm::duration() const
{
    return whole(m_input.mediaInfo.duration);
}

int RingtoneEditorForm::trimStart() const
{
    return whole(m_input.trimStart);
}

int RingtoneEditorForm::trimEnd() const
{
    return whole(m_input.trimLength) + whole(m_input.trimStart);
}

// A changed time makes the edit emit timeChanged at once, so its handler runs inside this call.
// m_updatingTimes or m_loading must be set where that is not wanted.
void RingtoneEditorForm::setTime(QTimeEdit* edit, int seconds)
{
    edit->setTime(clockOf(seconds));
}

// Loads the selected row into the form. m_input becomes a working copy of the row's record: the
// handlers change the copy, and onUpdateInput writes it back whole. An invalid index, a missing
// model or a row without a record leads to the disabled state of resetEditor.
void RingtoneEditorForm::SelectedItemsChanged(const QModelIndex& index)
{
    // The preview belongs to the source selected until now, so it is asked to stop before m_item
    // changes.
    if (m_preview)
        m_preview->Stop();
    m_item = m_model && index.isValid() ? m_model->itemByModelIndex(index) : nullptr;
    m_input = CIInput();
    if (!m_item || !m_item->input()) {
        resetEditor();
        return;
    }
    m_input = *m_item->input();
    // The controls take the record's values; nothing of that is an edit.
    m_loading = true;
    const int length = duration();
    ui.trimSeekingBar->setEnabled(true);
    ui.trimSeekingBar->setRange(0, length);
    ui.trimSeekingBar->setTrimStartEnd(trimStart(), whole(m_input.trimStart + m_input.trimLength), 1);
    showPlayPosition(0, length);

    ui.tmTrimStart->setEnabled(true);
    ui.tmTrimEnd->setEnabled(true);
    // Setting the range can push the shown time into it and emit timeChanged, which must not be
    // taken for a new section.
    m_updatingTimes = true;
    for (QTimeEdit* edit : {ui.tmTrimStart, ui.tmTrimEnd})
        edit->setTimeRange(clockOf(0), clockOf(length));
    setTime(ui.tmTrimStart, trimStart());
    setTime(ui.tmTrimEnd, trimEnd());
    m_updatingTimes = false;

    // The record keeps the volume on its own scale, while both controls work in percent;
    // volumeToRecord is the way back.
    const int percent = FfEditRules::volumeToPercent(m_input.volume);
    ui.sliderVolumn->setEnabled(true);
    ui.spinVolume->setEnabled(true);
    ui.sliderVolumn->setValue(percent);
    ui.spinVolume->setValue(percent);

    // Judged in full seconds like the spin box: a stored fade of 0.8 counts as 0 and leaves the
    // box unticked.
    ui.chkFadeIn->setChecked(whole(m_input.fadeIn) != 0);
    ui.chkFadeIn->setEnabled(true);
    ui.chkFadeOut->setChecked(whole(m_input.fadeOut) != 0);
    ui.chkFadeOut->setEnabled(true);
    const int limit = fadeLimit(m_input.mediaInfo.duration);
    // The range must come before the value. If the last source allowed 4 seconds, a fade of 8 set
    // first would be clamped to 4.
    for (QSpinBox* spin : {ui.spinFadeInTime, ui.spinFadeOutTime})
        spin->setRange(0, limit);
    ui.spinFadeInTime->setValue(whole(m_input.fadeIn));
    ui.spinFadeOutTime->setValue(whole(m_input.fadeOut));
    ui.spinFadeInTime->setEnabled(ui.chkFadeIn->isChecked());
    ui.spinFadeOutTime->setEnabled(ui.chkFadeOut->isChecked());
    m_loading = false;

    ui.btnPlay->setEnabled(true);
    ui.btnPlay->show();
    ui.btnPlayTrim->setEnabled(true);
    ui.btnStop->setEnabled(false);
    ui.btnPause->setEnabled(false);
    ui.btnPause->hide();
    refreshLengthNotice();
}

// Puts the form into its state without a source. It runs from the constructor and when a selection
// has no record. It does not stop a preview; SelectedItemsChanged has done that before calling it.
void RingtoneEditorForm::resetEditor()
{
    // The resets below fire the same signals as a user's edits, so the flag holds the handlers off
    // until all controls agree.
    m_loading = true;
    m_item = nullptr;
    m_input = CIInput();
    for (QWidget* volume : std::initializer_list<QWidget*> {ui.sliderVolumn, ui.spinVolume})
        volume->setEnabled(false);
    ui.sliderVolumn->setValue(100);
    ui.spinVolume->setValue(100);
    ui.trimSeekingBar->setEnabled(false);
    // With no source there is no length, so the bar gets a one-second range with the section
    // filling it.
    ui.trimSeekingBar->setRange(0, 1);
    ui.trimSeekingBar->setTrimStartEnd(0, 1, 1);
    ui.trimSeekingBar->setValue(0);
    showPlayPosition(0, 0);
    m_updatingTimes = true;
    for (QTimeEdit* edit : {ui.tmTrimStart, ui.tmTrimEnd}) {
        edit->setEnabled(false);
        edit->setTime(clockOf(0));
    }
    m_updatingTimes = false;
    for (QCheckBox* box : {ui.chkFadeIn, ui.chkFadeOut}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    for (QSpinBox* spin : {ui.spinFadeInTime, ui.spinFadeOutTime}) {
        // Back to the widest range fadeLimit can give, so no limit of the previous source remains.
        spin->setRange(0, 10);
        spin->setValue(0);
        spin->setEnabled(false);
    }
    for (QToolButton* button : {ui.btnPlay, ui.btnPause, ui.btnStop, ui.btnPlayTrim})
        button->setEnabled(false);
    ui.btnPlay->show();
    ui.btnPause->hide();
    // A dynamic property that a style sheet can select on: "1" for the ringtone maker product and
    // "0" for any other.
    ui.sliderVolumn->setProperty("RingtoneProduct", QStringLiteral("0"));
    if (ProductType == ProductRingtoneMaker)
        ui.sliderVolumn->setProperty("RingtoneProduct", QStringLiteral("1"));
    m_loading = false;
    refreshLengthNotice();
}

// Compares the section's length in full seconds with the ringtone limit. A section from 10 to 55
// counts as 45 seconds. Without an item the notice is hidden, whatever the numbers are.
void RingtoneEditorForm::refreshLengthNotice()
{
    const int length = trimEnd() - trimStart();
    const bool tooLong = m_item && !RingtoneLength::fits(length);
    if (tooLong)
        ui.lblLengthNotice->setText(
            tr("The section is %1 seconds long; a ringtone can be at most %2 seconds. Please shorten it.")
                .arg(length)
                .arg(RingtoneLength::maxSeconds));
    ui.lblLengthNotice->setVisible(tooLong);
}

// Ends every edit: a handler changes m_input and emits updateInput, and this copies the whole
// record into the row, then tells the model, so that the model finds the new values. The length
// notice follows the same path.
void RingtoneEditorForm::onUpdateInput()
{
    // The row may have left the list since it was loaded.
    if (!m_item || !m_model || !m_model->isItemValid(m_item) || !m_item->input())
        return;
    *m_item->input() = m_input;
    if (m_model)
        m_model->itemChanged(m_item);
    refreshLengthNotice();
}

// Moves the start and keeps the end, so the length changes: in a section from 10 to 30, a start of
// 12 leaves a length of 18.
void RingtoneEditorForm::on_trimStartChanged(const QTime& time)
{
    if (!m_item || m_updatingTimes || m_loading)
        return;
    const int start = secondsOf(time);
    const int end = trimEnd();
    // The section must keep at least one second. With an end of 20, an entered 25 is set back to
    // 19, and the repeated call stores start 19 and length 1.
    if (start + 1 > end) {
        // Runs this handler again with the corrected time.
        setTime(ui.tmTrimStart, end - 1);
        return;
    }
    if (start == trimStart())
        return;
    m_input.trimStart = start;
    m_input.trimLength = end - start;
    // m_input already holds the new start, so if the bar reports it back, onTrimStartChanged finds
    // it equal and the exchange ends.
    ui.trimSeekingBar->onTrimStartChanged(start);
    emit updateInput();
}

// Moves the end and keeps the start, so only the length is stored.
void RingtoneEditorForm::on_trimEndChanged(const QTime& time)
{
    if (!m_item || m_updatingTimes || m_loading)
        return;
    const int end = secondsOf(time);
    const int start = trimStart();
    // The same one-second minimum seen from the end: with a start of 10, an entered 8 becomes 11.
    if (end - 1 < start) {
        setTime(ui.tmTrimEnd, start + 1);
        return;
    }
    if (end == start + whole(m_input.trimLength))
        return;
    m_input.trimLength = end - start;
    ui.trimSeekingBar->onTrimEndChanged(end);
    emit updateInput();
}

// Handles the bar's marker, unlike on_trimStartChanged, which handles the time edit. It passes the
// value to the edit, whose handler checks and stores it, so the rules for a section exist in one
// place.
void RingtoneEditorForm::onTrimStartChanged(int seconds)
{
    if (!m_item || seconds == trimStart())
        return;
    setTime(ui.tmTrimStart, seconds);
    // A running preview jumps to the moved marker, letting the user hear where the section now
    // begins.
    if (m_preview)
        m_preview->SeekPos(seconds);
}

// The counterpart for the end marker, again stored through the time edit; a running preview jumps
// to the new end.
void RingtoneEditorForm::onTrimEndChanged(int seconds)
{
    if (!m_item || seconds == trimEnd())
        return;
    setTime(ui.tmTrimEnd, seconds);
    if (m_preview)
        m_preview->SeekPos(seconds);
}

// The slider leads for the volume: the spin box only forwards its value here. The change is
// stored, written to the row, shown in the spin box and passed to a running preview.
void RingtoneEditorForm::onVolumnChanged(int percent)
{
    if (!m_item || m_loading)
        return;
    const int stored = FfEditRules::volumeToRecord(percent);
    if (stored == m_input.volume)
        return;
    // Stored before the spin box is set below, so that on_volumnChanged finds nothing new and does
    // not send the value round again.
    m_input.volume = stored;
    emit updateInput();
    ui.spinVolume->setValue(percent);
    if (m_preview) {
        // The effect is passed as one structure, so the picture settings are filled from the
        // record as well; otherwise a volume change would send the preview their defaults.
        CIEffect effect;
        effect.brightness = m_input.brightness;
        effect.contrast = m_input.contrast;
        effect.hue = m_input.hue;
        effect.saturation = m_input.saturation;
        effect.volume = m_input.volume;
        effect.deinterlace = m_input.deinterlace;
        m_preview->SetEffect(&effect);
    }
}

// Hands the typed value to the slider, whose handler does the storing. Comparing in the record's
// scale ends the exchange when the slider was the one that changed.
void RingtoneEditorForm::on_volumnChanged(int percent)
{
    if (m_item && !m_loading && FfEditRules::volumeToRecord(percent) != m_input.volume)
        ui.sliderVolumn->setValue(percent);
}

// Stores the fade for the row. A running preview is not told: it was given its copy of the record
// when it was created, so the new fade is heard in the next one.
void RingtoneEditorForm::on_FadeInChanged(int seconds)
{
    if (!m_item || m_loading)
        return;
    m_input.fadeIn = seconds;
    emit updateInput();
}

// Works as on_FadeInChanged does; the spin box's range has already limited the value to fadeLimit.
void RingtoneEditorForm::on_FadeOutChanged(int seconds)
{
    if (!m_item || m_loading)
        return;
    m_input.fadeOut = seconds;
    emit updateInput();
}

// Unticking stores 0 but leaves the number in the spin box, so ticking again brings it back: 5
// becomes 0 in the record and then 5 again. Loading a row replaces that number with the stored
// one.
void RingtoneEditorForm::on_chkFadeInStateChanged(int state)
{
    if (!m_item || m_loading)
        return;
    const bool on = state == Qt::Checked;
    ui.spinFadeInTime->setEnabled(on);
    m_input.fadeIn = on ? ui.spinFadeInTime->value() : 0;
    emit updateInput();
}

// The same for the fade at the end; only the record's value tells whether there is a fade, as no
// separate flag is stored here.
void RingtoneEditorForm::on_chkFadeOutStateChanged(int state)
{
    if (!m_item || m_loading)
        return;
    const bool on = state == Qt::Checked;
    ui.spinFadeOutTime->setEnabled(on);
    m_input.fadeOut = on ? ui.spinFadeOutTime->value() : 0;
    emit updateInput();
}

// Creates the engine for the whole source or, with section set, for the trimmed part. An existing
// engine is kept as it is, whichever of the two it was made for. False means there is nothing to
// play.
bool RingtoneEditorForm::initPreview(bool section)
{
    if (m_preview)
        return true;
    if (!m_item)
        return false;
    // The engine takes what it needs of the record during Init.
    CIInput played = m_input;
    // Only the copy loses its section, so listening to the whole source does not change the user's
    // trimming.
    if (!section) {
        played.trimStart = 0;
        played.trimLength = 0;
    }
    if (!ui.sliderVolumn->isEnabled())
        played.volume = 0;
    auto* engine = FfPreviewEngine::create(this);
    const QSize size(100, 100);
    if (!engine->Init(m_input.mediaInfo.videoCount != 0, size, size, size, false, &played)) {
        // Nothing started: no engine is left for a later Play to reach.
        delete engine;
        return false;
    }
    // Set only after Init has succeeded, so the other methods can take a non-null m_preview as an
    // engine that is ready.
    m_preview = engine;
    // Starts the display where the playback starts: at 0 for the whole source, at the section's
    // start otherwise.
    showPlayPosition(whole(played.trimStart), duration());
    return true;
}

void RingtoneEditorForm::dropPreview()
{
    FfPreviewEngine::drop(m_preview, this);
}

// Called from the engine's own signal.
void RingtoneEditorForm::releasePreview()
{
    FfPreviewEngine::release(m_preview, this);
}

// Starts a preview or resumes a paused one. After a paused section preview it continues that
// section rather than starting the whole source.
void RingtoneEditorForm::on_play()
{
    if (m_preview || initPreview(false))
        m_preview->Play();
}

// Its button is disabled from onPreviewStarted to onPreviewStopped, also during a pause, so the
// section starts from a fresh engine.
void RingtoneEditorForm::on_playTrim()
{
    if (m_preview || initPreview(true))
        m_preview->Play();
}

// Only asks the engine; the buttons change in onPreviewPaused.
void RingtoneEditorForm::on_pause()
{
    if (m_preview)
        m_preview->Pause();
}

// The engine is released and the buttons are put back in onPreviewStopped, not here.
void RingtoneEditorForm::on_stop()
{
    if (m_preview)
        m_preview->Stop();
}

void RingtoneEditorForm::onPreviewStarted()
{
    if (!m_item)
        return;
    ui.btnPlay->hide();
    ui.btnPause->show();
    ui.btnPause->setEnabled(true);
    ui.btnPlayTrim->setEnabled(false);
    ui.btnStop->setEnabled(true);
}

// Stop stays enabled, so a paused preview can be ended without resuming it.
void RingtoneEditorForm::onPreviewPaused()
{
    ui.btnPause->hide();
    ui.btnPlay->show();
}

void RingtoneEditorForm::onPreviewStopped(bool)
{
    releasePreview();
    // A seek begun in the ended preview must not hold back the position display of the next one.
    m_seekPending = false;
    // duration() is 0 when no source is loaded, so the label then shows zeros on both sides.
    showPlayPosition(0, duration());
    ui.btnPause->hide();
    ui.btnPlay->show();
    ui.btnPlayTrim->setEnabled(m_item != nullptr);
    ui.btnStop->setEnabled(false);
}

// While the user's seek is pending, progress is ignored; otherwise it would pull the handle back
// before the new position is read.
void RingtoneEditorForm::onProgressChanged(int seconds)
{
    if (!m_seekPending)
        showPlayPosition(seconds, duration());
}

void RingtoneEditorForm::on_playPosPreChanged(int)
{
    if (m_preview)
        m_seekPending = true;
}

// Also called when showPlayPosition moves the bar. Without the flag each progress step would make
// the engine seek to where it already is.
void RingtoneEditorForm::on_playPosChanged(int seconds)
{
    if (m_preview && m_seekPending) {
        m_preview->SeekPos(seconds);
        m_seekPending = false;
    }
}

// Moves the bar and writes the label: 75 of 200 seconds reads 00:01:15/00:03:20. The bar's
// valueChanged causes no seek, because m_seekPending is set only by a user's move.
void RingtoneEditorForm::showPlayPosition(int position, int length)
{
    ui.trimSeekingBar->setValue(position);
    const QString format = QStringLiteral("hh:mm:ss");
    ui.labelPlayPos->setText(tr("%1/%2").arg(clockOf(position).toString(format), clockOf(length).toString(format)));
}

void RingtoneEditorForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // Has to come second, since retranslateUi has just set the short format again.
        applyTimeFormats();
    }
}
