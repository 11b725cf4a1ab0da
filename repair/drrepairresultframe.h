#pragma once

#include <QFrame>
#include <QString>

#include "repair/devicefactspanel.h"

class IIPod;
class QLabel;
class QListWidget;
class QToolButton;

// The repair wizard's last page: the repaired device's picture and facts,
// what the rebuild could not recover from the damaged database, how its
// capacity is shared, and "Complete".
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
    void setupLosses();
    void setupCapacity();
    void retranslateUi();
    void showDeviceInfo();
    void showLosses();

    IIPod* m_device = nullptr;
    bool m_repaired = false;
    QString m_pictureFolder;
    DeviceFactsPanel m_panel;
    QFrame* m_frameLost = nullptr;
    QLabel* m_labelLostTip = nullptr;
    QListWidget* m_listLost = nullptr;
    QToolButton* m_toolButtonClose = nullptr;
};
