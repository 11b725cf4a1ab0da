/*
 * Builds the control bar and keeps its texts in step with the application language. The
 * constructor stacks the seek bar over one row, and the order of the calls that add widgets is
 * their order from left to right. Tool tips and letters are set in retranslateUi, which runs once
 * at the end of construction and again on each language change.
 */
#include "ffvideocontrolbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "ffplayericons.h"
#include "zuplayseekingbar.h"

FfVideoControlBar::FfVideoControlBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FfVideoControlBar"));
    resize(522, 49);
    // It lies over the picture of the full-screen viewer.
    setAutoFillBackground(true);
    // The widgets are children of the bar, which deletes them. The row layout is made without a
    // parent and gets its owner from addLayout below.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    m_seekBar = new ZuPlaySeekingBar(Qt::Horizontal, this);
    m_seekBar->setObjectName(QStringLiteral("sliderPlayPos"));
    layout->addWidget(m_seekBar);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    const auto button = [this, row](const char* name, FfPlayerIcons::Icon icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(FfPlayerIcons::icon(style(), icon));
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    m_restore = button("btnRestore", FfPlayerIcons::Restore);
    m_play = button("btnPlay", FfPlayerIcons::Play);
    m_pause = button("btnPause", FfPlayerIcons::Pause);
    m_stepFrame = button("btnStepFrame", FfPlayerIcons::StepFrame);
    m_stop = button("btnStop", FfPlayerIcons::Stop);
    row->addStretch();
    m_speakerOn = button("btnSpeakerOn", FfPlayerIcons::SpeakerOn);
    m_speakerOff = button("btnSpeakerOff", FfPlayerIcons::SpeakerOff);
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("previewVolume"));
    // The maximum has to be raised before the value is set: a QSlider starts with the range 0 to
    // 99 and would clamp 256 to 99. With 0 to 512 the value 256 is the middle.
    m_volume->setMaximum(512);
    m_volume->setValue(256);
    m_volume->setMaximumWidth(120);
    row->addWidget(m_volume);
    row->addStretch();
    m_snapFolder = button("btnSnapFolder", FfPlayerIcons::SnapFolder);
    m_snap = button("btnSnap", FfPlayerIcons::Snap);
    m_thumbnail = button("btnThumbnail", FfPlayerIcons::Thumbnail);
    layout->addLayout(row);
    retranslateUi();
}

FfVideoControlBar::~FfVideoControlBar() = default;

// Reads every button pointer, so it may run only after the constructor has made them all. The
// table is rebuilt on each call, so tr() looks the strings up in the translators installed at that
// time.
void FfVideoControlBar::retranslateUi()
{
    setWindowTitle(tr("Frame"));
    const struct
    {
        QToolButton* button;
        QString tip;
        QString text;
    } texts[] = {
        {m_restore, tr("Restore to embedded preview window."), tr("R")},
        {m_play, tr("Play"), tr(">")},
        {m_pause, tr("Pause"), tr("||")},
        {m_stepFrame, tr("Step frame"), tr(">|")},
        {m_stop, tr("Stop"), tr("S")},
        {m_speakerOn, tr("Mute"), tr("A")},
        {m_speakerOff, tr("Enable sound"), tr("O")},
        {m_snapFolder, tr("Open snapshot folder"), tr("F")},
        {m_snap, tr("Snapshot"), tr("N")},
        {m_thumbnail, tr("Save snapshot as thumbnail."), tr("T")},
    };
    for (const auto& entry : texts) {
        entry.button->setToolTip(entry.tip);
        // A QToolButton shows only its icon by default, so the letter appears just where the icon
        // is null.
        entry.button->setText(entry.text);
    }
}

void FfVideoControlBar::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
