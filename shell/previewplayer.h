#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include "codeclinerecords.h"
#include "repair/previewcontrols.h"

class FfVideoModelItem;
class QComboBox;
class QFFPreviewWrapper;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;
class TrackSelectMsgData;
class ZuPlaySeekingBar;
class ZuVideoViewer;

// The small player below the device tree: takes over the play requests the
// lists hand to the controller and previews them with the media engine in the
// pane's viewers. Each engine serves one run: once it stopped, or when its
// Init failed, it is let go (deleted later) and a fresh one waits for the next.
class PreviewPlayer : public QObject
{
    Q_OBJECT

public:
    // Works the player widgets found by name under the pane.
    explicit PreviewPlayer(QWidget* pane);
    ~PreviewPlayer() override;

    // The engine of the next or current run; never null.
    QFFPreviewWrapper* engine() const;
    TrackSelectMsgData* currentRequest() const;
    const CIInput& currentInput() const;
    QString zoomText() const;
    bool isPreviewShown() const;
    // What the engine gets as its volume: the slider times the file's own
    // level, in percent; 0 while muted.
    int effectiveVolume() const;

    // The render size in a box of 224 x 168 times zoomFactor when no viewer
    // is shown: the source reshaped to the aspect (when both terms are above
    // 0), fitted, width a multiple of 4, height a multiple of 2.
    static QSize fitRenderSize(QSize source, int aspectWidth, int aspectHeight, double zoomFactor);

    // Stops the player and clears the controller's play request.
    void stopAndClearPreview();

public slots:
    void ShowPreview();
    void HidePreview();
    void togglePlayState();
    void togglePauseState();
    void toggleStopState();
    void setPlayMediaPath(TrackSelectMsgData* request);
    void onUpdateCurrentItem();
    void onUpdatePrevNextStatus(int next, int previous);
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewStopped(bool error);
    void onProgressChanged(int seconds);
    void onGotOutputRender();
    void on_playPosPreChanged(int action);
    void on_playPosChanged(int value);
    void on_effectChanged();
    void on_speakerOn();
    void on_speakerOff();
    void SetZoom(const QString& text);
    void PlayNext();
    void PlayPrior();
    void onDelayedPlayNext();
    void onDelayedPlayPrior();
    void onPlaySelection();
    void onNotifyConvertState(bool show);
    void onDeviceDeleting(qulonglong key);
    void onPlayFailedTips();
    void onPlayNotSupportTips();

private:
    void findWidgets(QWidget* pane);
    void connectWidgets();
    void makeEngine();
    // Lets the engine go: deleted now when idle, else once its run ended.
    void retireEngine();
    // Ends the run at once and shows the stopped player.
    void stopPlayback();
    void showStopped();
    void updateControls();
    bool isReady() const;
    // False when a video-list request has no source input to play.
    bool prepareRequest();
    bool probeFile();
    bool startFile();
    // The engine set up on the item's input, sized by the item's (or its parent's) first output.
    bool startVideoItem();
    bool copyItemInput();
    QSize renderSize(QSize source, int aspectWidth, int aspectHeight) const;
    enum DefaultPicture {
        BlackPicture,
        AudioPicture,
        VideoPicture
    };
    // A picture of the skin shown still, also used as padding.
    void showDefaultPicture(DefaultPicture kind = BlackPicture);
    void showRequestPicture();
    void showItemPicture();
    // What the item's row paints: stopped, playing or paused.
    void setItemPlayState(int state);
    void carryOutStep(bool forward);
    void stepList(bool forward);
    int durationSeconds() const;

    QWidget* m_pane;
    PreviewControls m_controls;
    QFrame* m_previewFrame = nullptr;
    QFrame* m_controlFrame = nullptr;
    QFrame* m_seekFrame = nullptr;
    QToolButton* m_btnPreviewHide = nullptr;
    QToolButton* m_btnPreviewShow = nullptr;
    QLabel* m_lblPreviewTip = nullptr;
    QComboBox* m_zoomComboBox = nullptr;
    ZuVideoViewer* m_frmPreview = nullptr;
    ZuVideoViewer* m_frmPreview169 = nullptr;
    ZuPlaySeekingBar* m_seekBar = nullptr;
    QToolButton* m_btnPreviewPrior = nullptr;
    QToolButton* m_btnPreviewPlay = nullptr;
    QToolButton* m_btnPreviewPause = nullptr;
    QToolButton* m_btnPreviewStop = nullptr;
    QToolButton* m_btnPreviewNext = nullptr;
    QToolButton* m_btnPreviewVoice = nullptr;
    QToolButton* m_btnPreviewUnVoice = nullptr;
    QSlider* m_slideVoice = nullptr;
    QToolButton* m_btnOutlayPreview = nullptr;

    bool previewShown = true;
    QString zoom;
    QFFPreviewWrapper* previewEngine = nullptr;
    CIInput input;
    TrackSelectMsgData* request = nullptr;
    // The request's video item while its list holds it; the list may delete it any time.
    QPointer<FfVideoModelItem> videoItem;
    bool videoShown = false;
    bool autoPlay = false;
    int stepCount = 0;
};
