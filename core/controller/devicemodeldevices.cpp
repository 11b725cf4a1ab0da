// The controller's device-to-device copies: which tracks go, under which
// titles, and to which of the other connected devices.
#include "core/controller/devicemodel.h"

#include <QSet>

#include "core/abstractdevice.h"
#include "core/abstractplaylist.h"
#include "core/abstracttrack.h"
#include "tracks/model/abstracttrackmodel.h"
#include "core/appledevice.h"
#include "core/deviceitemkind.h"

namespace {

// Every kind a device holds tracks in, in the order a whole-device copy takes them.
const QList<int> deviceKinds {KindMusic,    KindMovies,   KindRingtones,  KindTVShows,
                              KindPodcasts, KindITunesU,  KindVoiceMemos, KindCameraShot,
                              KindBooks,    KindPhotoAlbum, KindCameraRoll, KindCameraRoll2};

}  // namespace

// Refills m_fileNameMap from scratch, so the map describes only the latest copy, and returns each
// source path once, in the order first seen. Tracks with the paths a, b, a give the files a, b.
QStringList DeviceModel::mapTrackSources(const QList<AbstractTrack*>& tracks)
{
    m_fileNameMap.clear();
    QStringList files;
    QSet<QString> seen;
    for (AbstractTrack* track : tracks) {
        if (!track)
            continue;
        const QString source = track->sourcePath();
        // Done before the duplicate test, so when two tracks share a path the later title replaces
        // the earlier one in the map.
        m_fileNameMap.insert(source, track->title());
        // A file listed twice would land twice on the target.
        if (!seen.contains(source)) {
            seen.insert(source);
            files.append(source);
        }
    }
    return files;
}

// A null playlist, or one without a track model, gives an empty list and leaves the name map as
// the previous call filled it.
QStringList DeviceModel::collectTrackSources(AbstractPlaylist* playlist, const QModelIndexList& indexes)
{
    AbstractTrackModel* rows = playlist ? playlist->trackModel() : nullptr;
    if (!rows)
        return QStringList();
    QList<AbstractTrack*> tracks;
    rows->tracksFromIndexes(indexes, tracks);
    return mapTrackSources(tracks);
}

// Stops at the first target that is not an Apple device or has no import permission, so
// canNotInput is emitted at most once per call. An empty list passes; onPrepareImport ends the
// copy in that case.
bool DeviceModel::targetsMayImport(const QList<AbstractDevice*>& targets)
{
    for (AbstractDevice* target : targets) {
        auto* apple = qobject_cast<AppleDevice*>(target);
        if (!apple || !apple->importPermission()) {
            emit canNotInput();
            return false;
        }
    }
    return true;
}

// The name map must already hold the titles of these files: the true passed on marks a device
// copy, and the import then reads the map.
void DeviceModel::copyToDevices(QStringList& files, qint32 kind, QList<AbstractDevice*>& targets, bool checkTargets)
{
    if (checkTargets && !targetsMayImport(targets))
        return;
    onPrepareImport(files, kind, targets, true);
}

void DeviceModel::onExportSelectType2Dev(qint32 kind)
{
    waitForVersionCheck();
    AbstractPlaylist* playlist = playlistOfKind(m_currentDevice, kind);
    if (!playlist)
        return;
    QStringList files = mapTrackSources(playlist->tracks(false));
    QList<AbstractDevice*> targets = chooseTargetDevices();
    // Photo albums take pictures from any device; the import does not ask either.
    copyToDevices(files, playlist->type(), targets, kind != KindPhotoAlbum);
}

void DeviceModel::ExportBooks2Dev()
{
    // Like the books export to the PC, this takes the all-media list.
    onExportSelectType2Dev(KindAllMedia);
}

void DeviceModel::onExportAllType2Dev()
{
    waitForVersionCheck();
    if (!m_currentDevice)
        return;
    QStringList files = mapTrackSources(tracksOfKinds(deviceKinds));
    QList<AbstractDevice*> targets = chooseTargetDevices();
    // The files come from lists of several kinds, so the import gets KindAppleDevice instead of
    // the type of one list.
    copyToDevices(files, KindAppleDevice, targets, true);
}

void DeviceModel::onImportSelected2Device()
{
    copyRowsToChosenDevices(false);
}

void DeviceModel::onImportChecked2Device()
{
    copyRowsToChosenDevices(true);
}

// Rows and kind are read before chooseTargetDevices, which may open a dialog, so the copy keeps to
// the list that was current when the command began. Without a track model the file list stays
// empty and the import ends without copying.
void DeviceModel::copyRowsToChosenDevices(bool checked)
{
    waitForVersionCheck();
    AbstractPlaylist* playlist = m_currentPlaylist;
    if (!playlist)
        return;
    const qint32 kind = playlist->type();
    AbstractTrackModel* rows = playlist->trackModel();
    QStringList files;
    if (rows)
        files = collectTrackSources(playlist, checked ? rows->checkedIndexes() : rows->selectedIndexes());
    QList<AbstractDevice*> targets = chooseTargetDevices();
    copyToDevices(files, kind, targets, true);
}

// The caller supplies the targets, so no device dialog is shown. The guards come before
// mapTrackSources, so a call that ends early leaves the name map alone.
void DeviceModel::ImportCheckedDev2Dev(QList<AppleDevice*>& targets)
{
    waitForVersionCheck();
    AbstractPlaylist* playlist = m_currentPlaylist;
    if (targets.isEmpty() || !playlist || !playlist->trackModel())
        return;
    AbstractTrackModel* rows = playlist->trackModel();
    QList<AbstractTrack*> tracks;
    rows->tracksFromIndexes(rows->checkedIndexes(), tracks);
    QStringList files = mapTrackSources(tracks);
    // QList<AppleDevice*> does not convert to QList<AbstractDevice*>, so the pointers are copied
    // over one by one.
    QList<AbstractDevice*> devices;
    for (AppleDevice* target : targets)
        devices.append(target);
    copyToDevices(files, playlist->type(), devices, true);
}
