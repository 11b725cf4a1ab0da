/*
 * Copies tracks from the current selection, a whole kind or My Cache to a folder on the PC or to
 * the iTunes folder. Each command collects its tracks, the destination is settled, and
 * buildExportTaskList() turns the tracks into a linked task list, which the task session launcher
 * runs. Questions to the user may let the device's lists be made anew, so tracks and lists travel
 * as HeldTracks and HeldList and are looked up again afterwards. An export by kind leaves its mark
 * in m_byKindExport and m_byKindExportKind, which the later steps read.
 */
#include "core/controller/exportcommands.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>
#include <utility>

#include "tasklist.h"
#include "transfer.h"
#include "zufileutils.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/controller/heldlist.h"
#include "core/controller/heldtracks.h"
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
#include "core/services/tasksessionlauncher.h"
#include "core/services/userprompter.h"
#include "core/settings/pickerhistory.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"

namespace {

const QList<int> exportableKinds {KindMusic,    KindMovies,     KindRingtones,  KindTVShows,
                                  KindPodcasts, KindITunesU,    KindVoiceMemos, KindCameraShot,
                                  KindBooks,    KindPhotoAlbum, KindCameraRoll, KindCameraRoll2};
// The same kinds as above without the photo album and the two camera rolls, which are exported to
// a folder only.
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
    // Each process has a directory in /proc named by its number; entries with other names are
    // passed over.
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
        // A process may have ended since the listing, or may not be readable; it is skipped like
        // one that does not match.
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // The arguments are separated by NUL bytes. An empty command line gives an empty name,
        // which matches no program.
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        // Backslashes become slashes so that QFileInfo finds the last part: "C:\iTunes\iTunes.exe"
        // gives "iTunes.exe". The comparison is case-sensitive.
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

// True tells the caller to give up, because iTunes runs and the user did not agree to close it.
// False means that it was not running or has been asked to end; the method does not wait for that
// end.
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
    return chooseExportFolder(HeldList(playlist), toiTunes);
}

// An empty result means that no folder was settled, by a cancelled dialog or a folder that cannot
// be written, and the callers stop on it. For iTunes the folder comes from the preference and
// nothing is asked.
QString ExportCommands::chooseExportFolder(const HeldList& playlist, bool toiTunes)
{
    QString folder;
    if (toiTunes) {
        folder = ZuFileUtils::makeOSLikePath(currentPreferences.iTunesDirectory);
    } else {
        // The dialog opens at the folder picked last, or at the preferred destination when there
        // is none yet.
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
        // Remembered before the list's name is added: after picking /music for a list "Road", the
        // next dialog starts at /music and not in the list's own folder.
        PickerHistory::setLastFolder(folder);
        // The list's name as it was asked for: the list itself may be gone by now.
        if (playlist.kind() == KindSmartPlaylist || playlist.kind() == KindCustomPlaylist)
            appendPathPart(folder, playlist.name(), QString());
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
    QList<AbstractTrack*> tracks;
    rows->tracksFromIndexes(checked ? rows->checkedIndexes() : rows->selectedIndexes(), tracks);
    // The list and the tracks are wrapped before exportTracks() asks anything, since raw pointers
    // might not outlive a dialog.
    exportTracks(HeldList(playlist), HeldTracks(tracks), toiTunes);
}

void ExportCommands::exportKindToPC(int kind)
{
    AbstractPlaylist* playlist = m_model.playlistOfKind(m_selection.device(), kind);
    if (!playlist)
        return;
    // These two fields make exportTracks() ignore the tool bar's iTunes choice and let
    // buildExportTaskList() recognise photos although another kind may be selected. They must be
    // reset on every way out, or the next ordinary export would be treated as one by kind.
    m_byKindExport = true;
    m_byKindExportKind = kind;
    // Null when the list is not the one on view, and it turns null by itself if the list is
    // deleted during the export.
    const QPointer<AbstractPlaylist> shown = playlist == m_selection.playlist() ? playlist : nullptr;
    // The list is read anew from the device; the view shows the new track
    // objects, never the ones the re-read deleted.
    if (shown) {
        playlist->saveCheckStates();
        playlist->loadIntoTrackModel();
    }
    const HeldTracks tracks(shown ? playlist->tracks(false) : playlist->tracks(true));
    exportTracks(HeldList(playlist), tracks, false);
    // Reloaded only if it is still the selected list. The first test matters as well: a deleted
    // list leaves shown null, which would equal an empty selection.
    if (shown && m_selection.playlist() == shown)
        shown->loadIntoTrackModel();
    m_byKindExport = false;
    m_byKindExportKind = 0;
}

void ExportCommands::exportKindToITunes(int kind)
{
    if (AbstractPlaylist* playlist = m_model.playlistOfKind(m_selection.device(), kind))
        exportTracks(HeldList(playlist), HeldTracks(playlist->tracks(false)), true);
}

void ExportCommands::exportAll(bool toiTunes)
{
    if (!m_selection.device())
        return;
    // Collected and held before the questions about iTunes and the folder, which may take any
    // length of time.
    const HeldTracks tracks(m_selection.tracksOfKinds(toiTunes ? iTunesKinds : exportableKinds));
    if (toiTunes && (iTunesStillRunning() || !requireITunes()))
        return;
    // The tracks come from lists of several kinds, so no list is passed whose name could become a
    // folder.
    const QString folder = chooseExportFolder(HeldList(), toiTunes);
    if (!folder.isEmpty())
        runExportTaskList(tracks, folder, toiTunes);
}

// False means that nothing was started: no tracks, iTunes not ready, or no folder.
bool ExportCommands::exportTracks(const HeldList& playlist, const HeldTracks& tracks, bool toiTunes)
{
    if (tracks.isEmpty())
        return false;
    // Shared by two places, because an export that begins as one to the PC can still become one to
    // iTunes further down.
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
        // The tool bar's choice turns a PC export into an iTunes one, except for an export by
        // kind. iTunes was not asked for until now, so its readiness is tested here; the folder
        // stays the tool bar's.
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

bool ExportCommands::runExportTaskList(const HeldTracks& tracks, const QString& folder, bool toiTunes)
{
    if (tracks.isEmpty())
        return false;
    // The list belongs to this method from the build until it is freed below. It may stay null
    // while leftOut has titles; the launcher is still called then, so that they are reported.
    tasklist_st* list = nullptr;
    QStringList leftOut;
    // What could not be exported is part of the result, also when nothing could.
    if (buildExportTaskList(tracks, &list, &leftOut, folder, toiTunes) && (list || !leftOut.isEmpty())
        && TaskSessionLauncher::instance()->runTaskList(list, toiTunes, m_model.parentWidget(), leftOut) && toiTunes)
        showITunesResult(list, int(leftOut.size()), folder);
    // A list left by a refused build is freed without having run.
    freeTaskList(list);
    // True says that there were tracks to handle, not that they were copied; a build the user
    // ended gives true as well.
    return true;
}

void ExportCommands::showITunesResult(const tasklist_st* list, int leftOut, const QString& folder)
{
    // The music-library folder is not one the user picked: the result says where the files went.
    int total = leftOut;
    int copied = 0;
    // Tracks left out never became nodes, so they are counted in advance: three nodes of which two
    // succeeded, plus one left out, give "2 of 4".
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

namespace {

// One track of an export while its target is settled: what the questions
// about names and room need, and never the track itself.
struct PlannedExport
{
    // The track's index in the HeldTracks, by which it is found again after the questions.
    int held = 0;
    QString title;
    qint64 size = 0;
    QString target;
    // Stands for the target among the names the tracks before it took; only
    // its target is read.
    tasklist_st* node = nullptr;
};

void setNodeTarget(tasklist_st* node, const QString& target)
{
    // The node owns its target as a C string from the C allocator, so it is released with free()
    // and replaced by a strdup() copy.
    std::free(node->item->target);
    node->item->target = strdup(target.toUtf8().constData());
}

}  // namespace

// Works in three passes: plan, ask, build. False means that the user ended the export or the room
// ran out, and *head is then untouched. True can still leave *head null when every track was
// skipped or left out. The titles of tracks that are gone or cannot be exported this way are added
// to leftOut, possibly before a false result too.
bool ExportCommands::buildExportTaskList(const HeldTracks& tracks, tasklist_st** head, QStringList* leftOut,
                                         const QString& folder, bool toiTunes)
{
    const bool photos = isPhotoKind(m_selection.kind()) || isPhotoKind(m_byKindExportKind);
    // First the names, sizes and whether each track can go this way, read
    // from the tracks as they are now, with nothing asked in between.
    QList<PlannedExport> planned;
    // Has one entry for each held track, null for one that is gone, so the index also fits
    // tracks.title().
    const QList<AbstractTrack*> before = tracks.lookUp();
    for (int i = 0; i < before.size(); ++i) {
        AbstractTrack* track = before.at(i);
        if (!track) {
            leftOut->append(tracks.title(i));
            continue;
        }
        PlannedExport plan;
        plan.held = i;
        plan.title = track->title();
        plan.size = track->size();
        // Cleaned before anything is made on disk, so a hostile album name never names a folder.
        plan.target = cleanExportTargetPath(ZuFileUtils::makeOSLikePath(folder + track->exportName()));
        // A trial build that shows whether the track can go this way. Its node later stands for
        // the name in the second pass and is never run.
        if (!track->buildExportTask(&plan.node, plan.target, toiTunes)) {
            leftOut->append(plan.title);
            continue;
        }
        planned.append(plan);
    }

    // Then the names taken and the room left, which may ask the user; the
    // device's lists may be made anew meanwhile.
    TrackFileNameConflictResolver resolver(m_model.parentWidget(), DeviceModel::tr("Transfer"),
                                           DeviceModel::tr("\"%1\" already exists."));
    qint64 freeSpace = freeDiskSpace(folder);
    tasklist_st* taken = nullptr;
    tasklist_st* lastTaken = nullptr;
    // Points into planned, which must not grow or be reordered from here on.
    QList<const PlannedExport*> settled;
    bool ended = false;
    for (PlannedExport& plan : planned) {
        // Takes the node out of the plan, so that each way through the loop either frees it or
        // links it into taken. Once the export has ended, the loop goes on only to free the nodes
        // that are left.
        tasklist_st* node = std::exchange(plan.node, nullptr);
        if (ended) {
            freeTaskList(node);
            continue;
        }
        if (photos) {
            const QString dir = QFileInfo(plan.target).absolutePath();
            if (!QFileInfo::exists(dir))
                QDir().mkpath(dir);
        }
        // Names are checked against taken as well as the disk: two tracks with the same target
        // would otherwise not be noticed, since neither file exists yet.
        const int decision = resolver.resolve(plan.target, plan.title, taken);
        if (decision == FileNameConflictResolver::SkipTrack) {
            freeTaskList(node);
            continue;
        }
        if (decision == FileNameConflictResolver::EndExport) {
            freeTaskList(node);
            ended = true;
            continue;
        }
        // Tests what would remain after this track, so the reserve is kept before anything is
        // copied.
        if (belowSpaceReserve(freeSpace - plan.size)) {
            UserPrompter::instance()->information(
                m_model.parentWidget(), DeviceModel::tr("Export"),
                DeviceModel::tr("There is not enough space for \"%1\". Please choose another folder.").arg(folder));
            freeTaskList(node);
            ended = true;
            continue;
        }
        // The target may have been changed while the conflict was settled; the node must carry the
        // final name, as later tracks are compared with it.
        setNodeTarget(node, plan.target);
        // The free space is read once and counted down: with 1000 free, tracks of 300 and 500 are
        // tested with 700 and then 200 remaining. Skipped tracks take nothing.
        freeSpace -= plan.size;
        (lastTaken ? lastTaken->next : taken) = node;
        lastTaken = node;
        settled.append(&plan);
    }
    // These nodes only reserved names, so they go whether or not the export continues; the nodes
    // to be run are built below.
    freeTaskList(taken);
    if (ended)
        return false;

    // Last the copy nodes, from the tracks found again, with nothing asked in between.
    const QList<AbstractTrack*> now = tracks.lookUp();
    tasklist_st* last = nullptr;
    for (const PlannedExport* plan : std::as_const(settled)) {
        AbstractTrack* track = now.at(plan->held);
        // The first node goes to *head and each later one behind the last. Since last moves only
        // on success, a track that fails leaves no gap in the chain.
        tasklist_st* node = track ? track->buildExportTask(last ? &last->next : head, plan->target, toiTunes) : nullptr;
        if (!node) {
            leftOut->append(plan->title);
            continue;
        }
        // The resolver let an existing target stand only when it is to be replaced.
        if (node->item && QFileInfo::exists(plan->target))
            node->item->replace_target = 1;
        last = node;
    }
    return true;
}

// The caller owns the returned list. Null means that there is no cache, nothing new in it, no
// folder, or nothing that could be built.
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
    // This variant asks for no folder and settles no names; each file is listed under its own
    // path, so the raw track pointers are used at once.
    if (ProductType == ProductRingtoneMaker) {
        appendCacheTracksToiTunes(tracks, &list);
        return list;
    }
    // Held before the build, whose questions about names may leave time for cache tracks to go.
    const HeldTracks held(tracks);
    const QString folder = chooseExportFolder(HeldList(cache), true);
    if (folder.isEmpty())
        return nullptr;
    // The files of My Cache that are gone meanwhile are not sent.
    QStringList leftOut;
    // The result needs no test: a build that was ended leaves list null, which is returned as
    // nothing to send.
    buildExportTaskList(held, &list, &leftOut, folder, true);
    return list;
}

void ExportCommands::appendCacheTracksToiTunes(const QList<AbstractTrack*>& tracks, tasklist_st** head)
{
    tasklist_st* last = nullptr;
    for (AbstractTrack* track : tracks) {
        // Only cache tracks have the file path used as target below; other tracks are passed over.
        auto* cached = dynamic_cast<MediaTrackCache*>(track);
        if (!cached)
            continue;
        if (tasklist_st* node = cached->buildExportTask(last ? &last->next : head, cached->filePath(), true))
            last = node;
    }
}
