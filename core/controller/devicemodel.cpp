#include "core/controller/devicemodel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QStandardItem>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "core/abstractplaylist.h"
#include "core/appledevice.h"
#include "core/backupdevice.h"
#include "core/cachedevice.h"
#include "core/cacheplaylist.h"
#include "core/deviceitem.h"
#include "core/deviceitemmodel.h"
#include "core/drversioncheckerthread.h"
#include "core/gethashthread.h"
#include "iipod.h"
#include "ipodmedium.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"
#include "core/preferencevalues.h"
#include "core/productswitches.h"
#include "core/sharedhelpers.h"
#include "core/tipdevice.h"
#include "core/userprompter.h"
#include "phonedata/model/attachment.h"
#include "transfer.h"
#include "zuproductinfo.h"

namespace {

const qint64 tipDeviceKey = 1;
const qint64 backupDeviceKey = 2;
const qint64 cacheDeviceKey = 3;

// Marker texts in the product's native name of the two restricted editions.
const char photoEditionMarker[] = "Photo";
const char contactsEditionMarker[] = "Contacts";

struct ModelKindRow
{
    const char* kindName;
    bool photoIncapable;
    bool refusedByContacts;
};

ModelKindRow modelKindRow(int modelCode)
{
    switch (modelCode) {
    case 9: case 10: case 11: case 22:
        return {"iPod", true, true};
    case 12: case 13: case 14: case 15: case 18: case 19: case 29: case 33: case 42:
        return {"iPod", false, true};
    case 20: case 23: case 30: case 32: case 41:
        return {"iPod", false, false};
    case 21: case 24: case 25: case 26: case 27: case 40:
        return {"iPhone", false, false};
    case 31: case 34: case 37: case 38: case 39:
        return {"iPad", false, false};
    default:
        return {"", false, false};
    }
}

bool keepsPageOnRemoval(int kind)
{
    return kind == 24 || kind == 25 || kind == 26 || kind == 33 || kind == 34 || kind == 35 || kind == 36;
}

}  // namespace

DeviceModel* DeviceModel::s_instance = nullptr;

DeviceModel* DeviceModel::instance()
{
    if (!s_instance)
        s_instance = new DeviceModel;
    return s_instance;
}

DeviceModel* DeviceModel::existingInstance()
{
    return s_instance;
}

void DeviceModel::release()
{
    DeviceModel* model = s_instance;
    s_instance = nullptr;
    delete model;
}

qulonglong DeviceModel::deviceKey(IIPod* iPod)
{
    return qulonglong(quintptr(iPod));
}

DeviceModel::DeviceModel()
    : QObject(nullptr)
    , m_treeModel(nullptr)
    , m_currentDevice(nullptr)
    , m_currentPlaylist(nullptr)
    , m_currentKind(0)
    , m_selectionEnabled(true)
    , m_mediaTrackModel(nullptr)
    , m_photoTrackModel(nullptr)
    , m_tipDevice(nullptr)
    , m_backupDevice(nullptr)
    , m_cacheDevice(nullptr)
    , m_appleDeviceCount(0)
    , m_pendingArrivals(0)
    , m_arrivalCount(0)
    , m_versionChecker(nullptr)
    , m_checkRunning(false)
    , m_shuttingDown(0)
    , m_layerStarted(false)
{
    // List edits that delete files on a device run as tasks in the task dialog.
    if (!AbstractPlaylist::taskRunner())
        AbstractPlaylist::setTaskRunner(&DeviceModel::runTaskListDialog);

    m_treeModel = new DeviceItemModel(this);

    connect(this, &DeviceModel::deviceItemBeforeChange, this, &DeviceModel::beforeDeviceItemChange,
            Qt::DirectConnection);

    m_mediaTrackModel = new MediaTrackModel(this);
    m_mediaTrackModel->setupHeader();

    m_photoTrackModel = new PhotoTrackModel(this);
    m_photoTrackModel->setupHeader();
    // Made after the connection above, so the list's check states are saved
    // before the loader stops and the photo rows go.
    connect(this, &DeviceModel::deviceItemBeforeChange, m_photoTrackModel, &PhotoTrackModel::stoploadphoto,
            Qt::DirectConnection);

    m_tipDevice = new TipDevice(this);
    m_devices.insert(tipDeviceKey, m_tipDevice);
    m_treeModel->appendDevice(m_tipDevice);

    m_cacheDevice = new CacheDevice(m_mediaTrackModel, this);
    m_devices.insert(cacheDeviceKey, m_cacheDevice);

    connect(m_cacheDevice->cachePlaylist(), &CachePlaylist::CacheTracksLoadDone, this,
            &DeviceModel::CacheTrackLoadDone);
    m_cacheDevice->cachePlaylist()->setPageOpenTest([this] { return m_currentKind == 33; });

    connect(this, &DeviceModel::internalDeviceAdded, this, &DeviceModel::internalOnDeviceAdded,
            Qt::BlockingQueuedConnection);
    connect(this, &DeviceModel::internalDeviceDeleting, this, &DeviceModel::internalOnDeviceDeleting,
            Qt::BlockingQueuedConnection);
    connect(this, &DeviceModel::aboutLoadDBMessage, this, &DeviceModel::aboutLoadDBMessageSlot);
    connect(this, &DeviceModel::AboutPhotoContactTips, this, &DeviceModel::AboutPhotoContactTipsSlot,
            Qt::QueuedConnection);
}

DeviceModel::~DeviceModel()
{
    shutDownDeviceLayer();
    Attachment::setWaitParent(nullptr);

    delete m_mediaTrackModel;
    m_mediaTrackModel = nullptr;
    delete m_treeModel;
    m_treeModel = nullptr;
    // Its loader reads the pictures of the devices deleted below.
    delete m_photoTrackModel;
    m_photoTrackModel = nullptr;

    const QList<AbstractDevice*> devices = m_devices.values();
    m_devices.clear();
    m_currentDevice = nullptr;
    m_currentPlaylist = nullptr;
    qDeleteAll(devices);
}

void DeviceModel::shutDownDeviceLayer()
{
    m_shuttingDown.storeRelease(1);
    if (m_versionChecker) {
        // A running check may be using a device the layer is about to delete.
        m_versionChecker->clearQueue();
        m_versionChecker->wait();
    }
    if (!m_layerStarted) {
        Uninitialize_IPodBase();
        return;
    }
    m_layerStarted = false;
    // The layer's thread may sit in a blocking hand-over to this thread; keep
    // answering them (they make nothing now) until the layer has stopped.
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([] { Uninitialize_IPodBase(); }));
    if (!watcher.isFinished())
        loop.exec();
    watcher.waitForFinished();
}

bool DeviceModel::init()
{
    if (isContainIPhones && !m_backupDevice) {
        m_backupDevice = new BackupDevice(this);
        m_devices.insert(backupDeviceKey, m_backupDevice);
        m_treeModel->appendDevice(m_backupDevice);
        emit expandDeviceItem(m_treeModel->deviceRow(m_backupDevice));
    }
    emit selectDeviceItem(m_treeModel->deviceRow(m_tipDevice));

    static const SupportDataCallbacks callbacks {cachedSupportData, fetchSupportData, freeSupportData};
    Initialize_IPodBase(&callbacks);
    m_layerStarted = true;
    // The layer stands in the PC's media library with the folder of the
    // "iTunes Directory" preference.
    setMediaLibraryFolder(currentPreferences.iTunesDirectory.toUtf8().constData());
    IPodMedium* medium = GetIPodMedium();
    if (!medium)
        return false;
    medium->setCategoriesFlag(&isContainCategories);
    medium->addListener(this);
    const bool ready1 = medium->readyCheck1();
    const bool ready2 = medium->readyCheck2();
    return ready1 && ready2;
}

void DeviceModel::notify(int event, void* param)
{
    if (m_shuttingDown.loadAcquire())
        return;
    auto* iPod = static_cast<IIPod*>(param);
    switch (event) {
    case 0:
        m_pendingArrivals.ref();
        m_arrivalCount.ref();
        emit deviceAdding();
        break;
    case 1: {
        m_pendingArrivals.deref();
        DeviceDBStatus_st status {0, 0, 0};
        bool ok = false;
        if (iPod)
            ok = iPod->loadDatabase(&status, &DeviceModel::loadDatabaseProgress, this);
        emit internalDeviceAdded(iPod, &status, &ok);
        // The lookup is a hand-over too, so it never overlaps a change of the map.
        AbstractDevice* device = nullptr;
        const qint64 key = qint64(deviceKey(iPod));
        QMetaObject::invokeMethod(
            this, [this, key, &device] { device = m_devices.value(key, nullptr); }, Qt::BlockingQueuedConnection);
        emit deviceAdded(device);
        if (!device && iPod) {
            if (IPodMedium* medium = GetIPodMedium())
                medium->releaseIPod(iPod);
        }
        break;
    }
    case 2:
        emit internalDeviceDeleting(iPod);
        emit deviceDeleting(deviceKey(iPod));
        break;
    case 3:
        emit deviceDeleted();
        break;
    case 4:
        m_pendingArrivals.deref();
        emit deviceAddFail();
        break;
    default:
        break;
    }
}

void DeviceModel::internalOnDeviceAdded(IIPod* iPod, DeviceDBStatus_st* status, bool* ok)
{
    if (m_shuttingDown.loadAcquire() || !iPod)
        return;
    if (productRefusal(iPod) != 0)
        return;
    if (!passesBookCheck(iPod)) {
        QTimer::singleShot(500, this, &DeviceModel::DevNotSupportBookTips);
        return;
    }
    if (!m_versionChecker) {
        m_versionChecker = new DRVersionCheckerThread(this);
        connect(m_versionChecker, &QThread::finished, this, &DeviceModel::DRVersionCheckerThreadEnd);
        connect(m_versionChecker, &QThread::finished, this, &DeviceModel::onEndWaitDlg);
    }
    auto* device = new AppleDevice(iPod, m_mediaTrackModel, m_photoTrackModel, this);

    VersionCheckJob job;
    job.key = deviceKey(iPod);
    job.iPod = iPod;
    job.device = device;
    if (status)
        job.status = *status;
    job.ok = ok && *ok;
    m_versionChecker->enqueue(job);

    m_devices.insert(qint64(job.key), device);
    ++m_appleDeviceCount;

    m_treeModel->removeDeviceRow(m_tipDevice);
    const int rows = m_treeModel->rowCount();
    m_treeModel->insertDevice(rows > 0 ? rows - 1 : 0, device);

    startNextVersionCheck();
}

void DeviceModel::startNextVersionCheck()
{
    if (m_checkRunning || !m_versionChecker)
        return;
    m_checkRunning = m_versionChecker->startNext();
}

void DeviceModel::internalOnDeviceDeleting(IIPod* iPod)
{
    const qint64 key = qint64(deviceKey(iPod));
    AbstractDevice* device = m_devices.value(key, nullptr);
    // The check thread must be done with a leaving device before the layer frees it.
    if (m_versionChecker)
        m_versionChecker->forgetDevice(iPod);
    if (!device || key <= cacheDeviceKey)
        return;

    const bool wasCurrent = device == m_currentDevice;
    if (wasCurrent) {
        m_currentDevice = nullptr;
        m_currentPlaylist = nullptr;
        // The list shows tracks the device owns; they go with it.
        m_mediaTrackModel->clear();
        m_photoTrackModel->stoploadphoto();
    }
    const bool keep = keepsPageOnRemoval(m_currentKind) || !wasCurrent;

    --m_appleDeviceCount;
    m_selectionEnabled = !keep;
    m_treeModel->removeDeviceRow(device);
    m_selectionEnabled = true;

    m_devices.remove(key);
    delete device;

    const int minimumRows = isContainIPhones && m_backupDevice ? 1 : 0;
    if (m_treeModel->rowCount() <= minimumRows)
        m_treeModel->insertDevice(0, m_tipDevice);

    if (!keep)
        emit selectDeviceItem(m_treeModel->item(0));
}

void DeviceModel::removeAndAnnounce(IIPod* iPod)
{
    internalOnDeviceDeleting(iPod);
    emit deviceDeleting(deviceKey(iPod));
    emit deviceDeleted();
}

void DeviceModel::onRemoveDevice(IIPod* iPod)
{
    removeAndAnnounce(iPod);
}

void DeviceModel::onRemoveCurDevice()
{
    auto* device = qobject_cast<AppleDevice*>(m_currentDevice);
    if (device)
        removeAndAnnounce(device->iPod());
}

void DeviceModel::removeDevice(AbstractDevice* device)
{
    auto* apple = qobject_cast<AppleDevice*>(device);
    if (!apple)
        return;
    for (auto it = m_devices.constBegin(); it != m_devices.constEnd(); ++it) {
        if (it.value() == device) {
            removeAndAnnounce(apple->iPod());
            return;
        }
    }
}

void DeviceModel::DRVersionCheckerThreadEnd()
{
    DRVersionCheckerThread* checker = m_versionChecker;
    if (!checker)
        return;
    // finished() arrives while the thread is still winding down.
    checker->wait();
    m_checkRunning = false;

    VersionCheckJob job = checker->job();
    const int importAllowed = checker->importPermission();
    const int repairAllowed = checker->repairPermission();
    const int result = checker->result();

    // A device that left during its check is not touched again.
    auto isAlive = [this, &job] {
        return job.iPod && m_devices.value(qint64(job.key), nullptr) == job.device;
    };
    if (isAlive()) {
        bool apply = true;
        if (!job.ok || job.status.iTunesDB == 0) {
            if (ProductType == 2 || ProductType == 8) {
                apply = true;
            } else if (repairAllowed == 0) {
                emit canNotDoctor();
                apply = false;
            } else {
                bool repaired = false;
                emit deviceNeedRepair(job.iPod, &job.status, &repaired);
                // The repair dialog runs an event loop; the device may have left meanwhile.
                apply = repaired && isAlive();
            }
        }
        if (apply) {
            job.device->setPermissions(importAllowed, repairAllowed);
            if (result == 1 || result == 3)
                emit deviceAddNewViesionAutoUpdata();
            else if (result == 4)
                emit deviceAddNetWorkError();
            else if (result == 5)
                emit deviceAddHaveNewVersion();
        }
        if (isAlive())
            emit deviceCheckEnded(job.device, result);
    }
    startNextVersionCheck();
}

void DeviceModel::saveCurrentCheckStates()
{
    if (m_currentPlaylist)
        m_currentPlaylist->saveCheckStates();
}

void DeviceModel::onDeviceItemSelected(const QModelIndex& index)
{
    m_currentIndex = index;
    auto* item = dynamic_cast<DeviceItem*>(m_treeModel->itemFromIndex(index));
    if (ProductType == 6) {
        onRingtoneMakerSelected();
        return;
    }
    if (!item || !m_selectionEnabled)
        return;
    emit deviceItemBeforeChange();
    m_currentKind = deviceItemKind(item);
    selectItem(item);
}

void DeviceModel::selectItem(QStandardItem* standardItem)
{
    auto* item = dynamic_cast<DeviceItem*>(standardItem);
    if (!item)
        return;
    AbstractPlaylist* playlist = item->playlist();
    AbstractDevice* device = item->device();
    if (!playlist && !device)
        return;
    saveCurrentCheckStates();
    if (playlist) {
        m_currentPlaylist = playlist;
        m_currentDevice = playlist->device();
        m_currentPlaylist->loadIntoTrackModel();
    } else {
        m_currentDevice = device;
        m_currentPlaylist = nullptr;
    }
    emit deviceItemChanged();
}

void DeviceModel::onCacheListSelected()
{
    if (m_currentKind == 33)
        return;
    emit deviceItemBeforeChange();
    saveCurrentCheckStates();
    m_currentKind = 33;
    m_currentDevice = m_cacheDevice;
    m_currentPlaylist = m_cacheDevice->cachePlaylist();
    m_currentPlaylist->loadIntoTrackModel();
    emit deviceItemChanged();
}

void DeviceModel::selectPage(int kind)
{
    if (m_currentKind == kind)
        return;
    emit deviceItemBeforeChange();
    saveCurrentCheckStates();
    m_currentKind = kind;
    m_currentDevice = nullptr;
    m_currentPlaylist = nullptr;
    emit deviceItemChanged();
}

void DeviceModel::onDVDRipSelected()
{
    selectPage(34);
}

void DeviceModel::onVideoConverterSelected()
{
    selectPage(35);
}

void DeviceModel::onRingtoneMakerSelected()
{
    selectPage(36);
}

void DeviceModel::beforeDeviceItemChange()
{
    if (m_currentPlaylist) {
        m_currentPlaylist->saveCheckStates();
        const int kind = m_currentPlaylist->type();
        if (kind != 14 && kind != 15 && kind != 33 && kind != 37)
            m_currentPlaylist->clearTracks();
    }
    m_mediaTrackModel->clear();
}

int DeviceModel::productRefusal(IIPod* iPod)
{
    if (!iPod)
        return 0;
    const ModelKindRow row = modelKindRow(iPod->modelCode());
    const QString kindName = QString::fromLatin1(row.kindName);
    const QString product = ZuProductInfo::instance()->productNativeName();
    int code = 0;
    if (product.contains(QLatin1String(photoEditionMarker))) {
        if (kindName == QLatin1String("iPhone"))
            code = 1;
        else if (kindName == QLatin1String("iPad"))
            code = 2;
        else if (kindName == QLatin1String("iPod") && row.photoIncapable)
            code = 3;
    }
    if (product.contains(QLatin1String(contactsEditionMarker)) && row.refusedByContacts)
        code = 4;
    if (code != 0)
        emit AboutPhotoContactTips(code, kindName);
    return code;
}

bool DeviceModel::passesBookCheck(IIPod* iPod)
{
    if (ProductType != 5)
        return true;
    if (!iPod || !iPod->supportsBooks())
        return false;
    const int model = iPod->modelCode();
    return model != 14 && model != 15 && model != 22 && model != 29 && model != 33;
}

void DeviceModel::loadDatabaseProgress(int code, void* user)
{
    auto* model = static_cast<DeviceModel*>(user);
    if (model && (code == 1 || code == 2))
        emit model->aboutLoadDBMessage(code);
}

void DeviceModel::aboutLoadDBMessageSlot(int code)
{
    QString text;
    if (code == 1)
        text = tr("The device has been locked. If you want to operate the function of SMS and Contacts,<br>"
                  "please enter the passcode to unlock the device and then reconnet it again.");
    else if (code == 2)
        text = tr("The contacts of the device is syncing by iCloud. Please close iCloud.");
    if (!text.isEmpty())
        UserPrompter::instance()->information(m_parentWidget, tr("Information"), text);
}

void DeviceModel::DevNotSupportBookTips()
{
    UserPrompter::instance()->information(
        m_parentWidget, tr("Information"),
        tr("The device connected does not support Books. Please connect the support one."));
}

void DeviceModel::AboutPhotoContactTipsSlot(qint32 code, QString kindName)
{
    QString text;
    QString link;
    if (code == 1 || code == 2) {
        text = ZuProductInfo::instance()->productNativeName()
            + tr(" does not support %1. And %1 is fully supported by our %1 series.").arg(kindName);
        link = ZuProductInfo::instance()->extendParam(code == 1 ? QStringLiteral("aboutiPhoneUrl")
                                                                : QStringLiteral("aboutiPadUrl"));
    } else if (code == 3) {
        text = tr("The connected device does not support image. Please connect other device supporting image.");
    }
    if (text.isEmpty())
        return;
    UserPrompter::instance()->information(m_parentWidget, tr("Information"), text);
    if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl(link));
}

DeviceItemModel* DeviceModel::treeModel() const { return m_treeModel; }
AbstractDevice* DeviceModel::currentDevice() const { return m_currentDevice; }
AbstractPlaylist* DeviceModel::currentPlaylist() const { return m_currentPlaylist; }
int DeviceModel::currentKind() const { return m_currentKind; }
MediaTrackModel* DeviceModel::mediaTrackModel() const { return m_mediaTrackModel; }
PhotoTrackModel* DeviceModel::photoTrackModel() const { return m_photoTrackModel; }
TipDevice* DeviceModel::tipDevice() const { return m_tipDevice; }
BackupDevice* DeviceModel::backupDevice() const { return m_backupDevice; }
CacheDevice* DeviceModel::cacheDevice() const { return m_cacheDevice; }

void DeviceModel::applyPreferences()
{
    if (m_cacheDevice && m_cacheDevice->cachePlaylist())
        m_cacheDevice->cachePlaylist()->followCacheFolder();
    emit PreferencesChanged();
}
int DeviceModel::deviceCount() const { return m_appleDeviceCount; }
bool DeviceModel::isDeviceLoading() const { return m_pendingArrivals.loadAcquire() != 0; }
int DeviceModel::arrivalCount() const { return m_arrivalCount.loadAcquire(); }
QString DeviceModel::productResourceRoot() const { return ::productResourceRoot(); }
void DeviceModel::setProductResourceRoot(const QString& root) { ::setProductResourceRoot(root); }
void DeviceModel::setParentWidget(QWidget* parent)
{
    m_parentWidget = parent;
    Attachment::setWaitParent(parent);
}
QWidget* DeviceModel::parentWidget() const { return m_parentWidget; }

void DeviceModel::setTrackPlayInfo(TrackSelectMsgData* request)
{
    m_trackPlayInfo = request;
    emit trackPlayInfoChange(request);
}

TrackSelectMsgData* DeviceModel::trackPlayInfo() const { return m_trackPlayInfo; }
DRVersionCheckerThread* DeviceModel::versionChecker() const { return m_versionChecker; }

QModelIndex DeviceModel::indexOfDevice(AbstractDevice* device) const
{
    DeviceItem* row = device ? m_treeModel->deviceRow(device) : nullptr;
    return row ? row->index() : QModelIndex();
}

QList<AppleDevice*> DeviceModel::appleDevices() const
{
    QList<AppleDevice*> result;
    for (AbstractDevice* device : m_devices) {
        if (auto* apple = qobject_cast<AppleDevice*>(device))
            result.append(apple);
    }
    return result;
}

AbstractDevice* DeviceModel::deviceOf(IIPod* iPod) const
{
    const qint64 key = qint64(deviceKey(iPod));
    if (!iPod || key <= cacheDeviceKey)
        return nullptr;
    return m_devices.value(key, nullptr);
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

void DeviceModel::waitForVersionCheck()
{
    // Checks run one after another; each end closes the wait, and the next
    // queued check (started by DRVersionCheckerThreadEnd) opens it again.
    while (m_versionChecker && m_checkRunning && !m_shuttingDown.loadAcquire()) {
        execWaitDialog(tr("Processing"));
        // A wait that ended before the check did (its window closed, a
        // scripted answer) must still let the check's end and the layer's
        // hand-overs arrive, or this loop would never see them.
        if (m_checkRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
    }
}

bool DeviceModel::isAppleDeviceSelected() const
{
    return m_currentDevice && m_currentDevice->type() == 28;
}

bool DeviceModel::canRenameCurrentPlaylist() const
{
    if (!m_currentPlaylist)
        return false;
    const int kind = m_currentPlaylist->type();
    return (kind == 12 || kind == 11) && m_currentPlaylist->isEditable();
}

bool DeviceModel::canDeleteCurrentPlaylist() const
{
    if (!m_currentPlaylist)
        return false;
    const int kind = m_currentPlaylist->type();
    return (kind == 12 || kind == 11) && m_currentPlaylist->isDeletable();
}

bool DeviceModel::canCreateAlbum() const
{
    auto* device = qobject_cast<AppleDevice*>(m_currentDevice);
    return device && device->iPod() && device->iPod()->canCreateAlbum();
}

bool DeviceModel::canRenameCurrentAlbum() const
{
    return m_currentPlaylist && m_currentPlaylist->type() == 15 && m_currentPlaylist->isEditable();
}

bool DeviceModel::canDeleteCurrentAlbum() const
{
    return m_currentPlaylist && m_currentPlaylist->type() == 15 && m_currentPlaylist->isDeletable();
}

bool DeviceModel::isBackupPlaylistSelected() const
{
    if (!m_currentPlaylist)
        return false;
    const int kind = m_currentPlaylist->type();
    return kind == 24 || kind == 25 || kind == 26;
}

void DeviceModel::onPlaylistRename()
{
    waitForVersionCheck();
    auto* device = qobject_cast<AppleDevice*>(m_currentDevice);
    const bool album = m_currentPlaylist && m_currentPlaylist->type() == 15;
    if (!device || (!album && !device->importPermission())) {
        emit canNotInput();
        return;
    }
    if (m_currentPlaylist && m_currentPlaylist->treeItem())
        emit startEditing(m_currentPlaylist->treeItem());
}
