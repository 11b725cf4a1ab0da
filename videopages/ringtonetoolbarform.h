#pragma once

#include <QFrame>
#include <QList>

class AbstractDevice;
class AppleDevice;
class QCheckBox;
class QComboBox;
class QEvent;
class QLineEdit;
class QToolButton;

// The ringtone maker's output bar in the ringtone product: where the
// ringtones made from the page's checked sources go (a connected device that
// takes ringtones, iTunes, a folder on the PC) and the Generate button, which
// hands the job to the controller. It also keeps the list of connected
// devices that take ringtones, which the page's Manage Ringtone button and
// the ringtone manager follow.
class RingtoneToolbarForm : public QFrame
{
    Q_OBJECT

public:
    struct Ui
    {
        QCheckBox* chkDevice = nullptr;
        QComboBox* comboBoxDevice = nullptr;
        QCheckBox* chkiTunes = nullptr;
        QToolButton* btnGenerate = nullptr;
        QCheckBox* chkPC = nullptr;
        QLineEdit* lineEditFolder = nullptr;
        QToolButton* btnBrowse = nullptr;
        QToolButton* btnOpenFolder = nullptr;
    };

    explicit RingtoneToolbarForm(QWidget* parent = nullptr);
    ~RingtoneToolbarForm() override;

    const Ui& widgets() const { return ui; }

    // The connected device of the combo's current entry; null for the
    // placeholder or a device that has left.
    AppleDevice* selectedDevice() const;
    // The connected devices of the combo's entries, in combo order.
    QList<AppleDevice*> deviceList() const;

public slots:
    // Whether the page's list has something to convert.
    void onInputDataChanged(bool convertible);
    void onUpdateToLocaleStatus();
    void onUpdateToDeviceStatus();
    void onUpdateBtnGenerate();
    void onBrowse();
    void onOpenFolder();
    // Back to the destination folder of the preferences.
    void onUpdateFolder();
    void onBtnGenerateClicked();
    void oniTunesClicked();
    void onAddDevice(AbstractDevice* device);
    // The key of a leaving device, as DeviceModel::deviceDeleting gives it.
    void onDeleteDevice(qulonglong key);

signals:
    void deviceListChanged(const QList<AppleDevice*>& devices);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void setFolderText(const QString& path);
    void refreshTargets();
    void devicesChanged();
    // Lists the device when it takes ringtones; else, when told, says it does not.
    bool listDevice(AppleDevice* device, bool tellWhenRefused);
    static AppleDevice* connectedDevice(qulonglong key);

    Ui ui;
    bool inputConvertible = false;
    bool deviceAvailable = false;
};
