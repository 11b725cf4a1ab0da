#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QStringList>

class AppleDevice;
class BShortToolBarForm;
class FfFileInputFilter;
class FfVideoModel;
class FfVideoModelItem;
class FfVideoView;
class GettingStartedFrm;
class PresetryModel;
class QAction;
class QEvent;
class QMenu;
class QStackedWidget;
class QToolButton;
class RingtoneEditorForm;
class RingtoneToolbarForm;

// The ringtone maker page: the sources in the video list, each given the
// ringtone profile, the editor of the selected one, and the output bar (the
// ringtone output bar in the ringtone product, the short tool bar elsewhere).
// Its dynamic property "RingtoneProduct" ("1" in the ringtone product) is set
// on its frames for the skin. The conversion itself is the controller's.
class RingtoneMakerForm : public QFrame
{
    Q_OBJECT

public:
    struct Ui
    {
        QFrame* frmTopToolBar = nullptr;
        QToolButton* btnAddFiles = nullptr;
        QToolButton* btnLoadDVD = nullptr;
        QToolButton* btnRemove = nullptr;
        QToolButton* btnManager = nullptr;
        QStackedWidget* stackedWidget = nullptr;
        QWidget* pageView = nullptr;
        QFrame* frmVideoView = nullptr;
        FfVideoView* ffVideoView = nullptr;
        QWidget* pageGettingStarted = nullptr;
        GettingStartedFrm* frmGettingStarted = nullptr;
        RingtoneEditorForm* frmEditor = nullptr;
        RingtoneToolbarForm* frmRingtoneMakerToolBar = nullptr;
        BShortToolBarForm* frmBottomToolBar = nullptr;
    };

    explicit RingtoneMakerForm(QWidget* parent = nullptr);
    ~RingtoneMakerForm() override;

    const Ui& widgets() const { return ui; }
    // The controller's ringtone list; the page never deletes it.
    FfVideoModel* model() const { return m_model; }
    // The profile every source of the page gets: the ringtone profile.
    QModelIndex ringtoneProfileIndex();
    // Deletes the previous context menu and builds a new one; it is not shown.
    QMenu* buildContextMenu();

    // The drive the next drive-load command (code 4) loads from.
    void setDVDRomDrive(const QString& drive) { m_dvdRomDrive = drive; }
    // Gives the list the keyboard when the page becomes current.
    void setViewFocus();
    int itemCount() const;
    bool isRemoveCanPerformed() const;
    bool isRenameCanPerformed() const;
    bool isPropertyCanPerformed() const;

signals:
    // The one selected row, or an invalid index for none or several.
    void currentItemChanged(const QModelIndex& index);

public slots:
    void onActAddVideo();
    void onActAddFolder();
    void onActLoadDVDRom();
    void onBtnLoadDVDClick();
    void onActLoadDVDFolder();
    void onActLoadDVDIfos();
    void onLoadDVDMenuAboutToShow();
    void onBtnManagerClick();
    void onActRemove();
    void onActRemoveAll();
    void onActRename();
    void onActCheckAll();
    void onActUncheckAll();
    void onActProperty();
    void onSelectedAll();
    void onContextMenuAboutToShow();
    void onFfVideoViewSelectedItemsChanged(const QModelIndexList& rows);
    // Files dropped on the page or handed to it; they join the list.
    void onFfVideoViewFileDropped(const QStringList& paths);
    void onFfVideoViewContextMenu(const QPoint& point);
    void onModeldataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onModelRowsInserted(const QModelIndex& parent, int first, int last);
    void onModelRowsRemoved(const QModelIndex& parent, int first, int last);
    void onModelReset();
    void onFilesAppended();
    void onSignalProcessing(qint32 code);
    // The drive id of a disc that left its drive; during a conversion its
    // rows stay until the conversion has ended (code 17).
    void onDiscMoveComplete(uint id);
    void postConvertRemoveDiscItems();
    // A conversion starting or ending stops the editor's preview.
    void onNotifyConvertState(bool converting);
    void prepareViewWhenShow();
    void processViewWhenHide();
    void onUpdateManagerBtn(const QList<AppleDevice*>& devices);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void init();
    void createMenus();
    void retranslateMenus();
    void chooseViewMode();
    // The page's catalogue and input filter, made on first use (they load the media engine).
    void setUpProfiles();
    void refreshButtons();
    void selectLastItem();
    bool loadDVDDisc(const QString& path);
    // The DVD's row opened, its first child current.
    void selectDVDItem();
    void removeDiscItem(uint id);
    void showContentFor();
    FfVideoModelItem* selectedItem() const;

    Ui ui;
    FfVideoModel* m_model = nullptr;
    FfFileInputFilter* m_inputFilter = nullptr;
    PresetryModel* m_profileModel = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* actAddFiles = nullptr;
    QAction* actAddFolder = nullptr;
    QMenu* menuLoadDVDRom = nullptr;
    QAction* actLoadDVDFolder = nullptr;
    QAction* actLoadDVDIfos = nullptr;
    QList<QAction*> m_dvdDriveActions;
    QAction* actRemove = nullptr;
    QAction* actClearAll = nullptr;
    QAction* actRename = nullptr;
    QAction* actCheckAll = nullptr;
    QAction* actUncheckAll = nullptr;
    QAction* actProperties = nullptr;
    QAction* actSelectAll = nullptr;
    QString m_pendingFolder;
    uint m_dvdDiscId = 0;
    bool m_converting = false;
    QString m_dvdRomDrive;
    QList<uint> m_queuedDiscIds;
};
