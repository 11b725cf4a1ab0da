#pragma once

#include <QDialog>

#include "records.h"

class DeviceRepairFrame;
class IIPod;
class QFrame;

// The "Repair Device" wizard. It closes only when its pages say so or when
// its device leaves; Esc and close requests leave it open.
class DeviceRepair : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceRepair(QWidget* parent = nullptr);
    ~DeviceRepair() override;

    void showCheckResult(IIPod* device, const DeviceDBStatus_st* status);
    // Room for the found-file table's seven columns beside the preview.
    QSize sizeHint() const override;
    void startScanDirectly(IIPod* device);
    DeviceRepairFrame* frame() const { return m_frame; }

public slots:
    void accept() override;
    void reject() override;
    void deviceChange(qulonglong id);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void accept2();
    void reject2();

private:
    void retranslateUi();

    bool m_closeAllowed = false;
    quint64 m_deviceId = 0;
    DeviceRepairFrame* m_frame = nullptr;
    QFrame* m_bottom = nullptr;
};
