/*
 * Copies tracks to other connected devices by reducing them to a list of source paths and handing
 * that to the controller's onPrepareImport() as an import from a device. The copy commands wait
 * for the version check before they read the current device or list, then mapTrackSources() fills
 * the controller's shared title map and copyToDevices() tests the targets and starts the import.
 * The map is refilled on each such call, so it describes the latest copy. Because devices can
 * leave during a wait or a dialog, target lists are held in HeldDevices across both.
 */
#include "core/controller/devicecopycommands.h"

#include <QSet>

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/controller/helddevices.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/services/userprompter.h"

namespace {

// Every kind a device holds tracks in, in the order a whole-device copy takes them.
const QList<int> deviceKinds {KindMusic,    KindMovies,     KindRingtones,  KindTVShows,
                              KindPodcasts, KindITunesU,    KindVoiceMemos, KindCameraShot,
                              KindBooks,    KindPhotoAlbum, KindCameraRoll, KindCameraRoll2};

}  // namespace

DeviceCopyCommands::DeviceCopyCommands(DeviceModel& model, const CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

QStringList DeviceCopyCommands::mapTrackSources(const QList<AbstractTrack*>& tracks)
{
    QMap<QString, QString>& names = m_model.fileNameMap();
    // The map is shared through the controller, so titles from an earlier copy must go before this
    // one is recorded.
    names.clear();
    QStringList files;
    QSet<QString> seen;
    for (AbstractTrack* track : tracks) {
        if (!track)
            continue;
        const QString source = track->sourcePath();
        // Stands before the duplicate test, so the last title wins. Tracks with paths A, B, A give
        // the files A, B, while the map holds the third track's title for A.
        names.insert(source, track->title());
        // A file listed twice would land twice on the target.
        if (!seen.contains(source)) {
            seen.insert(source);
            files.append(source);
        }
    }
    return files;
}

QStringList DeviceCopyCommands::collectTrackSources(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    AbstractTrackModel* rows = playlist ? playlist->trackModel() : nullptr;
    if (!rows)
        return QStringList();
    QList<AbstractTrack*> tracks;
    rows->tracksFromIndexes(indexes, tracks);
    return mapTrackSources(tracks);
}

bool DeviceCopyCommands::targetsMayImport(const QList<AbstractDevice*>& targets)
{
    // One target that may not import stops the whole copy, and the signal is emitted once however
    // many would fail. A target that is not an AppleDevice counts as refusing; an empty list
    // passes.
    for (AbstractDevice* target : targets) {
        auto* apple = qobject_cast<AppleDevice*>(target);
        if (!apple || !apple->importPermission()) {
            emit m_model.canNotInput();
            return false;
        }
    }
    return true;
}

void DeviceCopyCommands::copyToDevices(QStringList& files, qint32 kind, QList<AbstractDevice*>& targets,
                                       bool checkTargets)
{
    if (checkTargets && !targetsMayImport(targets))
        return;
    m_model.onPrepareImport(files, kind, targets, true);
}

void DeviceCopyCommands::copyKind(qint32 kind)
{
    m_model.waitForVersionCheck();
    AbstractPlaylist* playlist = m_model.playlistOfKind(m_selection.device(), kind);
    if (!playlist)
        return;
    // Taken before the user picks the targets: the list may be gone after.
    const int listKind = playlist->type();
    QStringList files = mapTrackSources(playlist->tracks(false));
    QList<AbstractDevice*> targets = chooseTargetDevices();
    // Photo albums take pictures from any device; the import does not ask either.
    copyToDevices(files, listKind, targets, kind != KindPhotoAlbum);
}

void DeviceCopyCommands::copyAll()
{
    m_model.waitForVersionCheck();
    if (!m_selection.device())
        return;
    QStringList files = mapTrackSources(m_selection.tracksOfKinds(deviceKinds));
    QList<AbstractDevice*> targets = chooseTargetDevices();
    // The files come from lists of many kinds, so the import gets the device kind instead of the
    // type of one list.
    copyToDevices(files, KindAppleDevice, targets, true);
}

void DeviceCopyCommands::copyRowsToChosenDevices(bool checked)
{
    m_model.waitForVersionCheck();
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!playlist)
        return;
    // Read before the dialog in chooseTargetDevices(), as in copyKind(); nothing after that dialog
    // touches the playlist.
    const qint32 kind = playlist->type();
    AbstractTrackModel* rows = playlist->trackModel();
    QStringList files;
    if (rows)
        files = collectTrackSources(playlist, checked ? rows->checkedIndexes() : rows->selectedIndexes());
    QList<AbstractDevice*> targets = chooseTargetDevices();
    copyToDevices(files, kind, targets, true);
}

void DeviceCopyCommands::copyCheckedTo(const QList<AppleDevice*>& targets)
{
    // A QList of AppleDevice pointers does not convert to one of base pointers, so the list is
    // rebuilt element by element.
    QList<AbstractDevice*> devices;
    for (AppleDevice* target : targets)
        devices.append(target);
    // The targets were chosen before the wait; those that leave during it are not copied to.
    const HeldDevices held(devices);
    m_model.waitForVersionCheck();
    // The selection is also read only after the wait, since the current list may have changed
    // meanwhile.
    devices = held.devices();
    AbstractPlaylist* playlist = m_selection.playlist();
    if (devices.isEmpty() || !playlist || !playlist->trackModel())
        return;
    AbstractTrackModel* rows = playlist->trackModel();
    QList<AbstractTrack*> tracks;
    rows->tracksFromIndexes(rows->checkedIndexes(), tracks);
    QStringList files = mapTrackSources(tracks);
    copyToDevices(files, playlist->type(), devices, true);
}

QList<AbstractDevice*> DeviceCopyCommands::chooseTargetDevices()
{
    QList<AbstractDevice*> candidates;
    for (AppleDevice* device : m_model.appleDevices()) {
        if (device != m_selection.device())
            candidates.append(device);
    }
    // With a single candidate the copy goes ahead unasked. An empty result can mean no other
    // device or, further down, that the user picked none.
    if (candidates.size() <= 1)
        return candidates;
    QStringList names;
    for (AbstractDevice* device : std::as_const(candidates))
        names.append(device->name());
    // A device may leave while the user chooses: its row then chooses nothing.
    const HeldDevices offered(candidates);
    const QList<int> rows =
        UserPrompter::instance()->chooseDevices(m_model.parentWidget(), DeviceModel::tr("Select Target Device"), names);
    QList<AbstractDevice*> chosen;
    for (int row : rows) {
        // A row is a position in names, which was filled in the order of candidates, so offered
        // has to keep its positions when a device leaves: row 2 must still mean the third name
        // shown.
        if (AbstractDevice* device = offered.at(row))
            chosen.append(device);
    }
    return chosen;
}
