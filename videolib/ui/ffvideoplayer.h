#pragma once

#include <QFrame>
#include <QPointer>
#include <QSize>

#include <functional>

#include "codeclinerecords.h"

#include "clipwright.h"
#include "ffpreviewgeometry.h"

class FfVideoControlBar;
class FfVideoModelItem;
class QComboBox;
class QEvent;
class QFrame;
class QLabel;
class QModelIndex;
class QSlider;
class QToolButton;
class QFFPreviewWrapper;
class ZuPlaySeekingBar;
class ZuSlider;
class ZuVideoFullScreenViewer;
class ZuVideoViewer;

// The preview panel of one video list item: plays the item's source through
// the engine's player with its edits applied, with seeking inside the trimmed
// range, sound control, snapshots and a full-screen viewer that carries a copy
// of the controls. A new engine player is made for every run and deleted once
// it has stopped.
class CLIPWRIGHT_EXPORT FfVideoPlayer : public QFrame
{
    Q_OBJECT
public:
    enum PlayerState {
        PlayerState_Stopped = 0,
        PlayerState_Paused = 1,
        PlayerState_Playing = 2
    };
    Q_ENUM(PlayerState)

    explicit FfVideoPlayer(QWidget* parent = nullptr);
    ~FfVideoPlayer() override;

    // Stops a running preview first. False for an index whose model has no
    // item for it; an invalid index leaves the player without an item.
    bool SetCurrentItem(const QModelIndex& index);
    PlayerState playerState() const;
    // `value` gets the volume; true when the sound is on.
    bool previewVolume(int& value);
    void setPreviewVolume(bool on, int value);
    bool updatePlayRangeState();

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void on_play();
    void on_pause();
    void on_stepFrame();
    void on_stop();
    void on_speakerOn();
    void on_speakerOff();
    void on_effectChanged();
    void on_openSnapshotFolder();
    void on_snap();
    void on_thumbnail();
    void on_playPosPreChanged(int nAction);
    void on_playPosChanged(int nPlayPos);
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewStopped(bool bError);
    void onProgressChanged(int nProgress);
    void onGotOutputPicture();
    void onGotOutputOriginal();
    void onGotOutputRender();

signals:
    void viewPrevVideo();
    void viewNextVideo();
    void previewStarted();
    void previewPaused();
    void previewStopped(bool bError);

protected slots:
    void hideFullScreenViewer();
    void on_showSourceClicked(bool bChecked);
    void on_showRenderClicked(bool bChecked);
    void on_showAudioClicked(bool bChecked);
    void on_aspectRatioChanged(int nIndex);

protected:
    void changeEvent(QEvent* event) override;
    void retranslateUi();
    void UpdatePlayPos(int current, int total);
    void createFullScreenViewer();
    void showSourceVideoFullScreen();
    void showRenderVideoFullScreen();
    void destroyFullScreenViewer();

private:
    void buildForm();
    void setFormTexts();
    void connectControls();
    bool soundOn() const;
    int engineVolume(int recordVolume) const;
    // The output the preview renders for: the item's first, else its parent's.
    COOutput* previewOutput() const;
    // The engine's work is over: it goes once control has left its signal.
    void releaseEngine();
    // Puts the controls back as they are without a preview.
    void showStopped();
    void setStillPicture(bool show, const QString& path);
    void forEachSeekBar(const std::function<void(ZuPlaySeekingBar*)>& apply);

    QFFPreviewWrapper* m_engine = nullptr;
    QPointer<FfVideoModelItem> m_item;
    bool m_userSeek = false;
    bool m_snapAsThumbnail = false;
    ZuVideoFullScreenViewer* m_fullScreen = nullptr;
    FfVideoControlBar* m_controlBar = nullptr;
    QSize m_sourceViewSize = QSize(-1, -1);
    QSize m_renderViewSize = QSize(-1, -1);
    bool m_fullShowsSource = false;
    bool m_fullShowsRender = false;
    CIInput m_input;

    QFrame* m_header = nullptr;
    QToolButton* m_viewPrev = nullptr;
    QToolButton* m_viewNext = nullptr;
    QToolButton* m_showSource = nullptr;
    QToolButton* m_showRender = nullptr;
    QToolButton* m_showAudio = nullptr;
    QComboBox* m_aspectRatio = nullptr;
    QLabel* m_previewLabel = nullptr;
    QFrame* m_sourceFrame = nullptr;
    ZuVideoViewer* m_sourceViewer = nullptr;
    QFrame* m_renderFrame = nullptr;
    ZuVideoViewer* m_renderViewer = nullptr;
    QFrame* m_playPosFrame = nullptr;
    QLabel* m_currentTime = nullptr;
    ZuPlaySeekingBar* m_seekBar = nullptr;
    QLabel* m_totalTime = nullptr;
    QFrame* m_controlFrame = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_pause = nullptr;
    QToolButton* m_stepFrame = nullptr;
    QToolButton* m_stop = nullptr;
    QToolButton* m_snap = nullptr;
    QToolButton* m_snapFolder = nullptr;
    QToolButton* m_thumbnail = nullptr;
    QToolButton* m_speakerOn = nullptr;
    QToolButton* m_speakerOff = nullptr;
    ZuSlider* m_volume = nullptr;
};
