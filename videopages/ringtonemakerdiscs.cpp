// The ringtone maker's DVD sources: the drive menu, DVD folders and IFO
// files through the video pages' disc rule and the list's loaders, and the
// rows of a disc that leaves its drive.
#include <QAction>
#include <QMenu>

#include <utility>

#include "ffvideomodel.h"
#include "ffvideoview.h"
#include "zufileutils.h"

#include "core/services/userprompter.h"
#include "videopages/ffvideoform.h"
#include "videopages/optiondialog.h"
#include "videopages/ringtonemakerform.h"
#include "videopages/videolistactions.h"

// A click tries the drives first and loads the DVD found there; only when none is found does it
// ask the user for a folder.
void RingtoneMakerForm::onBtnLoadDVDClick()
{
    QString root;
    if (FfVideoForm::findDVDOnDrives(root))
        loadDVDDisc(root);
    else
        onActLoadDVDFolder();
}

void RingtoneMakerForm::onActLoadDVDRom()
{
    // The drive has two sources. When a drive menu entry was triggered, sender() is that action
    // and its data holds the path. When onSignalProcessing calls this for code 4, the sender is no
    // QAction, the cast gives null and m_dvdRomDrive stays in use.
    QString drive = m_dvdRomDrive;
    if (auto* entry = qobject_cast<QAction*>(sender()); entry && !entry->data().toString().isEmpty())
        drive = entry->data().toString();
    if (!drive.isEmpty())
        loadDVDDisc(drive);
}

bool RingtoneMakerForm::loadDVDDisc(const QString& path)
{
    const QString root = FfVideoForm::findDVDRootFolder(path);
    if (root.isEmpty()) {
        VideoListActions::warnInvalidDisc();
        return false;
    }
    // A null list ends the condition before its arguments are evaluated. Otherwise
    // ringtoneProfileIndex() builds the profile catalogue before appendDVD runs.
    if (!m_model
        || !m_model->appendDVD(root, false, ringtoneProfileIndex(), this, OptionDialog::dvdShowModeSelection(),
                               OptionDialog::dvdLoadingMode()))
        return false;
    selectDVDItem();
    // The id is what removeDiscItem compares with later. It is set only after a successful load,
    // so a failed one leaves the earlier id standing.
    m_dvdDiscId = ZuFileUtils::getDeviceIDFromChar(root);
    return true;
}

void RingtoneMakerForm::onActLoadDVDFolder()
{
    const QString root = VideoListActions::chooseDVDFolder(this);
    if (root.isEmpty())
        return;
    // Only a folder that loaded is remembered: a failed one would be offered again.
    if (!m_model
        || !m_model->appendDVDFolder(root, false, ringtoneProfileIndex(), this, OptionDialog::dvdShowModeSelection(),
                                     OptionDialog::dvdLoadingMode()))
        return;
    selectDVDItem();
    m_dvdDiscId = VideoListActions::discIdOf(root);
    OptionDialog::setLastDVDFolder(root);
}

void RingtoneMakerForm::onActLoadDVDIfos()
{
    const QStringList files =
        UserPrompter::instance()->chooseFiles(this, tr("Select DVD IFO File"), OptionDialog::lastDVDIfoPath(),
                                              tr("DVD Info file") + QStringLiteral(" (*.ifo)"), nullptr);
    if (files.isEmpty() || !m_model)
        return;
    if (!m_model->appendDVDIfos(files, false, ringtoneProfileIndex(), this, OptionDialog::dvdShowModeSelection(),
                                OptionDialog::dvdLoadingMode()))
        return;
    selectDVDItem();
    // The first file stands for the whole choice, both for the disc id and for the remembered
    // path.
    m_dvdDiscId = VideoListActions::discIdOf(files.first());
    OptionDialog::setLastDVDIfoPath(files.first());
}

// Opens the disc's row and makes its first child current, not the disc row itself.
void RingtoneMakerForm::selectDVDItem()
{
    FfVideoModelItem* disc = m_model ? m_model->getDVDItem() : nullptr;
    const QModelIndex index = disc ? m_model->itemIndex(disc, 0) : QModelIndex();
    if (!index.isValid())
        return;
    ui.ffVideoView->setExpanded(index, true);
    ui.ffVideoView->setCurrentIndex(m_model->index(0, 0, index));
}

void RingtoneMakerForm::onLoadDVDMenuAboutToShow()
{
    // The entries are connected after the refill, because only then does m_dvdDriveActions hold
    // the actions of this opening.
    VideoListActions::refillDriveMenu(menuLoadDVDRom, m_dvdDriveActions, false, this);
    for (QAction* entry : std::as_const(m_dvdDriveActions))
        connect(entry, &QAction::triggered, this, &RingtoneMakerForm::onActLoadDVDRom);
}

// While a conversion runs, rows stay in the list and the id waits for postConvertRemoveDiscItems.
void RingtoneMakerForm::onDiscMoveComplete(uint id)
{
    if (m_converting)
        m_queuedDiscIds.append(id);
    else
        removeDiscItem(id);
}

void RingtoneMakerForm::postConvertRemoveDiscItems()
{
    // The exchange empties the queue before the loop starts, so an id queued during a removal
    // cannot alter the list being walked.
    for (uint id : std::exchange(m_queuedDiscIds, {}))
        removeDiscItem(id);
}

void RingtoneMakerForm::removeDiscItem(uint id)
{
    // 0 is a DVD read from a folder, which no drive takes away.
    if (!m_model || id == 0 || id != m_dvdDiscId)
        return;
    FfVideoModelItem* next = nullptr;
    m_model->removeDVDItem(next);
    if (next && m_model->isItemValid(next))
        ui.ffVideoView->setCurrentIndex(m_model->itemIndex(next, 0));
}
