#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QLabel;
class QToolButton;
class QWidget;

// The instructions a video page or the ringtone maker shows while its list
// is empty: short notes naming the host page's commands, chosen by the
// host's mode. Files dropped here reach the host as one list of paths; the
// step buttons only name the host's commands and do nothing themselves.
class GettingStartedFrm : public QFrame
{
    Q_OBJECT

public:
    // The product's choices that decide which notes the video modes show.
    struct Switches
    {
        bool expandedInput = false;  // the loaders as separate buttons ("ExpandInputBtn")
        bool blurayInput = false;    // "enableBDInput"
        bool watermarkBrand = true;  // the brand offers the watermark editor
    };

    explicit GettingStartedFrm(QWidget* parent = nullptr);
    ~GettingStartedFrm() override;

    // The switches of this run's product.
    static Switches productSwitches();

    // The notes of the video-converter page (false) or of the DVD and
    // Blu-ray rip page (true). The device, My Cache and iTunes notes keep
    // their state.
    void setDVDRipMode(bool ripMode);
    void setDVDRipMode(bool ripMode, const Switches& switches);
    // The five ringtone notes alone.
    void setRingtoneMode();

signals:
    void fileDropped(const QStringList& paths);

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Part
    {
        QLabel* label = nullptr;
        QToolButton* button = nullptr;
        const char* text = nullptr;
    };

    void setupUi();
    void retranslateUi();
    void showNote(const char* frameName, bool shown);

    QLabel* lblGettingStarted = nullptr;
    QToolButton* lblCUDALogo = nullptr;
    QToolButton* lblATILogo = nullptr;
    QList<Part> m_parts;
};
