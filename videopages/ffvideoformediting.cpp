// What the video page does with the rows in its list: the current item and
// what follows it (profile box, stream choosers, buttons), the model's
// signals, and the list commands remove, rename, properties, edit, merge,
// move, check all and select all.
#include "videopages/ffvideoform.h"

#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "codeclinerecords.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "presetrybox.h"
#include "presetrymodel.h"
#include "zucontainers.h"
#include "zumessagebox.h"

#include "core/controller/devicemodel.h"
#include "tracks/bshorttoolbarform.h"
#include "videopages/ffvideoeditdlg.h"
#include "videopages/videolistactions.h"
#include "videopages/videopageprofiles.h"
#include "videopages/videostreamentries.h"

namespace {

// Pages of the edit dialog.
enum EditPage {
    // These values reach FfVideoEditDlg::Init as plain ints, so they have to keep matching the
    // pages that Init understands.
    EffectPage = 0,
    TrimPage = 1,
    CropPage = 2,
    WatermarkPage = 3
};

// Entries are appended to whatever the chooser already holds, so the caller clears it first. Each
// entry carries its stream id as user data, which is how a later choice finds its way back to a
// stream.
void fillChooser(QComboBox* chooser, const QList<VideoStreamEntries::Entry>& entries, int selectedId)
{
    for (const VideoStreamEntries::Entry& entry : entries)
        chooser->addItem(QIcon(), entry.text, entry.streamId);
    // The stream is found by id, not by position. An id that is not among the entries gives -1
    // from findData, and the chooser then shows no choice.
    chooser->setCurrentIndex(chooser->findData(selectedId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

}  // namespace

// m_currentItem is a bare pointer that can outlive its row. The model is asked whether it still
// knows the item before the pointer is handed out, so callers get either a live item or null and
// must test for null.
FfVideoModelItem* FfVideoForm::currentItem() const
{
    return model && m_currentItem && model->isItemValid(m_currentItem) ? m_currentItem : nullptr;
}

bool FfVideoForm::isRemoveCanPerformed() const
{
    return model && model->isRemoveCanPerformed(ui.ffVideoView->selectedItems());
}

// Works out the button states afresh from the model, the selection and the current item. It can be
// called at any time, since it changes no item and returns at once without a model.
void FfVideoForm::refreshButtons()
{
    if (!model)
        return;
    const bool bluray = model->getBDItem() != nullptr;
    ui.btnBDPlaylistMode->setEnabled(bluray);
    ui.btnBDFileMode->setEnabled(bluray);
    FfVideoModelItem* item = currentItem();
    // A move re-selects its row while the model still reports the move.
    if (!moveInProgress) {
        // While a row is being moved these five buttons keep the state they had. The move buttons
        // and the output controls below are still worked out anew.
        ui.btnMerge->setEnabled(itemCount() != 0);
        ui.btnRemove->setEnabled(isRemoveCanPerformed());
        ui.btnRemoveAll->setEnabled(hasItems());
        // Renaming needs exactly one output: an item with 0 outputs or with 2 leaves the button
        // off.
        ui.btnRename->setEnabled(item && item->outputCount(false) == 1);
        ui.btnProperties->setEnabled(item && item->input());
    }
    // The first row among its siblings cannot go up and the last cannot go down, so a lone row has
    // both buttons off.
    ui.btnMoveUp->setEnabled(item && item->index() != 0);
    ui.btnMoveDown->setEnabled(item && !isLastChild(item));
    refreshOutputControls();
}

void FfVideoForm::refreshOutputControls()
{
    FfVideoModelItem* item = currentItem();
    const CIInput* input = item ? item->input() : nullptr;
    ui.cmbAudioTrack->setEnabled(input && input->mediaInfo.audioCount > 0);
    ui.cmbSubtitle->setEnabled(input && input->mediaInfo.subtitleCount > 0);
    // With no current item the profile box stays usable, because it then shows the catalogue's
    // default profile. An item with several outputs, or none, locks it.
    const bool oneOutput = !item || item->outputCount(false) == 1;
    ui.cmbProfile->setEnabled(oneOutput);
    ui.btnProfileSetting->setEnabled(oneOutput);
    ui.btnProfileApplyToAll->setEnabled(oneOutput);
    const bool editable = isPropertyCanPerformed();
    ui.btnVideoFormEdit->setEnabled(editable);
    ui.btnEffect->setEnabled(editable);
    ui.btnTrim->setEnabled(editable);
    ui.btnCrop->setEnabled(isEditCanPerformed());
    ui.btnWatermark->setEnabled(isEditCanPerformed());
    ui.frmShortToolBar->setActionButtonsEnabled(model && model->canPerformConvert());
}

void FfVideoForm::onFfVideoViewSelectedItemsChanged(const QModelIndexList& rows)
{
    if (!model)
        return;
    // Only a single selected row makes a current item. No rows, or two and more, count as no item.
    FfVideoModelItem* item = rows.size() == 1 ? model->itemByModelIndex(rows.first()) : nullptr;
    if (item == m_currentItem)
        return;
    // The signal goes out before the buttons are refreshed, because they read m_currentItem and
    // onCurrentItemChanged is what sets it.
    emit currentItemChanged(item, false);
    refreshButtons();
}

// Brings the page in line with a new current item: preview, profile box, stream choosers, buttons.
// With force set, the preview is not told, but the box and the choosers are filled again even if
// the item is the same.
void FfVideoForm::onCurrentItemChanged(FfVideoModelItem* item, bool force)
{
    // Moving a row can make the selection jump for a moment. Ignoring those changes keeps the
    // current item, the choosers and the preview as they were.
    if (moveInProgress)
        return;
    if (!force)
        sendPlayInfo(item);
    // This only compares addresses, so a pointer left over from a removed row does no harm here.
    if (item == m_currentItem && !force) {
        refreshButtons();
        return;
    }
    m_currentItem = item;
    m_profiles->setCurrentItem(item);
    if (PresetryModel* catalogue = m_profiles->profileModel()) {
        QModelIndex profile;
        if (item) {
            // An item without outputs of its own shows its parent's profile. With no parent
            // either, the index stays invalid and the box is left alone.
            if (item->outputCount(false) != 0)
                profile = item->profileIndex();
            else if (item->parentItem())
                profile = item->parentItem()->profileIndex();
            // A profile the catalogue knows also becomes its default. If an item with profile P is
            // selected and the selection is then cleared, the branch below reads that default and
            // the box goes on showing P.
            if (catalogue->profileByModelIndex(profile))
                catalogue->setDefaultIndex(profile);
        } else {
            profile = catalogue->defaultIndex();
        }
        if (profile.isValid()) {
            // The box follows the item; nothing is applied back to it.
            m_profiles->setProfileSyncEnabled(false);
            ui.cmbProfile->setCurrentItemIndex(profile);
            m_profiles->setProfileSyncEnabled(true);
        }
    }
    // Both choosers are emptied even when the item has no input, so streams of the previous item
    // cannot be chosen for this one.
    ui.cmbAudioTrack->clear();
    ui.cmbSubtitle->clear();
    if (item && item->input())
        fillStreamChoosers(item);
    refreshButtons();
}

// The item must have an input, because it is dereferenced without a test; onCurrentItemChanged
// checks that before calling.
void FfVideoForm::fillStreamChoosers(FfVideoModelItem* item)
{
    const CIInput* input = item->input();
    QMap<int, CI_AudioInfo>* audio = nullptr;
    item->getAudioInputsEx(&audio);
    QMap<int, CI_Subtitle>* subtitles = nullptr;
    item->getSubtitleEx(&subtitles);
    fillChooser(ui.cmbAudioTrack, VideoStreamEntries::audioEntries(*input, item->itemType(), audio),
                input->selectedAudioId);
    fillChooser(ui.cmbSubtitle, VideoStreamEntries::subtitleEntries(*input, item->itemType(), subtitles),
                input->selectedSubtitleId);
}

// Changes to items other than the current one leave the box alone, since it shows only the current
// item's profile.
void FfVideoForm::onCurrentItemProfileChanged(FfVideoModelItem* item)
{
    if (item && item == currentItem())
        ui.cmbProfile->setCurrentItemIndex(item->profileIndex());
}

// An entry of -1 means the chooser has no choice, as after clear(), and must not be taken for a
// stream.
void FfVideoForm::onAudioTrackSelectChanged(int entry)
{
    FfVideoModelItem* item = currentItem();
    if (item && entry != -1)
        applyAudioTrack(item, ui.cmbAudioTrack->itemData(entry, Qt::UserRole).toInt());
}

void FfVideoForm::onSubtitleSelectChanged(int entry)
{
    FfVideoModelItem* item = currentItem();
    if (item && entry != -1)
        applySubtitleTrack(item, ui.cmbSubtitle->itemData(entry, Qt::UserRole).toInt());
}

// The model is notified only when the item reports that it took the track. onModelEditDataChanged
// answers an edit of the current item by restarting the preview, so a refused choice does not
// interrupt playback.
void FfVideoForm::applyAudioTrack(FfVideoModelItem* item, int streamId)
{
    if (item && model && item->setAudioTrack(streamId))
        model->notifyIndexEditDataChanged(model->itemIndex(item, 0));
}

void FfVideoForm::applySubtitleTrack(FfVideoModelItem* item, int streamId)
{
    if (item && model && item->setSubtitleTrack(streamId))
        model->notifyIndexEditDataChanged(model->itemIndex(item, 0));
}

// The preview shows the item's record as it was opened: it is stopped, told
// to take the item again, and started again when it was playing.
void FfVideoForm::restartPreviewOf(FfVideoModelItem* item, bool onlyWhenPlaying)
{
    // The state has to be read before the stop signal, which may change it. Only a preview that
    // was playing is started again; one in another state stays stopped.
    const FfVideoModelItem::PlayState state = item->playState();
    if (onlyWhenPlaying && state == FfVideoModelItem::PlayState_Stopped)
        return;
    emit stopPlaySelection();
    DeviceModel::instance()->emitUpdateCurrentPlayItem();
    if (state == FfVideoModelItem::PlayState_Playing)
        requestStartLater();
}

// Reacts to a profile change of the current item. Other changes refresh the buttons and go no
// further.
void FfVideoForm::onModeldataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    refreshButtons();
    FfVideoModelItem* item = currentItem();
    // Both corners must belong to the current item, so a change spanning several rows is passed
    // over. A non-null currentItem() also proves that the model exists, which is why it is used
    // here without a test.
    if (!item || model->itemByModelIndex(topLeft) != item || model->itemByModelIndex(bottomRight) != item)
        return;
    const int profileColumn = model->keyColumn(FfVideoModelItem::ffvideo_column_profile);
    // The profile column must lie inside the changed range. If it were column 3, a change of
    // columns 2 to 4 would pass and one of columns 0 to 1 would stop here.
    if (profileColumn < topLeft.column() || profileColumn > bottomRight.column())
        return;
    emit currentItemProfileChanged(item);
    // Receivers of the signal may have changed the current item, so it is looked up again before
    // its preview is touched.
    if (currentItem() == item)
        restartPreviewOf(item, true);
}

void FfVideoForm::onModelEditDataChanged(const QModelIndex& index)
{
    refreshButtons();
    FfVideoModelItem* item = currentItem();
    // Edits alter what the preview shows, so it takes the item again even when it is stopped,
    // unlike after a profile change.
    if (item && model->itemByModelIndex(index) == item)
        restartPreviewOf(item, false);
}

void FfVideoForm::showContentFor()
{
    ui.stackedContent->setCurrentIndex(model && model->rowCount() > 0 ? ListPage : GettingStartedPage);
}

void FfVideoForm::onModelRowsInserted(const QModelIndex&, int, int)
{
    if (model && model->rowCount() > 0)
        ui.stackedContent->setCurrentIndex(ListPage);
    refreshButtons();
}

void FfVideoForm::onModelRowsRemoved(const QModelIndex&, int, int)
{
    // The current item is dropped before the buttons are refreshed, whichever rows went. During a
    // move onCurrentItemChanged ignores this, so the moved item stays current.
    emit currentItemChanged(nullptr, false);
    if (!model || model->rowCount() == 0)
        ui.stackedContent->setCurrentIndex(GettingStartedPage);
    refreshButtons();
}

void FfVideoForm::onModelReset()
{
    // The raw pointer is set but the model no longer knows it: the item went with the reset. An
    // item that survived stays current.
    if (m_currentItem && !currentItem())
        emit currentItemChanged(nullptr, false);
    showContentFor();
    refreshButtons();
}

bool FfVideoForm::eventFilter(QObject* watched, QEvent* event)
{
    // The key press is still passed on to the base class after the removal, so the filter does not
    // swallow it.
    if (VideoListActions::isDeleteKeyIn(ui.ffVideoView, watched, event))
        onActRemove();
    return QFrame::eventFilter(watched, event);
}

void FfVideoForm::onActRemove()
{
    VideoListActions::removeSelected(this, ui.ffVideoView, model);
}

void FfVideoForm::onActRename()
{
    const QModelIndexList rows = ui.ffVideoView->selectedItems();
    if (rows.size() != 1 || !model)
        return;
    VideoListActions::editOutputName(ui.ffVideoView, model, model->itemByModelIndex(rows.first()));
}

void FfVideoForm::onActProperty()
{
    VideoListActions::showProperties(this, ui.ffVideoView);
}

void FfVideoForm::onActEffect()
{
    openEditDialog(EffectPage);
}

void FfVideoForm::onActTrim()
{
    openEditDialog(TrimPage);
}

void FfVideoForm::onActCrop()
{
    openEditDialog(CropPage);
}

void FfVideoForm::onActWatermark()
{
    openEditDialog(WatermarkPage);
}

void FfVideoForm::openEditDialog(int page)
{
    // The preview stops before the row is looked up, so it stops even if no row is current and no
    // dialog opens.
    emit stopPlaySelection();
    const QModelIndex index = ui.ffVideoView->currentIndex();
    if (!index.isValid())
        return;
    runEditDialog(index, page);
}

// The dialog never writes into the row itself: its edits are taken only when
// it was accepted and the row is still in the list. The preview volume chosen
// in it carries over to the page's next edit dialog, accepted or not.
void FfVideoForm::runEditDialog(const QModelIndex& index, int page)
{
    if (!model)
        return;
    ZuDialogContainer<FfVideoEditDlg> frame(this, true);
    FfVideoEditDlg* dialog = frame.contentWidget();
    dialog->setPreviewVolume(previewSoundOn, previewVolume);
    dialog->Init(index, page);
    const int result = frame.exec();
    previewSoundOn = dialog->previewVolume(previewVolume);
    // exec() runs its own event loop, and the row can leave the list while the dialog is open. The
    // index is therefore checked again before it is used.
    if (result != QDialog::Accepted || !model->isIndexValid(index))
        return;
    bool applyAll = false;
    dialog->GetEditParams(index, applyAll);
    if (applyAll)
        model->applyEffect2All(index);
    model->notifyModelIndexChanged(index);
    model->notifyIndexEditDataChanged(index);
}

void FfVideoForm::onActMerge()
{
    if (!model)
        return;
    const QModelIndexList rows = ui.ffVideoView->selectedItems();
    if (!model->isMergeCanPerformed(rows)) {
        ZuMessageBox::information(this, tr("Merge"), tr("Please select two or more files and click \"Merge\"."),
                                  QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    if (!model->appendMergedItem(rows))
        return;
    // The merged item arrives as the last top-level row: with 4 rows after the append it is row 3.
    const QModelIndex merged = model->index(model->rowCount() - 1, 0);
    if (merged.isValid())
        ui.ffVideoView->setExpanded(merged, true);
    selectLastItem();
}

// Walks the subtree and gathers the expanded items, parents before children. Items are kept
// instead of indexes because a move makes indexes stale. The result speaks for the whole list, so
// the inner calls' results can be ignored. The model must exist.
bool FfVideoForm::collectExpandedItems(const QModelIndex& index, QList<FfVideoModelItem*>& items) const
{
    if (ui.ffVideoView->isExpanded(index))
        items.append(model->itemByModelIndex(index));
    for (int row = 0; row < model->rowCount(index); ++row)
        collectExpandedItems(model->index(row, 0, index), items);
    return !items.isEmpty();
}

void FfVideoForm::expandItems(const QList<FfVideoModelItem*>& items)
{
    for (FfVideoModelItem* item : items)
        expandItem(item);
}

// Shared by the four move commands, which differ only in the model method passed in. It moves the
// one selected row among its siblings, then restores the expansion and selection.
void FfVideoForm::moveSelected(int (FfVideoModel::*move)(const QModelIndex&))
{
    const QModelIndexList rows = ui.ffVideoView->selectedItems();
    if (rows.size() != 1 || !model)
        return;
    const QModelIndex index = rows.first();
    QList<FfVideoModelItem*> expanded;
    const bool hadExpanded = collectExpandedItems(index, expanded);
    // The parent's index is held persistently so that it follows any change the move makes to the
    // model.
    const QPersistentModelIndex parent = model->parent(index);
    // The flag stays up until the moved row is current again. A return added between here and the
    // reset below would leave onCurrentItemChanged ignoring every later selection.
    moveInProgress = true;
    const int row = (model->*move)(index);
    if (row != -1) {
        // The method returns the new row under the same parent, or -1 if nothing moved. Moving row
        // 3 up would give 2, and row 2 becomes current.
        const QModelIndex moved = model->index(row, 0, parent);
        if (hadExpanded)
            expandItems(expanded);
        ui.ffVideoView->setCurrentIndex(moved);
        updatePlayPrevNextStatus(moved);
    }
    moveInProgress = false;
}

void FfVideoForm::onActMoveTop()
{
    moveSelected(&FfVideoModel::moveTop);
}

void FfVideoForm::onActMoveUp()
{
    moveSelected(&FfVideoModel::moveUp);
}

void FfVideoForm::onActMoveDown()
{
    moveSelected(&FfVideoModel::moveDown);
}

void FfVideoForm::onActMoveBottom()
{
    moveSelected(&FfVideoModel::moveBottom);
}

void FfVideoForm::onActCheckAll()
{
    if (model)
        model->checkAll();
    refreshButtons();
}

void FfVideoForm::onActUncheckAll()
{
    if (model)
        model->uncheckAll();
    refreshButtons();
}

void FfVideoForm::onSelectAll()
{
    ui.ffVideoView->selectAll();
}
