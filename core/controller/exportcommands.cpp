#include "core/controller/exportcommands.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>

#include "tasklist.h"
#include "transfer.h"
#include "zufileutils.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/controller/listkinds.h"
#include "core/controller/trackfilenameconflictresolver.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/cacheplaylist.h"
#include "core/library/exporttargets.h"
#include "core/library/mediatrackcache.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/pickerhistory.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"

namespace {

const QList<int> exportableKinds {KindMusic,    KindMovies,     KindRingtones,  KindTVShows,
                                  KindPodcasts, KindITunesU,    KindVoiceMemos, KindCameraShot,
                                  KindBooks,    KindPhotoAlbum, KindCameraRoll, KindCameraRoll2};
const QList<int> iTunesKinds {KindMusic,   KindMovies,     KindRingtones,  KindTVShows, KindPodcasts,
                              KindITunesU, KindVoiceMemos, KindCameraShot, KindBooks};

// The variants that export to the tool bar's output folder without asking.
bool exportsToToolbarFolder()
{
    return ProductType == ProductTransfer || ProductType == ProductTransferLite || ProductType == ProductPhoneTransfer
        || ProductType == ProductRingtoneMaker || ProductType == ProductContactsTransfer;
}

// The running process whose executable is exactly `name`, or 0.
pid_t findProcess(const QString& name)
{
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        // A Windows program runs under an emulator: its name is the file name
        // the emulator was started with, the process's first argument.
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        const QString program =
            QFileInfo(QString::fromLocal8Bit(first).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        if (program == name)
            return pid_t(pid);
    }
    return 0;
}

}  // namespace

ExportCommands::ExportCommands(DeviceModel& model, const CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

bool ExportCommands::requireITunes()
{
    const bool present = isiTunesExist();
    if (!present)
        UserPrompter::instance()->information(m_model.parentWidget(), DeviceModel::tr("Information"),
                                              DeviceModel::tr("Please install iTunes first."));
    return present;
}

bool ExportCommands::iTunesStillRunning()
{
    const pid_t pid = findProcess(QStringLiteral("iTunes.exe"));
    if (!pid)
        return false;
    const auto answer = UserPrompter::instance()->information(
        m_model.parentWidget(), DeviceModel::tr("Transferring"),
        DeviceModel::tr("iTunes is running. We need to close it for importing the file(s) to iTunes."),
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (answer != QDialogButtonBox::Ok)
        return true;
    ::kill(pid, SIGTERM);
    return false;
}

QString ExportCommands::chooseExportFolder(AbstractPlaylist* playlist, bool toiTunes)
{
    QString folder;
    if (toiTunes) {
        folder = ZuFileUtils::makeOSLikePath(currentPreferences.iTunesDirectory);
    } else {
        QString start = PickerHistory::lastFolder();
        if (start.isEmpty())
            start = currentPreferences.destinationDirectory;
        const QString chosen =
            UserPrompter::instance()->chooseFolder(m_model.parentWidget(), DeviceModel::tr("Select Folder"), start);
        if (chosen.isEmpty())
            return QString();
        folder = ZuFileUtils::makeOSLikePath(chosen);
        if (!ZuFileUtils::isFolderPathWritable(folder)) {
            UserPrompter::instance()->information(
                m_model.parentWidget(), DeviceModel::tr("Information"),
                DeviceModel::tr("\"%1\" is not writable. Please select another one.").arg(folder));
            return QString();
        }
        PickerHistory::setLastFolder(folder);
        if (playlist && (playlist->type() == KindSmartPlaylist || playlist->type() == KindCustomPlaylist))
            appendPathPart(folder, playlist->name(), QString());
    }
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

void ExportCommands::exportRows(bool checked, bool toiTunes)
{
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!playlist || !playlist->trackModel())
        return;
    AbstractTrackModel* rows = playlist->trackModel();
    exportTrackIndexes(playlist, checked ? rows->checkedIndexes() : rows->selectedIndexes(), toiTunes);
}

void ExportCommands::exportKindToPC(int kind)
{
    AbstractPlaylist* playlist = m_model.playlistOfKind(m_selection.device(), kind);
    if (!playlist)
        return;
    m_byKindExport = true;
    m_byKindExportKind = kind;
    const bool shown = playlist == m_selection.playlist();
    if (shown)
        playlist->saveCheckStates();
    const QList<AbstractTrack*> tracks = playlist->tracks(true);
    // The re-read replaced the list's track objects: the view must not keep
    // showing the old ones while the task dialog runs its event loop.
    if (shown)
        playlist->loadIntoTrackModel();
    exportTracks(playlist, tracks, false);
    if (shown && m_selection.playlist() == playlist)
        playlist->loadIntoTrackModel();
    m_byKindExport = false;
}

void ExportCommands::exportKindToITunes(int kind)
{
    if (AbstractPlaylist* playlist = m_model.playlistOfKind(m_selection.device(), kind)) {
        const QList<AbstractTrack*> tracks = playlist->tracks(false);
        exportTracks(playlist, tracks, true);
    }
}

void ExportCommands::exportAll(bool toiTunes)
{
    if (!m_selection.device())
        return;
    const QList<AbstractTrack*> tracks = m_selection.tracksOfKinds(toiTunes ? iTunesKinds : exportableKinds);
    if (toiTunes && (iTunesStillRunning() || !requireITunes()))
        return;
    const QString folder = chooseExportFolder(nullptr, toiTunes);
    if (!folder.isEmpty())
        runExportTaskList(tracks, folder, toiTunes);
}

bool ExportCommands::exportTrackIndexes(AbstractPlaylist* playlist, const QModelIndexList& indexes, bool toiTunes)
{
    QList<AbstractTrack*> tracks;
    if (playlist && playlist->trackModel())
        playlist->trackModel()->tracksFromIndexes(indexes, tracks);
    return exportTracks(playlist, tracks, toiTunes);
}

bool ExportCommands::exportTracks(AbstractPlaylist* playlist, const QList<AbstractTrack*>& tracks, bool toiTunes)
{
    if (tracks.isEmpty())
        return false;
    auto iTunesReady = [this] { return requireITunes() && !iTunesStillRunning(); };
    if (toiTunes && !iTunesReady())
        return false;
    QString folder;
    if (exportsToToolbarFolder()) {
        folder = toolbarOutputFolder;
        if (folder.isEmpty())
            return false;
        if (!QFileInfo::exists(folder))
            QDir().mkpath(folder);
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

bool ExportCommands::runExportTaskList(const QList<AbstractTrack*>& tracks, const QString& folder, bool toiTunes)
{
    if (tracks.isEmpty())
        return false;
    tasklist_st* list = nullptr;
    if (buildExportTaskList(tracks, &list, folder, toiTunes) && list
        && DeviceModel::runTaskListDialog(list, toiTunes, m_model.parentWidget()) && toiTunes)
        showITunesResult(list, folder);
    // A list left by a refused build is freed without having run.
    freeTaskList(list);
    return true;
}

void ExportCommands::showITunesResult(const tasklist_st* list, const QString& folder)
{
    // The music-library folder is not one the user picked: the result says where the files went.
    int total = 0;
    int copied = 0;
    for (const tasklist_st* node = list; node && node->item; node = node->next) {
        ++total;
        if (node->item->status == TaskItemSucceeded)
            ++copied;
    }
    UserPrompter::instance()->showFolderResult(
        m_model.parentWidget(), DeviceModel::tr("Transfer Results"),
        DeviceModel::tr("%1 of %2 file(s) copied to the music-library folder %3").arg(copied).arg(total).arg(folder),
        folder);
}

bool ExportCommands::buildExportTaskList(const QList<AbstractTrack*>& tracks, tasklist_st** head, const QString& folder,
                                         bool toiTunes)
{
    TrackFileNameConflictResolver resolver(m_model.parentWidget(), DeviceModel::tr("Transfer"),
                                           DeviceModel::tr("\"%1\" already exists."));
    qint64 freeSpace = freeDiskSpace(folder);
    tasklist_st* last = nullptr;
    const bool photos = isPhotoKind(m_selection.kind()) || isPhotoKind(m_byKindExportKind);
    for (AbstractTrack* track : tracks) {
        if (!track)
            continue;
        // Cleaned before anything is made on disk, so a hostile album name never names a folder.
        QString target = cleanExportTargetPath(ZuFileUtils::makeOSLikePath(folder + track->exportName()));
        if (photos) {
            const QString dir = QFileInfo(target).absolutePath();
            if (!QFileInfo::exists(dir))
                QDir().mkpath(dir);
        }
        const int decision = resolver.resolve(target, track, *head);
        if (decision == FileNameConflictResolver::SkipTrack)
            continue;
        if (decision == FileNameConflictResolver::EndExport)
            return false;
        if (belowSpaceReserve(freeSpace - track->size())) {
            UserPrompter::instance()->information(
                m_model.parentWidget(), DeviceModel::tr("Export"),
                DeviceModel::tr("There is not enough space for \"%1\". Please choose another folder.").arg(folder));
            return false;
        }
        tasklist_st* node = track->buildExportTask(last ? &last->next : head, target, toiTunes);
        if (!node)
            continue;
        // The resolver let an existing target stand only when it is to be replaced.
        if (node->item && QFileInfo::exists(target))
            node->item->replace_target = 1;
        freeSpace -= track->size();
        last = node;
    }
    return true;
}

tasklist_st* ExportCommands::buildCacheToiTunesTaskList()
{
    CacheDevice* cacheDevice = m_model.cacheDevice();
    if (!cacheDevice || !cacheDevice->cachePlaylist())
        return nullptr;
    CachePlaylist* cache = cacheDevice->cachePlaylist();
    const QList<MediaTrackCache*> fresh = cache->newTracks();
    if (fresh.isEmpty())
        return nullptr;
    QList<AbstractTrack*> tracks;
    for (MediaTrackCache* track : fresh)
        tracks.append(track);
    tasklist_st* list = nullptr;
    if (ProductType == ProductRingtoneMaker) {
        appendCacheTracksToiTunes(tracks, &list);
        return list;
    }
    const QString folder = chooseExportFolder(cache, true);
    if (folder.isEmpty())
        return nullptr;
    buildExportTaskList(tracks, &list, folder, true);
    return list;
}

void ExportCommands::appendCacheTracksToiTunes(const QList<AbstractTrack*>& tracks, tasklist_st** head)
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
