#pragma once

#include <memory>

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "iipod.h"
#include "records.h"

class AppleDevice;
class DeviceTreeForm;
class DevicecapacityForm;
class FfFileInputFilter;
class FfVideoForm;
class GettingStartForm;
class LoadingDeviceDlg;
class MainTitleFrame;
class MainWindowMenus;
class MyCacheForm;
class PhoneDataCommands;
class QAction;
class QDialog;
class QFrame;
class QLabel;
class QStackedWidget;
class RingtoneMakerForm;
class TrackView;
template <class T> class ZuDialogContainer;

// Content of the application's main-window frame: the device tree pane, the
// view zone with its stacked pages, the status zone and the menu bar. Shows
// the page of the current tree node and reacts to the controller's device
// events with the connecting notice, the connection state, the status line
// and its messages.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString productResourceRoot READ productResourceRoot WRITE setProductResourceRoot)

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

    // Windows made from now on build every page but the getting-started page
    // after their first paint, or at once when something needs one sooner, so
    // that the application shows its window before it builds what it hides.
    static void setBuildHiddenPagesLate(bool late);
    // Builds the pages not built yet; the window shows the same pages either way.
    void ensurePages();

    QString productResourceRoot() const;
    void setProductResourceRoot(const QString& root);

    // Every page switch goes through here.
    void setCurrentPage(QWidget* page);
    QStackedWidget* stackedWidget() const { return m_stackedWidget; }
    // The "Connecting" notice's frame while it is up, else null.
    QDialog* loadingDialog() const;
    MainWindowMenus* menus() const { return m_menus.get(); }
    // The accepted input files of the video pages.
    FfFileInputFilter* inputFilter() const { return m_inputFilter; }

signals:
    void updateSubpartState(qint32 kind);
    void MenuInputEditEnable(int enable);
    void curDisplayPage(int page);
    void updateNodeDisplay();
    void updateTreeNodeText();

public slots:
    void onDeviceOrPlaylistChanged();
    void onViewZoneDisplayPageChange(int page);
    void onVideoViewFileDropped(QStringList& files);
    void onRingtoneViewFileDropped(QStringList& files);
    // The controller's view commands for the converter and the rip page.
    void onVideoConverterSignalProcessing(qint32 code);
    void onDVDRipSignalProcessing(qint32 code);
    // An optical disc left its drive: the rip page drops what came from it.
    void onDiscMoveComplete(uint deviceId);

    void onBeginLoadingDevice();
    void onEndLoadingDevice();
    void onEndLoadingDeviceForFail();
    void onDeviceDeleted();
    void onDeviceNeedRepair(IIPod* iPod, DeviceDBStatus_st* status, bool* repaired);
    void onNetWorkError();
    void onHaveNewVersion();
    void onAddNewViesionAutoUpdata();
    void onCanNotOutput();
    void onCanNotInput();
    void onCanNotDoctor();
    void ondeviceCanNotSupportDevice(QString text);
    void onDevLoadGuide();
    void oniTunesUpdateTip();
    void onOffNetworkTip();
    void onUpdateStatusInfo(QList<qint64>& values);
    void onUpdateContactInfo(qint32 total, qint32 checked);

    void updateDeviceState();
    void showATINoticeOnce();

    // Re-read a device's database behind the "Connecting" notice: the current
    // device, or the one an action of the refresh menu carries.
    void onRefreshDevice();
    void onRefreshDevice(QAction* action);

    // Each menu's entries follow the current state when it opens.
    void onMenuFileAboutToShow();
    void onMenuEditAboutToShow();
    void onMenuActionAboutToShow();
    void onMenuActionEpubAboutToShow();
    void onMenuToolsAboutToShow();
    void onMenuDVDAboutToShow();
    void onMenuBDAboutToShow();
    void onMenuRefreshDeviceAboutToShow();
    void onMenuEjectDeviceAboutToShow();

    void onRemoveDevice(QAction* action);
    void ExportSelectTypeFile2PC(QAction* action);
    void ExportSelectTypeFile2Itunes(QAction* action);
    void ExportSelectTypeFile2Dev(QAction* action);
    void MenuInputEditChanged(QString text, int range);
    void fileFilterToggle();
    // Runs the preferences dialog and applies what it changed.
    void onPreferencesClicked();
    // The Delete key: deletes the selected rows where the list allows it.
    void onDeleteAccel();
    // Ctrl+O and Ctrl+A: the entry's command when its rule allows it now.
    void onAddFilesAccel();
    void onSelectAllAccel();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void init();
    void connectToController();
    QWidget* addPage(const char* pageName, const char* layoutName);
    template <class Form> Form* addForm(QWidget* page, const char* formName);
    void addTitleFrame();
    void buildHiddenPages();
    void followController();
    void showPage(int code, QWidget* page);
    bool showsEmptyBackupPage(int kind);
    void closeLoadingDialogWhenDone();
    void showInformation(const QString& text);
    void startDeviceRefresh(AppleDevice* device);
    void connectMenus();
    void connectPhoneDataView();
    bool canRemoveOnPage(int kind) const;

    QFrame* m_frmWorkZone = nullptr;
    MainTitleFrame* m_frmTitle = nullptr;
    DeviceTreeForm* m_frmDeviceTree = nullptr;
    QFrame* m_frmViewZone = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* m_pgGettingStart = nullptr;
    QWidget* m_pgDeviceKinds = nullptr;
    QWidget* m_pgDeviceData = nullptr;
    QWidget* m_pgRipperForm = nullptr;
    QWidget* m_pgVideoForm = nullptr;
    QWidget* m_pgRingtoneMaker = nullptr;
    QWidget* m_pgMyCache = nullptr;
    GettingStartForm* m_frmGettingStart = nullptr;
    DevicecapacityForm* m_frmDevicecapacity = nullptr;
    TrackView* m_frmTracList = nullptr;
    FfVideoForm* m_frmRipper = nullptr;
    FfVideoForm* m_frmVideo = nullptr;
    RingtoneMakerForm* m_frmRingtoneMaker = nullptr;
    MyCacheForm* m_frmMyCache = nullptr;
    QFrame* m_frmStatusZone = nullptr;
    QLabel* m_lblDeviceoConnectedStateIco = nullptr;
    QLabel* m_lblDeviceoDisconnectStateIco = nullptr;
    QLabel* m_lblDeviceState = nullptr;
    QLabel* m_lblDeviceInfo = nullptr;

    std::unique_ptr<MainWindowMenus> m_menus;
    QList<QAction*> m_dvdDriveActions;
    QList<QAction*> m_bdDriveActions;
    FfFileInputFilter* m_inputFilter = nullptr;
    QPointer<ZuDialogContainer<LoadingDeviceDlg>> m_loadingDialog;
    int m_atiNoticeCount = 0;
    bool m_pagesBuilt = false;
    PhoneDataCommands* m_phoneData = nullptr;
    bool m_painted = false;
    // The controller's signals to this window, made again after late pages so
    // that the pages hear a change before the window switches to them.
    QList<QMetaObject::Connection> m_controllerLinks;
};
