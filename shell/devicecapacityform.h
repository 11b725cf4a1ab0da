#pragma once

#include <QFrame>
#include <QString>

class IIPod;
class QLabel;

// The page of one device: its name now; its facts, picture and capacity
// distribution join with the capacity view.
class DevicecapacityForm : public QFrame
{
    Q_OBJECT

public:
    explicit DevicecapacityForm(QWidget* parent = nullptr);
    ~DevicecapacityForm() override;

    // Not owned; the controller keeps the device alive while it is current.
    void setDevice(IIPod* iPod);
    IIPod* device() const { return m_iPod; }

    // Folder of the device pictures.
    QString pictureFolder;

private:
    void setupUi();

    IIPod* m_iPod = nullptr;
    QLabel* m_lblDeviceName = nullptr;
};
