// The controller's export and delete commands: what is exported, where it
// goes, which names it gets, and the task dialog that runs it.
#include "core/controller/devicemodel.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>

#include "core/abstractdevice.h"
#include "core/abstractplaylist.h"
#include "core/abstracttrack.h"
#include "tracks/model/abstracttrackmodel.h"
#include "core/appledevice.h"
#include "core/cachedevice.h"
#include "core/cacheplaylist.h"
#include "iipod.h"
#include "core/mediatrackcache.h"
#include "core/preferencevalues.h"
#include "core/pickerhistory.h"
#include "core/productswitches.h"
#include "core/sharedhelpers.h"
#include "core/tasksessionlauncher.h"
#include "core/userprompter.h"
#include "tasklist.h"
#include "core/controller/trackfilenameconflictresolver.h"
#include "transfer.h"
#include "zufileutils.h"

namespace {

const QList<int> exportableKinds {4, 6, 9, 8, 3, 5, 18, 17, 7, 15, 14, 37};
// The same kinds as above without 15, 14 and 37, the three that isPhotoKind accepts: a
// whole-device export to iTunes leaves photos out.
const QList<int> iTunesKinds {4, 6, 9, 8, 3, 5, 18, 17, 7};

bool isPhotoKind(int kind)
{
    return kind == 15 || kind == 14 || kind == 37;
}

// The running process whose executable is exactly `name`, or 0.
pid_t findProcess(const QString& name)
{
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // Only the directories in /proc with a numeric name are processes; the others, such as
        // /proc/sys, are passed over.
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        // A Windows program runs under an emulator: its name is the file name
        // the emulator was started with, the process's first argument.
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        // A process can end between the listing and this open, and then it is simply skipped.
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // The arguments in cmdline are separated by NUL bytes. A process with an empty cmdline
        // yields an empty name here and matches nothing.
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        // QFileInfo splits only at forward slashes on Linux, so backslashes are turned first:
        // C:\Apps\iTunes.exe becomes C:/Apps/iTunes.exe and gives iTunes.exe. The comparison that
        // follows is case-sensitive.
        const QString program = QFileInfo(QString::fromLocal8Bit(first).replace(QLatin1Char('\\'), QLatin1Char('/')))
                                    .fileName();
        if (program == name)
            return pid_t(pid);
    }
    return 0;
}

}  // namespace

bool DeviceModel::runTaskListDialog(tasklist_st* list, bool toiTunes, QWidget* parent)
{
    return TaskSessionLauncher::instance()->runTaskList(list, toiTunes, parent);
}

bool DeviceModel::requireITunes()
{
    const bool present = isiTunesExist();
    if (!present)
        UserPrompter::instance()->information(m_parentWidget, tr("Information"), tr("Please install iTunes first."));
    return present;
}

// True means the export has to stop because the user declined to close iTunes. False covers both
// no process found and a process that was sent SIGTERM.
bool DeviceModel::iTunesStillRunning()
{
    const pid_t pid = findProcess(QStringLiteral("iTunes.exe"));
    if (!pid)
        return false;
    const auto answer = UserPrompter::instance()->information(
        m_parentWidget, tr("Transferring"),
        tr("iTunes is running. We need to close it for importing the file(s) to iTunes."),
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (answer != QDialogButtonBox::Ok)
        return true;
    ::kill(pid, SIGTERM);
    return false;
}

// An empty result tells the caller to stop: the user cancelled, or the chosen folder cannot be
// written. For iTunes the folder comes from the preferences and no dialog is shown.
QString DeviceModel::chooseExportFolder(AbstractPlaylist* playlist, bool toiTunes)
{
    QString folder;
    if (toiTunes) {
        folder = ZuFileUtils::makeOSLikePath(currentPreferences.iTunesDirectory);
    } else {
        QString start = PickerHistory::lastFolder();
        if (start.isEmpty())
            start = currentPreferences.destinationDirectory;
        const QString chosen = UserPrompter::instance()->chooseFolder(m_parentWidget, tr("Select Folder"), start);
        if (chosen.isEmpty())
            return QString();
        folder = ZuFileUtils::makeOSLikePath(chosen);
        if (!ZuFileUtils::isFolderPathWritable(folder)) {
            UserPrompter::instance()->information(
                m_parentWidget, tr("Information"), tr("\"%1\" is not writable. Please select another one.").arg(folder));
            return QString();
        }
        // Remembered before the playlist name is appended, so the next dialog opens at the folder
        // the user picked and not inside a playlist's subfolder.
        PickerHistory::setLastFolder(folder);
        // Lists of type 11 and 12 are exported into a subfolder named after the list. The
        // whole-device exports pass a null playlist and stay in the chosen folder.
        if (playlist && (playlist->type() == 11 || playlist->type() == 12))
            appendPathPart(folder, playlist->name(), QString());
    }
    // The playlist subfolder may not exist yet, so it is created here, after the path is complete.
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

// The first list of the wanted type wins. Null stands for both no device and no such list, so
// callers need a single test.
AbstractPlaylist* DeviceModel::playlistOfKind(AbstractDevice* device, int kind) const
{
    if (!device)
        return nullptr;
    const QList<AbstractPlaylist*> lists = device->playlists();
    for (AbstractPlaylist* list : lists) {
        if (list && list->type() == kind)
            return list;
    }
    return nullptr;
}

void DeviceModel::onExportChecked2PC()
{
    if (m_currentPlaylist && m_currentPlaylist->trackModel())
        exportTrackIndexes(m_currentPlaylist, m_currentPlaylist->trackModel()->checkedIndexes(), false);
}

void DeviceModel::onExportChecked2iTunes()
{
    if (m_currentPlaylist && m_currentPlaylist->trackModel())
        exportTrackIndexes(m_currentPlaylist, m_currentPlaylist->trackModel()->checkedIndexes(), true);
}

void DeviceModel::onExportSelected2PC()
{
    if (m_currentPlaylist && m_currentPlaylist->trackModel())
        exportTrackIndexes(m_currentPlaylist, m_currentPlaylist->trackModel()->selectedIndexes(), false);
}

void DeviceModel::onExportSelected2iTunes()
{
    if (m_currentPlaylist && m_currentPlaylist->trackModel())
        exportTrackIndexes(m_currentPlaylist, m_currentPlaylist->trackModel()->selectedIndexes(), true);
}

// Exports a whole list by its kind, whether or not it is the one on screen. The list is read again
// first, so check states are saved beforehand and the view is reloaded when it shows this list.
void DeviceModel::onExportSelectType2PC(qint32 kind)
{
    AbstractPlaylist* playlist = playlistOfKind(m_currentDevice, kind);
    if (!playlist)
        return;
    // Read by exportTracks: while this is set, the toITunesChecked option cannot turn the export
    // to the PC into one to iTunes. It has to be set before that call and cleared after it.
    m_byKindExport = true;
    // Lets buildExportTaskList recognise a photo export even when the list on screen is of another
    // kind.
    m_byKindExportKind = kind;
    const bool shown = playlist == m_currentPlaylist;
    if (shown)
        playlist->saveCheckStates();
    const QList<AbstractTrack*> tracks = playlist->tracks(true);
    // The re-read replaced the list's track objects: the view must not keep
    // showing the old ones while the task dialog runs its event loop.
    if (shown)
        playlist->loadIntoTrackModel();
    exportTracks(playlist, tracks, false);
    // The current list is compared again because it may have changed while the export dialogs were
    // open; a list no longer shown must not be loaded into the view.
    if (shown && m_currentPlaylist == playlist)
        playlist->loadIntoTrackModel();
    m_byKindExport = false;
}

void DeviceModel::onExportSelectType2iTunes(qint32 kind)
{
    if (AbstractPlaylist* playlist = playlistOfKind(m_currentDevice, kind)) {
        const QList<AbstractTrack*> tracks = playlist->tracks(false);
        exportTracks(playlist, tracks, true);
    }
}

void DeviceModel::ExportBooks2PC()
{
    onExportSelectType2PC(2);
}

void DeviceModel::ExportBooks2Itunes()
{
    onExportSelectType2iTunes(2);
}

// The result follows the order of the device's playlists, not the order of kinds, which serves
// only as a filter. The current device must not be null; callers test it first.
QList<AbstractTrack*> DeviceModel::tracksOfKinds(const QList<int>& kinds) const
{
    QList<AbstractTrack*> tracks;
    const QList<AbstractPlaylist*> lists = m_currentDevice->playlists();
    for (AbstractPlaylist* list : lists) {
        if (list && kinds.contains(list->type()))
            tracks += list->tracks(false);
    }
    return tracks;
}

// Bypasses exportTracks, so the folder is asked for whatever ProductType is, and
// toolbarOutputFolder and toITunesChecked play no part.
void DeviceModel::onExportAllType2PC()
{
    if (!m_currentDevice)
        return;
    const QList<AbstractTrack*> tracks = tracksOfKinds(exportableKinds);
    const QString folder = chooseExportFolder(nullptr, false);
    if (!folder.isEmpty())
        runExportTaskList(tracks, folder, false);
}

void DeviceModel::onExportAllType2iTunes()
{
    if (!m_currentDevice)
        return;
    const QList<AbstractTrack*> tracks = tracksOfKinds(iTunesKinds);
    if (iTunesStillRunning() || !requireITunes())
        return;
    const QString folder = chooseExportFolder(nullptr, true);
    if (!folder.isEmpty())
        runExportTaskList(tracks, folder, true);
}

// Indexes that yield no tracks, a null playlist or a missing model all end in an empty list, for
// which exportTracks returns false without asking anything.
bool DeviceModel::exportTrackIndexes(AbstractPlaylist* playlist, const QModelIndexList& indexes, bool toiTunes)
{
    QList<AbstractTrack*> tracks;
    if (playlist && playlist->trackModel())
        playlist->trackModel()->tracksFromIndexes(indexes, tracks);
    return exportTracks(playlist, tracks, toiTunes);
}

// Settles the iTunes conditions and the destination folder, then hands over to runExportTaskList.
// Any refusal on the way returns false before a task is built.
bool DeviceModel::exportTracks(AbstractPlaylist* playlist, const QList<AbstractTrack*>& tracks, bool toiTunes)
{
    if (tracks.isEmpty())
        return false;
    // Installation is tested first, so a user without iTunes is not asked to close it.
    auto iTunesReady = [this] { return requireITunes() && !iTunesStillRunning(); };
    if (toiTunes && !iTunesReady())
        return false;
    QString folder;
    // For these ProductType values the folder comes from toolbarOutputFolder and no folder dialog
    // opens, not even for an export to iTunes. An empty setting ends the export.
    if (ProductType == 0 || ProductType == 1 || ProductType == 2 || ProductType == 6 || ProductType == 8) {
        folder = toolbarOutputFolder;
        if (folder.isEmpty())
            return false;
        if (!QFileInfo::exists(folder))
            QDir().mkpath(folder);
        // The option can turn a PC export into an iTunes export at this point. The readiness test
        // above was skipped for it, so it is made here; the folder stays the toolbar one.
        if (!toiTunes && !m_byKindExport && toITunesChecked) {
            toiTunes = true;
            if (!iTunesReady())
                return false;
        }
    } else {
        folder = chooseExportFolder(playlist, toiTunes);
    }
    if (folder.isEmpty())
        return false;
    return runExportTaskList(tracks, folder, toiTunes);
}

// Owns the task list from building to freeing. True means that there were tracks to handle, not
// that they were copied: it is also returned when the build was refused or produced no task.
bool DeviceModel::runExportTaskList(const QList<AbstractTrack*>& tracks, const QString& folder, bool toiTunes)
{
    if (tracks.isEmpty())
        return false;
    tasklist_st* list = nullptr;
    if (buildExportTaskList(tracks, &list, folder, toiTunes) && list)
        runTaskListDialog(list, toiTunes, m_parentWidget);
    // A list left by a refused build is freed without having run.
    freeTaskList(list);
    return true;
}

// Chains one task per exported track into a linked list starting at *head, which must be null on
// entry. False means the user ended the export or space ran out; tasks built until then stay in
// *head, and the caller has to free them.
bool DeviceModel::buildExportTaskList(const QList<AbstractTrack*>& tracks, tasklist_st** head, const QString& folder,
                                      bool toiTunes)
{
    TrackFileNameConflictResolver resolver(m_parentWidget, tr("Transfer"), tr("\"%1\" already exists."));
    // Read once and then counted down per queued track, since nothing is copied while the list is
    // being built. With 1000 free and two tracks of 300, the tests see 700 and then 400.
    qint64 freeSpace = freeDiskSpace(folder);
    tasklist_st* last = nullptr;
    // Both kinds count, because an export by kind can take photos from a list that is not on
    // screen.
    const bool photos = isPhotoKind(m_currentKind) || isPhotoKind(m_byKindExportKind);
    for (AbstractTrack* track : tracks) {
        if (!track)
            continue;
        QString target = ZuFileUtils::makeOSLikePath(folder + track->exportName());
        // For photos the folder of each target is created as well, which covers an export name
        // that carries a subfolder.
        if (photos) {
            const QString dir = QFileInfo(target).absolutePath();
            if (!QFileInfo::exists(dir))
                QDir().mkpath(dir);
        }
        // The tasks queued so far are passed along with the target, because their files are not on
        // disk yet and an existence test alone would not find them.
        const int decision = resolver.resolve(target, track, *head);
        if (decision == FileNameConflictResolver::SkipTrack)
            continue;
        if (decision == FileNameConflictResolver::EndExport)
            return false;
        if (belowSpaceReserve(freeSpace - track->size())) {
            UserPrompter::instance()->information(
                m_parentWidget, tr("Export"),
                tr("There is not enough space for \"%1\". Please choose another folder.").arg(folder));
            return false;
        }
        // The new node goes into the last node's next pointer, or into *head while the list is
        // empty. Skipped tracks leave no gap: for A, B, C with B skipped, *head points to A and
        // A's next to C.
        tasklist_st* node = track->buildExportTask(last ? &last->next : head, target, toiTunes);
        if (!node)
            continue;
        // The resolver let an existing target stand only when it is to be replaced.
        if (node->item && QFileInfo::exists(target))
            node->item->replace_target = 1;
        // Subtracted only once a task exists, so tracks that were skipped or gave no task use up
        // no space in the count.
        freeSpace -= track->size();
        last = node;
    }
    return true;
}

// Returns a list that the caller must free, or null when there is no cache list, nothing new in it
// or no folder.
tasklist_st* DeviceModel::buildCacheToiTunesTaskList()
{
    if (!m_cacheDevice || !m_cacheDevice->cachePlaylist())
        return nullptr;
    CachePlaylist* cache = m_cacheDevice->cachePlaylist();
    const QList<MediaTrackCache*> fresh = cache->newTracks();
    if (fresh.isEmpty())
        return nullptr;
    QList<AbstractTrack*> tracks;
    for (MediaTrackCache* track : fresh)
        tracks.append(track);
    tasklist_st* list = nullptr;
    // In this mode no export folder is involved: the tasks point at the files where they already
    // lie in the cache.
    if (ProductType == 6) {
        appendCacheTracksToiTunes(tracks, &list);
        return list;
    }
    const QString folder = chooseExportFolder(cache, true);
    if (folder.isEmpty())
        return nullptr;
    buildExportTaskList(tracks, &list, folder, true);
    return list;
}

// Each cached file's own path serves as the target, so there is no name conflict or disk space to
// check. Tracks that are not MediaTrackCache objects are left out.
void DeviceModel::appendCacheTracksToiTunes(const QList<AbstractTrack*>& tracks, tasklist_st** head)
{
    tasklist_st* last = nullptr;
    for (AbstractTrack* track : tracks) {
        auto* cached = dynamic_cast<MediaTrackCache*>(track);
        if (!cached)
            continue;
        if (tasklist_st* node = cached->buildExportTask(last ? &last->next : head, cached->filePath(), true))
            last = node;
    }
}

// A current list of type 15 may be edited without import permission, but the current device must
// still be an Apple device.
bool DeviceModel::canEditCurrentDevice() const
{
    auto* device = qobject_cast<AppleDevice*>(m_currentDevice);
    if (!device)
        return false;
    if (m_currentPlaylist && m_currentPlaylist->type() == 15)
        return true;
    return device->importPermission() != 0;
}

// Decided by the current kind alone, except for kind 7, which also needs a device that supports
// books and whose model code is not one of the five listed below.
bool DeviceModel::canImportToCurrent() const
{
    switch (m_currentKind) {
    case 2: case 4: case 6: case 9: case 12: case 15: case 28: case 35: case 36:
        return true;
    case 7: {
        auto* device = qobject_cast<AppleDevice*>(m_currentDevice);
        if (!device || !device->iPod() || !device->iPod()->supportsBooks())
            return false;
        const int code = device->iPod()->modelCode();
        return code != 14 && code != 15 && code != 22 && code != 29 && code != 33;
    }
    default:
        return false;
    }
}

QList<int> DeviceModel::currentDeviceAvailableTypes() const
{
    return m_currentDevice ? m_currentDevice->availableTypes() : QList<int>();
}

int DeviceModel::checkedTrackCount() const
{
    if (!m_currentPlaylist || !m_currentPlaylist->trackModel())
        return 0;
    return m_currentPlaylist->trackModel()->checkedIndexes().size();
}

// Compares the checked count with the row count: 3 checked of 5 rows is true, 5 of 5 is false. An
// empty list has nothing unchecked, so 0 of 0 is false.
bool DeviceModel::hasUncheckedItems() const
{
    if (!m_currentPlaylist || !m_currentPlaylist->trackModel())
        return false;
    return checkedTrackCount() < m_currentPlaylist->trackModel()->rowCount();
}

bool DeviceModel::hasCheckedItems() const
{
    return checkedTrackCount() != 0;
}

void DeviceModel::onDeleteChecked()
{
    deleteByQuestion(false);
}

void DeviceModel::onDeleteSelected()
{
    deleteByQuestion(true);
}

// Shared by both delete commands; selected picks the highlighted rows, otherwise the checked ones
// are taken. Nothing is changed before the user answers Yes.
void DeviceModel::deleteByQuestion(bool selected)
{
    waitForVersionCheck();
    // Kind 33 is exempt from the device permission test; for any other kind a refusal is reported
    // through canNotInput.
    if (m_currentKind != 33 && !canEditCurrentDevice()) {
        emit canNotInput();
        return;
    }
    AbstractPlaylist* playlist = m_currentPlaylist;
    if (!playlist || !playlist->trackModel())
        return;
    if (selected && (playlist->type() == 37 || playlist->type() == 14))
        return;
    const QModelIndexList indexes =
        selected ? playlist->trackModel()->selectedIndexes() : playlist->trackModel()->checkedIndexes();
    const QString count = QString::number(indexes.size());
    const QString text = QStringLiteral("<a name=\"%1\" style=\"color:rgb(255,0,0)\">%2</a>").arg(count, count)
        + (selected ? tr(" selected item(s) will be deleted. Are you sure?")
                    : tr(" checked item(s) will be deleted. Are you sure?"));
    if (UserPrompter::instance()->question(m_parentWidget, tr("Delete File(s)"), text,
                                           QDialogButtonBox::Yes | QDialogButtonBox::No)
        != QDialogButtonBox::Yes)
        return;
    // Check states are saved while the tracks still exist, and the player is told to stop before
    // any of them is removed.
    playlist->saveCheckStates();
    emit stopPlayer();
    if (deleteTracksByIndexes(playlist, indexes)) {
        // The member is read again instead of using the local pointer, since the current list may
        // have changed or gone while dialogs were open.
        if (m_currentPlaylist)
            m_currentPlaylist->loadIntoTrackModel();
        emit updateNodeText();
    }
}

bool DeviceModel::deleteTracksByIndexes(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    if (!playlist)
        return false;
    const int kind = playlist->type();
    // Lists of these kinds are refused whatever the indexes are, so removeTracks is not called for
    // them.
    if (kind == 14 || kind == 17 || kind == 18 || kind == 37)
        return false;
    QList<AbstractTrack*> tracks;
    if (playlist->trackModel())
        playlist->trackModel()->tracksFromIndexes(indexes, tracks);
    return playlist->removeTracks(tracks, m_parentWidget);
}

void DeviceModel::freeImportedTaskList(tasklist_st* list)
{
    freeTaskList(list);
}
