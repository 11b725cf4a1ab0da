#pragma once

#include <QFrame>
#include <QString>

#include "repair/devicefactspanel.h"

class IIPod;
class QToolButton;

// The repair wizard's last page: the repaired device's picture and facts, how
// its capacity is shared, and "Complete".
class DRRepairResultFrame : public QFrame
{
    Q_OBJECT

public:
    explicit DRRepairResultFrame(QWidget* parent = nullptr);
    ~DRRepairResultFrame() override;

    void setResult(IIPod* device, bool repaired);

signals:
    void closeFromRepairResult(bool repaired);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void closeClicked();

private:
    void setupUi();
    void setupInformation();
    void setupCapacity();
    void retranslateUi();
    void showDeviceInfo();

    IIPod* m_device = nullptr;
    bool m_repaired = false;
    QString m_pictureFolder;
    DeviceFactsPanel m_panel;
    QToolButton* m_toolButtonClose = nullptr;
};
