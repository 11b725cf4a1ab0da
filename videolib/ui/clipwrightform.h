/*
 * Gives the editor direct access to its widgets through public pointers, which are null until
 * setupUi has run and are set by it in one go. The form owns none of them: they are children of
 * the frame passed to setupUi and are destroyed with it, so the pointers must not be used after
 * that frame is gone. Values, ranges and visibility live in the widgets themselves; the form keeps
 * no other state.
 */
#pragma once

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class QWidget;
class ZuSlider;
class ZuTrimSeekingBar;
class ZuVideoOperationViewer;

// The editor's widgets, built in code under the object names the skin's
// style sheet and the tests find them by. Captions are translated in the
// editor's context, "Clipwright".
class ClipwrightForm
{
public:
    // Call once per form, before any other use of it; the frame must not have a layout yet.
    void setupUi(QFrame* editor);
    // Captions and tips; the combo boxes are filled by the editor.
    void retranslateUi();

    QFrame* frmVideoPlayer = nullptr;
    QFrame* frmVideoEditorHeader = nullptr;
    QToolButton* btnShowSource = nullptr;
    QToolButton* btnShowRender = nullptr;
    QToolButton* btnShowAudio = nullptr;
    // Entries carry the aspect ratio as an integer in their item data.
    QComboBox* cmbAspectRatio = nullptr;
    QFrame* frmPreviewTitle = nullptr;
    QLabel* lblOriginalPreview = nullptr;
    QLabel* lblOutputPreview = nullptr;
    QFrame* frmPreview = nullptr;
    QFrame* frmOrgVideo = nullptr;
    // Shows the source picture; the header button hides this viewer, not the frame around it.
    ZuVideoOperationViewer* wdgOrgVideo = nullptr;
    QFrame* frmOutVideo = nullptr;
    ZuVideoOperationViewer* wdgOutVideo = nullptr;
    QFrame* frmPlayControls = nullptr;
    QFrame* frmSeekBarBackGround = nullptr;
    QLabel* labelCurrentTime = nullptr;
    ZuTrimSeekingBar* trimSeekingBar = nullptr;
    QLabel* labelTotalTime = nullptr;
    QFrame* frmControlPanel = nullptr;
    // Shown in turn with btnPause.
    QToolButton* btnPlay = nullptr;
    QToolButton* btnPause = nullptr;
    QToolButton* btnStepFrame = nullptr;
    QToolButton* btnPlayTrim = nullptr;
    QToolButton* btnStop = nullptr;
    QToolButton* btnTrimStart = nullptr;
    QLabel* labelTrimStart = nullptr;
    QLabel* labelTrimEnd = nullptr;
    QToolButton* btnTrimEnd = nullptr;
    // Named after the state, not the action: it is visible while sound is on, and its tip reads
    // Mute.
    QToolButton* btnSpeakerOn = nullptr;
    QToolButton* btnSpeakerOff = nullptr;
    // Affects the preview; disabled while muted.
    ZuSlider* previewVolume = nullptr;

    QTabWidget* tabVideoEdit = nullptr;
    QWidget* pageEffect = nullptr;
    // The numbers in the label names carry no order or meaning; the caption texts are in
    // retranslateUi.
    QLabel* label_3 = nullptr;
    ZuSlider* sliderBrightness = nullptr;
    QSpinBox* spxBrightness = nullptr;
    QLabel* label_4 = nullptr;
    ZuSlider* sliderContrast = nullptr;
    QSpinBox* spxContrast = nullptr;
    QCheckBox* chkDeinterlacing = nullptr;
    QLabel* label_5 = nullptr;
    ZuSlider* sliderSaturation = nullptr;
    QSpinBox* spxSaturation = nullptr;
    QLabel* label_17 = nullptr;
    ZuSlider* sliderHue = nullptr;
    QSpinBox* spxHue = nullptr;
    // Caption of the output volume row, in spite of its general name.
    QLabel* label = nullptr;
    ZuSlider* outputVolume = nullptr;
    QSpinBox* spxOutputVolume = nullptr;
    QCheckBox* chkApplyToAll = nullptr;

    QWidget* pageTrim = nullptr;
    QLabel* label_6 = nullptr;
    // Trim times are edited in whole seconds.
    QTimeEdit* tmTrimStart = nullptr;
    QLabel* label_7 = nullptr;
    QTimeEdit* tmTrimEnd = nullptr;
    QLabel* label_8 = nullptr;
    QTimeEdit* tmTrimLength = nullptr;

    QWidget* pageCrop = nullptr;
    QCheckBox* chkKeepAspectRatio = nullptr;
    QComboBox* cmbAspectRatioMode = nullptr;
    QLabel* label_10 = nullptr;
    // The crop boxes start with one-value ranges, 0 for the position and 32 by 24 for the size, so
    // the editor has to widen them before setting other values.
    QSpinBox* spinCropLeft = nullptr;
    QLabel* label_11 = nullptr;
    QSpinBox* spinCropTop = nullptr;
    QLabel* label_12 = nullptr;
    QSpinBox* spinCropWidth = nullptr;
    QLabel* label_13 = nullptr;
    QSpinBox* spinCropHeight = nullptr;
    QLabel* label_9 = nullptr;
    QComboBox* cmbZoomMode = nullptr;

    QWidget* pageWatermark = nullptr;
    QCheckBox* chkWatermarkEnable = nullptr;
    QRadioButton* radioWatermarkText = nullptr;
    QLineEdit* edtWatermarkText = nullptr;
    QToolButton* btnWatermarkTextFont = nullptr;
    QToolButton* btnWatermarkTextColor = nullptr;
    QRadioButton* radioWatermarkPic = nullptr;
    QLineEdit* edtWatermarkPic = nullptr;
    QToolButton* btnWatermarkPicSel = nullptr;
    QLabel* label_14 = nullptr;
    QSpinBox* spinWatermarkLeft = nullptr;
    QLabel* label_15 = nullptr;
    QSpinBox* spinWatermarkTop = nullptr;
    QLabel* label_18 = nullptr;
    QSpinBox* spinWatermarkWidth = nullptr;
    QLabel* label_19 = nullptr;
    QSpinBox* spinWatermarkHeight = nullptr;
    QLabel* label_16 = nullptr;
    // Runs from 0 to 99, so 100 cannot be entered.
    QSpinBox* spinWatermarkTransparent = nullptr;

private:
    // These run from setupUi and rely on its order; setupControls is called by setupPreview.
    void setupPreview(QFrame* editor);
    void setupControls();
    void setupEffectPage();
    void setupTrimPage();
    void setupCropPage();
    void setupWatermarkPage();
};
