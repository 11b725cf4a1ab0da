/*
 * Owns the device tree, the track, photo, contact and video models and a set of command objects,
 * and forwards most of its slots to those objects. The command objects share one CurrentSelection
 * and reach the models and each other's work through this controller. Device arrivals and
 * departures come in through blocking queued signals and go to the registry. Handlers on
 * deviceItemBeforeChange release the current list and stop the photo loader, while those on
 * deviceItemChanged recompute the status totals. Shutdown has a fixed order: loader, device layer,
 * models, then devices.
 */
#include "core/controller/devicemodel.h"

#include "ffskinthumbnails.h"
#include "ffvideomodel.h"
#include "iipod.h"

#include "core/controller/backupcommands.h"
#include "core/controller/contactcommands.h"
#include "core/controller/currentliststate.h"
#include "core/controller/currentselection.h"
#include "core/controller/deviceadmission.h"
#include "core/controller/devicecopycommands.h"
#include "core/controller/devicerefresh.h"
#include "core/controller/deviceregistry.h"
#include "core/controller/devicesupportcheck.h"
#include "core/controller/exportcommands.h"
#include "core/controller/importcommands.h"
#include "core/controller/listeditcommands.h"
#include "core/controller/playlisteditcommands.h"
#include "core/controller/playlisteditrules.h"
#include "core/controller/playnavigation.h"
#include "core/controller/statustotals.h"
#include "core/controller/videoimportcommands.h"
#include "core/controller/viewcommand.h"
#include "core/controller/viewcommands.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/attachment.h"
#include "core/devices/backupdevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/devices/tipdevice.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/cacheplaylist.h"
#include "core/services/photoviewerlauncher.h"
#include "core/services/repairlauncher.h"
#include "core/services/sharedhelpers.h"
#include "core/services/tasksessionlauncher.h"
#include "core/services/userprompter.h"
#include "core/settings/productswitches.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/model/smschartmodel.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"

// Null before the first instance() call and again from the start of release().
DeviceModel* DeviceModel::s_instance = nullptr;

DeviceModel* DeviceModel::instance()
{
    // The thread of the first caller becomes the model's thread, and the queued and blocking
    // queued handlers connected in the constructor run there.
    if (!s_instance)
        s_instance = new DeviceModel;
    return s_instance;
}

DeviceModel* DeviceModel::existingInstance()
{
    // Unlike instance() this never creates a model, so code that may run during or after teardown
    // can ask here and test for null.
    return s_instance;
}

void DeviceModel::release()
{
    // The static pointer is cleared before the delete, so existingInstance() already returns null
    // while the destructor runs. Without a model the delete acts on null and does nothing.
    DeviceModel* model = s_instance;
    s_instance = nullptr;
    delete model;
}

qulonglong DeviceModel::deviceKey(IIPod* iPod)
{
    // The key is the address itself: it identifies the handle, not the contents of the device, and
    // means something only while that handle lives.
    return qulonglong(quintptr(iPod));
}

// Members are initialized in the order the class declares them, not in the order written here. The
// selection has to be declared before the helpers that dereference it, and m_imports before
// m_videoImports. The models are created only in the body, so these helpers can keep the
// controller reference but cannot use its models in their constructors.
DeviceModel::DeviceModel()
    : QObject(nullptr)
    , m_selection(std::make_unique<CurrentSelection>(*this))
    , m_admission(std::make_unique<DeviceAdmission>(*this))
    , m_supportCheck(std::make_unique<DeviceSupportCheck>(*this))
    , m_registry(std::make_unique<DeviceRegistry>(*this, *m_selection, *m_admission, *m_supportCheck))
    , m_exports(std::make_unique<ExportCommands>(*this, *m_selection))
    , m_imports(std::make_unique<ImportCommands>(*this, *m_selection))
    , m_videoImports(std::make_unique<VideoImportCommands>(*this, *m_selection, *m_imports))
    , m_copies(std::make_unique<DeviceCopyCommands>(*this, *m_selection))
    , m_listEdits(std::make_unique<ListEditCommands>(*this, *m_selection))
    , m_viewCommands(std::make_unique<ViewCommands>(*this, *m_selection))
    , m_playNavigation(std::make_unique<PlayNavigation>(*this, *m_selection))
    , m_listState(std::make_unique<CurrentListState>(*this, *m_selection))
    , m_playlistEdits(std::make_unique<PlaylistEditCommands>(*this, *m_selection))
    , m_playlistRules(std::make_unique<PlaylistEditRules>(*m_selection))
{
    // List edits that delete files on a device run as tasks in the task dialog.
    if (!AbstractPlaylist::taskRunner())
        AbstractPlaylist::setTaskRunner(&DeviceModel::runTaskListDialog);

    m_treeModel = new DeviceItemModel(this);

    // A direct connection finishes the handler before the emit returns, so the old list is
    // released before the code that emitted the signal goes on to change the item.
    connect(this, &DeviceModel::deviceItemBeforeChange, this, &DeviceModel::beforeDeviceItemChange,
            Qt::DirectConnection);

    m_mediaTrackModel = new MediaTrackModel(this);
    m_mediaTrackModel->setupHeader();

    m_photoTrackModel = new PhotoTrackModel(this);
    m_photoTrackModel->setupHeader();
    m_contactModel = new ContactModel(this);
    // The contact model gets a function instead of a playlist, so it asks for the list that is
    // current at the moment of use and needs no update when the selection changes.
    m_contactModel->setPlaylistSource([this] { return currentPlaylist(); });
    connect(m_contactModel, &ContactModel::itemChanged, this, &DeviceModel::onGetCurContactStatusInfo);
    connect(m_contactModel, &ContactModel::modelSourceChanged, this, &DeviceModel::onGetCurContactStatusInfo);
    // Made after the connection above, so the list's check states are saved
    // before the loader stops and the photo rows go.
    connect(this, &DeviceModel::deviceItemBeforeChange, m_photoTrackModel, &PhotoTrackModel::stoploadphoto,
            Qt::DirectConnection);

    // The tip device goes into both the registry and the tree; init() selects its row at the
    // start.
    m_tipDevice = new TipDevice(this);
    m_registry->insertFixedDevice(DeviceRegistry::tipDeviceKey, m_tipDevice);
    m_treeModel->appendDevice(m_tipDevice);

    // Needs the media track model made above. The device is registered but gets no tree row here;
    // its page is reached through onCacheListSelected().
    m_cacheDevice = new CacheDevice(m_mediaTrackModel, this);
    m_registry->insertFixedDevice(DeviceRegistry::cacheDeviceKey, m_cacheDevice);

    connect(m_cacheDevice->cachePlaylist(), &CachePlaylist::CacheTracksLoadDone, this,
            &DeviceModel::CacheTrackLoadDone);
    // The kind is looked up each time the test is called, so the cache list always learns whether
    // its page is open now, not whether it was when connected.
    m_cacheDevice->cachePlaylist()->setPageOpenTest([this] { return currentKind() == KindCacheList; });

    // The emitting thread waits until the registry has handled the device. The status and ok
    // pointers therefore stay valid during the call, and ok can be read as soon as the emit
    // returns. Emitting this from the model's own thread would deadlock.
    connect(
        this, &DeviceModel::internalDeviceAdded, this,
        [this](IIPod* iPod, DeviceDBStatus_st* status, bool* ok) { m_registry->onDeviceReady(iPod, status, ok); },
        Qt::BlockingQueuedConnection);
    // Blocking here too: the emitter goes on with the departing device only after the registry has
    // finished with it. The same ban on emitting from the model's own thread applies.
    connect(
        this, &DeviceModel::internalDeviceDeleting, this, [this](IIPod* iPod) { m_registry->onDeviceLeaving(iPod); },
        Qt::BlockingQueuedConnection);
    connect(this, &DeviceModel::aboutLoadDBMessage, this, &DeviceModel::aboutLoadDBMessageSlot);
    // Queued, so productRefusal() returns its code to the caller before a message box opens. The
    // box appears when the event loop next delivers the call, and the arguments are copied for
    // that.
    connect(this, &DeviceModel::AboutPhotoContactTips, this, &DeviceModel::AboutPhotoContactTipsSlot,
            Qt::QueuedConnection);
    // Has to follow the creation of the track models, whose signals it connects.
    connectViewUpdates();
    // Each of the three video pages has a model of its own, so their lists stay independent;
    // currentVideoModel() picks one by the current kind.
    m_dvdRipModel = new FfVideoModel(this);
    m_videoConverterModel = new FfVideoModel(this);
    m_ringtoneMakerModel = new FfVideoModel(this);
    for (FfVideoModel* videos : {m_dvdRipModel, m_videoConverterModel, m_ringtoneMakerModel})
        videos->setDefaultThumbnails(FfSkinThumbnails::instance());
}

DeviceModel::~DeviceModel()
{
    // The photo loader reads pictures the device layer owns: it ends before the layer stops.
    m_photoTrackModel->stoploadphoto();
    // Tracks still arriving while the layer stops find no page open.
    m_cacheDevice->cachePlaylist()->setPageOpenTest({});
    // Models and devices must still exist at this point, because tracks may arrive until the layer
    // has stopped.
    m_registry->shutDown();
    Attachment::setWaitParent(nullptr);

    // As children of this object the models would otherwise be deleted only in the QObject
    // destructor, after the devices and the command objects are gone. Deleting them here lets them
    // end while both still exist, and the null assignments make the getters return null afterwards
    // instead of a stale address.
    delete m_mediaTrackModel;
    m_mediaTrackModel = nullptr;
    delete m_treeModel;
    m_treeModel = nullptr;
    delete m_photoTrackModel;
    m_photoTrackModel = nullptr;
    delete m_contactModel;
    m_contactModel = nullptr;

    // The devices go last, once no model is left that could still show their tracks.
    m_registry->deleteDevices();
}

bool DeviceModel::init()
{
    // The second condition keeps a repeated init() from adding another backup device and row.
    // Products without iPhone support get no backup device, so backupDevice() can be null.
    if (isContainIPhones && !m_backupDevice) {
        m_backupDevice = new BackupDevice(this);
        m_registry->insertFixedDevice(DeviceRegistry::backupDeviceKey, m_backupDevice);
        m_treeModel->appendDevice(m_backupDevice);
        emit expandDeviceItem(m_treeModel->deviceRow(m_backupDevice));
    }
    emit selectDeviceItem(m_treeModel->deviceRow(m_tipDevice));
    // The layer starts last, so the fixed rows are in the tree before the first device can arrive.
    // Its result is the result of init().
    return m_registry->startLayer();
}

void DeviceModel::notify(int event, void* param)
{
    m_registry->notify(event, param);
}

void DeviceModel::loadDatabaseProgress(int code, void* user)
{
    // The callback gets its model through the untyped pointer, which must therefore be a
    // DeviceModel or null. Codes other than 1 and 2 are dropped here, as no notice text exists for
    // them. The signal uses an automatic connection, so a call from another thread shows the
    // notice in the model's thread.
    auto* model = static_cast<DeviceModel*>(user);
    if (model && (code == 1 || code == 2))
        emit model->aboutLoadDBMessage(code);
}

DeviceItemModel* DeviceModel::treeModel() const
{
    return m_treeModel;
}
AbstractDevice* DeviceModel::currentDevice() const
{
    return m_selection->device();
}
// Can be null, for example when no list is open, so callers test it before use.
AbstractPlaylist* DeviceModel::currentPlaylist() const
{
    return m_selection->playlist();
}
int DeviceModel::currentKind() const
{
    return m_selection->kind();
}
MediaTrackModel* DeviceModel::mediaTrackModel() const
{
    return m_mediaTrackModel;
}
PhotoTrackModel* DeviceModel::photoTrackModel() const
{
    return m_photoTrackModel;
}
TipDevice* DeviceModel::tipDevice() const
{
    return m_tipDevice;
}
BackupDevice* DeviceModel::backupDevice() const
{
    return m_backupDevice;
}
CacheDevice* DeviceModel::cacheDevice() const
{
    return m_cacheDevice;
}
int DeviceModel::deviceCount() const
{
    return m_registry->deviceCount();
}
bool DeviceModel::isDeviceLoading() const
{
    return m_registry->isDeviceLoading();
}
int DeviceModel::arrivalCount() const
{
    return m_registry->arrivalCount();
}
QString DeviceModel::productResourceRoot() const
{
    // The leading colons select the free function. Without them the method would call itself
    // without end; the setter below has the same need.
    return ::productResourceRoot();
}
void DeviceModel::setProductResourceRoot(const QString& root)
{
    ::setProductResourceRoot(root);
}
QWidget* DeviceModel::parentWidget() const
{
    return m_parentWidget;
}
QList<AppleDevice*> DeviceModel::appleDevices() const
{
    return m_registry->appleDevices();
}
AbstractDevice* DeviceModel::deviceOf(IIPod* iPod) const
{
    return m_registry->deviceOf(iPod);
}
DRVersionCheckerThread* DeviceModel::versionChecker() const
{
    return m_supportCheck->checker();
}
TrackSelectMsgData* DeviceModel::trackPlayInfo() const
{
    return m_trackPlayInfo;
}
// Hands out the map itself, not a copy. DeviceCopyCommands empties and fills it before an import,
// so its entries last only until the next copy.
QMap<QString, QString>& DeviceModel::fileNameMap()
{
    return m_fileNameMap;
}

void DeviceModel::setParentWidget(QWidget* parent)
{
    m_parentWidget = parent;
    // Attachment keeps the widget outside this object, which is why the destructor sets it back to
    // null.
    Attachment::setWaitParent(parent);
    m_treeModel->setWaitParent(parent);
}

void DeviceModel::applyPreferences()
{
    // The cache moves to the new folder before the signal goes out, so a listener that reads the
    // cache list already finds it following the changed preference.
    if (m_cacheDevice && m_cacheDevice->cachePlaylist())
        m_cacheDevice->cachePlaylist()->followCacheFolder();
    emit PreferencesChanged();
}

void DeviceModel::setTrackPlayInfo(TrackSelectMsgData* request)
{
    // Stored before the signal, so a slot that calls trackPlayInfo() gets the new request. Nothing
    // here copies or deletes the request; its owner has to keep it alive while it is set.
    m_trackPlayInfo = request;
    emit trackPlayInfoChange(request);
}

QModelIndex DeviceModel::indexOfDevice(AbstractDevice* device) const
{
    // A null device and a device without a tree row both end in an invalid index, so callers need
    // just one test.
    DeviceItem* row = device ? m_treeModel->deviceRow(device) : nullptr;
    return row ? row->index() : QModelIndex();
}

AbstractPlaylist* DeviceModel::playlistOfKind(AbstractDevice* device, int kind) const
{
    // value(0) gives null for an empty list where at(0) would not be allowed. A device with
    // several lists of the kind yields the first, and a null device yields null.
    return device ? device->playlistsOfType(kind).value(0) : nullptr;
}

// Devices and their events.

void DeviceModel::removeDevice(AbstractDevice* device)
{
    m_registry->removeDevice(device);
}
void DeviceModel::onRemoveDevice(IIPod* iPod)
{
    m_registry->removeAndAnnounce(iPod);
}

void DeviceModel::onRemoveCurDevice()
{
    // The cast gives null when the tip, cache or backup device is current, and then nothing is
    // removed.
    if (auto* device = qobject_cast<AppleDevice*>(currentDevice()))
        m_registry->removeAndAnnounce(device->iPod());
}

int DeviceModel::productRefusal(IIPod* iPod)
{
    return m_admission->productRefusal(iPod);
}
bool DeviceModel::passesBookCheck(IIPod* iPod)
{
    return m_admission->passesBookCheck(iPod);
}
void DeviceModel::aboutLoadDBMessageSlot(int code)
{
    m_admission->showLoadDatabaseNotice(code);
}
void DeviceModel::DevNotSupportBookTips()
{
    m_admission->showBooksRefusal();
}

void DeviceModel::AboutPhotoContactTipsSlot(qint32 code, QString kindName)
{
    // Runs from the event loop, after productRefusal() has returned; the code and kind name it
    // emitted are all this step knows about the device.
    m_admission->showEditionRefusal(code, kindName);
}

void DeviceModel::DRVersionCheckerThreadEnd()
{
    m_supportCheck->onCheckEnded();
}
void DeviceModel::waitForVersionCheck()
{
    // Devices can leave and the selection can change during this wait. Callers have to read the
    // current device and list after it, and guard any device pointer they bring across it.
    m_supportCheck->waitForChecks();
}
void DeviceModel::execWaitDialog(const QString& title)
{
    UserPrompter::instance()->runWait(m_parentWidget, title);
}
bool DeviceModel::isWaitDialogShown() const
{
    return UserPrompter::instance()->isWaitShown();
}
void DeviceModel::onEndWaitDlg()
{
    UserPrompter::instance()->endWait();
}

// The current item.

void DeviceModel::onDeviceItemSelected(const QModelIndex& index)
{
    m_selection->selectIndex(index);
}
void DeviceModel::selectItem(QStandardItem* item)
{
    m_selection->selectItem(item);
}
void DeviceModel::onCacheListSelected()
{
    m_selection->selectCacheList();
}
void DeviceModel::onDVDRipSelected()
{
    m_selection->selectPage(KindDVDRipPage);
}
void DeviceModel::onVideoConverterSelected()
{
    m_selection->selectPage(KindVideoConverterPage);
}
void DeviceModel::onRingtoneMakerSelected()
{
    m_selection->selectPage(KindRingtoneMakerPage);
}
void DeviceModel::beforeDeviceItemChange()
{
    m_selection->releaseCurrentList();
}
bool DeviceModel::isAppleDeviceSelected() const
{
    return m_selection->isAppleDeviceSelected();
}
bool DeviceModel::isBackupPlaylistSelected() const
{
    return m_selection->isBackupPlaylistSelected();
}
bool DeviceModel::canEditCurrentDevice() const
{
    return m_selection->canEditCurrentDevice();
}
bool DeviceModel::canImportToCurrent() const
{
    return m_selection->canImportToCurrent();
}
QList<int> DeviceModel::currentDeviceAvailableTypes() const
{
    return m_selection->currentDeviceAvailableTypes();
}
int DeviceModel::checkedTrackCount() const
{
    return m_selection->checkedTrackCount();
}
bool DeviceModel::hasUncheckedItems() const
{
    // On a video page the rows belong to a video model and not to a playlist, so the selection is
    // asked only when no such page is open. The test is a negation: with three rows of which one
    // is unchecked, not all are checked and the result is true.
    if (const FfVideoModel* videos = currentVideoModel())
        return !videos->isAllFirstLevelItemStatus(Qt::Checked);
    return m_selection->hasUncheckedItems();
}
bool DeviceModel::hasCheckedItems() const
{
    // The mirror of hasUncheckedItems(): if not all rows are unchecked, at least one carries a
    // check.
    if (const FfVideoModel* videos = currentVideoModel())
        return !videos->isAllFirstLevelItemStatus(Qt::Unchecked);
    return m_selection->hasCheckedItems();
}

// List edits.

bool DeviceModel::canRenameCurrentPlaylist() const
{
    return m_listEdits->canRenameCurrentPlaylist();
}
bool DeviceModel::canDeleteCurrentPlaylist() const
{
    return m_listEdits->canDeleteCurrentPlaylist();
}
bool DeviceModel::canCreateAlbum() const
{
    return m_listEdits->canCreateAlbum();
}
bool DeviceModel::canRenameCurrentAlbum() const
{
    return m_listEdits->canRenameCurrentAlbum();
}
bool DeviceModel::canDeleteCurrentAlbum() const
{
    return m_listEdits->canDeleteCurrentAlbum();
}
void DeviceModel::onPlaylistRename()
{
    m_listEdits->renameCurrentList();
}
void DeviceModel::onDeleteChecked()
{
    // The argument tells which rows go: false for the checked ones, true for the selected ones.
    m_listEdits->deleteRows(false);
}
void DeviceModel::onDeleteSelected()
{
    m_listEdits->deleteRows(true);
}

bool DeviceModel::deleteTracksByIndexes(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    return m_listEdits->deleteTracksByIndexes(playlist, indexes);
}

// Exports.

bool DeviceModel::runTaskListDialog(tasklist_st* list, bool toiTunes, QWidget* parent)
{
    // Also installed by the constructor as the task runner of AbstractPlaylist, so its signature
    // has to stay in step with what setTaskRunner() accepts.
    return TaskSessionLauncher::instance()->runTaskList(list, toiTunes, parent, {});
}

void DeviceModel::freeImportedTaskList(tasklist_st* list)
{
    freeTaskList(list);
}
bool DeviceModel::requireITunes()
{
    return m_exports->requireITunes();
}
bool DeviceModel::iTunesStillRunning()
{
    return m_exports->iTunesStillRunning();
}
tasklist_st* DeviceModel::buildCacheToiTunesTaskList()
{
    return m_exports->buildCacheToiTunesTaskList();
}

QString DeviceModel::chooseExportFolder(AbstractPlaylist* playlist, bool toiTunes)
{
    return m_exports->chooseExportFolder(playlist, toiTunes);
}

void DeviceModel::onExportChecked2PC()
{
    // The first argument picks checked over selected rows and the second iTunes over the PC. The
    // four slots here cover the combinations; (true, false) sends the checked rows to the PC.
    m_exports->exportRows(true, false);
}
void DeviceModel::onExportChecked2iTunes()
{
    m_exports->exportRows(true, true);
}
void DeviceModel::onExportSelected2PC()
{
    m_exports->exportRows(false, false);
}
void DeviceModel::onExportSelected2iTunes()
{
    m_exports->exportRows(false, true);
}
void DeviceModel::onExportSelectType2PC(qint32 kind)
{
    m_exports->exportKindToPC(kind);
}
void DeviceModel::onExportSelectType2iTunes(qint32 kind)
{
    m_exports->exportKindToITunes(kind);
}
void DeviceModel::ExportBooks2PC()
{
    // Books are exported through the all-media list, not through KindBooks; the iTunes slot below
    // does the same.
    m_exports->exportKindToPC(KindAllMedia);
}
void DeviceModel::ExportBooks2Itunes()
{
    m_exports->exportKindToITunes(KindAllMedia);
}
void DeviceModel::onExportAllType2PC()
{
    m_exports->exportAll(false);
}
void DeviceModel::onExportAllType2iTunes()
{
    m_exports->exportAll(true);
}

// Imports.

void DeviceModel::onPrepareImport(QStringList& files, qint32 kind, QList<AbstractDevice*>& targets, bool fromDevice)
{
    // Both lists are passed on by non-const reference, so the import may change them and a caller
    // should not count on them being as before.
    m_imports->prepareImport(files, kind, targets, fromDevice);
}

void DeviceModel::importFilesToCurrentDevice(const QStringList& files, int kind)
{
    m_imports->importFilesToCurrentDevice(files, kind);
}

void DeviceModel::runImport(ImportRequest* request, const QList<AbstractDevice*>& targets, bool fromDevice,
                            bool toiTunes, bool removeConverted)
{
    m_imports->runImport(request, targets, fromDevice, toiTunes, removeConverted);
}

bool DeviceModel::confirmFilesNotInUse(QStringList& files)
{
    // The list can come back changed, so the caller has to go on with the list as it is after the
    // call.
    return m_imports->confirmFilesNotInUse(files);
}

void DeviceModel::confirmConversionList(QStringList& files, bool withNameMap)
{
    m_imports->confirmConversionList(files, withNameMap);
}

void DeviceModel::onImportFiles2Dev()
{
    m_imports->importPickedFiles();
}
void DeviceModel::onImportFiles2DevByFloder()
{
    m_imports->importPickedFolder();
}
void DeviceModel::onImportAllFormatsFiles2Dev()
{
    m_imports->importPickedAllFormats();
}
void DeviceModel::onImportRingtone2Dev()
{
    m_imports->importPickedRingtones();
}
void DeviceModel::onGotConvertedFiles(QStringList files)
{
    m_imports->setConvertedFilesToRemove(files);
}
QStringList DeviceModel::convertedFilesToRemove() const
{
    return m_imports->convertedFilesToRemove();
}

void DeviceModel::importFromVideoModelToDevices(const QList<AppleDevice*>& devices, bool toiTunes, bool deviceOnly)
{
    m_videoImports->importToDevices(devices, toiTunes, deviceOnly);
}
void DeviceModel::convertVideoModelAndImport(const QList<AbstractDevice*>& targets, bool toiTunes, bool deviceOnly)
{
    m_videoImports->convertAndImport(targets, toiTunes, deviceOnly);
}
void DeviceModel::convertVideoModelToCache(bool toiTunes)
{
    m_videoImports->convertToCache(toiTunes);
}
QList<QModelIndex> DeviceModel::checkProfilesForDevice(const QList<QModelIndex>& items, AbstractDevice* device)
{
    return m_videoImports->checkProfilesForDevice(items, device);
}
void DeviceModel::onImportCheckedFromVideoModel()
{
    m_videoImports->importCheckedToChosenDevices();
}
void DeviceModel::onImportFromVideoModel2iTunes()
{
    // Takes the same path through the cache as the My Cache slot below; only the iTunes flag
    // differs.
    m_videoImports->convertToCache(true);
}
void DeviceModel::onImportFromVideoModelItem2MyCache()
{
    m_videoImports->convertToCache(false);
}

// Device-to-device copies.

void DeviceModel::onExportSelectType2Dev(qint32 kind)
{
    m_copies->copyKind(kind);
}
// Like the books export to the PC, this takes the all-media list.
void DeviceModel::ExportBooks2Dev()
{
    m_copies->copyKind(KindAllMedia);
}
void DeviceModel::onExportAllType2Dev()
{
    m_copies->copyAll();
}
void DeviceModel::onImportSelected2Device()
{
    // False takes the selected rows, true in the next slot the checked ones.
    m_copies->copyRowsToChosenDevices(false);
}
void DeviceModel::onImportChecked2Device()
{
    m_copies->copyRowsToChosenDevices(true);
}
void DeviceModel::ImportCheckedDev2Dev(QList<AppleDevice*>& targets)
{
    // The copy takes the list by const reference and works on its own, so the caller's list stays
    // as it was although this slot could change it.
    m_copies->copyCheckedTo(targets);
}
QList<AbstractDevice*> DeviceModel::chooseTargetDevices()
{
    return m_copies->chooseTargetDevices();
}

QStringList DeviceModel::collectTrackSources(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    return m_copies->collectTrackSources(playlist, indexes);
}

// Status totals, the Backup rows and device refresh.

void DeviceModel::connectViewUpdates()
{
    // Made before the connections below, because onDeviceRefreshed() uses m_refresh without a
    // test.
    m_refresh = std::make_unique<DeviceRefresh>(*this, *m_selection);
    m_backups = std::make_unique<BackupCommands>(*this, *m_selection);
    connect(this, &DeviceModel::deviceItemChanged, this, &DeviceModel::onGetCurStatusInfo);
    // The element type is spelled out because a braced list of two different pointer types has no
    // type the loop could deduce.
    for (AbstractTrackModel* model :
         std::initializer_list<AbstractTrackModel*> {m_mediaTrackModel, m_photoTrackModel}) {
        // Both models lead to the same slot, which works from the current list. It does not matter
        // which model sent the signal, and a change in a model that is not on show merely repeats
        // the totals.
        connect(model, &AbstractTrackModel::trackChanged, this, &DeviceModel::onGetCurStatusInfo);
        connect(model, &AbstractTrackModel::modelChanged, this, &DeviceModel::onGetCurStatusInfo);
    }
    // The connection is automatic: if a worker thread announces the refresh, the rebuild still
    // runs in the model's thread, where the tree lives.
    connect(this, &DeviceModel::deviceRefreshed, this, &DeviceModel::onDeviceRefreshed);
}

void DeviceModel::onGetCurStatusInfo()
{
    // The playlist may be null and is passed on as it is. The checked count is a separate argument
    // because it comes from the selection.
    QList<qint64> values = StatusTotals::of(currentPlaylist(), checkedTrackCount());
    emit UpdateStatusInfo(values);
}

void DeviceModel::onDeleteBackupPlaylist()
{
    m_backups->deleteCurrentBackup();
}
void DeviceModel::onUpdateBackupNodes(QString folder)
{
    m_backups->relistAndSelect(folder);
}

void DeviceModel::onDeleteInvalidDevItem(QModelIndex index)
{
    if (index.isValid())
        m_treeModel->dropMissingBackup(index);
}

void DeviceModel::onRefreshPlaylist()
{
    // The node texts are renewed even when no list is open; only the reload needs one.
    emit updateNodeText();
    if (AbstractPlaylist* playlist = currentPlaylist())
        playlist->loadIntoTrackModel();
}

void DeviceModel::refreshDevice(AppleDevice* device)
{
    m_refresh->refreshDevice(device);
}
IIPod* DeviceModel::holdForRefresh(RefreshDeviceThread* thread, AppleDevice* device)
{
    return m_refresh->hold(thread, device);
}
void DeviceModel::announceRefresh(AppleDevice* device)
{
    m_refresh->announce(device);
}
void DeviceModel::waitForRefreshes(IIPod* iPod)
{
    m_refresh->waitForRuns(iPod);
}
void DeviceModel::onDeviceRefreshed(AppleDevice* device)
{
    // onCheckDevice() makes the same rebuild call directly, so a change here affects only
    // refreshes that come through the signal.
    m_refresh->rebuild(device);
}

// View commands, play steps, check commands and the tests that enable them.

void DeviceModel::on_Play()
{
    // This slot and those down to on_Artwork() differ only in the code they pass. A new view
    // command needs a code and a slot like these, while its handling belongs in ViewCommands.
    forwardViewCommand(CommandPlay);
}
void DeviceModel::on_AddFile()
{
    forwardViewCommand(CommandAddFile);
}
void DeviceModel::on_AddFolder()
{
    forwardViewCommand(CommandAddFolder);
}
void DeviceModel::on_LoadDVDRom()
{
    forwardViewCommand(CommandLoadDVDRom);
}
void DeviceModel::on_LoadDVDFolder()
{
    forwardViewCommand(CommandLoadDVDFolder);
}
void DeviceModel::on_LoadDVDIfos()
{
    forwardViewCommand(CommandLoadDVDIfos);
}
void DeviceModel::on_LoadBDImpl()
{
    forwardViewCommand(CommandLoadBDImpl);
}
void DeviceModel::on_LoadBDFolder()
{
    forwardViewCommand(CommandLoadBDFolder);
}
void DeviceModel::on_SelectAll()
{
    forwardViewCommand(CommandSelectAll);
}
void DeviceModel::on_SelectInvert()
{
    forwardViewCommand(CommandSelectInvert);
}
void DeviceModel::on_CheckAll()
{
    // Not the same as onCheckAll(), which sets the check marks at once through setChecks(); this
    // one only forwards a command code.
    forwardViewCommand(CommandCheckAll);
}
void DeviceModel::on_UnCheckAll()
{
    forwardViewCommand(CommandUnCheckAll);
}
void DeviceModel::on_DeleteSelected()
{
    // Forwards a command code, whereas onDeleteSelected() goes straight to the list edits and
    // deletes the rows.
    forwardViewCommand(CommandDeleteSelected);
}
void DeviceModel::on_DeleteChecked()
{
    forwardViewCommand(CommandDeleteChecked);
}
void DeviceModel::on_ModifyID3Info()
{
    forwardViewCommand(CommandModifyID3Info);
}
void DeviceModel::on_Artwork()
{
    forwardViewCommand(CommandArtwork);
}
void DeviceModel::forwardViewCommand(qint32 code)
{
    m_viewCommands->forward(code);
}
void DeviceModel::runTrackCommand(qint32 code)
{
    m_viewCommands->runTrackCommand(code);
}
void DeviceModel::onPlayNext(TrackSelectMsgData* request)
{
    // True steps forward and false back; both directions share one routine.
    m_playNavigation->step(request, true);
}
void DeviceModel::onPlayPrevious(TrackSelectMsgData* request)
{
    m_playNavigation->step(request, false);
}
void DeviceModel::emitUpdateCurrentPlayItem()
{
    emit updateCurrentPlayItem();
}
void DeviceModel::emitUpdatePlayPrevNextStatus(int next, int previous)
{
    emit updatePlayPrevNextStatus(next, previous);
}
bool DeviceModel::canPlayCurrent() const
{
    return m_playNavigation->canPlayCurrent();
}

void DeviceModel::onLoadRingtone(AbstractDevice* device)
{
    // Each lookup may fail: no device, no row, or no ringtone item under the row. The chain then
    // ends in null and the current selection stays.
    DeviceItem* row = device ? m_treeModel->deviceRow(device) : nullptr;
    if (QStandardItem* ringtones = row ? m_treeModel->findKindItem(row, KindRingtones) : nullptr)
        selectItem(ringtones);
}

void DeviceModel::onCheckAll()
{
    // The first argument is the new state and the second limits it to the selected rows. (true,
    // false) checks every row, and (false, true) unchecks just the selection.
    m_viewCommands->setChecks(true, false);
}
void DeviceModel::onUncheckAll()
{
    m_viewCommands->setChecks(false, false);
}
void DeviceModel::onCheckSelected()
{
    m_viewCommands->setChecks(true, true);
}
void DeviceModel::onUncheckSelected()
{
    m_viewCommands->setChecks(false, true);
}

bool DeviceModel::hasRowsInCurrentList() const
{
    return m_listState->hasRowsInCurrentList();
}
bool DeviceModel::canEditSelectedTrackInfo() const
{
    return m_listState->canEditSelectedTrackInfo();
}
int DeviceModel::selectedTrackCount() const
{
    return m_listState->selectedTrackCount();
}
bool DeviceModel::isPhotoLoading() const
{
    return m_listState->isPhotoLoading();
}
bool DeviceModel::currentDeviceHasPhoneData() const
{
    return m_listState->currentDeviceHasPhoneData();
}
bool DeviceModel::isCurrentPlaylistSmart() const
{
    return m_listState->isCurrentPlaylistSmart();
}
bool DeviceModel::isMusicMovieRingtoneOrBookKind() const
{
    return m_listState->isMusicMovieRingtoneOrBookKind();
}

// Playlist and photo-album edits.

void DeviceModel::onCreatePlaylist()
{
    // Playlists and photo albums are created by the same routine, and the kind alone tells them
    // apart.
    m_playlistEdits->runCreateList(KindCustomPlaylist);
}
void DeviceModel::onCreateAlbum()
{
    m_playlistEdits->runCreateList(KindPhotoAlbum);
}
void DeviceModel::runCreateList(int kind)
{
    m_playlistEdits->runCreateList(kind);
}
void DeviceModel::onDeletePlaylist()
{
    // False leaves the tracks on the device and deletes just the list; the slot below passes true
    // to take the tracks along.
    m_playlistEdits->deleteCurrentList(false);
}
void DeviceModel::onDeletePlaylistAndTracks()
{
    m_playlistEdits->deleteCurrentList(true);
}
bool DeviceModel::runDeleteList(AbstractPlaylist* playlist, bool withTracks)
{
    return m_playlistEdits->runDeleteList(playlist, withTracks);
}
void DeviceModel::onCreatePlaylistWithSelected()
{
    m_playlistEdits->createListWithSelected();
}
void DeviceModel::onCreatePlaylistWithSelected4ATHDev()
{
    m_playlistEdits->createListWithSelectedNow();
}
void DeviceModel::onCreatePlaylistWithSelectedAsync()
{
    m_playlistEdits->createEmptyListNow();
}
void DeviceModel::onReloadCurDevPlaylist(qint64 playlistId, bool edit, bool select)
{
    m_playlistEdits->reloadCurrentDevice(playlistId, edit, select);
}
void DeviceModel::onReloadAfterDeletePlaylist(qint64 playlistId, bool withTracks, qint32 kind)
{
    m_playlistEdits->reloadAfterDelete(playlistId, withTracks, kind);
}
void DeviceModel::onAddSelected2Customplaylist()
{
    m_playlistEdits->addSelectedToOtherLists();
}
void DeviceModel::onMoveSelected2Customplaylist()
{
    m_playlistEdits->moveSelectedToOtherList();
}
bool DeviceModel::addTracksToOtherPlaylists(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    return m_playlistEdits->addTracksToOtherPlaylists(playlist, indexes);
}
bool DeviceModel::moveTracksToOtherPlaylist(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    return m_playlistEdits->moveTracksToOtherPlaylist(playlist, indexes);
}
AbstractPlaylist* DeviceModel::chooseMoveTarget(const QList<AbstractPlaylist*>& candidates)
{
    return m_playlistEdits->chooseMoveTarget(candidates);
}
QList<AbstractPlaylist*> DeviceModel::chooseAddTargets(const QList<AbstractPlaylist*>& candidates)
{
    return m_playlistEdits->chooseAddTargets(candidates);
}
void DeviceModel::endListEditOf(IIPod* iPod)
{
    m_playlistEdits->endEditOf(iPod);
}

bool DeviceModel::selectionHasCheckState(Qt::CheckState state) const
{
    // This test and the ones after it go to PlaylistEditRules, which is given the selection alone.
    // They answer what may be done, while the edits themselves are in PlaylistEditCommands.
    return m_playlistRules->selectionHasCheckState(state);
}
bool DeviceModel::selectionHasUnchecked() const
{
    return m_playlistRules->selectionHasUnchecked();
}
bool DeviceModel::selectionHasChecked() const
{
    return m_playlistRules->selectionHasChecked();
}
bool DeviceModel::selectionHasRingtoneInAll() const
{
    return m_playlistRules->selectionHasRingtoneInAll();
}
bool DeviceModel::canAddSelectedToPlaylist() const
{
    return m_playlistRules->canAddSelectedToPlaylist();
}
bool DeviceModel::canCreatePlaylistWithSelected() const
{
    return m_playlistRules->canCreatePlaylistWithSelected();
}
bool DeviceModel::canMoveSelectedToPlaylist() const
{
    return m_playlistRules->canMoveSelectedToPlaylist();
}
bool DeviceModel::canAddSelectedToAlbum() const
{
    return m_playlistRules->canAddSelectedToAlbum();
}
bool DeviceModel::canMoveSelectedToAlbum() const
{
    return m_playlistRules->canMoveSelectedToAlbum();
}
bool DeviceModel::canCreateAlbumWithSelected() const
{
    return m_playlistRules->canCreateAlbumWithSelected();
}
bool DeviceModel::canRemoveSelectedPhotos() const
{
    return m_playlistRules->canRemoveSelectedPhotos();
}

void DeviceModel::onPreview()
{
    AbstractPlaylist* playlist = currentPlaylist();
    if (!playlist || !playlist->trackModel())
        return;
    const QModelIndex index = playlist->trackModel()->currentIndex();
    // Together these three tests amount to QModelIndex::isValid(), so a list without a current row
    // opens no preview.
    if (index.row() >= 0 && index.column() >= 0 && index.model())
        showPhotoPreview(index);
}

void DeviceModel::showPhotoPreview(const QModelIndex& index)
{
    PhotoViewerLauncher::instance()->showPhoto(nullptr, index);
}

void DeviceModel::onCheckDevice(AppleDevice* device)
{
    // Guarded across the wait: the device may leave while the checks end.
    const QPointer<AppleDevice> held = device;
    waitForVersionCheck();
    // Looked up after the wait, since the selection may have moved in the meantime. A device that
    // is gone, a current device that is not an AppleDevice and a repair permission of 0 all end in
    // the same signal.
    auto* current = qobject_cast<AppleDevice*>(currentDevice());
    if (!held || !current || current->repairPermission() == 0) {
        emit canNotDoctor();
        return;
    }
    emit stopPlayer();
    // The device can also leave during the search. The second test of held is evaluated after
    // findLostFiles() returns, so the rebuild gets a device only if it still exists.
    if (RepairLauncher::instance()->findLostFiles(parentWidget(), held->iPod()) && held)
        m_refresh->rebuild(held);
}

void DeviceModel::onFindLostFiles4CurDev()
{
    if (auto* device = qobject_cast<AppleDevice*>(currentDevice()))
        onCheckDevice(device);
}

namespace {

// The phone-data loader asks for the current device through this; the controller is its source.
const bool s_attachmentDeviceSource = [] {
    // Runs while the program's statics are initialized, so it just registers the function. The
    // model is asked for when the loader calls, and that call creates it if none exists yet.
    Attachment::setCurrentDeviceSource([] {
        DeviceModel* model = DeviceModel::instance();
        return model ? model->currentDevice() : nullptr;
    });
    // The value itself is not used; a static needs an initializer, and that is what makes the
    // lambda run.
    return true;
}();

}  // namespace

SmsChartModel* DeviceModel::smsChartModel() const
{
    // Made on first use. The getter is const, so the member has to be mutable, and the cast is
    // needed because a QObject parent must be non-const. As a child of the controller, the model
    // is deleted with it.
    if (!m_smsChartModel)
        m_smsChartModel = new SmsChartModel(const_cast<DeviceModel*>(this));
    return m_smsChartModel;
}

ContactModel* DeviceModel::contactModel() const
{
    return m_contactModel;
}

int DeviceModel::checkedContactCount() const
{
    // The pointer is null once the destructor has deleted the model, and the count is then 0.
    return m_contactModel ? m_contactModel->checkedCount() : 0;
}

void DeviceModel::setContactChecks(bool all, Qt::CheckState state)
{
    // Without an open list the check marks stay as they are, even if the contact model still has
    // rows.
    if (!m_contactModel || !currentPlaylist())
        return;
    if (all)
        m_contactModel->setAllCheckState(state);
    else
        m_contactModel->setSelectedCheckState(state);
}

void DeviceModel::onCheckAllContact()
{
    setContactChecks(true, Qt::Checked);
}

void DeviceModel::onUncheckAllContact()
{
    setContactChecks(true, Qt::Unchecked);
}

void DeviceModel::onCheckSelectedContact()
{
    setContactChecks(false, Qt::Checked);
}

void DeviceModel::onUncheckSelectedContact()
{
    setContactChecks(false, Qt::Unchecked);
}

void DeviceModel::onUpdateContactFilter(QString text)
{
    // Blanks at both ends are dropped, so " ann " filters like "ann" and a text of blanks alone
    // counts as an empty filter.
    if (m_contactModel)
        m_contactModel->setContactFilter(text.trimmed());
}

// Takes 1 from onDisplayOrderFirst() and 2 from onDisplayOrderLast(). The pages are told to reload
// only if setDisplayOrder() returns true, which spares the reload otherwise.
void DeviceModel::applyContactDisplayOrder(int order)
{
    // The pages reload to write the names anew.
    if (ContactModel::setDisplayOrder(order))
        emit deviceItemChanged();
}

void DeviceModel::onDisplayOrderFirst()
{
    applyContactDisplayOrder(1);
}

void DeviceModel::onDisplayOrderLast()
{
    applyContactDisplayOrder(2);
}

void DeviceModel::onGetCurContactStatusInfo()
{
    // The contact model's signals can arrive while another page is open. Leaving early then keeps
    // contact counts from being announced for a page that does not show contacts.
    const int kind = currentKind();
    if (!m_contactModel || !currentPlaylist()
        || (kind != KindContacts && kind != KindContactsBackup && kind != KindContacts2))
        return;
    // The total goes first and the checked count second: 120 contacts with 3 checked are sent as
    // 120, 3.
    emit updateContactStatusInfo(m_contactModel->rowCount(), m_contactModel->checkedCount());
}

FfVideoModel* DeviceModel::dvdRipModel() const
{
    return m_dvdRipModel;
}

FfVideoModel* DeviceModel::videoConverterModel() const
{
    return m_videoConverterModel;
}

FfVideoModel* DeviceModel::ringtoneMakerModel() const
{
    return m_ringtoneMakerModel;
}

FfVideoModel* DeviceModel::currentVideoModel() const
{
    // A null result doubles as the test for whether a video page is open at all;
    // hasUncheckedItems(), hasCheckedItems() and createConvertItems() rely on it. A new video page
    // needs its case here.
    switch (currentKind()) {
    case KindDVDRipPage:
        return m_dvdRipModel;
    case KindVideoConverterPage:
        return m_videoConverterModel;
    case KindRingtoneMakerPage:
        return m_ringtoneMakerModel;
    default:
        return nullptr;
    }
}

bool DeviceModel::createConvertItems(const QString& outputFolder, QList<QModelIndex>& items, double& totalLength)
{
    FfVideoModel* model = currentVideoModel();
    if (!model)
        return false;
    // The order counts: the call fills items, and only then is the list tested. A call that
    // succeeds but finds nothing to convert is reported as false, so on true the caller has at
    // least one item. On a page without a video model both outputs are left untouched.
    return model->createConvertItemList(items, totalLength, parentWidget(), outputFolder, false) && !items.isEmpty();
}

// Contact commands.

ContactCommands* DeviceModel::contactCommands()
{
    // Made on first use, unlike the command objects in the constructor, and then kept. The
    // returned pointer stays owned by the controller and must not be deleted.
    if (!m_contactCommands)
        m_contactCommands = std::make_unique<ContactCommands>(*this);
    return m_contactCommands.get();
}

void DeviceModel::onDeleteSelectedContact()
{
    // True goes with the selected rows here, but with the checked rows in
    // onExportCheckedContact(). The two flags look alike and must not be swapped.
    if (currentPlaylist())
        contactCommands()->deleteContacts(m_contactModel->selectedIndexes(), true);
}

void DeviceModel::onDeleteCheckedContact()
{
    if (currentPlaylist())
        contactCommands()->deleteContacts(m_contactModel->checkedIndexes(), false);
}

void DeviceModel::onExportCheckedContact(QString folder, qint32 type)
{
    if (currentPlaylist())
        contactCommands()->exportContacts(m_contactModel->checkedIndexes(), folder, type, true);
}

void DeviceModel::onExportSelectedContact()
{
    if (currentPlaylist())
        contactCommands()->exportSelected();
}

void DeviceModel::onExportAllContact(QString folder, qint32 type)
{
    // The slot drops the result; code that needs to know whether the export succeeded calls
    // exportAllContacts().
    exportAllContacts(folder, type);
}

bool DeviceModel::exportAllContacts(const QString& folder, int type)
{
    // There is no test for an open list here, unlike in the slots that work on selected or checked
    // rows, so a call reaches exportAll() from any page.
    return contactCommands()->exportAll(folder, type);
}

void DeviceModel::onImportContact4Vcf()
{
    // The last argument is 0 here and for the combined filter; only the CSV slot passes 1.
    contactCommands()->importContactsWithFilter(tr("All Support vCard Files") + QStringLiteral("(*.vcf)"), 0);
}

void DeviceModel::onImportContact4Csv()
{
    contactCommands()->importContactsWithFilter(tr("All Support CSV Files") + QStringLiteral("(*.csv)"), 1);
}

void DeviceModel::onImportContact2Dev()
{
    // The file dialog splits patterns at blanks; "*.vcf;*.csv" would match no file.
    contactCommands()->importContactsWithFilter(tr("All Support Contact Files") + QStringLiteral("(*.vcf *.csv)"), 0);
}

void DeviceModel::onImportContact2DevByFloder()
{
    contactCommands()->importFolder();
}

void DeviceModel::onRestoreContact()
{
    contactCommands()->restore();
}
