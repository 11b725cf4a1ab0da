#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QModelIndexList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class BShortToolBarForm;
class FfVideoModel;
class FfVideoModelItem;
class FfVideoView;
class GettingStartedFrm;
class PresetryBox;
class ProfileCodecOverride;
class QAction;
class QComboBox;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QLabel;
class QMenu;
class QShowEvent;
class QStackedWidget;
class QToolButton;
class VideoPageProfiles;

// The DVD rip and video converter pages: one class, two modes. The page lists
// sources in the controller's video list, gives them profiles, streams and
// names, and hands the checked ones to the controller's convert-then-transfer
// commands through its short tool bar; it never converts or probes anything
// itself. The list model is the controller's and outlives the page.
class FfVideoForm : public QFrame
{
    Q_OBJECT

public:
    // The widgets, named as the style sheet addresses them.
    struct Ui
    {
        QFrame* frmTopToolBar = nullptr;
        QToolButton* btnLoadDVDRom = nullptr;
        QToolButton* btnLoadDVDFolder = nullptr;
        QToolButton* btnLoadIfoFiles = nullptr;
        QToolButton* btnAddFiles = nullptr;
        QToolButton* btnAddFolder = nullptr;
        QToolButton* btnLoadBD = nullptr;
        QToolButton* btnLoadDVD = nullptr;
        QToolButton* btnAddVideo = nullptr;
        QToolButton* btnVideoFormEdit = nullptr;
        QToolButton* btnEffect = nullptr;
        QToolButton* btnTrim = nullptr;
        QToolButton* btnCrop = nullptr;
        QToolButton* btnWatermark = nullptr;
        QToolButton* btnPreferences = nullptr;
        QToolButton* btnViewReport = nullptr;
        QToolButton* btnViewList = nullptr;
        QToolButton* btnViewThumbnail = nullptr;
        QToolButton* btnCUDAFlag = nullptr;
        QToolButton* btnATIFlag = nullptr;
        QStackedWidget* stackedContent = nullptr;
        QWidget* pageGettingStarted = nullptr;
        GettingStartedFrm* frmGettingStarted = nullptr;
        QWidget* pageFfVideoView = nullptr;
        QFrame* frmView = nullptr;
        FfVideoView* ffVideoView = nullptr;
        QFrame* frmBottomToolBar = nullptr;
        QToolButton* btnMerge = nullptr;
        QToolButton* btnRename = nullptr;
        QToolButton* btnRemove = nullptr;
        QToolButton* btnRemoveAll = nullptr;
        QToolButton* btnBDPlaylistMode = nullptr;
        QToolButton* btnBDFileMode = nullptr;
        QToolButton* btnProperties = nullptr;
        QToolButton* btnMoveUp = nullptr;
        QToolButton* btnMoveDown = nullptr;
        QFrame* frmOutput = nullptr;
        QLabel* label_3 = nullptr;
        QComboBox* cmbAudioTrack = nullptr;
        QLabel* label_4 = nullptr;
        QComboBox* cmbSubtitle = nullptr;
        QLabel* label = nullptr;
        PresetryBox* cmbProfile = nullptr;
        QToolButton* btnProfileSetting = nullptr;
        QToolButton* btnProfileApplyToAll = nullptr;
        BShortToolBarForm* frmShortToolBar = nullptr;
    };

    // Pages of the stacked area.
    enum ContentPage {
        GettingStartedPage = 0,
        ListPage = 1
    };

    explicit FfVideoForm(QWidget* parent = nullptr);
    ~FfVideoForm() override;

    const Ui& widgets() const { return ui; }

    // Which controls the page shows and whether it takes drops; the main
    // window calls it once per page, before setFfVideoModel.
    void setDVDRipMode(bool ripMode);
    bool isDVDRipMode() const { return dvdRipMode; }
    // The controller's list of this page; the page never deletes it.
    void setFfVideoModel(FfVideoModel* model);
    FfVideoModel* ffVideoModel() const;
    FfVideoView* videoView() const { return ui.ffVideoView; }
    // Gives the list the keyboard.
    void setViewFocus();

    // The page's profile catalogue and the profile of new items. The
    // catalogue, and the acceleration switches' probes, are set up when the
    // page is first shown or asked for them: they load FFmpeg and ask the
    // graphics cards, which start-up need not wait for.
    VideoPageProfiles* profiles();
    QModelIndex currentProfileIndex();

    // The item of the single selected row while it is in the list; null for
    // none or several rows.
    FfVideoModelItem* currentItem() const;

    // Queries of the menus and buttons.
    bool hasItems() const;
    int itemCount() const;
    bool isRemoveCanPerformed() const;
    bool isRenameCanPerformed() const;
    bool isPropertyCanPerformed() const;
    bool isCheckAllCanPerformed() const;
    bool isUncheckAllCanPerformed() const;
    bool isEditCanPerformed() const;
    static bool isLastChild(FfVideoModelItem* item);

    void refreshButtons();
    // The list's context menu as the last request built it; null before the first.
    QMenu* contextMenu() const { return m_contextMenu; }
    void buildContextMenu();
    // The add and load menus' shared entries.
    QAction* addFilesAction() const { return actAddFiles; }
    QAction* addFolderAction() const { return actAddFolder; }

    // The drive the main window's own drive menus chose, for the next load from a drive.
    void setDVDRomDrive(const QString& drive);
    void setBDDiscDrive(const QString& drive);

    // The root folder of a DVD (marker "VIDEO_TS") or Blu-ray ("BDMV")
    // structure that holds the path, ending with "/"; empty when none does.
    static QString findDVDRootFolder(const QString& path);
    static QString findBDRootFolder(const QString& path);
    // The first optical drive holding a DVD (root = its DVD root) or a Blu-ray
    // (drive = the drive itself).
    static bool findDVDOnDrives(QString& root);
    static bool findBDDrive(QString& drive);

public slots:
    void prepareViewWhenShow();
    void processViewWhenHide();
    void onViewListMode();
    void onViewReportMode();

    // Menus, commands, playback and options.
    void onFfVideoViewContextMenu(const QPoint& point);
    void onContextMenuAboutToShow();
    void onActRemoveAll();
    void onActPlay();
    void onFfVideoViewDoubleClicked(const QModelIndex& index);
    void onPlayPreviousItem();
    void onPlayNextItem();
    void onCUDAFlagChanged(bool on);
    void onATIFlagChanged(bool on);
    void onCUDASettingChanged(bool on);
    void onATISettingChanged(bool on);
    void onUpdateCudaState();
    void onActionOptionsClicked();

    // Loading sources.
    void onActAddVideo();
    void onAccelLoadFilesWithProfiles();
    void onAccelLoadFilesWithH264Profiles();
    void onActAddFolder();
    void onFfVideoViewFileDropped(const QStringList& paths);
    void onFilesAppended();
    void onBtnLoadDVDClick();
    void onActLoadDVDRom();
    void onActLoadDVDFolder();
    void onActLoadDVDIfos();
    void onBtnLoadBD();
    void onActLoadBDDisc();
    void onActLoadBDFolder();
    void onBtnBDPlaylistModeClicked();
    void onBtnBDFileModeClicked();
    void onLoadDVDMenuAboutToShow();
    void onLoadBDMenuAboutToShow();
    void onNotifyConvertState(bool converting);
    void onDiscMoveComplete(uint deviceId);
    void postConvertRemoveDiscItems();

    // List editing, item dialogs and streams.
    void onFfVideoViewSelectedItemsChanged(const QModelIndexList& rows);
    void onCurrentItemChanged(FfVideoModelItem* item, bool force);
    void onCurrentItemProfileChanged(FfVideoModelItem* item);
    void onAudioTrackSelectChanged(int entry);
    void onSubtitleSelectChanged(int entry);
    void onModeldataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onModelEditDataChanged(const QModelIndex& index);
    void onModelRowsInserted(const QModelIndex& parent, int first, int last);
    void onModelRowsRemoved(const QModelIndex& parent, int first, int last);
    void onModelReset();
    void onActRemove();
    void onActRename();
    void onActProperty();
    void onActEffect();
    void onActTrim();
    void onActCrop();
    void onActWatermark();
    void onActMerge();
    void onActMoveTop();
    void onActMoveUp();
    void onActMoveDown();
    void onActMoveBottom();
    void onActCheckAll();
    void onActUncheckAll();
    void onSelectAll();

signals:
    void currentItemChanged(FfVideoModelItem* item, bool force);
    void currentItemProfileChanged(FfVideoModelItem* item);
    void cmdActPreferences();
    void startPlaySelection();
    void stopPlaySelection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Construction.
    void setupUi();
    void retranslateUi();
    void init();
    void chooseViewMode();
    void setUpMediaOnce();
    void setUpAccelerationSwitches();
    void probeAccelerationSwitches();
    void createMenus();
    void retranslateMenus();
    int ownKind() const;

    // Playback requests.
    void sendPlayInfo(FfVideoModelItem* item);
    void sendPlayPrevNextStatus(FfVideoModelItem* item);
    void updatePlayPrevNextStatus(const QModelIndex& index);
    void requestStartLater();
    void restartPreviewOf(FfVideoModelItem* item, bool onlyWhenPlaying);

    // Loading.
    void addVideoFiles(const QList<QModelIndex>& profiles, bool nameWithProfile);
    QList<QModelIndex> allProfileIndexes(bool h264Only);
    void endCodecOverride();
    void selectLastItem();
    void expandItem(FfVideoModelItem* item);
    bool loadDVDDisc(const QString& path);
    bool loadBD(const QString& path, int mode);
    bool appendDVD(const QString& root);
    bool appendDVDIfos(const QStringList& files);
    bool appendBD(const QString& root, int mode);
    bool changeLoadBDMode(int mode);
    void selectDVDItem();
    void selectBDItem();
    void fillDriveMenu(QMenu* menu, QList<QAction*>& entries, bool bluray);
    void removeDiscItem(uint deviceId);

    // Editing.
    void refreshOutputControls();
    void fillStreamChoosers(FfVideoModelItem* item);
    void applyAudioTrack(FfVideoModelItem* item, int streamId);
    void applySubtitleTrack(FfVideoModelItem* item, int streamId);
    void openEditDialog(int page);
    void runEditDialog(const QModelIndex& index, int page);
    void applyEditedItem(const QModelIndex& index, bool applyAll);
    void moveSelected(int (FfVideoModel::*move)(const QModelIndex&));
    bool collectExpandedItems(const QModelIndex& index, QList<FfVideoModelItem*>& items) const;
    void expandItems(const QList<FfVideoModelItem*>& items);
    void showContentFor();

    Ui ui;
    QPointer<FfVideoModel> model;
    FfVideoModelItem* m_currentItem = nullptr;
    VideoPageProfiles* m_profiles = nullptr;
    bool m_mediaReady = false;

    QMenu* m_contextMenu = nullptr;
    QMenu* menuLoadBD = nullptr;
    QAction* actAddFiles = nullptr;
    QAction* actAddFolder = nullptr;
    QMenu* menuLoadDVDRom = nullptr;
    QAction* actLoadDVDFolder = nullptr;
    QAction* actLoadDVDIfos = nullptr;
    QAction* actLoadBDFolder = nullptr;
    QAction* actRemove = nullptr;
    QAction* actClearAll = nullptr;
    QAction* actRename = nullptr;
    QAction* actCheckAll = nullptr;
    QAction* actUncheckAll = nullptr;
    QAction* actProperties = nullptr;
    QAction* actPlay = nullptr;
    QAction* actSelectAll = nullptr;

    uint dvdDiscId = 0;
    uint bdDiscId = 0;
    QList<QAction*> dvdDriveActions;
    QList<QAction*> bdDriveActions;
    bool moveInProgress = false;
    bool converting = false;
    QVector<uint> queuedDiscIds;
    bool dvdRipMode = false;
    int previewVolume = 100;
    bool previewSoundOn = true;
    QString dvdRomDrive;
    QString bdDiscDrive;

    // A folder being added, remembered as the last folder once its files are in.
    QString m_pendingFolder;
    // Profiles lent H.264 for the add in work.
    std::unique_ptr<ProfileCodecOverride> m_codecOverride;
};
