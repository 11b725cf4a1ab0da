#pragma once

#include <QFrame>
#include <QString>

#include "repair/devicefactspanel.h"

class BLongToolBarForm;
class BOptionToolBarForm;
class IIPod;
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
    QString deviceName() const { return m_panel.deviceName(); }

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
    void setupUi();
    void setupInformation(QVBoxLayout* layout);
    void setupCapacity(QVBoxLayout* layout);
    void retranslateUi();
    void placeToolBars();

    IIPod* m_iPod = nullptr;
    DeviceFactsPanel m_panel;
    // Where the page's tool bars go: the output-folder bar and the media bar.
    QFrame* m_frmWorkZoneTopc = nullptr;
    QFrame* m_frmWorkZone = nullptr;
    BOptionToolBarForm* m_optionToolBar = nullptr;
    BLongToolBarForm* m_longToolBar = nullptr;
};
