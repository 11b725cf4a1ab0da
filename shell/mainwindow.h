#pragma once

#include <QMainWindow>

class QFrame;
class QLabel;
class QStackedWidget;

// Content of the application's main-window frame: the view zone with its
// stacked pages, the status zone and the menu bar. The device tree pane and
// the pages' forms join as they are built.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Page codes of the view zone.
    enum ViewZonePage {
        GettingStartPage = 0,
        DeviceKindsPage = 1,
        DeviceDataPage = 2,
        RipperPage = 3,
        VideoPage = 4,
        RingtoneMakerPage = 5,
        MyCachePage = 6,
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QStackedWidget* stackedWidget() const { return m_stackedWidget; }

signals:
    void curDisplayPage(int page);

public slots:
    void onViewZoneDisplayPageChange(int page);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    QWidget* addPage(const QString& pageName, const QString& layoutName);

    QWidget* m_centralWidget = nullptr;
    QFrame* m_frmWorkZone = nullptr;
    QFrame* m_frmViewZone = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    QFrame* m_frmStatusZone = nullptr;
    QLabel* m_lblDeviceoConnectedStateIco = nullptr;
    QLabel* m_lblDeviceoDisconnectStateIco = nullptr;
    QLabel* m_lblDeviceState = nullptr;
    QLabel* m_lblDeviceInfo = nullptr;
};
