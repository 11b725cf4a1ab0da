#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

#include "codeclinerecords.h"

#include "clipwrightexport.h"
#include "ffcrophelper.h"

class ClipwrightForm;
class FfVideoModel;
class FfVideoModelItem;
class QDialog;
class QEvent;
class QModelIndex;
class QFFPreviewWrapper;
class QSpinBox;
class QTime;
class QTimeEdit;
struct FfEditPreviewSetup;
struct FfWatermarkHelper;

// Version text of the video library, shown beside the application's own.
CLIPWRIGHT_EXPORT const char* clipwrightVersion();

// The editor of one source row of a video list: effects, trim, crop with its
// zoom mode, and a text or picture watermark, with the source and the
// rendered picture side by side in a live preview. It works on a copy of the
// row's settings; nothing reaches the row before GetEditParams.
//
// The preview runs the engine's player on that copy. Each run has an engine
// of its own, made when playback starts and deleted once it has stopped.
class CLIPWRIGHT_EXPORT Clipwright : public QFrame
{
    Q_OBJECT
public:
    explicit Clipwright(QWidget* parent = nullptr);
    ~Clipwright() override;

    // Loads the row at `index` and shows page `page` (0 effect, 1 trim, 2
    // crop, 3 watermark). False, with nothing changed, for an index without
    // a model or an item, or a row without an output of its own or of its
    // parent. A preview of an earlier row ends first.
    bool Init(const QModelIndex& index, int page);
    // Writes the edited settings into the item at `index`; false when there
    // is no item there or nothing was loaded.
    bool GetEditParams(const QModelIndex& index, bool& applyToAll);
    // Whether the edited settings differ from the loaded row's; false once
    // the row has left its model.
    bool isParamsChanged();
    // `value` gets the preview volume; true while the preview's sound is on.
    bool previewVolume(int& value);
    void setPreviewVolume(bool on, int value);
    // Effect and trim only: for products without video output.
    void setAudioMode();
    void resetCurrentPage();
    void resetAll();

    // The settings as edited so far, and what a preview run is given for them.
    const CIInput& editedInput() const { return m_input; }
    FfEditPreviewSetup previewSetup(bool trimmedOnly) const;
    bool hasPreview() const { return m_preview != nullptr; }

public slots:
    void on_play();
    void on_pause();
    void on_stepFrame();
    void on_playTrim();
    void on_stop();
    void on_trimStart();
    void on_trimEnd();
    void on_speakerOn();
    void on_speakerOff();
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewStopped(bool error);
    void onProgressChanged(int position);
    void on_playPosPreChanged(int action);
    void on_playPosChanged(int value);
    void on_effectChanged();
    void on_effectReset();
    void on_hueChanged(int value);
    void on_contrastChanged(int value);
    void on_brightnessChanged(int value);
    void on_saturationChanged(int value);
    void on_volumeChanged(int value);
    void onTrimStartChanged(int position);
    void onTrimEndChanged(int position);
    void on_trimStartChanged(const QTime& time);
    void on_trimEndChanged(const QTime& time);
    void on_trimLengthChanged(const QTime& time);
    void on_trimChanged();
    void on_trimReset();
    void on_cropLeftChanged(int value);
    void on_cropTopChanged(int value);
    void on_cropWidthChanged(int value);
    void on_cropHeightChanged(int value);
    void on_cropChanged();
    void on_cropReset();
    void onKeepAspectRatioStateChanged(int state);
    void onAspectRatioModeCurrentIndexChanged(int index);
    void onProcKeepAspectRatio(bool init);
    void onOrgVideoFocusRectChanged(const QRect& rect);
    void onOutVideoFocusRectChanged(const QRect& rect);
    void on_chkWatermarkEnableStateChanged(int state);
    void on_radioWatermarkTextToggled(bool checked);
    void on_radioWatermarkPicToggled(bool checked);
    void on_edtWatermarkTextEdited(const QString& text);
    void on_btnWatermarkTextFontClicked();
    void on_btnWatermarkTextColorClicked();
    void on_btnWatermarkPicSelClicked();
    void on_spinWatermarkLeftChanged(int value);
    void on_spinWatermarkTopChanged(int value);
    void on_spinWatermarkWidthChanged(int value);
    void on_spinWatermarkHeightChanged(int value);
    void on_spinWatermarkTransparentChanged(int value);
    void on_watermarkChanged();
    void on_watermarkReset();
    void onGotOutputOriginal();
    void onGotOutputRender();

protected slots:
    void on_showSourceClicked(bool checked);
    void on_showRenderClicked(bool checked);
    void on_showAudioClicked(bool checked);
    void on_aspectRatioChanged(int index);

protected:
    void retranslateUi();
    void enableVideoEffect(bool on);
    void UpdatePlayPos(int position, int total);
    void UpdateTrimRange();
    void UpdateWatermarkUsability();
    bool PrepareImageMarkFile();
    bool GenTextMarkFile();
    bool InitFFPreview(bool trimmedOnly);

    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void loadControls(int page);
    void loadCropControls();
    void loadWatermarkControls();
    void placeViewerRects();
    const AVVideoInfo* video() const;
    QSize videoSize() const;
    QSize markArea() const { return QSize(m_areaWidth, m_areaHeight); }
    static int wholeSeconds(double seconds);
    int duration() const;
    int trimStartSeconds() const;
    int trimEndSeconds() const;
    // Stores a length the user chose; up to the end of the source keeps the
    // part of a second after the last whole one.
    void storeTrimLength(int seconds);
    static int secondsOf(const QTime& time);
    static void showSeconds(QTimeEdit* edit, int seconds);
    bool soundOn() const;
    // A crop or watermark value shown without reaching its slot.
    static void showValue(QSpinBox* spin, int value);
    void showCrop();
    // The picture the record carries for the watermark as the form has it.
    QImage markPicture() const;
    // What the watermark of a row shows: empty for none, the item's picture
    // file name for a text, the user's picture file otherwise.
    QString markSource(bool textMode, const QString& picturePath, const QImage& picture) const;
    int runDialog(QDialog& dialog);
    // Ends the engine's run now (nothing it reports reaches the form) and
    // lets it go.
    void dropPreview();
    void releasePreview();

    std::unique_ptr<ClipwrightForm> m_form;
    QFFPreviewWrapper* m_preview = nullptr;
    QPointer<FfVideoModelItem> m_item;
    QPointer<FfVideoModel> m_model;
    CIInput m_input;
    // The row's first output, copied: its size and shape decide the
    // watermark area and the rendered view.
    COOutput m_output;
    bool m_loaded = false;
    bool m_audioMode = false;
    bool m_cropLinked = true;
    FfCropHelper m_cropHelper;
    // The editor's own watermark settings; its picture file is the editor's
    // and goes with it, so that a cancelled edit leaves the row's untouched.
    std::unique_ptr<FfWatermarkHelper> m_watermark;
    QString m_itemMarkFile;
    QImage m_textPicture;
    QImage m_filePicture;
    double m_previewScaleX = 1.0;
    double m_previewScaleY = 1.0;
    bool m_colorChanging = false;
    int m_areaWidth = 0;
    int m_areaHeight = 0;
    bool m_seeking = false;
};
