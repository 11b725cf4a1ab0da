/*
 * Converts the checked items of the current video page, either into the cache folder or on to
 * devices. The two entries for devices settle the targets and check their permission, then meet in
 * convertAndImport(); convertToCache() is the way without a device. Both ways first make sure of
 * the list, the output folder and the items, and return before a session starts if one of them
 * fails. The session itself runs between ConvertShowup(true) and ConvertShowup(false), with the
 * cleanup command sent just before the latter.
 */
#include "core/controller/videoimportcommands.h"

#include <QDir>
#include <QPointer>

#include "ffvideomodel.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/controller/importcommands.h"
#include "core/controller/viewcommand.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/cacheplaylist.h"
#include "core/services/tasksessionlauncher.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"

VideoImportCommands::VideoImportCommands(DeviceModel& model, const CurrentSelection& selection, ImportCommands& imports)
    : m_model(model)
    , m_selection(selection)
    , m_imports(imports)
{
}

// One target that is not an AppleDevice or refuses imports stops the import for all of them, and
// canNotInput is emitted once. An empty list passes, which is why the callers test for that
// themselves.
bool VideoImportCommands::permitsImport(const QList<AbstractDevice*>& targets)
{
    for (AbstractDevice* target : targets) {
        auto* device = qobject_cast<AppleDevice*>(target);
        if (!device || !device->importPermission()) {
            emit m_model.canNotInput();
            return false;
        }
    }
    return true;
}

void VideoImportCommands::importCheckedToChosenDevices()
{
    m_model.waitForVersionCheck();
    const QList<AbstractDevice*> targets = m_model.chooseTargetDevices();
    if (targets.isEmpty() || !permitsImport(targets))
        return;
    convertAndImport(targets, false, false);
}

void VideoImportCommands::importToDevices(const QList<AppleDevice*>& devices, bool toiTunes, bool deviceOnly)
{
    m_model.waitForVersionCheck();
    // A device in the list may have left while its menu was open.
    const QList<AppleDevice*> connected = m_model.appleDevices();
    QList<AbstractDevice*> targets;
    for (AppleDevice* device : devices) {
        // Only the pointers are compared, so a device that has gone is dropped without being
        // touched. With two of three devices still connected, the import goes on for those two.
        if (connected.contains(device))
            targets.append(device);
    }
    if (targets.isEmpty() || !permitsImport(targets))
        return;
    convertAndImport(targets, toiTunes, deviceOnly);
}

// iTunes is a Windows and macOS program: here it is never installed, and
// whatever goes to it is refused with the message that says so.
bool VideoImportCommands::refusesITunes()
{
    // The second question is asked only when the first one passed.
    return !m_model.requireITunes() || m_model.iTunesStillRunning();
}

FfVideoModel* VideoImportCommands::convertibleList()
{
    FfVideoModel* list = m_model.currentVideoModel();
    // The order matters: the item check gets the parent window to report to the user, so it comes
    // last, when there is a list with something to convert.
    if (!list || !list->canPerformConvert() || !list->isAllItemsConvertable(m_model.parentWidget()))
        return nullptr;
    return list;
}

QString VideoImportCommands::outputFolder()
{
    const QString folder = currentPreferences.cacheDirectory;
    // mkpath() also succeeds when the folder already exists, so false means it could not be made.
    // An empty setting counts as a failure too.
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return folder;
    UserPrompter::instance()->information(
        m_model.parentWidget(), DeviceModel::tr("Information"),
        DeviceModel::tr("The folder \"%1\" cannot be created. Please choose another My Cache folder in the "
                        "preferences.")
            .arg(QDir::toNativeSeparators(folder)));
    return QString();
}

void VideoImportCommands::convertAndImport(const QList<AbstractDevice*>& targets, bool toiTunes, bool deviceOnly)
{
    // Tested before the list and the folder, so a refused iTunes transfer creates nothing on disk.
    if (targets.isEmpty() || (toiTunes && refusesITunes()))
        return;
    const bool ringtones = m_selection.kind() == KindRingtoneMakerPage;
    if (ringtones && !targets.first()->supportsRingtones()) {
        UserPrompter::instance()->information(m_model.parentWidget(), DeviceModel::tr("Information"),
                                              DeviceModel::tr("This device does not support Ringtone."));
        return;
    }
    FfVideoModel* list = convertibleList();
    if (!list)
        return;
    const QString folder = outputFolder();
    if (folder.isEmpty())
        return;
    QList<QModelIndex> items;
    double totalLength = 0;
    if (!m_model.createConvertItems(folder, items, totalLength))
        return;
    if (!ringtones) {
        // Ringtones skip this profile check. For other pages the list may come back shorter, and
        // an empty one ends the import without a dialog.
        items = checkProfilesForDevice(items, targets.first());
        if (items.isEmpty())
            return;
    }

    emit m_model.ConvertShowup(true);
    DeviceModel::ImportRequest request;
    request.mode = 2;
    request.videoModel = list;
    request.itemIndexes = items;
    request.outputFolder = folder;
    request.totalLength = totalLength;
    m_imports.runImport(&request, targets, false, toiTunes, deviceOnly);
    // The cleanup may remove rows from the page's list, and the request holds plain QModelIndex
    // values that do not survive such a change. It must therefore stay behind runImport().
    m_model.forwardViewCommand(CommandPostConvertCleanup);
    emit m_model.ConvertShowup(false);
}

void VideoImportCommands::convertToCache(bool toiTunes)
{
    FfVideoModel* list = convertibleList();
    if (!list || (toiTunes && refusesITunes()))
        return;
    const QString folder = outputFolder();
    if (folder.isEmpty())
        return;
    TaskSessionLauncher::ConversionSession session;
    // The items and their total length are written straight into the session.
    if (!m_model.createConvertItems(folder, session.videoItems, session.totalLength))
        return;
    session.videoModel = list;
    session.outputFolder = folder;
    session.toiTunes = toiTunes;
    if (CacheDevice* cache = m_model.cacheDevice(); cache && cache->cachePlaylist()) {
        // The callback holds a QPointer, not the bare pointer: if the playlist is destroyed before
        // the files are reported, the pointer turns null and the call does nothing. Without a
        // cache playlist no callback is set.
        QPointer<CachePlaylist> playlist = cache->cachePlaylist();
        session.converted = [playlist](const QStringList& files) {
            if (playlist)
                playlist->onFindNewCacheFiles(files);
        };
    }
    emit m_model.ConvertShowup(true);
    TaskSessionLauncher::instance()->runConversion(session, m_model.parentWidget());
    m_model.forwardViewCommand(CommandPostConvertCleanup);
    emit m_model.ConvertShowup(false);
}

// Returns the supported items, after asking the user when others would be left out. With 5 items
// of which 2 are unsupported, OK gives the remaining 3 and Cancel gives an empty list, which the
// caller takes as the end of the import.
QList<QModelIndex> VideoImportCommands::checkProfilesForDevice(const QList<QModelIndex>& items, AbstractDevice* device)
{
    UserPrompter* prompter = UserPrompter::instance();
    const UserPrompter::ProfileScan scan = prompter->scanVideoProfiles(m_model.parentWidget(), items, device);
    if (!scan.unsupportedNames.isEmpty()
        && !prompter->confirmLeftOut(
            m_model.parentWidget(), DeviceModel::tr("Information"),
            DeviceModel::tr("The profile settings of the listed files are not supported by the device."),
            DeviceModel::tr("Click \"OK\" to skip these files and start converting other files. Click \"Cancel\" to "
                            "return to main interface and set the profile again."),
            scan.unsupportedNames))
        return {};
    return scan.supportedItems;
}
