// How the video page brings sources into its list: files and folders chosen
// in dialogs, files dropped on it, and the disc entries with the root rule
// and the drive menus. The model probes, shows the progress and inserts the
// items; the page picks paths and profiles and selects what arrived.
#include "videopages/ffvideoform.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "fffileinputfilter.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "presetrygroup.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zufileutils.h"
#include "zumessagebox.h"

#include "core/services/userprompter.h"
#include "videopages/optiondialog.h"
#include "videopages/profilecodecoverride.h"
#include "videopages/videolistactions.h"
#include "videopages/videopageprofiles.h"

namespace {

// The name is both looked up among a profile's allowed codecs and lent to it, so the two uses have
// to agree.
const QLatin1String kH264Encoder("libx264");

// Every Blu-ray load of the page analyses the playlists.
constexpr int kBlurayPlaylistMode = 1;
// Used only when the user switches an already loaded disc to file mode.
constexpr int kBlurayFileMode = 0;

// Finds the folder that directly holds the marker folder and returns it with a trailing slash, or
// an empty string when there is none. The path may point at a drive, at the root, inside the
// structure or somewhere below the root.
QString findRootFolder(const QString& path, const QString& marker)
{
    // A drive is looked at through the disc mounted from it.
    const QString mounted = ZuFileUtils::getDriveMountPoint(path);
    QString p = mounted.isEmpty() ? path : mounted;
    // One kind of separator lets the searches below look for a single character.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With the trailing slash the first round of the climb looks at the path itself, not at its
    // parent.
    if (!p.endsWith(QLatin1Char('/')))
        p.append(QLatin1Char('/'));
    // A path inside the structure names its root in its own text.
    const int inside = p.lastIndexOf(marker);
    // For the marker VIDEO_TS, D:/film/VIDEO_TS/VTS_01_1.VOB has it at position 8, so the first 8
    // characters, D:/film/, are the root. No folder is read for this.
    if (inside > 0)
        return p.left(inside);
    int slash = p.lastIndexOf(QLatin1Char('/'));
    // Otherwise climb one folder at a time. D:/film/extras/ is tried as D:/film/extras, then as
    // D:/film, and if that lists the marker the result is D:/film/. The bound ends the climb
    // before a leading slash, so the file system root itself is not listed.
    while (slash > 1) {
        const QString folder = p.left(slash);
        if (QDir(folder).entryList().contains(marker))
            return folder + QLatin1Char('/');
        p = folder;
        slash = p.lastIndexOf(QLatin1Char('/'));
    }
    return QString();
}

}  // namespace

QString FfVideoForm::findDVDRootFolder(const QString& path)
{
    return findRootFolder(path, QStringLiteral("VIDEO_TS"));
}

QString FfVideoForm::findBDRootFolder(const QString& path)
{
    return findRootFolder(path, QStringLiteral("BDMV"));
}

// Gives the root folder of the first drive that holds a DVD. On false, root keeps what the caller
// put in it.
bool FfVideoForm::findDVDOnDrives(QString& root)
{
    for (const QString& drive : ZuFileUtils::getCDDrivers()) {
        const QString found = findDVDRootFolder(drive);
        if (!found.isEmpty()) {
            root = found;
            return true;
        }
    }
    return false;
}

// Unlike the DVD search, this hands back the drive and not the root, and loadBD looks for the root
// again. On false, drive is left untouched, which onActLoadBDFolder relies on.
bool FfVideoForm::findBDDrive(QString& drive)
{
    for (const QString& candidate : ZuFileUtils::getCDDrivers()) {
        if (!findBDRootFolder(candidate).isEmpty()) {
            drive = candidate;
            return true;
        }
    }
    return false;
}

// Asks for files and adds them with the given profiles. Lent codecs must last until the model has
// added the files, so they are returned in onFilesAppended, or right here when nothing is chosen.
void FfVideoForm::addVideoFiles(const QList<QModelIndex>& profileIndexes, bool nameWithProfile)
{
    const QString filter =
        profiles()->inputFilter() ? profiles()->inputFilter()->openFileInputfilterString() : QString();
    // The remembered path is that of a file, so the dialog starts in the folder around it.
    const QString start = QFileInfo(OptionDialog::lastVideoFilePath()).dir().path();
    const QStringList files =
        UserPrompter::instance()->chooseFiles(this, tr("Select Video File"), start, filter, nullptr);
    // No files are added on this path, so onFilesAppended cannot be counted on to give the lent
    // codecs back.
    if (files.isEmpty() || !model) {
        endCodecOverride();
        return;
    }
    // A folder left from an earlier add that brought nothing would otherwise be remembered when
    // these files arrive.
    m_pendingFolder.clear();
    model->appendFilesWithProfiles(files, false, profileIndexes, nameWithProfile, this);
    OptionDialog::setLastVideoFilePath(files.first());
}

void FfVideoForm::onActAddVideo()
{
    addVideoFiles({currentProfileIndex()}, false);
}

// Lists the profiles of the catalogue's overall group as indexes, in the group's order. The list
// is empty without a model, a catalogue or that group.
QList<QModelIndex> FfVideoForm::allProfileIndexes(bool h264Only)
{
    QList<QModelIndex> indexes;
    PresetryModel* catalogue = model ? model->profileModel() : nullptr;
    PresetryGroup* all = catalogue ? catalogue->groupAll() : nullptr;
    if (!all)
        return indexes;
    for (PresetryItem* profile : all->profiles()) {
        if (h264Only) {
            // With h264Only, a profile that does not allow the encoder is left out altogether.
            if (!ProfileCodecOverride::allowedVideoCodecs(*profile).contains(kH264Encoder))
                continue;
            // The encoder is lent only while an override exists, so the caller has to create it
            // before asking for the list.
            if (m_codecOverride)
                m_codecOverride->lend(profile, kH264Encoder);
        }
        indexes.append(catalogue->indexByGroupIDAndProfileID(all->groupID(), profile->profileID()));
    }
    return indexes;
}

void FfVideoForm::onAccelLoadFilesWithProfiles()
{
    profiles();
    addVideoFiles(allProfileIndexes(false), true);
}

// The profiles are lent H.264 for this add only: the catalogue the page
// shares with its profile box and later adds is given back as it was.
void FfVideoForm::onAccelLoadFilesWithH264Profiles()
{
    profiles();
    if (!model)
        return;
    // An earlier loan has to end first. Assigning straight over it would build the new override
    // while the old one was still in force, and it would start from lent codecs.
    endCodecOverride();
    m_codecOverride = std::make_unique<ProfileCodecOverride>(model->profileModel());
    const QList<QModelIndex> indexes = allProfileIndexes(true);
    // No profile allows H.264, so the file dialog is not opened and the override ends at once.
    if (indexes.isEmpty()) {
        endCodecOverride();
        return;
    }
    addVideoFiles(indexes, true);
}

// Calling this with no override in place does nothing, so the add paths can do so without a test.
void FfVideoForm::endCodecOverride()
{
    m_codecOverride.reset();
}

// Remembered only once files of it are in the list: a folder that gave
// nothing is not where the next dialog should start.
void FfVideoForm::onActAddFolder()
{
    const QString folder =
        UserPrompter::instance()->chooseFolder(this, tr("Select Video Folder"), OptionDialog::lastVideoFolder());
    if (folder.isEmpty() || !model)
        return;
    endCodecOverride();
    // Set before the load starts, because onFilesAppended reads it and may run before loadFolder
    // returns.
    m_pendingFolder = folder;
    model->loadFolder(folder, false, currentProfileIndex(), this);
}

void FfVideoForm::onFfVideoViewFileDropped(const QStringList& paths)
{
    if (paths.isEmpty() || !model)
        return;
    // A drop uses the current profile as it stands, so codecs lent to an earlier add are returned
    // first. The pending folder goes too, since dropped files must not change the remembered one.
    endCodecOverride();
    m_pendingFolder.clear();
    model->appendFiles(paths, false, currentProfileIndex(), this);
}

void FfVideoForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        // The action is set to copy whatever the source proposed, so a source that offers a move
        // is told that its files stay where they are.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void FfVideoForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

// Dragging over the page keeps no state, so there is nothing to undo when the drag leaves.
void FfVideoForm::dragLeaveEvent(QDragLeaveEvent*)
{
}

void FfVideoForm::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // As while dragging, the source is told of a copy, so it has no reason to delete its files
    // after the drop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(url.toLocalFile());
    onFfVideoViewFileDropped(paths);
}

// Finishes an add once the files are in the list: lent codecs go back, the folder is remembered
// and the last row becomes current.
void FfVideoForm::onFilesAppended()
{
    endCodecOverride();
    // The exchange empties the pending folder as it is read, so a later add of single files does
    // not store it again.
    if (!m_pendingFolder.isEmpty())
        OptionDialog::setLastVideoFolder(std::exchange(m_pendingFolder, QString()));
    selectLastItem();
}

void FfVideoForm::selectLastItem()
{
    if (!model)
        return;
    // The last top-level row is one below the count: with 5 rows it is row 4.
    ui.ffVideoView->setCurrentIndex(model->index(model->rowCount() - 1, 0));
    refreshButtons();
}

// Accepts null, so callers can pass the model's disc item straight in.
void FfVideoForm::expandItem(FfVideoModelItem* item)
{
    if (!item || !model)
        return;
    const QModelIndex index = model->itemIndex(item, 0);
    if (index.isValid())
        ui.ffVideoView->setExpanded(index, true);
}

// Discs. The model analyses them behind its own progress dialog and says
// what went wrong; the page finds the disc, remembers where it came from and
// selects what arrived.

bool FfVideoForm::appendDVD(const QString& root)
{
    // False without a model as well as on a failed load. Callers that see true may therefore use
    // the model without testing it.
    return model
        && model->appendDVD(root, false, currentProfileIndex(), this, OptionDialog::dvdShowModeSelection(),
                            OptionDialog::dvdLoadingMode());
}

bool FfVideoForm::appendDVDFolder(const QString& root)
{
    return model
        && model->appendDVDFolder(root, false, currentProfileIndex(), this, OptionDialog::dvdShowModeSelection(),
                                  OptionDialog::dvdLoadingMode());
}

bool FfVideoForm::appendDVDIfos(const QStringList& files)
{
    return model
        && model->appendDVDIfos(files, false, currentProfileIndex(), this, OptionDialog::dvdShowModeSelection(),
                                OptionDialog::dvdLoadingMode());
}

bool FfVideoForm::appendBD(const QString& root, int mode)
{
    return model && model->appendBD(root, false, currentProfileIndex(), this, mode, true);
}

bool FfVideoForm::changeLoadBDMode(int mode)
{
    return model && model->changeLoadBDMode(mode);
}

void FfVideoForm::onBtnLoadDVDClick()
{
    QString root;
    // A disc in a drive is taken without asking. The folder dialog opens only when no drive holds
    // one.
    if (findDVDOnDrives(root))
        loadDVDDisc(root);
    else
        onActLoadDVDFolder();
}

void FfVideoForm::onActLoadDVDRom()
{
    QString drive = dvdRomDrive;
    // When a menu entry triggered this, its own drive counts. The stored drive serves only calls
    // that do not come from an action.
    if (auto* entry = qobject_cast<QAction*>(sender()))
        drive = entry->data().toString();
    if (!drive.isEmpty())
        loadDVDDisc(drive);
}

bool FfVideoForm::loadDVDDisc(const QString& path)
{
    // The path may be a drive or a folder, so the root is worked out here for every caller, even
    // one that already passes a root.
    const QString root = findDVDRootFolder(path);
    if (root.isEmpty()) {
        VideoListActions::warnInvalidDisc();
        return false;
    }
    if (!appendDVD(root))
        return false;
    expandItem(model->getDVDItem());
    selectDVDItem();
    // The id is stored only after a successful load, so a failed one leaves the previous disc's
    // id. removeDiscItem compares it with the id of a disc that has left.
    dvdDiscId = ZuFileUtils::getDeviceIDFromChar(root);
    return true;
}

void FfVideoForm::onActLoadDVDFolder()
{
    const QString root = VideoListActions::chooseDVDFolder(this);
    if (root.isEmpty())
        return;
    // Only a folder that loaded is remembered: a failed one would be offered again.
    if (!appendDVDFolder(root))
        return;
    expandItem(model->getDVDItem());
    selectDVDItem();
    dvdDiscId = VideoListActions::discIdOf(root);
    OptionDialog::setLastDVDFolder(root);
}

void FfVideoForm::onActLoadDVDIfos()
{
    const QStringList files =
        UserPrompter::instance()->chooseFiles(this, tr("Select DVD IFO File"), OptionDialog::lastDVDIfoPath(),
                                              tr("DVD Info files") + QStringLiteral(" (*.ifo)"), nullptr);
    if (files.isEmpty())
        return;
    if (!appendDVDIfos(files))
        return;
    expandItem(model->getDVDItem());
    selectDVDItem();
    // The files come from one dialog, and the first one stands for them both for the disc id and
    // for the remembered path.
    dvdDiscId = VideoListActions::discIdOf(files.first());
    OptionDialog::setLastDVDIfoPath(files.first());
}

void FfVideoForm::onBtnLoadBD()
{
    QString drive;
    if (findBDDrive(drive))
        loadBD(drive, kBlurayPlaylistMode);
    else
        onActLoadBDFolder();
}

void FfVideoForm::onActLoadBDDisc()
{
    QString drive = bdDiscDrive;
    if (auto* entry = qobject_cast<QAction*>(sender()))
        drive = entry->data().toString();
    if (!drive.isEmpty())
        loadBD(drive, kBlurayPlaylistMode);
}

void FfVideoForm::onActLoadBDFolder()
{
    QString start;
    // The dialog starts at a drive with a Blu-ray disc if there is one, otherwise at the last
    // folder.
    if (!findBDDrive(start))
        start = OptionDialog::lastBDFolder();
    const QString chosen = UserPrompter::instance()->chooseFolder(this, tr("Select Blu-ray Folder"), start);
    if (!chosen.isEmpty())
        loadBD(chosen, kBlurayPlaylistMode);
}

// Common path for Blu-ray from a drive or a folder. An invalid folder or a failed load returns
// false before the buttons, the remembered folder or the disc id are touched.
bool FfVideoForm::loadBD(const QString& path, int mode)
{
    const QString root = findBDRootFolder(path);
    if (root.isEmpty()) {
        ZuMessageBox::information(nullptr, tr("Warning"),
                                  tr("The selected Blu-ray folder is invalid. Please choose another one."),
                                  QDialogButtonBox::Ok);
        return false;
    }
    if (!appendBD(root, mode))
        return false;
    expandItem(model->getBDItem());
    selectBDItem();
    ui.btnBDPlaylistMode->hide();
    ui.btnBDFileMode->hide();
    const bool onDrive = ZuFileUtils::isCDDriver(root);
    // A root on a drive is not remembered, since the disc in it can change. For other folders the
    // mode decides which setting takes the path.
    if (!onDrive) {
        if (mode == kBlurayPlaylistMode)
            OptionDialog::setLastBDPlaylist(root);
        else
            OptionDialog::setLastBDFolder(root);
    }
    ui.btnBDPlaylistMode->setEnabled(true);
    ui.btnBDFileMode->setEnabled(true);
    // A folder that is not on a drive gets id 0, which removeDiscItem ignores, so its rows stay
    // when a disc leaves. It also replaces the id of a Blu-ray disc loaded before.
    bdDiscId = onDrive ? ZuFileUtils::getDeviceIDFromChar(root) : 0;
    return true;
}

void FfVideoForm::onBtnBDPlaylistModeClicked()
{
    // When the model does not switch, the buttons, the expansion and the selection stay as they
    // are.
    if (model && changeLoadBDMode(kBlurayPlaylistMode)) {
        ui.btnBDPlaylistMode->hide();
        ui.btnBDFileMode->hide();
        expandItem(model->getBDItem());
        selectBDItem();
    }
}

void FfVideoForm::onBtnBDFileModeClicked()
{
    if (model && changeLoadBDMode(kBlurayFileMode)) {
        ui.btnBDPlaylistMode->hide();
        ui.btnBDFileMode->hide();
        expandItem(model->getBDItem());
        selectBDItem();
    }
}

void FfVideoForm::selectDVDItem()
{
    // The disc's first child becomes current, not the disc row itself. Without a disc the
    // selection is left alone.
    if (FfVideoModelItem* disc = model ? model->getDVDItem() : nullptr)
        ui.ffVideoView->setCurrentIndex(model->index(0, 0, model->itemIndex(disc, 0)));
}

void FfVideoForm::selectBDItem()
{
    if (FfVideoModelItem* disc = model ? model->getBDItem() : nullptr)
        ui.ffVideoView->setCurrentIndex(model->index(0, 0, model->itemIndex(disc, 0)));
}

void FfVideoForm::setDVDRomDrive(const QString& drive)
{
    dvdRomDrive = drive;
}

void FfVideoForm::setBDDiscDrive(const QString& drive)
{
    bdDiscDrive = drive;
}

// Entries are connected after the refill, since the list holds the drives only then. The bluray
// flag picks both the drives offered and the slot, and that slot reads the drive from the entry's
// data.
void FfVideoForm::fillDriveMenu(QMenu* menu, QList<QAction*>& entries, bool bluray)
{
    VideoListActions::refillDriveMenu(menu, entries, bluray, this);
    // as_const keeps the loop from detaching the list, which would copy it if it is shared.
    for (QAction* entry : std::as_const(entries))
        connect(entry, &QAction::triggered, this,
                bluray ? &FfVideoForm::onActLoadBDDisc : &FfVideoForm::onActLoadDVDRom);
}

void FfVideoForm::onLoadDVDMenuAboutToShow()
{
    fillDriveMenu(menuLoadDVDRom, dvdDriveActions, false);
}

void FfVideoForm::onLoadBDMenuAboutToShow()
{
    fillDriveMenu(menuLoadBD, bdDriveActions, true);
}

void FfVideoForm::onNotifyConvertState(bool running)
{
    converting = running;
}

// A disc that leaves while its items are being converted stays in the list
// until the conversion window has closed.
void FfVideoForm::onDiscMoveComplete(uint deviceId)
{
    // Removing rows now would take items from under the running conversion, so only the id is kept
    // for postConvertRemoveDiscItems.
    if (converting)
        queuedDiscIds.append(deviceId);
    else
        removeDiscItem(deviceId);
}

void FfVideoForm::postConvertRemoveDiscItems()
{
    // The queue is emptied before the first removal, so an id added while this runs waits for the
    // next call and does not change the list being walked.
    const QVector<uint> queued = std::exchange(queuedDiscIds, {});
    for (uint id : queued)
        removeDiscItem(id);
}

// Removes the rows of the disc with this id. An id that matches neither loaded disc changes
// nothing.
void FfVideoForm::removeDiscItem(uint deviceId)
{
    // 0 stands for no disc. Without this test it would match a Blu-ray folder loaded from outside
    // a drive, whose id is 0 too.
    if (!model || deviceId == 0)
        return;
    // The disc's rows go, with the inputs merged items took from it.
    FfVideoModelItem* next = nullptr;
    if (deviceId == dvdDiscId)
        model->removeDVDItem(next);
    else if (deviceId == bdDiscId)
        model->clearBDModel(next);
    else
        return;
    // The model names the item to go on with. If it names none, the view's own selection stands.
    if (next)
        ui.ffVideoView->setCurrentIndex(model->itemIndex(next, 0));
}
