/*
 * Takes files through the checks and questions that come before an import, then runs one task
 * session for all targets. The picker methods find the current device, gather files and lead to
 * prepareImport, which checks permission, scans, checks room, asks about conversions and hands a
 * request to runImport. Lists of left-out files travel between these steps in members that the
 * receiving step empties as it starts, so they have to be filled right before the call. Devices
 * are held weakly across prompts or read again from the selection afterwards.
 */
#include "core/controller/importcommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include "iipod.h"

#include <utility>

#include "core/controller/currentselection.h"
#include "core/controller/helddevices.h"
#include "core/controller/listkinds.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/cacheplaylist.h"
#include "core/services/sharedhelpers.h"
#include "core/services/tasksessionlauncher.h"
#include "core/services/userprompter.h"
#include "core/settings/pickerhistory.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "tasks/model/importpickers.h"

namespace {

// The kind of an import that takes every format a device plays.
constexpr int kAllFormatsKind = -418;

}  // namespace

ImportCommands::ImportCommands(DeviceModel& model, const CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

void ImportCommands::prepareImport(QStringList& files, qint32 kind, QList<AbstractDevice*>& targets, bool fromDevice)
{
    // Taken out at once, so that an early return below cannot leave these names behind for a
    // later, unrelated import to report.
    const QStringList pickedUnsupported = std::exchange(m_pickedUnsupported, {});
    // Every step below may wait for the user; a target that leaves meanwhile ends the import.
    const HeldDevices held(targets);
    // A photo album goes on without the version check and the import permission. For other kinds,
    // a single target that is not an AppleDevice or lacks permission stops the import for the
    // whole set.
    if (kind != KindPhotoAlbum) {
        m_model.waitForVersionCheck();
        if (held.anyLeft())
            return;
        for (AbstractDevice* target : held.devices()) {
            auto* device = qobject_cast<AppleDevice*>(target);
            if (!device || !device->importPermission()) {
                emit m_model.canNotInput();
                return;
            }
        }
    }
    // An empty file list still goes on when the folder picker found files the device does not
    // take, so that the run can report them. The target test also guards first() below, which
    // needs a non-empty list.
    if (held.isEmpty() || (files.isEmpty() && pickedUnsupported.isEmpty()))
        return;

    const UserPrompter::ImportScan scan =
        UserPrompter::instance()->scanImportFiles(m_model.parentWidget(), files, held.devices().first());
    QStringList convertList = scan.convertFiles;
    if (held.anyLeft())
        return;

    // Only what is copied as it is has a known size now; a converted output
    // that does not fit fails its own copy.
    if (!hasRoomForImport(scan.transferFiles, held.devices(), fromDevice))
        return;

    DeviceModel::ImportRequest request;
    QStringList unsupported = pickedUnsupported + scan.unsupportedFiles;
    // A photo album takes no converted file: what would need one is left out.
    if (isPhotoKind(kind)) {
        unsupported += convertList;
    } else if (!convertList.isEmpty()) {
        // Declining empties this list, but the plain transfers still go on: with 3 files to
        // transfer and 2 to convert, the request is left with the 3.
        confirmConversionList(convertList, fromDevice);
        if (m_selection.kind() == KindCacheList && !confirmFilesNotInUse(convertList))
            return;
        request.convertFiles = convertList;
    }
    if (held.anyLeft())
        return;
    request.transferFiles = scan.transferFiles;
    request.mode = 1;
    // runImport takes both lists out of these members as it starts, before it checks the request,
    // so even a refused run leaves nothing for the next one.
    m_skippedUnreadable = scan.unreadableFiles;
    m_skippedUnsupported = unsupported;
    runImport(&request, held.devices(), fromDevice, false, false);
    m_skippedUnreadable.clear();
    m_skippedUnsupported.clear();
}

// Adds up the sizes of the files that exist and compares the sum, in units of 1024 bytes, with
// freeSpace(). For 3145728 bytes that is 3072, so a target reporting 3071 refuses the batch and
// one reporting 3072 takes it. Targets of a type other than KindAppleDevice are not checked.
bool ImportCommands::hasRoomForImport(const QStringList& files, const QList<AbstractDevice*>& targets, bool fromDevice)
{
    // The whole batch is checked on every target, so that a batch that cannot
    // fit is refused before anything is copied rather than failing half-way.
    qint64 bytes = 0;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.isFile())
            bytes += info.size();
    }
    if (bytes == 0 && fromDevice)
        return true;
    for (AbstractDevice* target : targets) {
        if (!target || target->type() != KindAppleDevice)
            continue;
        if (double(bytes) / 1024.0 > target->freeSpace()) {
            UserPrompter::instance()->information(m_model.parentWidget(), DeviceModel::tr("Information"),
                                                  DeviceModel::tr("The device have not enough free space"),
                                                  QDialogButtonBox::Ok);
            return false;
        }
    }
    return true;
}

// With the prompt switched off the list passes unchanged. A declined prompt yields an empty list,
// which prepareImport takes as converting nothing, not as cancelling the import.
void ImportCommands::confirmConversionList(QStringList& files, bool withNameMap)
{
    if (files.isEmpty() || !currentPreferences.promptInfo[1])
        return;
    QStringList kept = files;
    const bool accepted =
        UserPrompter::instance()->confirmConversions(m_model.parentWidget(), DeviceModel::tr("File(s) need to convert"),
                                                     &kept, withNameMap ? &m_model.fileNameMap() : nullptr);
    files = accepted ? kept : QStringList();
}

bool ImportCommands::confirmFilesNotInUse(QStringList& files)
{
    const QDir cache(currentPreferences.cacheDirectory);
    bool ask = true;
    // The index moves on only past an entry that stays, since removeAt() shifts the next one into
    // its place. With a, b and c all found, keeping a and answering SkipAll for b drops b, then
    // drops c without a question, leaving a.
    for (int i = 0; i < files.size();) {
        if (!cache.exists(files.at(i))) {
            ++i;
            continue;
        }
        auto answer = UserPrompter::InUseAnswer::SkipAll;
        if (ask) {
            answer = UserPrompter::instance()->askInUse(
                m_model.parentWidget(), DeviceModel::tr("Information"),
                DeviceModel::tr("The operation cannot be completed because the item \"%1\" is in use.")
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

void ImportCommands::runImport(DeviceModel::ImportRequest* request, const QList<AbstractDevice*>& targets,
                               bool fromDevice, bool toiTunes, bool removeConverted)
{
    const QStringList unreadable = std::exchange(m_skippedUnreadable, {});
    const QStringList unsupported = std::exchange(m_skippedUnsupported, {});
    if (!request)
        return;
    // Mode 2 takes its items from a video model and row indexes, mode 1 from the file lists;
    // another mode does nothing.
    if (request->mode == 2) {
        if (!request->videoModel || request->itemIndexes.isEmpty())
            return;
    } else if (request->mode != 1) {
        return;
    } else if (request->convertFiles.isEmpty() && request->transferFiles.isEmpty() && unreadable.isEmpty()
               && unsupported.isEmpty()) {
        // Files left out still get their result shown, also when nothing else is imported.
        return;
    }
    AbstractPlaylist* current = m_selection.playlist();
    if (current)
        current->saveCheckStates();

    TaskSessionLauncher::ImportSession session;
    // A target that is not an AppleDevice ends the run for the whole set before the session
    // starts.
    for (AbstractDevice* target : targets) {
        auto* device = qobject_cast<AppleDevice*>(target);
        if (!device)
            return;
        session.targets.append(device->iPod());
    }
    if (current && !fromDevice && current->type() != KindAllMedia) {
        session.playlistId = current->id();
        if (isPhotoKind(current->type()))
            session.album = current->name();
    }
    session.transferFiles = request->transferFiles;
    session.convertFiles = request->convertFiles;
    if (request->mode == 2) {
        session.videoModel = request->videoModel;
        session.videoItems = request->itemIndexes;
        session.outputFolder = request->outputFolder;
        session.totalLength = request->totalLength;
    }
    session.unreadableFiles = unreadable;
    session.unsupportedFiles = unsupported;
    if (fromDevice)
        session.fileNameMap = &m_model.fileNameMap();
    // Only what this run converts may be deleted after it: a run that
    // converts nothing (cancelled, or every job failed) reports nothing.
    m_convertedFilesToRemove.clear();
    // toiTunes and removeConverted have an effect only for this product. In the other branch the
    // cache list is captured as a QPointer, so a report that comes after its deletion is ignored.
    if (ProductType == ProductRingtoneMaker) {
        session.cacheMode = toiTunes;
        if (removeConverted)
            session.converted = [this](const QStringList& converted) { setConvertedFilesToRemove(converted); };
    } else if (m_model.cacheDevice() && m_model.cacheDevice()->cachePlaylist()) {
        QPointer<CachePlaylist> cache = m_model.cacheDevice()->cachePlaylist();
        session.converted = [cache](const QStringList& converted) {
            if (cache)
                cache->onFindNewCacheFiles(converted);
        };
    }
    // The tree's counts follow the databases as soon as they are written, not when the dialog closes.
    session.transferred = [this] { emit m_model.updateNodeText(); };
    // The code below counts on the session being over when this returns: the converted callback
    // has by then filled m_convertedFilesToRemove.
    TaskSessionLauncher::instance()->runImport(session, m_model.parentWidget());

    // A file that is already gone is no failure. Of three converted files, one deleted here, one
    // missing and one that remove() refuses, only the last is named to the user.
    if (ProductType == ProductRingtoneMaker && removeConverted) {
        QStringList kept;
        for (const QString& file : std::as_const(m_convertedFilesToRemove)) {
            if (QFileInfo::exists(file) && !QFile::remove(file))
                kept.append(QDir::toNativeSeparators(file));
        }
        m_convertedFilesToRemove.clear();
        if (!kept.isEmpty())
            UserPrompter::instance()->information(
                m_model.parentWidget(), DeviceModel::tr("Information"),
                DeviceModel::tr("These converted files could not be deleted:\n%1").arg(kept.join('\n')));
    }

    // The selection is asked again because the list in current may have been deleted during the
    // run. The targets are only compared as pointers here, not dereferenced, so one that left
    // meanwhile does not matter.
    if (m_selection.playlist() && targets.contains(m_selection.device()))
        m_selection.playlist()->loadIntoTrackModel();
    emit m_model.updateNodeText();
    emit m_model.deviceCapacityChange();
}

void ImportCommands::setConvertedFilesToRemove(const QStringList& files)
{
    m_convertedFilesToRemove = files;
}

QStringList ImportCommands::convertedFilesToRemove() const
{
    return m_convertedFilesToRemove;
}

void ImportCommands::importFilesToCurrentDevice(const QStringList& files, int kind)
{
    if (files.isEmpty())
        return;
    QStringList chosen = files;
    // A null current device needs no check here: HeldDevices drops it, and prepareImport stops
    // before the scan.
    QList<AbstractDevice*> targets {m_selection.device()};
    prepareImport(chosen, kind, targets, false);
}

AppleDevice* ImportCommands::importTarget()
{
    auto* device = qobject_cast<AppleDevice*>(m_selection.device());
    const bool album = m_selection.playlist() && m_selection.playlist()->type() == KindPhotoAlbum;
    if (!device || (!album && !device->importPermission())) {
        emit m_model.canNotInput();
        return nullptr;
    }
    return device;
}

int ImportCommands::currentListKind() const
{
    return m_selection.playlist() ? m_selection.playlist()->type() : 0;
}

void ImportCommands::importPicked(Picker pick, bool allFormats)
{
    m_model.waitForVersionCheck();
    AppleDevice* device = importTarget();
    if (!device)
        return;
    const int kind = allFormats ? kAllFormatsKind : currentListKind();
    // The model code is read before the picker opens and device is not used after it, so a device
    // that leaves meanwhile is not reached through a stale pointer.
    const QStringList files = pick(m_model.parentWidget(), kind, device->iPod()->modelCode());
    // The import goes to the current device as it is after the picker.
    importFilesToCurrentDevice(files, kind);
}

void ImportCommands::importPickedFiles()
{
    importPicked(&selectFilesForImport, false);
}

void ImportCommands::importPickedFolder()
{
    m_model.waitForVersionCheck();
    const QPointer<AppleDevice> device = importTarget();
    if (!device)
        return;
    const QString folder = UserPrompter::instance()->chooseFolder(
        m_model.parentWidget(), QCoreApplication::translate("Utils_Text", "Select Folder"),
        PickerHistory::lastFolder());
    // The device may have left while the picker was open.
    if (folder.isEmpty() || !device)
        return;
    PickerHistory::setLastFolder(folder);
    const int kind = currentListKind();
    QStringList chosen = importFilesOfFolder(folder, kind, device->iPod()->modelCode());
    if (kind != KindContacts2) {
        // What the device does not take is said to be left out, never dropped unseen.
        QStringList all;
        // The whole folder is scanned, and what chosen lacks is noted as unsupported: with a, b
        // and c in the folder and a and b chosen, c is reported. Paths are matched as exact
        // strings, so both scans have to spell them alike.
        scanFolderFiles(folder, all);
        const QSet<QString> accepted(chosen.cbegin(), chosen.cend());
        for (const QString& file : std::as_const(all)) {
            if (!accepted.contains(file))
                m_pickedUnsupported.append(file);
        }
    }
    QList<AbstractDevice*> targets {m_selection.device()};
    prepareImport(chosen, kind, targets, false);
}

void ImportCommands::importPickedAllFormats()
{
    importPicked(&selectFilesForImport, true);
}

void ImportCommands::importPickedRingtones()
{
    // Only the check is wanted here; the target is read from the selection again after the picker.
    // An empty pick ends in prepareImport, since no unsupported files are pending.
    if (!importTarget())
        return;
    const int kind = currentListKind();
    QStringList files = selectFiles(m_model.parentWidget(),
                                    DeviceModel::tr("All Support Ringtone Files") + QStringLiteral("(*.m4r)"), false);
    QList<AbstractDevice*> targets {m_selection.device()};
    prepareImport(files, kind, targets, false);
}
