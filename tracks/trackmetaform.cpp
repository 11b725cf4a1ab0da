/*
 * Ties the track table to the controller's media track model and turns menu choices, header clicks
 * and controller codes into commands. A list load runs in steps: before the source changes, the
 * column sizes are saved and counting is held; afterwards onModelSourceChanged releases the hold,
 * counts once, puts the sizes back, clears the sort and picks a row. The context menu is built
 * anew for a request and takes its state when it is about to show. Tag edits find their track
 * again by id, because a reload replaces the track objects.
 */
#include "tracks/trackmetaform.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include "zucontainers.h"
#include "zumessagebox.h"
#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/mediatrack.h"
#include "core/library/trackselectmsgdata.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "tracks/checkboxheader.h"
#include "tracks/id3infodlg.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/modelviewhelper.h"
#include "tracks/rowselection.h"
#include "tracks/trackdisplaycustomstyle.h"
#include "tracks/trackmetatableview.h"
#include "tracks/tracktextdelegate.h"

// Shared by all forms: the first one to run setupTable sets it and it is never cleared, so later
// forms do not own column sizes.
bool TrackMetaform::s_columnSizesApplied = false;

namespace {

// A logical column number, so it stays right after the user has dragged the header sections into
// another order.
constexpr int TitleColumn = 2;

}  // namespace

// The order matters: setupUi makes the table, then the model is fetched, and only then can the
// helper and setupTable use both.
TrackMetaform::TrackMetaform(QWidget* parent)
    : QFrame(parent)
    , m_layout(nullptr)
    , m_table(nullptr)
    , m_trackModel(nullptr)
    , m_helper(nullptr)
    , m_menu(nullptr)
    , m_productType(ProductType)
    , m_ownsColumnSizes(false)
    , m_checkCountsHeld(false)
{
    // Null means no menu has been built yet; menuAction hands that on and onContextMenuAboutToShow
    // skips such entries.
    for (QAction*& action : m_actions)
        action = nullptr;
    setupUi();

    DeviceModel* controller = DeviceModel::instance();
    // The form listens to its own signal, so emitting checkedItemChanged is enough to refresh the
    // header's count and the buttons.
    connect(this, &TrackMetaform::checkedItemChanged, this, &TrackMetaform::updataChangedItemNumber);
    connect(controller, &DeviceModel::deviceItemChanged, this, &TrackMetaform::onDeviceOrPlaylistChanged);
    connect(controller, &DeviceModel::ferrySignal2TrackMetaform, this, &TrackMetaform::onSignalProcessing);

    MediaTrackModel* model = controller->mediaTrackModel();
    m_trackModel = model;
    connect(model, &AbstractTrackModel::trackChanged, this, &TrackMetaform::updataChangedItemNumber);
    connect(model, &AbstractTrackModel::modelChanged, this, &TrackMetaform::updataChangedItemNumber);
    connect(model, &AbstractTrackModel::modelSourceChanged, this, &TrackMetaform::onModelSourceChanged);
    // Direct, so the selected rows are recorded before the emitter goes on with its reload.
    connect(model, &MediaTrackModel::reLoadData, this, &TrackMetaform::onRecordSecectRow, Qt::DirectConnection);
    // Direct as well: the widths have to be read while the header still has its old sections.
    connect(model, &AbstractTrackModel::modelSourcePreChanged, this, &TrackMetaform::keepColumnSizes,
            Qt::DirectConnection);
    // A load refills the browser lists and resets each: the checked rows are
    // counted once it is done, not at every step.
    connect(model, &AbstractTrackModel::modelSourcePreChanged, this, [this] { holdCheckCounts(true); });

    // The ringtone product has no helper, so m_helper stays null and must be tested before use.
    if (m_productType != ProductRingtoneMaker)
        m_helper = new ModelViewHelper(m_table, m_trackModel);
    setupTable();
}

TrackMetaform::~TrackMetaform() = default;

// Makes only the layout and the bare table; the header, delegate and model follow in setupTable,
// once the track model is known.
void TrackMetaform::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TrackMetaform"));
    resize(400, 300);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_table = new trackmetatableview(this);
    m_table->setObjectName(QStringLiteral("TrackMetaTableView"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setFrameShadow(QFrame::Plain);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_layout->addWidget(m_table);
    QMetaObject::connectSlotsByName(this);
}

void TrackMetaform::setupTable()
{
    auto* style = new TrackDisplayCustomStyle;
    // setStyle does not take ownership, so the table is made the parent and deletes the style with
    // itself. The same holds for the delegate below.
    style->setParent(m_table);
    m_table->setStyle(style);
    m_table->setItemDelegate(new TrackTextDelegate(m_table));
    m_table->verticalHeader()->hide();

    auto* header = new CheckBoxHeader(Qt::Horizontal, m_table);
    header->setObjectName(QStringLiteral("CheckBoxHeader"));
    m_table->setHorizontalHeader(header);
    header->setStretchLastSection(true);
    // A plain QHeaderView starts out not clickable, and the table's column sorting depends on its
    // sectionClicked signal.
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    connect(header, &CheckBoxHeader::checkStateChanged, this, &TrackMetaform::onHeaderCheckStateChanged);

    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without mouse tracking the entered signal comes only while a button is pressed, and the tool
    // tips would not follow the pointer.
    m_table->setMouseTracking(true);
    connect(m_table, &QAbstractItemView::entered, this, &TrackMetaform::showToolTip);
    connect(m_table, &QWidget::customContextMenuRequested, this, &TrackMetaform::onMetaViewContextMenu);
    // In the ringtone product a double click edits the title instead; onDeviceOrPlaylistChanged
    // sets that trigger.
    if (m_productType != ProductRingtoneMaker)
        connect(m_table, &QAbstractItemView::doubleClicked, this, &TrackMetaform::onDoubleClickedItemPlay);

    // setModel gives the view a new selection model, so the selection connections below have to
    // come after it. Another setModel call would need them made again.
    m_table->setModel(m_trackModel->viewModel());
    m_table->enableColumnSorting();
    QItemSelectionModel* selection = m_table->selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, m_trackModel, &AbstractTrackModel::onCurrentChanged);
    connect(selection, &QItemSelectionModel::selectionChanged, m_trackModel, &AbstractTrackModel::onSelectionChanged);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &TrackMetaform::UpdateButtonStatus);

    // The column sizes belong to the main track table, made first.
    if (!s_columnSizesApplied) {
        s_columnSizesApplied = true;
        m_ownsColumnSizes = true;
        QHeaderView* sections = m_table->horizontalHeader();
        // Columns 0 and 1 start from the header's present sizes, the others from fixed pixel
        // widths. The slice mid(2, 4) passes 158, 86, 86 and 86 as the base widths of the stretch
        // columns 2 to 5.
        m_columnSizes = {sections->sectionSize(0), sections->sectionSize(1), 158, 86, 86, 86, 70, 88};
        restoreColumnSizes();
        // Title, Artist, Album and Genre share the room the window gives.
        if (m_productType != ProductRingtoneMaker)
            m_table->setStretchColumns({2, 3, 4, 5}, m_columnSizes.mid(2, 4));
    }
}

void TrackMetaform::keepColumnSizes()
{
    // With seven sections or fewer, column 7 does not exist and the sizes saved earlier are left
    // as they are, ready for the next full header.
    QHeaderView* header = m_table->horizontalHeader();
    if (!m_ownsColumnSizes || header->count() <= 7)
        return;
    // A reload drops every section; the check-box and type columns would
    // come back at the header's default width.
    for (int column = 0; column <= 7; ++column)
        m_columnSizes[column] = header->sectionSize(column);
}

void TrackMetaform::restoreColumnSizes()
{
    QHeaderView* header = m_table->horizontalHeader();
    if (!m_ownsColumnSizes || header->count() <= 7)
        return;
    // The resize mode is lost together with the sections, so it is set again on each restore.
    // Fixed stops the user's dragging but not setColumnWidth.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    for (int column = 0; column <= 7; ++column)
        m_table->setColumnWidth(column, m_columnSizes.at(column));
    // Last, because the room for the stretch columns depends on the widths just set for the
    // others.
    m_table->fitStretchColumns();
}

trackmetatableview* TrackMetaform::tableView() const
{
    return m_table;
}
AbstractTrackModel* TrackMetaform::trackModel() const
{
    return m_trackModel;
}
ModelViewHelper* TrackMetaform::modelViewHelper() const
{
    return m_helper;
}
QMenu* TrackMetaform::contextMenu() const
{
    return m_menu;
}

// Null before the first menu is built and for a value outside the enum's range. A returned action
// belongs to the menu and dies when buildContextMenu runs again.
QAction* TrackMetaform::menuAction(TrackMenuRules::Action action) const
{
    return action >= 0 && action < TrackMenuRules::ActionCount ? m_actions[action] : nullptr;
}

QAction* TrackMetaform::addMenuAction(TrackMenuRules::Action action, const QString& text)
{
    QAction* item = m_menu->addAction(text);
    m_actions[action] = item;
    return item;
}

QMenu* TrackMetaform::buildContextMenu()
{
    // Deleting the menu deletes its actions too, while m_actions still holds their addresses. Each
    // entry must therefore be added again below; one left out would leave a dangling pointer for
    // onContextMenuAboutToShow.
    delete m_menu;
    m_menu = new QMenu(this);
    using A = TrackMenuRules;
    DeviceModel* controller = DeviceModel::instance();
    // For commands the controller carries out itself: adds the entry and connects it to a
    // controller slot without arguments.
    auto command = [this, controller](A::Action action, const QString& text, void (DeviceModel::*slot)()) {
        connect(addMenuAction(action, text), &QAction::triggered, controller, slot);
    };

    command(A::AddFiles, tr("Add File(s) ..."), &DeviceModel::onImportFiles2Dev);
    command(A::AddFolder, tr("Add Folder ..."), &DeviceModel::onImportFiles2DevByFloder);
    m_menu->addSeparator();
    connect(addMenuAction(A::Play, tr("Play")), &QAction::triggered, this, &TrackMetaform::playselection);
    m_menu->addSeparator();
    command(A::ExportToPC, tr("Export to PC ..."), &DeviceModel::onExportSelected2PC);
    // The Export and Import captions share one slot, here and for iTunes. TrackMenuRules decides
    // which of them is visible.
    command(A::ExportToDevices, tr("Export to Devices..."), &DeviceModel::onImportSelected2Device);
    command(A::ImportToDevices, tr("Import to Devices..."), &DeviceModel::onImportSelected2Device);
    command(A::ExportToiTunes, tr("Export to iTunes"), &DeviceModel::onExportSelected2iTunes);
    command(A::ImportToiTunes, tr("Import to iTunes..."), &DeviceModel::onExportSelected2iTunes);
    // QMenu does not show the tool tips of its actions by default, so the iTunes note would stay
    // unseen.
    m_menu->setToolTipsVisible(true);
    for (A::Action toiTunes : {A::ExportToiTunes, A::ImportToiTunes})
        m_actions[toiTunes]->setToolTip(iTunesAbsentNote());
    m_menu->addSeparator();
    // The check commands act on the current list's model, as the controller's do.
    connect(addMenuAction(A::CheckSelected, tr("Check Selected")), &QAction::triggered, m_trackModel,
            &AbstractTrackModel::checkSelected);
    connect(addMenuAction(A::UncheckSelected, tr("Uncheck Selected")), &QAction::triggered, m_trackModel,
            &AbstractTrackModel::uncheckSelected);
    connect(addMenuAction(A::CheckAll, tr("Check All")), &QAction::triggered, m_trackModel,
            &AbstractTrackModel::checkAll);
    connect(addMenuAction(A::UncheckAll, tr("Uncheck All")), &QAction::triggered, m_trackModel,
            &AbstractTrackModel::uncheckAll);
    m_menu->addSeparator();
    connect(addMenuAction(A::SelectAll, tr("Select All")), &QAction::triggered, this, &TrackMetaform::onSelectAll);
    addMenuAction(A::SelectInvert, tr("Select Invert"));
    m_menu->addSeparator();
    command(A::Delete, tr("Delete"), &DeviceModel::onDeleteSelected);
    m_menu->addSeparator();
    connect(addMenuAction(A::ID3Edit, tr("ID3 Edit")), &QAction::triggered, this, &TrackMetaform::onModifyID3Info);
    m_menu->addSeparator();
    command(A::AddToPlaylist, tr("Add to Playlist ..."), &DeviceModel::onAddSelected2Customplaylist);
    command(A::MoveToPlaylist, tr("Move to another Playlist ..."), &DeviceModel::onMoveSelected2Customplaylist);
    command(A::CreatePlaylist, tr("Create a new Playlist with selected contents"),
            &DeviceModel::onCreatePlaylistWithSelected);

    m_transferOnlyActions = {m_actions[A::Play], m_actions[A::CheckAll], m_actions[A::UncheckAll],
                             m_actions[A::CheckSelected], m_actions[A::UncheckSelected]};
    m_product5HiddenActions = {m_actions[A::Play], m_actions[A::ID3Edit], m_actions[A::AddToPlaylist],
                               m_actions[A::MoveToPlaylist], m_actions[A::CreatePlaylist]};
    // The signal comes before the menu appears, so visibility, enabling and counts match the
    // selection at that moment, not at build time.
    connect(m_menu, &QMenu::aboutToShow, this, &TrackMetaform::onContextMenuAboutToShow);
    return m_menu;
}

TrackMenuRules::State TrackMetaform::menuState() const
{
    DeviceModel* controller = DeviceModel::instance();
    TrackMenuRules::State state;
    state.productType = m_productType;
    state.kind = controller->currentKind();
    state.deviceCount = controller->deviceCount();
    state.rowCount = m_trackModel->rowCount();
    const QModelIndexList& selected = m_trackModel->selectedIndexes();
    state.selectedCount = selected.size();

    // The product switch is tested first; when it is off, the fact is false and the controller is
    // not asked.
    state.canImportToCurrent = isSupportImport && controller->canImportToCurrent();
    state.canPlayCurrent = isSupportPlay && controller->canPlayCurrent();
    state.hasUncheckedItems = controller->hasUncheckedItems();
    state.hasCheckedItems = controller->hasCheckedItems();
    state.selectionHasUnchecked = controller->selectionHasUnchecked();
    state.selectionHasChecked = controller->selectionHasChecked();
    state.canEditSelectedTrackInfo = isSupportID3Edit && controller->canEditSelectedTrackInfo();
    state.canAddSelectedToPlaylist = isSupportOperatePlaylist && controller->canAddSelectedToPlaylist();
    state.canMoveSelectedToPlaylist = isSupportOperatePlaylist && controller->canMoveSelectedToPlaylist();
    state.canCreatePlaylistWithSelected = isSupportOperatePlaylist && controller->canCreatePlaylistWithSelected();
    return state;
}

// Applies the rules to the built menu. It can also be called directly on a menu that is not shown,
// since it needs only m_menu and the current state.
void TrackMetaform::onContextMenuAboutToShow()
{
    if (!m_menu)
        return;
    const TrackMenuRules rules(menuState());
    for (int i = 0; i < TrackMenuRules::ActionCount; ++i) {
        const auto action = static_cast<TrackMenuRules::Action>(i);
        if (!m_actions[i])
            continue;
        // A hidden action is also disabled, whatever the enabling rule would answer for it.
        const bool visible = rules.isVisible(action);
        m_actions[i]->setVisible(visible);
        m_actions[i]->setEnabled(visible && rules.isEnabled(action));
    }
    // These act on the selected rows, not on the checked ones the tool bar
    // sends: the entries say so, and how many.
    const int selected = int(m_trackModel->selectedIndexes().size());
    // The texts are only marked for translation here; tr() looks them up at each opening. With
    // three selected rows the last one reads "Delete 3 Selected File(s)". The import entries keep
    // the captions they were built with.
    const struct
    {
        TrackMenuRules::Action action;
        const char* text;
    } selectionEntries[] = {
        {TrackMenuRules::ExportToPC, QT_TR_NOOP("Export %1 Selected File(s) to PC ...")},
        {TrackMenuRules::ExportToDevices, QT_TR_NOOP("Export %1 Selected File(s) to Devices...")},
        {TrackMenuRules::ExportToiTunes, QT_TR_NOOP("Export %1 Selected File(s) to iTunes")},
        {TrackMenuRules::Delete, QT_TR_NOOP("Delete %1 Selected File(s)")},
    };
    for (const auto& entry : selectionEntries) {
        if (QAction* item = m_actions[entry.action])
            item->setText(tr(entry.text).arg(selected));
    }
}

void TrackMetaform::onMetaViewContextMenu(const QPoint& position)
{
    Q_UNUSED(position);
    if (m_productType == ProductRingtoneMaker)
        return;
    // exec() returns when the menu closes. The menu object lives on, so contextMenu() still
    // returns it until the next request.
    buildContextMenu()->exec(QCursor::pos());
}

// A plain flag, not a counter: one release ends any number of holds. Releasing does not count by
// itself, so the caller has to run updataChangedItemNumber afterwards.
void TrackMetaform::holdCheckCounts(bool held)
{
    m_checkCountsHeld = held;
}

void TrackMetaform::updataChangedItemNumber()
{
    // While held, UpdateButtonStatus is not sent from here either.
    if (m_checkCountsHeld)
        return;
    const int rows = m_trackModel->rowCount();
    // Only fully checked rows count: 3 of 10 passes 3, 10 and true. An empty list passes false,
    // which marks the header box as not enabled.
    onUpdateHeaderCheckState(m_trackModel->fullyCheckedCount(), rows, rows > 0);
    emit UpdateButtonStatus();
}

void TrackMetaform::onUpdateHeaderCheckState(int checked, int total, bool enabled)
{
    auto* header = qobject_cast<CheckBoxHeader*>(m_table->horizontalHeader());
    if (header)
        header->showCheckedCount(checked, total, enabled);
}

// A partially checked state changes no rows, so only a clear yes or no from the header box reaches
// the model.
void TrackMetaform::onHeaderCheckStateChanged(Qt::CheckState state)
{
    if (state == Qt::Checked)
        m_trackModel->checkAll();
    else if (state == Qt::Unchecked)
        m_trackModel->uncheckAll();
}

void TrackMetaform::onDoubleClickedItemPlay(const QModelIndex& index)
{
    // With play not supported the double click does nothing. Otherwise the delayed call is bound
    // to this form and is dropped if the form is destroyed first.
    if (!index.isValid() || !isSupportPlay)
        return;
    // Leaves time for the preview request of the clicked row to arrive.
    QTimer::singleShot(1000, this, &TrackMetaform::playselection);
}

void TrackMetaform::showToolTip(const QModelIndex& index)
{
    showClippedItemToolTip(index, m_table);
}

void TrackMetaform::onSelectAll()
{
    m_table->selectAll();
}

// Codes 15 and 16 open the editor on the same tabs as onModifyID3Info and onModifyArtwork. Codes
// other than these four are ignored.
void TrackMetaform::onSignalProcessing(qint32 code)
{
    if (code == 1)
        emit playselection();
    else if (code == 9)
        onSelectAll();
    else if (code == 15)
        editTrackInfo(1);
    else if (code == 16)
        editTrackInfo(4);
}

void TrackMetaform::onShowProperties()
{
    editTrackInfo(0);
}

void TrackMetaform::onModifyArtwork()
{
    editTrackInfo(4);
}

void TrackMetaform::onModifyID3Info()
{
    editTrackInfo(1);
}

void TrackMetaform::editTrackInfo(int tab)
{
    // Two or more selected rows are refused. With none selected the editor still opens, because
    // the track comes from the current index.
    if (m_trackModel->selectedIndexes().size() >= 2) {
        ZuMessageBox::information(nullptr, tr("Warning"), tr("Please select one single file to edit ID3 info. "),
                                  QDialogButtonBox::Ok);
        return;
    }
    const QModelIndex current = m_table->currentIndex();
    // The cast gives null for an invalid index without a track as well as for a track of another
    // class; both end here without a message.
    auto* track = qobject_cast<MediaTrack*>(m_trackModel->trackAt(current));
    if (!track)
        return;
    {
        ZuDialogContainer<ID3InfoDlg> frame(this, true);
        ID3InfoDlg* dialog = frame.contentWidget();
        dialog->loadTrack(track);
        dialog->setCurrentTab(tab);
        // The editor asks for its neighbours through these signals, so its track may change while
        // exec() is running.
        connect(dialog, &ID3InfoDlg::getNextMateID3Info, this, &TrackMetaform::getNextMateID3Info);
        connect(dialog, &ID3InfoDlg::getPriorMateID3Info, this, &TrackMetaform::getPriorMateID3Info);
        dialog->setWindowTitle(tr("ID3 Information"));
        frame.setModal(true);
        frame.show();
        // 1 is the value of QDialog::Accepted. The row is looked up from the dialog's own track
        // id, since the user may have stepped to another track and a save may have reloaded the
        // list; if the id is not found, the current row is refreshed.
        if (frame.exec() == 1) {
            const int row = rowOfTrack(dialog->trackId());
            refreshEditedRow(row >= 0 ? m_table->model()->index(row, 0) : m_table->currentIndex());
        }
    }
}

void TrackMetaform::refreshEditedRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Taken first: the refreshed row may move in a sorted list.
    const AbstractTrack* edited = m_trackModel->trackAt(index);
    const qint64 id = edited ? edited->id() : 0;
    if (auto* media = qobject_cast<MediaTrackModel*>(m_trackModel))
        media->refreshTrackRow(index);
    if (m_helper)
        m_helper->requestPreview(m_trackModel, index);
    // With a current playlist the whole list is loaded again. The sort is read before that because
    // onModelSourceChanged clears it, and the check states are saved before the load as well.
    if (AbstractPlaylist* playlist = DeviceModel::instance()->currentPlaylist()) {
        // The reload starts the list afresh; the user's sort and row stay.
        const int section = m_table->sortSection();
        const Qt::SortOrder order = m_table->sortOrder();
        playlist->saveCheckStates();
        playlist->loadIntoTrackModel();
        // The sort goes back before the row is looked up, because sorting moves rows. From here on
        // the index passed in may be stale, so the row is found by id.
        m_table->restoreSort(section, order);
        const int row = rowOfTrack(id);
        if (row >= 0)
            selectWholeRow(m_table, m_table->model()->index(row, 0));
    }
}

int TrackMetaform::rowOfTrack(qint64 id) const
{
    const int rows = m_table->model() ? m_table->model()->rowCount() : 0;
    // An id of 0 stands for no track, and the loop then does not start. The scan takes
    // trackAt(row) to number rows as the view's model does.
    for (int row = 0; id != 0 && row < rows; ++row) {
        AbstractTrack* track = m_trackModel->trackAt(row);
        if (track && track->id() == id)
            return row;
    }
    return -1;
}

void TrackMetaform::getNextMateID3Info(ID3InfoDlg* dialog)
{
    loadMateTrack(dialog, 1);
}

void TrackMetaform::getPriorMateID3Info(ID3InfoDlg* dialog)
{
    loadMateTrack(dialog, -1);
}

// The step must be 1 or -1: with 0 the loop would stay on one row for ever if that row cannot be
// edited.
void TrackMetaform::loadMateTrack(ID3InfoDlg* dialog, int step)
{
    QAbstractItemModel* model = m_table->model();
    if (!model)
        return;
    // Starts from the editor's track, not the current row, because a save may have moved either.
    // The current row serves only when the id is gone.
    int start = rowOfTrack(dialog->trackId());
    if (start < 0)
        start = m_table->currentIndex().row();
    if (start < 0)
        return;
    // From row 4 with step 1, if rows 5 and 6 have media type 8 or 9, both are passed over and row
    // 7 is loaded. Each row tried is selected first and its track read from the model's selected
    // indexes, so the table follows the editor.
    for (int row = start + step; row >= 0 && row < model->rowCount(); row += step) {
        selectWholeRow(m_table, model->index(row, 0));
        const QModelIndexList& selected = m_trackModel->selectedIndexes();
        auto* track = selected.isEmpty() ? nullptr : qobject_cast<MediaTrack*>(m_trackModel->trackAt(selected.first()));
        if (track && track->mediaType() != 8 && track->mediaType() != 9) {
            dialog->loadTrack(track);
            return;
        }
    }
    // No neighbour was found, so the selection returns from the last row tried to the starting
    // row.
    selectWholeRow(m_table, model->index(start, 0));
    // The editor keeps its track, or the reloaded object of it.
    if (!dialog->track()) {
        if (auto* track = qobject_cast<MediaTrack*>(m_trackModel->trackAt(start)))
            dialog->loadTrack(track);
    }
}

void TrackMetaform::onEditTitle()
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex title = current.sibling(current.row(), TitleColumn);
    m_table->setCurrentIndex(title);
    // A direct edit() call opens the cell editor even when the table's own edit triggers are off.
    m_table->edit(title);
}

void TrackMetaform::onDeviceOrPlaylistChanged()
{
    const int kind = DeviceModel::instance()->currentKind();
    const bool recordings = kind == KindCameraShot || kind == KindVoiceMemos;
    // Set both ways on each change, because the same table shows the next list too. The ringtone
    // branch has to come later, as this loop may show columns which that branch hides.
    for (int column = 3; column <= 5; ++column)
        m_table->setColumnHidden(column, recordings);
    if (m_productType == ProductRingtoneMaker) {
        m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        m_table->setColumnWidth(TitleColumn, 300);
        for (int column : {1, 3, 4, 5})
            m_table->setColumnHidden(column, true);
        m_table->resizeColumnToContents(8);
    }
    if (m_productType == ProductBooks)
        m_table->setColumnHidden(7, true);
    m_table->resizeColumnToContents(0);
    m_table->resizeColumnToContents(1);
    emit checkedItemChanged();

    // An empty list has no rows to size column 0 by, so it gets 19 pixels times the zoom, cut to a
    // whole number: 28 at a zoom of 1.5.
    if (m_trackModel->rowCount() > 0)
        selectWholeRow(m_table, m_table->model()->index(0, 0));
    else
        m_table->setColumnWidth(0, static_cast<int>(ZuResourceMgr::getZoomDPI() * 19));
    // Hiding and resizing above changed the free room, so the stretch columns are fitted at the
    // end.
    m_table->fitStretchColumns();
}

void TrackMetaform::onModelSourceChanged()
{
    // The release comes first; updataChangedItemNumber would return at once while counting is
    // held.
    holdCheckCounts(false);
    updataChangedItemNumber();
    restoreColumnSizes();
    // A new source starts without a sort. refreshEditedRow, which wants to keep the user's sort,
    // restores it after its load.
    m_table->clearSortIndicator();
    QAbstractItemModel* model = m_table->model();
    const int rows = model ? model->rowCount() : 0;
    if (rows == 0)
        return;
    // A selection that is already there wins over the remembered rows.
    if (!selectedRowIndexes(m_table).isEmpty())
        return;
    if (m_rememberedRows.isEmpty()) {
        selectWholeRow(m_table, model->index(0, 0));
        return;
    }
    // The stored indexes come from before the change, so only their row and column numbers are
    // read; they must not be passed to the model.
    for (const QModelIndex& remembered : m_rememberedRows) {
        if (remembered.row() < 0 || remembered.column() < 0)
            continue;
        // A row past the end falls back to the last one: remembered row 9 in a list of 5 becomes
        // row 4. Only the first usable row is selected again.
        const int row = remembered.row() + 1 > rows ? rows - 1 : remembered.row();
        selectWholeRow(m_table, model->index(row, 0));
        break;
    }
    m_rememberedRows.clear();
}

void TrackMetaform::onRecordSecectRow()
{
    // Replaces what an earlier reload left. With nothing selected the list is empty, and
    // onModelSourceChanged then falls back to row 0.
    m_rememberedRows = selectedRowIndexes(m_table);
}

void TrackMetaform::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The model holds the column captions, so they are set again in the new language. The
        // context menu needs no such step, as it is rebuilt for each request.
        m_trackModel->setupHeader();
        m_table->resizeColumnToContents(1);
    }
}
