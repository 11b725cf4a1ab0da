/*
 * Builds the editor's widget tree in code: a player area with two viewers, a seek bar and buttons
 * on top, and four tab pages below. setupUi is the entry point and calls the setup methods in a
 * fixed order, because they parent their widgets to frames, or add pages to the tab widget, that
 * an earlier step has stored in the form's public members. The helpers in the unnamed namespace
 * create a named widget with the settings its kind shares. Captions are left blank during
 * building; retranslateUi fills them in at the end and can run again without rebuilding anything.
 */
#include "clipwrightform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ffediticons.h"
#include "ffplayericons.h"
#include "formparts.h"
#include "zuslider.h"
#include "zutrimseekingbar.h"
#include "zuvideooperationviewer.h"

namespace {

// The form is a plain class with no tr of its own, so the lookup goes through QCoreApplication
// with the context spelled out. That context has to match the one in the QT_TRANSLATE_NOOP entries
// below, or their translations are not found; without a translation the source text comes back
// unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("Clipwright", text);
}

// Default for caption(): the text ends right beside the field that follows it.
constexpr Qt::Alignment kLabelAlignment = Qt::AlignRight | Qt::AlignVCenter;
// A spin box derives its size hint from the texts of its range, so the crop and watermark boxes,
// which start as 0..0 or similar, would come out narrow without this floor.
constexpr int kSpinWidth = 64;
constexpr int kComboWidth = 120;
constexpr int kTextWidth = 160;
// A minimum, not a fixed size. Two viewers side by side with the 4 pixel gap need at least 644
// pixels, more than the 602 setupUi starts from, so a surrounding layout or window has to grow the
// frame.
const QSize kViewerSize(320, 200);

// The parent owns the frame, as with the other helpers here, so callers keep plain pointers and do
// not delete them.
QFrame* frame(QWidget* parent, const char* name)
{
    return named(new QFrame(parent), name);
}

// The button belongs to parent in either case; layout only decides where it sits. An empty icon is
// allowed: the button then shows the text that retranslateUi sets.
QToolButton* toolButton(QWidget* parent, QLayout* layout, const char* name, const QIcon& icon)
{
    auto* button = named(new QToolButton(parent), name);
    button->setIcon(icon);
    button->setAutoRaise(true);
    // Null means the caller places the button itself, as for btnWatermarkPicSel, which goes into a
    // grid cell.
    if (layout)
        layout->addWidget(button);
    return button;
}

// The label stays blank until retranslateUi or the editor gives it a text.
QLabel* caption(QWidget* parent, const char* name, Qt::Alignment alignment = kLabelAlignment)
{
    auto* l = named(new QLabel(parent), name);
    l->setAlignment(alignment);
    return l;
}

// Both ends of the range are allowed values. setRange also pulls the current value in, so a box
// made with 32..32 starts at 32 and not at the usual 0. Equal ends hold the box at that one value
// until a wider range is set.
QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* spin = named(new QSpinBox(parent), name);
    spin->setRange(minimum, maximum);
    spin->setMinimumWidth(kSpinWidth);
    // A value typed outside the range becomes the nearest one it allows.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return spin;
}

// The range is set before the value, so that the value meets its final limits: the output volume
// starts at 100 on a scale of 0..200. With tracking on, changes are reported while the handle is
// still being dragged.
ZuSlider* effectSlider(QWidget* parent, const char* name, int minimum, int maximum, int value)
{
    auto* slider = named(new ZuSlider(Qt::Horizontal, parent), name);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setTracking(true);
    slider->setValue(value);
    return slider;
}

QTimeEdit* timeEdit(QWidget* parent, const char* name)
{
    auto* edit = named(new QTimeEdit(parent), name);
    // The format has to come first: setCurrentSection ignores a section the format does not
    // contain, and a locale's default short time may have no seconds.
    edit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    // The arrow keys and the wheel step the current section. Starting on the seconds makes a step
    // one second, where the first section would make it one hour.
    edit->setCurrentSection(QDateTimeEdit::SecondSection);
    edit->setSelectedSection(QDateTimeEdit::SecondSection);
    return edit;
}

// Fills the holder frame with a viewer. The holder must not have a layout yet, because a widget
// accepts only one. The frame stays a separate widget, so the viewer can be hidden without taking
// its frame out of the preview row.
ZuVideoOperationViewer* viewer(QFrame* holder, const char* name)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = named(new ZuVideoOperationViewer(holder), name);
    // The viewer takes the keyboard focus by click, Tab and wheel.
    view->setFocusPolicy(Qt::WheelFocus);
    view->setMinimumSize(kViewerSize);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(view);
    return view;
}

}  // namespace

// Call this once, on a frame without a layout, before touching the form's widgets. The order
// matters: the player frame must exist before it is added to the layout, the tab widget before the
// pages join it, and every captioned widget before retranslateUi runs.
void ClipwrightForm::setupUi(QFrame* editor)
{
    // A name given by the caller is kept; this is only the fallback.
    if (editor->objectName().isEmpty())
        editor->setObjectName(QStringLiteral("Clipwright"));
    editor->resize(602, 254);
    auto* layout = new QVBoxLayout(editor);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    setupPreview(editor);
    // Stretch 1 gives the player the spare height, while the tab widget below, added without a
    // factor, keeps close to its natural height.
    layout->addWidget(frmVideoPlayer, 1);
    // Created before the page methods run, since they finish by calling addTab on it.
    tabVideoEdit = named(new QTabWidget(editor), "tabVideoEdit");
    setupEffectPage();
    setupTrimPage();
    setupCropPage();
    setupWatermarkPage();
    // Tab indexes follow the order of the calls above: 0 effect, 1 trim, 2 crop, 3 watermark.
    // Reordering those calls changes which page opens first.
    tabVideoEdit->setCurrentIndex(0);
    layout->addWidget(tabVideoEdit);
    // Last on purpose: it dereferences widgets from the preview, the controls and the four pages,
    // and those pointers are null until their setup method has run.
    retranslateUi();
}

// Stacks the player area from top to bottom: header buttons, the two titles, the two viewers, then
// the play controls. It stores frmVideoPlayer but leaves adding it to the editor's layout to
// setupUi.
void ClipwrightForm::setupPreview(QFrame* editor)
{
    frmVideoPlayer = frame(editor, "frmVideoPlayer");
    auto* player = tightLayout<QVBoxLayout>(frmVideoPlayer, "verticalLayout_player");

    frmVideoEditorHeader = frame(frmVideoPlayer, "frmVideoEditorHeader");
    auto* header = tightLayout<QHBoxLayout>(frmVideoEditorHeader, "horizontalLayout_header");
    // These three get no icon, so they show their letters from retranslateUi.
    btnShowSource = toolButton(frmVideoEditorHeader, header, "btnShowSource", QIcon());
    btnShowRender = toolButton(frmVideoEditorHeader, header, "btnShowRender", QIcon());
    btnShowAudio = toolButton(frmVideoEditorHeader, header, "btnShowAudio", QIcon());
    // Both start pressed because both viewers start visible. setCheckable has to precede
    // setChecked, which has no effect on a button that cannot be checked. btnShowAudio is left out
    // and stays an ordinary push button, whose clicked signal carries false.
    for (QToolButton* b : {btnShowSource, btnShowRender}) {
        b->setCheckable(true);
        b->setChecked(true);
    }
    // Created empty. An entry added later needs an integer as its item data, because
    // on_aspectRatioChanged reads the choice from there and not from the text.
    cmbAspectRatio = named(new QComboBox(frmVideoEditorHeader), "cmbAspectRatio");
    header->addWidget(cmbAspectRatio);
    header->addStretch();
    player->addWidget(frmVideoEditorHeader);

    frmPreviewTitle = frame(frmVideoPlayer, "frmPreviewTitle");
    auto* titles = tightLayout<QHBoxLayout>(frmPreviewTitle, "horizontalLayout_titles", 4);
    lblOriginalPreview = caption(frmPreviewTitle, "lblOriginalPreview", Qt::AlignCenter);
    lblOutputPreview = caption(frmPreviewTitle, "lblOutputPreview", Qt::AlignCenter);
    // Equal factors halve the width just as the viewer row below does, which keeps each title
    // centred over its picture.
    titles->addWidget(lblOriginalPreview, 1);
    titles->addWidget(lblOutputPreview, 1);
    player->addWidget(frmPreviewTitle);

    frmPreview = frame(frmVideoPlayer, "frmPreview");
    auto* preview = tightLayout<QHBoxLayout>(frmPreview, "horizontalLayout_preview");
    frmOrgVideo = frame(frmPreview, "frmOrgVideo");
    wdgOrgVideo = viewer(frmOrgVideo, "wdgOrgVideo");
    frmOutVideo = frame(frmPreview, "frmOutVideo");
    wdgOutVideo = viewer(frmOutVideo, "wdgOutVideo");
    // The outer stretches have factor 0, so they take no width as long as a viewer frame with
    // factor 1 can grow.
    preview->addStretch(0);
    preview->addWidget(frmOrgVideo, 1);
    preview->addSpacing(4);
    preview->addWidget(frmOutVideo, 1);
    preview->addStretch(0);
    // The one row with a stretch factor: extra height goes to the pictures, not to the header,
    // titles or controls.
    player->addWidget(frmPreview, 1);

    // Has to run before the next line, which adds the frame it creates.
    setupControls();
    player->addWidget(frmPlayControls);
}

// Needs frmVideoPlayer as parent, so it runs from within setupPreview. It builds two rows, the
// seek bar with its times and the button panel, and leaves placing frmPlayControls to its caller.
void ClipwrightForm::setupControls()
{
    frmPlayControls = frame(frmVideoPlayer, "frmPlayControls");
    auto* controls = tightLayout<QVBoxLayout>(frmPlayControls, "verticalLayout_controls", 2);
    frmSeekBarBackGround = frame(frmPlayControls, "frmSeekBarBackGround");
    auto* seek = tightLayout<QHBoxLayout>(frmSeekBarBackGround, "horizontalLayout_seek", 4);
    labelCurrentTime = caption(frmSeekBarBackGround, "labelCurrentTime", Qt::AlignCenter);
    // No range is set here. UpdatePlayPos later feeds the bar positions in whole seconds, so its
    // range has to be in seconds too.
    trimSeekingBar = named(new ZuTrimSeekingBar(Qt::Horizontal, frmSeekBarBackGround), "trimSeekingBar");
    labelTotalTime = caption(frmSeekBarBackGround, "labelTotalTime", Qt::AlignCenter);
    seek->addWidget(labelCurrentTime);
    seek->addWidget(trimSeekingBar, 1);
    seek->addWidget(labelTotalTime);
    controls->addWidget(frmSeekBarBackGround);

    frmControlPanel = frame(frmPlayControls, "frmControlPanel");
    auto* panel = tightLayout<QHBoxLayout>(frmControlPanel, "horizontalLayout_panel", 2);
    const QStyle* style = frmControlPanel->style();
    // Play and pause are separate neighbouring buttons. The editor's handlers show one and hide
    // the other as playback starts and pauses, which makes them look like a single button that
    // changes.
    btnPlay = toolButton(frmControlPanel, panel, "btnPlay", FfPlayerIcons::icon(style, FfPlayerIcons::Play));
    btnPause = toolButton(frmControlPanel, panel, "btnPause", FfPlayerIcons::icon(style, FfPlayerIcons::Pause));
    btnStepFrame =
        toolButton(frmControlPanel, panel, "btnStepFrame", FfPlayerIcons::icon(style, FfPlayerIcons::StepFrame));
    btnPlayTrim = toolButton(frmControlPanel, panel, "btnPlayTrim", FfEditIcons::icon(style, FfEditIcons::PlaySection));
    btnStop = toolButton(frmControlPanel, panel, "btnStop", FfPlayerIcons::icon(style, FfPlayerIcons::Stop));
    panel->addSpacing(12);
    // The trim group reads from left to right as start button, start time, end time, end button,
    // so the two buttons enclose the times like brackets.
    btnTrimStart = toolButton(frmControlPanel, panel, "btnTrimStart", FfEditIcons::icon(style, FfEditIcons::TrimStart));
    labelTrimStart = caption(frmControlPanel, "labelTrimStart", Qt::AlignLeft | Qt::AlignVCenter);
    labelTrimStart->setIndent(4);
    panel->addWidget(labelTrimStart);
    labelTrimEnd = caption(frmControlPanel, "labelTrimEnd", Qt::AlignLeft | Qt::AlignVCenter);
    labelTrimEnd->setIndent(4);
    panel->addWidget(labelTrimEnd);
    btnTrimEnd = toolButton(frmControlPanel, panel, "btnTrimEnd", FfEditIcons::icon(style, FfEditIcons::TrimEnd));
    // Pushes the sound controls to the right edge of the panel.
    panel->addStretch(1);
    // Another pair used in turn: on_speakerOn and on_speakerOff swap which of the two is visible.
    btnSpeakerOn =
        toolButton(frmControlPanel, panel, "btnSpeakerOn", FfPlayerIcons::icon(style, FfPlayerIcons::SpeakerOn));
    btnSpeakerOff =
        toolButton(frmControlPanel, panel, "btnSpeakerOff", FfPlayerIcons::icon(style, FfPlayerIcons::SpeakerOff));
    previewVolume = named(new ZuSlider(Qt::Horizontal, frmControlPanel), "previewVolume");
    // Loudness of the preview on a scale of 0..100, starting in the middle. It is separate from
    // outputVolume on the effect page, which runs from 0 to 200.
    previewVolume->setRange(0, 100);
    previewVolume->setValue(50);
    previewVolume->setMaximumWidth(90);
    panel->addWidget(previewVolume);
    controls->addWidget(frmControlPanel);
}

// The grid holds two blocks of caption, slider and spin box, in columns 0 to 2 and 4 to 6, with
// the check boxes in column 8. Slider and spin box of a row start with the same range and value;
// nothing here links them, so keeping them equal afterwards is up to the editor.
void ClipwrightForm::setupEffectPage()
{
    // Made without a parent: addTab at the end hands the page to the tab widget, which then owns
    // it. The other three pages work the same way.
    pageEffect = named(new QWidget, "pageEffect");
    auto* grid = named(new QGridLayout(pageEffect), "gridLayout_effect");
    // The widget parameters are references to the form's pointers, so the lambda fills the members
    // themselves; passed by value they would stay null. With r 1 and column 4, as for the hue, the
    // caption lands in column 4, the slider in 5 and the spin box in 6.
    const auto row = [&](int r, int column, QLabel*& text, const char* labelName, ZuSlider*& slider,
                         const char* sliderName, QSpinBox*& spin, const char* spinName, int minimum, int maximum,
                         int value) {
        text = caption(pageEffect, labelName);
        slider = effectSlider(pageEffect, sliderName, minimum, maximum, value);
        spin = spinBox(pageEffect, spinName, minimum, maximum);
        // spinBox() has already set the range. With Qt's default of 0..99 still in place, the
        // output volume's 100 would be cut to 99.
        spin->setValue(value);
        grid->addWidget(text, r, column);
        grid->addWidget(slider, r, column + 1);
        grid->addWidget(spin, r, column + 2);
    };
    // The four picture settings share a symmetric scale with 0 in the middle as the starting
    // point.
    row(0, 0, label_3, "label_3", sliderBrightness, "sliderBrightness", spxBrightness, "spxBrightness", -100, 100, 0);
    row(0, 4, label_4, "label_4", sliderContrast, "sliderContrast", spxContrast, "spxContrast", -100, 100, 0);
    row(1, 0, label_5, "label_5", sliderSaturation, "sliderSaturation", spxSaturation, "spxSaturation", -100, 100, 0);
    row(1, 4, label_17, "label_17", sliderHue, "sliderHue", spxHue, "spxHue", -100, 100, 0);
    // Starts halfway up its scale; with the suffix from retranslateUi the box reads 100%.
    row(2, 0, label, "label", outputVolume, "outputVolume", spxOutputVolume, "spxOutputVolume", 0, 200, 100);
    chkDeinterlacing = named(new QCheckBox(pageEffect), "chkDeinterlacing");
    chkApplyToAll = named(new QCheckBox(pageEffect), "chkApplyToAll");
    grid->addWidget(chkDeinterlacing, 0, 8);
    grid->addWidget(chkApplyToAll, 1, 8);
    // The slider columns 1 and 5 weigh four times as much as the empty gap columns 3 and 7. The
    // remaining columns keep factor 0 and stay at their natural width.
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(5, 4);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(7, 1);
    // The title is empty for now; retranslateUi finds the tab again through its page.
    tabVideoEdit->addTab(pageEffect, QString());
}

// One row of start, end and length. The three times depend on one another, but the form does not
// enforce that; it only creates the fields.
void ClipwrightForm::setupTrimPage()
{
    pageTrim = named(new QWidget, "pageTrim");
    auto* row = named(new QHBoxLayout(pageTrim), "horizontalLayout_trim");
    label_6 = caption(pageTrim, "label_6");
    tmTrimStart = timeEdit(pageTrim, "tmTrimStart");
    label_7 = caption(pageTrim, "label_7");
    tmTrimEnd = timeEdit(pageTrim, "tmTrimEnd");
    label_8 = caption(pageTrim, "label_8");
    tmTrimLength = timeEdit(pageTrim, "tmTrimLength");
    // The element type is spelled out because the list mixes QLabel and QTimeEdit pointers, from
    // which no common type can be deduced. The order in the list is the order on screen.
    for (QWidget* w : std::initializer_list<QWidget*> {label_6, tmTrimStart, label_7, tmTrimEnd, label_8, tmTrimLength})
        row->addWidget(w);
    row->addStretch(1);
    tabVideoEdit->addTab(pageTrim, QString());
}

// Creation order and grid position are separate here: Qt's default Tab order follows creation,
// while the addWidget calls decide the place. Moving a field on screen therefore leaves its Tab
// position alone.
void ClipwrightForm::setupCropPage()
{
    pageCrop = named(new QWidget, "pageCrop");
    auto* grid = named(new QGridLayout(pageCrop), "gridLayout_crop");
    chkKeepAspectRatio = named(new QCheckBox(pageCrop), "chkKeepAspectRatio");
    cmbAspectRatioMode = named(new QComboBox(pageCrop), "cmbAspectRatioMode");
    cmbAspectRatioMode->setMinimumWidth(kComboWidth);
    label_10 = caption(pageCrop, "label_10");
    // Left and top accept only 0 until a real range is set.
    spinCropLeft = spinBox(pageCrop, "spinCropLeft", 0, 0);
    label_11 = caption(pageCrop, "label_11");
    spinCropTop = spinBox(pageCrop, "spinCropTop", 0, 0);
    label_12 = caption(pageCrop, "label_12");
    // Width and height are likewise held at 32 and 24, so the page starts with a small but
    // non-zero size.
    spinCropWidth = spinBox(pageCrop, "spinCropWidth", 32, 32);
    label_13 = caption(pageCrop, "label_13");
    spinCropHeight = spinBox(pageCrop, "spinCropHeight", 24, 24);
    // Left-aligned, unlike the other captions, because it stands above its combo box and not
    // beside it.
    label_9 = caption(pageCrop, "label_9", Qt::AlignLeft | Qt::AlignVCenter);
    cmbZoomMode = named(new QComboBox(pageCrop), "cmbZoomMode");
    cmbZoomMode->setMinimumWidth(kComboWidth);
    grid->addWidget(chkKeepAspectRatio, 0, 0);
    grid->addWidget(label_10, 0, 1);
    grid->addWidget(spinCropLeft, 0, 2);
    grid->addWidget(label_11, 0, 3);
    grid->addWidget(spinCropTop, 0, 4);
    grid->addWidget(label_9, 0, 6);
    grid->addWidget(cmbAspectRatioMode, 1, 0);
    grid->addWidget(label_12, 1, 1);
    grid->addWidget(spinCropWidth, 1, 2);
    grid->addWidget(label_13, 1, 3);
    grid->addWidget(spinCropHeight, 1, 4);
    grid->addWidget(cmbZoomMode, 1, 6);
    // Columns 5 and 7 hold no widgets; they soak up the spare width and keep the fields close
    // together.
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 1);
    tabVideoEdit->addTab(pageCrop, QString());
}

// The left half picks the kind of watermark and its content, one row for text and one for a
// picture. The right half holds position, size and transparency, which are laid out once for both
// kinds.
void ClipwrightForm::setupWatermarkPage()
{
    pageWatermark = named(new QWidget, "pageWatermark");
    auto* grid = named(new QGridLayout(pageWatermark), "gridLayout_watermark");
    chkWatermarkEnable = named(new QCheckBox(pageWatermark), "chkWatermarkEnable");
    radioWatermarkText = named(new QRadioButton(pageWatermark), "radioWatermarkText");
    radioWatermarkPic = named(new QRadioButton(pageWatermark), "radioWatermarkPic");
    // The group is exclusive by default, so checking one kind clears the other. It is no widget
    // and needs no place in the grid; the page owns it.
    auto* kinds = new QButtonGroup(pageWatermark);
    kinds->addButton(radioWatermarkText);
    kinds->addButton(radioWatermarkPic);
    // Gives the exclusive pair a choice from the start, so code reading it finds one kind
    // selected.
    radioWatermarkText->setChecked(true);
    edtWatermarkText = named(new QLineEdit(pageWatermark), "edtWatermarkText");
    edtWatermarkText->setMinimumWidth(kTextWidth);
    // Longer text is cut at 128 characters, whether typed, pasted or set by code.
    edtWatermarkText->setMaxLength(128);
    const QStyle* style = pageWatermark->style();
    // Has no parent yet. The buttons already belong to the page, and addLayout below makes the
    // grid the owner of this row.
    auto* textButtons = new QHBoxLayout;
    textButtons->setSpacing(2);
    btnWatermarkTextFont =
        toolButton(pageWatermark, textButtons, "btnWatermarkTextFont", FfEditIcons::icon(style, FfEditIcons::TextFont));
    // White is only the picture on the button; the form stores no watermark colour.
    btnWatermarkTextColor =
        toolButton(pageWatermark, textButtons, "btnWatermarkTextColor", FfEditIcons::colourSwatch(Qt::white));
    edtWatermarkPic = named(new QLineEdit(pageWatermark), "edtWatermarkPic");
    // Blocks typing only; code can still call setText.
    edtWatermarkPic->setReadOnly(true);
    edtWatermarkPic->setMinimumWidth(kTextWidth);
    btnWatermarkPicSel =
        toolButton(pageWatermark, nullptr, "btnWatermarkPicSel", FfEditIcons::icon(style, FfEditIcons::PictureFile));
    label_14 = caption(pageWatermark, "label_14");
    // The four geometry boxes start at 0..0 and accept nothing else until their ranges are
    // widened.
    spinWatermarkLeft = spinBox(pageWatermark, "spinWatermarkLeft", 0, 0);
    label_15 = caption(pageWatermark, "label_15");
    spinWatermarkTop = spinBox(pageWatermark, "spinWatermarkTop", 0, 0);
    label_18 = caption(pageWatermark, "label_18");
    spinWatermarkWidth = spinBox(pageWatermark, "spinWatermarkWidth", 0, 0);
    label_19 = caption(pageWatermark, "label_19");
    spinWatermarkHeight = spinBox(pageWatermark, "spinWatermarkHeight", 0, 0);
    label_16 = caption(pageWatermark, "label_16");
    // The standard range, 0..99.
    spinWatermarkTransparent = named(new QSpinBox(pageWatermark), "spinWatermarkTransparent");
    // Set by hand, since this box does not go through spinBox(). It also keeps Qt's default
    // correction, which returns to the previous value instead of the nearest allowed one.
    spinWatermarkTransparent->setMinimumWidth(kSpinWidth);
    spinWatermarkTransparent->setValue(50);

    // Spans three columns, so a long translation does not widen the radio button column.
    grid->addWidget(chkWatermarkEnable, 0, 0, 1, 3);
    grid->addWidget(label_14, 0, 4);
    grid->addWidget(spinWatermarkLeft, 0, 5);
    grid->addWidget(label_15, 0, 6);
    grid->addWidget(spinWatermarkTop, 0, 7);
    grid->addWidget(radioWatermarkText, 1, 0);
    grid->addWidget(edtWatermarkText, 1, 1);
    grid->addLayout(textButtons, 1, 2);
    grid->addWidget(label_18, 1, 4);
    grid->addWidget(spinWatermarkWidth, 1, 5);
    grid->addWidget(label_19, 1, 6);
    grid->addWidget(spinWatermarkHeight, 1, 7);
    grid->addWidget(radioWatermarkPic, 2, 0);
    grid->addWidget(edtWatermarkPic, 2, 1);
    grid->addWidget(btnWatermarkPicSel, 2, 2);
    grid->addWidget(label_16, 2, 4);
    grid->addWidget(spinWatermarkTransparent, 2, 5);
    // With factor 10 against 1 for the gaps, the text and path fields receive most of the extra
    // width.
    grid->setColumnStretch(1, 10);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(8, 1);
    tabVideoEdit->addTab(pageWatermark, QString());
}

// Requires a completed setupUi, as it uses the widgets without null checks. It replaces texts only
// and leaves values, ranges and selections alone, so it can be repeated after a language change.
void ClipwrightForm::retranslateUi()
{
    // Built afresh on each call and not static, because it holds this form's current widget
    // pointers.
    const struct
    {
        // Must not be null; the loop below uses it unchecked.
        QToolButton* button;
        // QT_TRANSLATE_NOOP only marks the literal for the translation tools; the lookup happens
        // in tr() below. Equal texts share one translation, so the S of btnShowSource and of
        // btnStop cannot be translated differently.
        const char* text;
        // Null for a button without a tip, as for btnShowAudio.
        const char* tip;
    } buttons[] = {
        {btnShowSource, QT_TRANSLATE_NOOP("Clipwright", "S"), QT_TRANSLATE_NOOP("Clipwright", "Show original picture")},
        {btnShowRender, QT_TRANSLATE_NOOP("Clipwright", "R"), QT_TRANSLATE_NOOP("Clipwright", "Show rendered picture")},
        {btnShowAudio, QT_TRANSLATE_NOOP("Clipwright", "A"), nullptr},
        {btnPlay, QT_TRANSLATE_NOOP("Clipwright", ">"), QT_TRANSLATE_NOOP("Clipwright", "Play")},
        {btnPause, QT_TRANSLATE_NOOP("Clipwright", "||"), QT_TRANSLATE_NOOP("Clipwright", "Pause")},
        {btnStepFrame, QT_TRANSLATE_NOOP("Clipwright", ">|"), QT_TRANSLATE_NOOP("Clipwright", "Step frame")},
        {btnPlayTrim, QT_TRANSLATE_NOOP("Clipwright", "[>]"), QT_TRANSLATE_NOOP("Clipwright", "Play section")},
        {btnStop, QT_TRANSLATE_NOOP("Clipwright", "S"), QT_TRANSLATE_NOOP("Clipwright", "Stop")},
        {btnTrimStart, QT_TRANSLATE_NOOP("Clipwright", "["),
         QT_TRANSLATE_NOOP("Clipwright", "Set current position as trim start point")},
        {btnTrimEnd, QT_TRANSLATE_NOOP("Clipwright", "]"),
         QT_TRANSLATE_NOOP("Clipwright", "Set current position as trim stop point")},
        {btnSpeakerOn, QT_TRANSLATE_NOOP("Clipwright", "A"), QT_TRANSLATE_NOOP("Clipwright", "Mute")},
        {btnSpeakerOff, QT_TRANSLATE_NOOP("Clipwright", "O"), QT_TRANSLATE_NOOP("Clipwright", "Enable sound")},
        {btnWatermarkTextFont, QT_TRANSLATE_NOOP("Clipwright", "T"),
         QT_TRANSLATE_NOOP("Clipwright", "Select watermark text font")},
        {btnWatermarkTextColor, QT_TRANSLATE_NOOP("Clipwright", "C"),
         QT_TRANSLATE_NOOP("Clipwright", "Select watermark text color")},
        {btnWatermarkPicSel, QT_TRANSLATE_NOOP("Clipwright", "..."),
         QT_TRANSLATE_NOOP("Clipwright", "Select watermark picture")},
    };
    // The buttons show their pictures; the captions stand in where a style sheet has none.
    for (const auto& entry : buttons) {
        entry.button->setText(tr(entry.text));
        entry.button->setToolTip(entry.tip ? tr(entry.tip) : QString());
    }
    lblOriginalPreview->setText(tr("Original Preview"));
    lblOutputPreview->setText(tr("Output Preview"));
    label_3->setText(tr("Brightness:"));
    label_4->setText(tr("Contrast:"));
    label_5->setText(tr("Saturation:"));
    label_17->setText(tr("Hue:"));
    label->setText(tr("Volume:"));
    // The suffix is display only: value() still returns the bare number, 100 for a box showing
    // 100%.
    spxOutputVolume->setSuffix(tr("%"));
    chkDeinterlacing->setText(tr("Deinterlacing"));
    chkApplyToAll->setText(tr("Apply to all"));
    label_6->setText(tr("Start Time:"));
    label_7->setText(tr("End Time:"));
    label_8->setText(tr("Select Length:"));
    chkKeepAspectRatio->setText(tr("Keep Aspect Ratio:"));
    label_10->setText(tr("Left:"));
    label_11->setText(tr("Top:"));
    label_12->setText(tr("Width:"));
    label_13->setText(tr("Height:"));
    label_9->setText(tr("Zoom Mode:"));
    chkWatermarkEnable->setText(tr("Enable watermark"));
    radioWatermarkText->setText(tr("Text:"));
    radioWatermarkPic->setText(tr("Picture:"));
    label_14->setText(tr("Left:"));
    label_15->setText(tr("Top:"));
    label_18->setText(tr("Width:"));
    label_19->setText(tr("Height:"));
    label_16->setText(tr("Transparency:"));
    // Finding tabs by page and not by a fixed index keeps the titles right if the pages are
    // reordered.
    tabVideoEdit->setTabText(tabVideoEdit->indexOf(pageEffect), tr("Effect"));
    tabVideoEdit->setTabText(tabVideoEdit->indexOf(pageTrim), tr("Trim"));
    tabVideoEdit->setTabText(tabVideoEdit->indexOf(pageCrop), tr("Crop"));
    tabVideoEdit->setTabText(tabVideoEdit->indexOf(pageWatermark), tr("Watermark"));
}
