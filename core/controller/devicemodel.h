#pragma once

#include <memory>

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QStandardItem>
#include <QString>
#include <QStringList>

#include "ipodlistener.h"
#include "records.h"

class AbstractDevice;
class AbstractPlaylist;
class AppleDevice;
class BackupCommands;
class BackupDevice;
class ContactCommands;
class CacheDevice;
class ContactModel;
class CurrentListState;
class CurrentSelection;
class DeviceAdmission;
class DeviceCopyCommands;
class DeviceItemModel;
class DeviceRefresh;
class DeviceRegistry;
class DeviceSupportCheck;
class DRVersionCheckerThread;
class ExportCommands;
class FfVideoModel;
class IIPod;
class ImportCommands;
class ListEditCommands;
class MediaTrackModel;
class PhotoTrackModel;
class PlayNavigation;
class SmsChartModel;
class PlaylistEditCommands;
class PlaylistEditRules;
class QWidget;
class RefreshDeviceThread;
class TipDevice;
class TrackSelectMsgData;
class VideoImportCommands;
class ViewCommands;
struct tasklist_st;

// The process-wide device controller: listens to the device layer, owns the
// tree and the shared list models, and is the one entry of every device
// command. The work goes to classes with one job each: the registry of
// devices and their events, the support checks, the product's admission of
// devices, the current selection, exports, imports, device-to-device copies
// and list edits.
class DeviceModel : public QObject, public IPodListener
{
    Q_OBJECT
    // Signals queue device pointers: the meta-object needs the whole classes
    // to give them their meta-types, whatever else its build unit includes.
    Q_MOC_INCLUDE("core/devices/abstractdevice.h")
    Q_MOC_INCLUDE("core/devices/appledevice.h")

public:
    static DeviceModel* instance();
    // The instance when one exists; never makes one (for objects the model
    // itself makes while it is being built).
    static DeviceModel* existingInstance();
    // Shutdown only.
    static void release();

    // Starts the device layer; true when it reports ready.
    bool init();

    // Device layer thread.
    void notify(int event, void* param) override;

    AbstractDevice* currentDevice() const;
    AbstractPlaylist* currentPlaylist() const;
    int currentKind() const;
    TipDevice* tipDevice() const;
    BackupDevice* backupDevice() const;
    CacheDevice* cacheDevice() const;
    int deviceCount() const;
    bool isDeviceLoading() const;
    int arrivalCount() const;
    QString productResourceRoot() const;
    void setProductResourceRoot(const QString& root);
    void setParentWidget(QWidget* parent);
    QWidget* parentWidget() const;
    QModelIndex indexOfDevice(AbstractDevice* device) const;
    QList<AppleDevice*> appleDevices() const;
    // The device of a library object, or null.
    AbstractDevice* deviceOf(IIPod* iPod) const;
    DRVersionCheckerThread* versionChecker() const;
    // Shows the modal "Processing" wait while support checks run, so that a
    // command acts on a device only once its permissions are known.
    void waitForVersionCheck();
    // Runs the prompter's modal wait until onEndWaitDlg() ends it.
    void execWaitDialog(const QString& title);
    bool isWaitDialogShown() const;

    void selectItem(QStandardItem* item);
    void removeDevice(AbstractDevice* device);

    // 0 accepted; 1 to 4 why the product variant refuses the device.
    int productRefusal(IIPod* iPod);
    bool passesBookCheck(IIPod* iPod);
    // Given to the layer's database load; runs on the layer's thread.
    static void loadDatabaseProgress(int code, void* user);

    static qulonglong deviceKey(IIPod* iPod);

    // Tests that enable the tree's and menus' list commands.
    bool isAppleDeviceSelected() const;
    bool canRenameCurrentPlaylist() const;
    bool canDeleteCurrentPlaylist() const;
    bool canCreateAlbum() const;
    bool canRenameCurrentAlbum() const;
    bool canDeleteCurrentAlbum() const;
    bool isBackupPlaylistSelected() const;

    // Keeps the request (null allowed) as the current play information and
    // announces it; the player owns the records, so none is copied or deleted.
    void setTrackPlayInfo(TrackSelectMsgData* request);
    TrackSelectMsgData* trackPlayInfo() const;

    // Export and delete commands.
    // Runs a task list in the installed task session (the "Task Process"
    // dialog); false when nothing ran.
    static bool runTaskListDialog(tasklist_st* list, bool toiTunes, QWidget* parent);
    bool requireITunes();
    bool iTunesStillRunning();
    QString chooseExportFolder(AbstractPlaylist* playlist, bool toiTunes);
    AbstractPlaylist* playlistOfKind(AbstractDevice* device, int kind) const;
    bool deleteTracksByIndexes(AbstractPlaylist* playlist, const QModelIndexList& indexes);
    tasklist_st* buildCacheToiTunesTaskList();
    bool canEditCurrentDevice() const;
    bool canImportToCurrent() const;
    QList<int> currentDeviceAvailableTypes() const;
    int checkedTrackCount() const;
    bool hasUncheckedItems() const;
    bool hasCheckedItems() const;

    // Import commands: PC files, folders and ringtones into devices.
    // What one import hands to the task dialog; mode 1: PC files, mode 2:
    // the checked items of a video page, converted into outputFolder first.
    struct ImportRequest
    {
        FfVideoModel* videoModel = nullptr;
        QList<QModelIndex> itemIndexes;
        QString outputFolder;
        double totalLength = 0;
        QStringList convertFiles;
        QStringList transferFiles;
        int mode = 0;
    };
    // The inner steps of the file commands, for callers that already have the files.
    void importFilesToCurrentDevice(const QStringList& files, int kind);
    void runImport(ImportRequest* request, const QList<AbstractDevice*>& targets, bool fromDevice, bool toiTunes,
                   bool removeConverted);
    bool confirmFilesNotInUse(QStringList& files);
    // Drops the conversions unless the user accepts them (when Preferences ask for it).
    void confirmConversionList(QStringList& files, bool withNameMap);
    QList<AbstractDevice*> chooseTargetDevices();
    QMap<QString, QString>& fileNameMap();
    QStringList convertedFilesToRemove() const;

    // The checked items of the current video page converted into My Cache
    // and transferred to the devices in the "Task Process" window (with
    // toiTunes also to iTunes; in the ringtone product deviceOnly deletes the
    // converted files once the window has closed). Every device must take
    // imports, else canNotInput(). ConvertShowup(true) comes before the
    // window, command 17 to the page and ConvertShowup(false) after it.
    void importFromVideoModelToDevices(const QList<AppleDevice*>& devices, bool toiTunes, bool deviceOnly);
    void convertVideoModelAndImport(const QList<AbstractDevice*>& targets, bool toiTunes, bool deviceOnly);
    // The same into My Cache alone, or on to iTunes.
    void convertVideoModelToCache(bool toiTunes);
    // The items the device plays once converted; the user is told of the
    // others and may go back instead (empty result).
    QList<QModelIndex> checkProfilesForDevice(const QList<QModelIndex>& items, AbstractDevice* device);

    // Device-to-device copies: tracks of the current device (or My Cache) go to
    // other connected devices without a stop on the PC; each command records in
    // fileNameMap() the title every copy is to bear.
    // The source locations of the rows' tracks, in track order; refills
    // fileNameMap(). Without a track model: empty, the map left alone.
    QStringList collectTrackSources(AbstractPlaylist* playlist, const QModelIndexList& indexes);

    // Keeping the views in step with the devices: the status totals, the
    // Backup rows, and re-reading a device's database.
    // GUI thread: re-reads the device's database and rebuilds its rows;
    // nothing for a device that is not connected.
    void refreshDevice(AppleDevice* device);
    // GUI thread, for a RefreshDeviceThread being made: the library object it
    // may reload, which stays alive until the thread has ended; null for a
    // device that is not connected.
    IIPod* holdForRefresh(RefreshDeviceThread* thread, AppleDevice* device);
    // GUI thread, after a refresh thread's reload: deviceRefreshed when the
    // device is still connected.
    void announceRefresh(AppleDevice* device);
    // Returns once no refresh thread reloads that object (null: any object).
    void waitForRefreshes(IIPod* iPod);

    // The view commands of the menus, the preview player's steps through the
    // current list, the check commands of the current list and the tests that
    // enable menu entries.
    // Hands a view command to the page of the current node.
    void forwardViewCommand(qint32 code);
    // The device-side part of a view command.
    void runTrackCommand(qint32 code);
    bool canPlayCurrent() const;
    bool hasRowsInCurrentList() const;
    bool canEditSelectedTrackInfo() const;
    int selectedTrackCount() const;
    bool isPhotoLoading() const;
    bool currentDeviceHasPhoneData() const;
    bool isCurrentPlaylistSmart() const;
    bool isMusicMovieRingtoneOrBookKind() const;

    // Playlist and photo-album edits: new lists (empty or from the selected
    // rows), deleted lists, tracks and photos added or moved to other lists,
    // and the tests that enable them.
    void runCreateList(int kind);
    bool runDeleteList(AbstractPlaylist* playlist, bool withTracks);
    bool addTracksToOtherPlaylists(AbstractPlaylist* playlist, const QModelIndexList& indexes);
    bool moveTracksToOtherPlaylist(AbstractPlaylist* playlist, const QModelIndexList& indexes);
    AbstractPlaylist* chooseMoveTarget(const QList<AbstractPlaylist*>& candidates);
    QList<AbstractPlaylist*> chooseAddTargets(const QList<AbstractPlaylist*>& candidates);
    // The device is leaving: a list edit running on it ends before its objects go.
    void endListEditOf(IIPod* iPod);

    bool selectionHasCheckState(Qt::CheckState state) const;
    bool selectionHasUnchecked() const;
    bool selectionHasChecked() const;
    bool selectionHasRingtoneInAll() const;
    bool canAddSelectedToPlaylist() const;
    bool canCreatePlaylistWithSelected() const;
    bool canMoveSelectedToPlaylist() const;
    bool canAddSelectedToAlbum() const;
    bool canMoveSelectedToAlbum() const;
    bool canCreateAlbumWithSelected() const;
    bool canRemoveSelectedPhotos() const;

    // The photo viewer on the current row of the current list, through the
    // viewer launcher the views install.
    void showPhotoPreview(const QModelIndex& index);

    // The models of the pages, made and owned here; the pages only show them.
    DeviceItemModel* treeModel() const;
    MediaTrackModel* mediaTrackModel() const;
    PhotoTrackModel* photoTrackModel() const;
    SmsChartModel* smsChartModel() const;
    // The contact list of the contacts pages: its check commands, its filter
    // and the order in which every contact name is written.
    ContactModel* contactModel() const;
    int checkedContactCount() const;
    // The video lists of the DVD rip, video converter and ringtone maker
    // pages (kinds 34, 35 and 36).
    FfVideoModel* dvdRipModel() const;
    FfVideoModel* videoConverterModel() const;
    FfVideoModel* ringtoneMakerModel() const;
    // The video list of the current kind; null outside the video pages.
    FfVideoModel* currentVideoModel() const;
    // The checked items of the current video list with their outputs, prepared
    // for conversion into the folder; false when there is none.
    bool createConvertItems(const QString& outputFolder, QList<QModelIndex>& items, double& totalLength);

    // The contact commands of the contacts pages (delete, export, import and
    // restore, through the contact launcher the views install): every contact
    // of the current device; true when contacts were written.
    bool exportAllContacts(const QString& folder, int type);

signals:
    void deviceAdding();
    void deviceAdded(AbstractDevice* device);
    void deviceAddFail();
    void deviceAddNetWorkError();
    void deviceAddHaveNewVersion();
    void deviceCanNotSupportDevice(QString text);
    void deviceAddNewViesionAutoUpdata();
    // The support check of a device ended and its outcome was applied (or refused).
    void deviceCheckEnded(AbstractDevice* device, int result);
    void deviceDeleting(qulonglong key);
    void deviceDeleted();
    void deviceNeedRepair(IIPod* iPod, DeviceDBStatus_st* status, bool* repaired);
    void deviceItemBeforeChange();
    void deviceItemChanged();
    void updateNodeText();
    void startEditing(QStandardItem* item);
    void deviceCapacityChange();
    void ConvertShowup(bool show);
    void stopPlayer();
    void canNotInput();
    void UpdateStatusInfo(QList<qint64>& values);
    void updateContactStatusInfo(qint32 checked, qint32 total);
    void deviceRefreshed(AppleDevice* device);
    void selectDeviceItem(QStandardItem* item);
    void expandDeviceItem(QStandardItem* item);
    void trackPlayInfoChange(TrackSelectMsgData* request);
    void updateCurrentPlayItem();
    void updatePlayPrevNextStatus(int next, int previous);
    void CacheTrackLoadDone();
    void canNotDoctor();
    void iTunesUpdateTip();
    void AccessNetworkFail4ATHDev();
    void ChangeDisplayPath4BOptionToolBar(QString path);
    void MenuInputEditChanged(QString text, int attribute);
    void MenuInputEditEnable(int enable);
    void updateSubpartState(qint32 state);
    void clearBackupView();
    void DevPasswordLockedTipsMsg();
    void sig_notify(int event, uint param);
    void PreferencesChanged();
    void AboutPhotoContactTips(qint32 code, QString kindName);
    void aboutLoadDBMessage(int code);
    void internalDeviceAdded(IIPod* iPod, DeviceDBStatus_st* status, bool* ok);
    void internalDeviceDeleting(IIPod* iPod);
    void ferrySignal2TrackMetaform(qint32 code);
    void ferrySignal2trackphotoform(qint32 code);
    void ferrySignal2VideoConverterForm(qint32 code);
    void ferrySignal2DVDRipForm(qint32 code);
    void ferrySignal2RingtoneMakerForm(qint32 code);

public slots:
    // The common entry of every import: files (PC paths, or locations on another
    // device when fromDevice is set), the node kind they are meant for (28 a whole
    // device, -418 all formats) and the target devices.
    void onPrepareImport(QStringList& files, qint32 kind, QList<AbstractDevice*>& targets, bool fromDevice);
    void onImportFiles2Dev();
    void onImportFiles2DevByFloder();
    void onImportAllFormatsFiles2Dev();
    void onImportRingtone2Dev();
    void onGotConvertedFiles(QStringList files);
    // The video pages' short tool bar: to the devices the user picks, to
    // iTunes, to My Cache.
    void onImportCheckedFromVideoModel();
    void onImportFromVideoModel2iTunes();
    void onImportFromVideoModelItem2MyCache();

    // Device-to-device copies.
    void onExportSelectType2Dev(qint32 kind);
    void ExportBooks2Dev();
    void onExportAllType2Dev();
    void onImportSelected2Device();
    void onImportChecked2Device();
    void ImportCheckedDev2Dev(QList<AppleDevice*>& targets);

    // Exports, deletes and device commands.
    void onExportChecked2PC();
    void onExportChecked2iTunes();
    void onExportSelected2PC();
    void onExportSelected2iTunes();
    void onExportSelectType2PC(qint32 kind);
    void onExportSelectType2iTunes(qint32 kind);
    void ExportBooks2PC();
    void ExportBooks2Itunes();
    void onExportAllType2PC();
    void onExportAllType2iTunes();
    void onDeleteChecked();
    void onDeleteSelected();
    void freeImportedTaskList(tasklist_st* list);
    // After the preferences dialog: My Cache follows a changed folder, and
    // everything that shows a preference hears PreferencesChanged().
    void applyPreferences();
    void onRemoveDevice(IIPod* iPod);
    void onRemoveCurDevice();
    // Opens the current list's name for editing in the tree.
    void onPlaylistRename();
    void onDeviceItemSelected(const QModelIndex& index);
    void onCacheListSelected();
    void onDVDRipSelected();
    void onVideoConverterSelected();
    void onRingtoneMakerSelected();
    void DRVersionCheckerThreadEnd();
    void onEndWaitDlg();
    void beforeDeviceItemChange();
    void DevNotSupportBookTips();
    void aboutLoadDBMessageSlot(int code);
    void AboutPhotoContactTipsSlot(qint32 code, QString kindName);

    // Status totals, Backup rows and refreshes.
    void onGetCurStatusInfo();
    void onDeleteBackupPlaylist();
    void onDeviceRefreshed(AppleDevice* device);
    void onRefreshPlaylist();
    void onDeleteInvalidDevItem(QModelIndex index);
    void onUpdateBackupNodes(QString folder);

    // View commands, the preview player's steps and check commands.
    void on_Play();
    void on_AddFile();
    void on_AddFolder();
    void on_LoadDVDRom();
    void on_LoadDVDFolder();
    void on_LoadDVDIfos();
    void on_LoadBDImpl();
    void on_LoadBDFolder();
    void on_SelectAll();
    void on_SelectInvert();
    void on_CheckAll();
    void on_UnCheckAll();
    void on_DeleteSelected();
    void on_DeleteChecked();
    void on_ModifyID3Info();
    void on_Artwork();
    void onPlayNext(TrackSelectMsgData* request);
    void onPlayPrevious(TrackSelectMsgData* request);
    void emitUpdateCurrentPlayItem();
    void emitUpdatePlayPrevNextStatus(int next, int previous);
    // Makes the device's Ringtones list the current list; the current kind
    // and the tree's selection stay as they are.
    void onLoadRingtone(AbstractDevice* device);
    void onCheckAll();
    void onUncheckAll();
    void onCheckSelected();
    void onUncheckSelected();

    // Playlist and photo-album edits.
    void onCreatePlaylist();
    void onCreateAlbum();
    void onDeletePlaylist();
    void onDeletePlaylistAndTracks();
    void onCreatePlaylistWithSelected();
    void onCreatePlaylistWithSelected4ATHDev();
    void onCreatePlaylistWithSelectedAsync();
    void onReloadCurDevPlaylist(qint64 playlistId, bool edit, bool select);
    void onReloadAfterDeletePlaylist(qint64 playlistId, bool withTracks, qint32 kind);
    void onAddSelected2Customplaylist();
    void onMoveSelected2Customplaylist();

    // The photo viewer.
    void onPreview();

    // The finder of a device's lost files, through the repair wizard the views install.
    void onCheckDevice(AppleDevice* device);
    void onFindLostFiles4CurDev();

    // The contact list's check commands, filter and name order.
    void onCheckAllContact();
    void onUncheckAllContact();
    void onCheckSelectedContact();
    void onUncheckSelectedContact();
    void onUpdateContactFilter(QString text);
    void onDisplayOrderFirst();
    void onDisplayOrderLast();
    void onGetCurContactStatusInfo();

    // The contact commands.
    void onDeleteSelectedContact();
    void onDeleteCheckedContact();
    void onExportCheckedContact(QString folder, qint32 type);
    void onExportSelectedContact();
    void onExportAllContact(QString folder, qint32 type);
    void onImportContact4Vcf();
    void onImportContact4Csv();
    void onImportContact2Dev();
    void onImportContact2DevByFloder();
    void onRestoreContact();

private:
    DeviceModel();
    ~DeviceModel() override;
    void connectViewUpdates();
    void setContactChecks(bool all, Qt::CheckState state);
    void applyContactDisplayOrder(int order);
    ContactCommands* contactCommands();

    // The models the controller owns for the pages. The tree and the track
    // and photo lists are made with the controller; the chat rows of the SMS
    // page (shared with the play navigation) on first use, by whoever asks
    // first; the video lists of the DVD rip, video converter and ringtone
    // maker pages (kinds 34, 35 and 36) are children of the controller, kept
    // for the life of the process.
    DeviceItemModel* m_treeModel = nullptr;
    MediaTrackModel* m_mediaTrackModel = nullptr;
    PhotoTrackModel* m_photoTrackModel = nullptr;
    mutable SmsChartModel* m_smsChartModel = nullptr;
    ContactModel* m_contactModel = nullptr;
    FfVideoModel* m_dvdRipModel = nullptr;
    FfVideoModel* m_videoConverterModel = nullptr;
    FfVideoModel* m_ringtoneMakerModel = nullptr;

    static DeviceModel* s_instance;

    TipDevice* m_tipDevice = nullptr;
    BackupDevice* m_backupDevice = nullptr;
    CacheDevice* m_cacheDevice = nullptr;
    QMap<QString, QString> m_fileNameMap;
    QPointer<QWidget> m_parentWidget;
    TrackSelectMsgData* m_trackPlayInfo = nullptr;

    std::unique_ptr<CurrentSelection> m_selection;
    std::unique_ptr<DeviceAdmission> m_admission;
    std::unique_ptr<DeviceSupportCheck> m_supportCheck;
    std::unique_ptr<DeviceRegistry> m_registry;
    std::unique_ptr<ExportCommands> m_exports;
    std::unique_ptr<ImportCommands> m_imports;
    std::unique_ptr<VideoImportCommands> m_videoImports;
    std::unique_ptr<DeviceCopyCommands> m_copies;
    std::unique_ptr<ListEditCommands> m_listEdits;
    std::unique_ptr<DeviceRefresh> m_refresh;
    std::unique_ptr<BackupCommands> m_backups;
    std::unique_ptr<ViewCommands> m_viewCommands;
    std::unique_ptr<PlayNavigation> m_playNavigation;
    std::unique_ptr<CurrentListState> m_listState;
    std::unique_ptr<PlaylistEditCommands> m_playlistEdits;
    std::unique_ptr<PlaylistEditRules> m_playlistRules;
    std::unique_ptr<ContactCommands> m_contactCommands;
};
