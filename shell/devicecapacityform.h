#pragma once

#include <QFrame>
#include <QString>

class DistrubutionGraphForm;
class BLongToolBarForm;
class BOptionToolBarForm;
class IIPod;
class QGridLayout;
class QLabel;
class QVBoxLayout;

// The page of an Apple device's own row: its picture and facts, the bar of
// how its capacity is shared, the size of each share and, below them, the
// place of the page's tool bar.
class DevicecapacityForm : public QFrame
{
    Q_OBJECT

public:
    explicit DevicecapacityForm(QWidget* parent = nullptr);
    ~DevicecapacityForm() override;

    // Not owned; the controller keeps the device alive while it is current.
    // False for a null device, which changes nothing.
    bool setDevice(IIPod* iPod);
    IIPod* device() const { return m_iPod; }
    QString deviceName() const { return m_deviceName; }

    // Folder of the device pictures.
    QString pictureFolder;

signals:
    void UpdateIPodInfo();
    void UpdateDeviceImage();

public slots:
    void onUpdateCapacityDistrubution();

private slots:
    void onUpdateIpodInfo();
    void onUpdateDeviceImage();
    void onDeviceDeleting(qulonglong key);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Share
    {
        QFrame* frame = nullptr;
        QLabel* icon = nullptr;
        QLabel* caption = nullptr;
        QLabel* size = nullptr;
    };
    enum ShareIndex {
        AudioShare,
        VideoShare,
        PhotoShare,
        BookShare,
        OtherShare,
        FreeShare,
        ShareCount
    };

    void setupUi();
    void setupInformation(QVBoxLayout* layout);
    void setupCapacity(QVBoxLayout* layout);
    QLabel* addFactRow(QVBoxLayout* layout, const char* captionName, const char* valueName, QLabel** caption);
    Share addShare(QWidget* parent, const char* frameName, const char* iconName, const char* captionName,
                   const char* sizeName);
    void retranslateUi();
    void placeToolBars();

    IIPod* m_iPod = nullptr;
    QString m_deviceName;

    QLabel* m_lblDevicePicture = nullptr;
    QLabel* m_lblDeviceName = nullptr;
    QLabel* m_lblDeviceTypeTip = nullptr;
    QLabel* m_lblDeviceType = nullptr;
    QLabel* m_lblDeviceCapacityTip = nullptr;
    QLabel* m_lblDeviceCapacity = nullptr;
    QLabel* m_lblDeviceVersionTip = nullptr;
    QLabel* m_lblDeviceVersion = nullptr;
    QLabel* m_lblSNTip = nullptr;
    QLabel* m_lblSN = nullptr;
    QLabel* m_lblDeviceFormatTip = nullptr;
    QLabel* m_lblDeviceFormat = nullptr;
    QLabel* m_lblTotalCapTip = nullptr;
    QLabel* m_lblTotalCap = nullptr;
    DistrubutionGraphForm* m_frmGraph = nullptr;
    QFrame* m_frmDistributionLabel = nullptr;
    Share m_shares[ShareCount];
    // Where the page's tool bars go: the output-folder bar and the media bar.
    QFrame* m_frmWorkZoneTopc = nullptr;
    QFrame* m_frmWorkZone = nullptr;
    BOptionToolBarForm* m_optionToolBar = nullptr;
    BLongToolBarForm* m_longToolBar = nullptr;
};
