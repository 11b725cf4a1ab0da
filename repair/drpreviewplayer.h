#pragma once

#include <QObject>
#include <QString>

#include "codeclinerecords.h"
#include "repair/previewcontrols.h"

class QAbstractItemView;
class QComboBox;
class QFFPreviewWrapper;
class QFrame;
class QImage;
class QLabel;
class QSlider;
class QToolButton;
class TrackSelectMsgData;
class ZuPlaySeekingBar;
class ZuVideoViewer;

// The found-file page's small player: shows the selected file's artwork as a
// still and previews the file with the media engine, with previous and next
// walking the page's table. One engine serves every file; each new file stops
// it first.
class DRPreviewPlayer : public QObject
{
    Q_OBJECT

public:
    // Builds the player's widgets into frame; previous and next move table's current row.
    DRPreviewPlayer(QFrame* frame, QAbstractItemView* table, QObject* parent);
    ~DRPreviewPlayer() override;

    void retranslateUi();

    QFFPreviewWrapper* engine() const { return m_engine; }
    TrackSelectMsgData* currentRecord() const { return m_record; }
    const CIInput& previewInput() const { return m_input; }
    bool hasVideo() const { return m_hasVideo; }
    // The volume handed to the engine, in percent of the file's: 0 while muted.
    int effectVolume() const;

    // Ends playback at once, so that no file stays open.
    void stopPlayback();
    // A still picture that arrived for the current file; behind the video while it plays.
    void showArtworkPicture(const QImage& image);

public slots:
    void togglePlayState();
    void toggleStopState();
    void togglePauseState();
    // Takes the record over (null allowed).
    void setPlayMediaPath(TrackSelectMsgData* record);
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewStopped(bool error);
    void onProgressChanged(int seconds);
    void on_playPosPreChanged(int action);
    void on_playPosChanged(int position);
    void on_effectChanged();
    void on_speakerOn();
    void on_speakerOff();
    void SetZoom(const QString& text);
    void PlayNext();
    void PlayPrior();
    void onPlaySelection();
    void onGotOutputRender();

private:
    void setupUi(QFrame* frame);
    void initPlayer();
    void setPaddingPicture();
    void freePreviewData();
    void updatePlayButtons();
    bool preparePreview();
    bool fillPreviewInput();
    void resetSeekBar();
    bool initPreview();
    void showStopped();
    void step(int rows);
    int durationSeconds() const;
    ZuVideoViewer* shownViewer() const;

    QAbstractItemView* m_table;
    PreviewControls m_controls;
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

    bool m_autoPlay = false;
    QFFPreviewWrapper* m_engine = nullptr;
    CIInput m_input;
    TrackSelectMsgData* m_record = nullptr;
    bool m_hasVideo = false;
};
