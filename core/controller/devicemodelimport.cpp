// The controller's import commands: which files go to which devices, what
// is asked first, and the task dialog that converts and transfers them.
#include "core/controller/devicemodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/abstractdevice.h"
#include "core/abstractplaylist.h"
#include "core/appledevice.h"
#include "core/cachedevice.h"
#include "core/cacheplaylist.h"
#include "iipod.h"
#include "core/preferencevalues.h"
#include "core/productswitches.h"
#include "core/sharedhelpers.h"
#include "core/tasksessionlauncher.h"
#include "core/userprompter.h"

namespace {

// Takes the place of a playlist type in the all-formats import, both for the file dialog and as
// the import kind.
constexpr int kAllFormatsKind = -418;
constexpr int kPhotoAlbumKind = 15;
constexpr int kMyCacheKind = 33;
constexpr int kAllKind = 2;

bool isPhotoKind(int kind)
{
    return kind == 15 || kind == 14 || kind == 37;
}

}  // namespace

// Common entry for imports from the PC and for device copies. It checks permission, sorts the
// files, checks space, asks about conversions and then calls runImport; a refusal at any step ends
// the import before anything is transferred.
void DeviceModel::onPrepareImport(QStringList& files, qint32 kind, QList<AbstractDevice*>& targets, bool fromDevice)
{
    // Imports of kind 15 need no import permission, so both the wait and the check are skipped.
    // For other kinds a single target without permission stops the import for all of them.
    if (kind != kPhotoAlbumKind) {
        waitForVersionCheck();
        for (AbstractDevice* target : std::as_const(targets)) {
            auto* device = qobject_cast<AppleDevice*>(target);
            if (!device || !device->importPermission()) {
                emit canNotInput();
                return;
            }
        }
    }
    if (targets.isEmpty() || files.isEmpty())
        return;

    // One scan, made with the first target, splits the files into those to convert and those to
    // copy as they are; the split is then used for every target.
    const UserPrompter::ImportScan scan = UserPrompter::instance()->scanImportFiles(m_parentWidget, files,
                                                                                    targets.first());
    QStringList convertList = scan.convertFiles;
    const QStringList transferList = scan.transferFiles;

    // Only what is copied as it is has a known size now; a converted output
    // that does not fit fails its own copy.
    if (!hasRoomForImport(transferList, targets, fromDevice))
        return;

    ImportRequest request;
    // For photo kinds the files to convert are left out and only the transfer list goes on.
    if (!isPhotoKind(kind) && !convertList.isEmpty()) {
        confirmConversionList(convertList, fromDevice);
        // With the cache list on screen, a file to be converted may itself be in the cache, so the
        // user decides about each one. Cancel there ends the whole import, including plain
        // transfers.
        if (m_currentKind == kMyCacheKind && !confirmFilesNotInUse(convertList))
            return;
        request.convertFiles = convertList;
    }
    request.transferFiles = transferList;
    request.mode = 1;
    // Tested again because the questions above can empty the convert list, for example when the
    // user declines every conversion and nothing else was to be copied.
    if (request.convertFiles.isEmpty() && request.transferFiles.isEmpty())
        return;
    runImport(&request, targets, fromDevice, false, false);
}

bool DeviceModel::hasRoomForImport(const QStringList& files, const QList<AbstractDevice*>& targets, bool fromDevice)
{
    // The whole batch is checked on every target, so that a batch that cannot
    // fit is refused before anything is copied rather than failing half-way.
    qint64 bytes = 0;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.isFile())
            bytes += info.size();
    }
    // The sources of a device copy may not be local files; then nothing is added up, and there is
    // no size to compare.
    if (bytes == 0 && fromDevice)
        return true;
    for (AbstractDevice* target : targets) {
        if (!target || target->type() != 28)
            continue;
        // Free space is compared in units of 1024 bytes. A batch of 10485760 bytes counts as
        // 10240.0 and is refused with 10000 free; the division in double keeps the fraction, so
        // one byte over the limit also counts.
        if (double(bytes) / 1024.0 > target->freeSpace()) {
            UserPrompter::instance()->information(m_parentWidget, tr("Information"),
                                                  tr("The device have not enough free space"), QDialogButtonBox::Ok);
            return false;
        }
    }
    return true;
}

// With the prompt switched off in the preferences, every file stays in the list. Declining empties
// the list but does not cancel the import, so files that need no conversion still go.
void DeviceModel::confirmConversionList(QStringList& files, bool withNameMap)
{
    if (files.isEmpty() || !currentPreferences.promptInfo[1])
        return;
    QStringList kept = files;
    // The dialog works on a copy, so its changes count only if the user accepts. The name map is
    // passed for device copies alone, since for files from the PC it may still hold titles from an
    // earlier copy.
    const bool accepted = UserPrompter::instance()->confirmConversions(
        m_parentWidget, tr("File(s) need to convert"), &kept, withNameMap ? &m_fileNameMap : nullptr);
    files = accepted ? kept : QStringList();
}

// Removes the files the user skips and returns false only on Cancel. The list may already be
// shortened by then, so a caller must not go on with it.
bool DeviceModel::confirmFilesNotInUse(QStringList& files)
{
    const QDir cache(currentPreferences.cacheDirectory);
    bool ask = true;
    // The index moves on only when a file stays. After a removal the next file slides into the
    // same place: skipping b in a, b, c leaves a, c, and index 1 is now c.
    for (int i = 0; i < files.size();) {
        if (!cache.exists(files.at(i))) {
            ++i;
            continue;
        }
        // This starting value is what applies once ask is false: after Skip all, each further
        // match is removed without a question.
        auto answer = UserPrompter::InUseAnswer::SkipAll;
        if (ask) {
            answer = UserPrompter::instance()->askInUse(
                m_parentWidget, tr("Information"),
                tr("The operation cannot be completed because the item \"%1\" is in use.")
                    .arg(QFileInfo(files.at(i)).fileName()));
        }
        switch (answer) {
        case UserPrompter::InUseAnswer::SkipAll:
            ask = false;
            files.removeAt(i);
            break;
        case UserPrompter::InUseAnswer::Skip:
            files.removeAt(i);
            break;
        case UserPrompter::InUseAnswer::Cancel:
            return false;
        default:
            ++i;
            break;
        }
    }
    return true;
}

// Fills one session for all targets, runs it, then tidies up and refreshes the view. The lists
// must be final, since nothing is asked about them here.
void DeviceModel::runImport(ImportRequest* request, const QList<AbstractDevice*>& targets, bool fromDevice,
                            bool toiTunes, bool removeConverted)
{
    if (!request || request->mode != 1)
        return;
    if (request->convertFiles.isEmpty() && request->transferFiles.isEmpty())
        return;
    // Saved before the session because the list may be loaded into the view again at the end.
    if (m_currentPlaylist)
        m_currentPlaylist->saveCheckStates();

    QList<IIPod*> devices;
    for (AbstractDevice* target : targets) {
        auto* device = qobject_cast<AppleDevice*>(target);
        // One target that is not an Apple device ends the import for all, before the session
        // starts.
        if (!device)
            return;
        devices.append(device->iPod());
    }

    QString album;
    qint64 playlistId = 0;
    // Only files from the PC are assigned to the list on screen. Device copies and the kind 2 list
    // keep id 0 and an empty album name.
    if (m_currentPlaylist && !fromDevice && m_currentPlaylist->type() != kAllKind) {
        playlistId = m_currentPlaylist->id();
        if (isPhotoKind(m_currentPlaylist->type()))
            album = m_currentPlaylist->name();
    }

    TaskSessionLauncher::ImportSession session;
    session.targets = devices;
    session.album = album;
    session.playlistId = playlistId;
    session.transferFiles = request->transferFiles;
    session.convertFiles = request->convertFiles;
    // The session gets a pointer to the member, not a copy, so the map must not be refilled while
    // the session runs.
    if (fromDevice)
        session.fileNameMap = &m_fileNameMap;
    if (ProductType == 6) {
        session.cacheMode = toiTunes;
        if (removeConverted)
            session.converted = [this](const QStringList& converted) { onGotConvertedFiles(converted); };
    } else if (m_cacheDevice && m_cacheDevice->cachePlaylist()) {
        // The callback holds a QPointer because the cache list could be destroyed before it is
        // called; the pointer is then null and the call does nothing.
        QPointer<CachePlaylist> cache = m_cacheDevice->cachePlaylist();
        session.converted = [cache](const QStringList& converted) {
            if (cache)
                cache->onFindNewCacheFiles(converted);
        };
    }
    TaskSessionLauncher::instance()->runImport(session, m_parentWidget);

    // Relies on the session's callback having stored the converted files before runImport
    // returned.
    if (ProductType == 6 && removeConverted) {
        QStringList kept;
        for (const QString& file : std::as_const(m_convertedFilesToRemove)) {
            // A file that is already gone counts as done; only one that exists and cannot be
            // removed is reported.
            if (QFileInfo::exists(file) && !QFile::remove(file))
                kept.append(QDir::toNativeSeparators(file));
        }
        // Cleared even when some deletions failed, so the next import does not try the same files
        // again.
        m_convertedFilesToRemove.clear();
        if (!kept.isEmpty())
            UserPrompter::instance()->information(
                m_parentWidget, tr("Information"),
                tr("These converted files could not be deleted:\n%1").arg(kept.join('\n')));
    }

    // The view is reloaded only if the device on screen was a target; a copy to other devices
    // leaves its list as it was.
    if (m_currentPlaylist && targets.contains(m_currentDevice))
        m_currentPlaylist->loadIntoTrackModel();
    emit updateNodeText();
    emit deviceCapacityChange();
}

// Replaces the earlier list instead of adding to it, so only the last report is deleted after the
// import.
void DeviceModel::onGotConvertedFiles(QStringList files)
{
    m_convertedFilesToRemove = files;
}

QStringList DeviceModel::convertedFilesToRemove() const
{
    return m_convertedFilesToRemove;
}

// Gives out the member itself: changes made through the reference reach the next device copy, and
// mapTrackSources clears it.
QMap<QString, QString>& DeviceModel::fileNameMap()
{
    return m_fileNameMap;
}

void DeviceModel::importFilesToCurrentDevice(const QStringList& files, int kind)
{
    if (files.isEmpty())
        return;
    QStringList chosen = files;
    // onPrepareImport takes both lists by non-const reference, so named local lists are needed
    // here.
    QList<AbstractDevice*> targets {m_currentDevice};
    onPrepareImport(chosen, kind, targets, false);
}

namespace {

// The current device when it may take files for the current list; null after
// telling the user why not.
AppleDevice* importTarget(DeviceModel* model, AbstractDevice* current, AbstractPlaylist* playlist)
{
    auto* device = qobject_cast<AppleDevice*>(current);
    const bool album = playlist && playlist->type() == kPhotoAlbumKind;
    if (!device || (!album && !device->importPermission())) {
        emit model->canNotInput();
        return nullptr;
    }
    return device;
}

}  // namespace

void DeviceModel::onImportFiles2Dev()
{
    waitForVersionCheck();
    AppleDevice* device = importTarget(this, m_currentDevice, m_currentPlaylist);
    if (!device)
        return;
    // Kind 0 stands for no current list, here and in the other import commands.
    const int kind = m_currentPlaylist ? m_currentPlaylist->type() : 0;
    importFilesToCurrentDevice(selectFilesForImport(m_parentWidget, kind, device->iPod()->modelCode()), kind);
}

void DeviceModel::onImportFiles2DevByFloder()
{
    waitForVersionCheck();
    AppleDevice* device = importTarget(this, m_currentDevice, m_currentPlaylist);
    if (!device)
        return;
    const int kind = m_currentPlaylist ? m_currentPlaylist->type() : 0;
    importFilesToCurrentDevice(selectFolderFilesForImport(m_parentWidget, kind, device->iPod()->modelCode()), kind);
}

// On a list of type 15 importTarget waives the permission, but the kind passed on is not 15, so
// onPrepareImport still demands it.
void DeviceModel::onImportAllFormatsFiles2Dev()
{
    waitForVersionCheck();
    AppleDevice* device = importTarget(this, m_currentDevice, m_currentPlaylist);
    if (!device)
        return;
    importFilesToCurrentDevice(
        selectFilesForImport(m_parentWidget, kAllFormatsKind, device->iPod()->modelCode()), kAllFormatsKind);
}

// Accepts only m4r files and goes straight to onPrepareImport, which ends the import if none was
// chosen.
void DeviceModel::onImportRingtone2Dev()
{
    if (!importTarget(this, m_currentDevice, m_currentPlaylist))
        return;
    const int kind = m_currentPlaylist ? m_currentPlaylist->type() : 0;
    QStringList files = selectFiles(m_parentWidget, tr("All Support Ringtone Files") + QStringLiteral("(*.m4r)"), false);
    QList<AbstractDevice*> targets {m_currentDevice};
    onPrepareImport(files, kind, targets, false);
}

// The device on screen is the source and is left out. With no or just one other device there is
// nothing to choose, so that list is returned without a dialog.
QList<AbstractDevice*> DeviceModel::chooseTargetDevices()
{
    QList<AbstractDevice*> candidates;
    for (AppleDevice* device : appleDevices()) {
        if (device != m_currentDevice)
            candidates.append(device);
    }
    if (candidates.size() <= 1)
        return candidates;
    QStringList names;
    for (AbstractDevice* device : std::as_const(candidates))
        names.append(device->name());
    const QList<int> rows = UserPrompter::instance()->chooseDevices(m_parentWidget, tr("Select Target Device"), names);
    QList<AbstractDevice*> chosen;
    // The rows index the names, which stand in the same order as candidates. With A, B, C
    // connected and B current, the names are A, C and row 1 is C. An empty answer gives no
    // targets, and onPrepareImport then copies nothing.
    for (int row : std::as_const(rows)) {
        if (row >= 0 && row < candidates.size())
            chosen.append(candidates.at(row));
    }
    return chosen;
}
