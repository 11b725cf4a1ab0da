#pragma once

#include <QFrame>
#include <QModelIndex>
#include <QPointer>

#include "codeclinerecords.h"

class FfVideoModel;
class FfVideoModelItem;
class QCheckBox;
class QEvent;
class QFFPreviewWrapper;
class QLabel;
class QSpinBox;
class QTime;
class QTimeEdit;
class QToolButton;
class ZuSlider;
class ZuTrimSeekingBar;

// The ringtone maker's editor of the one selected source: the section that
// becomes the ringtone (whole seconds, at least one long), its fades and its
// volume, and a preview of the whole source or of the section. It edits a
// copy of the item's record and copies the whole record back after each
// change the user makes, so that the list and the conversion see it at once;
// there is no OK step and no undo.
class RingtoneEditorForm : public QFrame
{
    Q_OBJECT

public:
    struct Ui
    {
        QFrame* frmTrimControls = nullptr;
        QFrame* frmTopControlBar = nullptr;
        QLabel* lblLengthNotice = nullptr;
        QLabel* labelPlayPos = nullptr;
        ZuTrimSeekingBar* trimSeekingBar = nullptr;
        QFrame* frmBottomControlBar = nullptr;
        QFrame* frmTrimTimes = nullptr;
        QLabel* label_1 = nullptr;
        QTimeEdit* tmTrimStart = nullptr;
        QLabel* label_2 = nullptr;
        QTimeEdit* tmTrimEnd = nullptr;
        QFrame* frmPlayControls = nullptr;
        QToolButton* btnPlay = nullptr;
        QToolButton* btnPause = nullptr;
        QToolButton* btnStop = nullptr;
        QToolButton* btnPlayTrim = nullptr;
        QFrame* frmEffect = nullptr;
        QCheckBox* chkFadeIn = nullptr;
        QSpinBox* spinFadeInTime = nullptr;
        QLabel* label_4 = nullptr;
        QCheckBox* chkFadeOut = nullptr;
        QSpinBox* spinFadeOutTime = nullptr;
        QLabel* label_5 = nullptr;
        QLabel* label_7 = nullptr;
        QSpinBox* spinVolume = nullptr;
        ZuSlider* sliderVolumn = nullptr;
        QLabel* label = nullptr;
        QLabel* label_3 = nullptr;
        QLabel* label_6 = nullptr;
    };

    explicit RingtoneEditorForm(QWidget* parent = nullptr);
    ~RingtoneEditorForm() override;

    const Ui& widgets() const { return ui; }
    void setFfVideoModel(FfVideoModel* model);
    // The preview engine of the run in progress; null when none plays.
    QFFPreviewWrapper* preview() const { return m_preview; }

    // The longest fade a source of that length offers, in whole seconds.
    static int fadeLimit(double duration);

public slots:
    // A valid index when exactly one row is selected, else an invalid one.
    void SelectedItemsChanged(const QModelIndex& index);
    void onUpdateInput();
    void onTrimStartChanged(int seconds);
    void onTrimEndChanged(int seconds);
    void on_trimStartChanged(const QTime& time);
    void on_trimEndChanged(const QTime& time);
    void onVolumnChanged(int percent);
    void on_volumnChanged(int percent);
    void on_FadeInChanged(int seconds);
    void on_FadeOutChanged(int seconds);
    void on_chkFadeInStateChanged(int state);
    void on_chkFadeOutStateChanged(int state);
    void on_play();
    void on_pause();
    void on_playTrim();
    void on_stop();
    void onPreviewStarted();
    void onPreviewPaused();
    void onPreviewStopped(bool error);
    void onProgressChanged(int seconds);
    void on_playPosPreChanged(int action);
    void on_playPosChanged(int seconds);

signals:
    void updateInput();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void applyTimeFormats();
    void resetEditor();
    void showPlayPosition(int position, int duration);
    bool initPreview(bool section);
    // Ends the engine's run at once and lets it go; nothing it reports afterwards arrives.
    void dropPreview();
    // The engine goes once the call that reported its stop has returned.
    void releasePreview();
    void refreshLengthNotice();
    FfVideoModelItem* currentItem() const;
    int duration() const;
    int trimStart() const;
    int trimEnd() const;
    void setTime(QTimeEdit* edit, int seconds);

    Ui ui;
    CIInput m_input;
    QPointer<FfVideoModel> m_model;
    FfVideoModelItem* m_item = nullptr;
    QFFPreviewWrapper* m_preview = nullptr;
    bool m_seekPending = false;
    bool m_updatingTimes = false;
    // While an item is loaded the controls are set from its record; their
    // change handlers must not write what they see back as an edit.
    bool m_loading = false;
};
