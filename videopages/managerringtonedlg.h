#pragma once

#include <QDialog>
#include <QList>

class AppleDevice;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TrackMetaform;

// The ringtone manager: one device's Ringtones list in the track table, with
// add, rename, remove, export to a PC folder and copy to another device. It
// does no device work itself: it makes the device's Ringtones node current
// and hands its buttons to the controller's commands. It closes when its
// device leaves.
class ManagerRingtoneDlg : public QDialog
{
    Q_OBJECT

public:
    struct Ui
    {
        QFrame* frmTopToolBar = nullptr;
        QToolButton* btnAddRingtone = nullptr;
        QToolButton* btnRename = nullptr;
        QToolButton* btnRemove = nullptr;
        TrackMetaform* frmTrackRingtone = nullptr;
        QFrame* frmBottomToolBar = nullptr;
        QCheckBox* cbToiTunes = nullptr;
        QLabel* lblOpenFolderTip = nullptr;
        QLineEdit* leOutputFolder = nullptr;
        QToolButton* btnBrowser = nullptr;
        QToolButton* btnOpenOutputFolder = nullptr;
        QToolButton* btnExport = nullptr;
        QToolButton* btnToDev = nullptr;
    };

    explicit ManagerRingtoneDlg(QWidget* parent = nullptr);
    ~ManagerRingtoneDlg() override;

    const Ui& widgets() const { return ui; }
    QMenu* toDeviceMenu() const { return m_toDeviceMenu; }
    // The device whose ringtones are managed; they are loaded just after.
    void setDevice(AppleDevice* device);

public slots:
    void onBtnBrowseClicked();
    void onBtnFolderOpenClicked();
    void onToiTunesStateChanged(int state);
    void onSetDstDir();
    void onToDeviceMenuAboutToShow();
    void onImportFiles2SelectDevice();
    void onAddRingtone();
    void onDeleteRingtone();
    void onExport2Device();
    // The connected ringtone devices; without the managed one the dialog closes.
    void onDevicesChange(const QList<AppleDevice*>& devices);
    void onRingtoneListUpdate();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void loadRingtones();

private:
    void setupUi();
    void retranslateUi();
    void updateButtons();
    void setFolderText(const QString& path);
    // The managed device while it is connected; null once it has left.
    AppleDevice* device() const;

    Ui ui;
    QMenu* m_toDeviceMenu = nullptr;
    // Kept as the device's key: the device may leave while a menu is open.
    qulonglong m_deviceKey = 0;
    QList<qulonglong> m_devices;
};
