/*
 * Draws a tree of videos in two modes: a list painted row by row with skin pictures, and a report
 * left to QTreeView's own painting. setModel ties the view to an FfVideoModel, whose shown columns
 * decide where the delegates sit, and the mode then decides which columns are visible, in what
 * order and how wide. Row buttons end in parameterless signals about the current item, so the row
 * is made current before they fire. m_layoutGuard is shared by the layout code: it is lowered
 * while the view itself resizes sections, so that those changes are not stored as the user's
 * report widths.
 */
#include "ffvideoview.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QtWidgets/qdrawutil.h>

#include "ffcheckboxheaderview.h"
#include "ffskinthumbnails.h"
#include "ffvideoiteminputdelegate.h"
#include "ffvideoitemoperationdelegate.h"
#include "ffvideoitemoutputdelegate.h"
#include "ffvideoitemprofiledelegate.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "presetrybox.h"
#include "zuresourcemgr.h"

namespace {

// How many "*"-separated parts an image property needs, and how many it loads.
struct ImageRule
{
    // Fewer parts than this and setImage keeps the pictures it had.
    int least;  // 0: the whole text is one path
    // Parts beyond this number are ignored, and slots without a part become null pixmaps.
    int loaded;
    // True refuses surplus parts too: with least 3, a text of four parts is rejected as a whole.
    bool exact;
};

// Indexed directly by ImageProperty, so the rows must stand in the order of that enum. The
// static_assert in the constructor checks the number of rows but cannot notice two rows that were
// swapped.
constexpr ImageRule kImageRules[] = {
    {0, 1, false},  // viewBgImage
    {0, 1, false},  // viewBgBrush
    {3, 4, false},  // itemBgImage
    {3, 4, false},  // openItemBgTopImage
    {3, 4, false},  // openItemBgBottomImage
    {3, 4, false},  // subItemBgImage
    {3, 4, false},  // firstSubItemBgImage
    {3, 3, true},   // itemBranchOpenImage
    {3, 3, true},   // itemBranchCloseImage
    {3, 3, false},  // itemSeperatorLine
    {2, 2, false},  // listItemPlayImage
    {2, 2, false},  // listItemPauseImage
    {2, 2, false},  // reportItemPlayImage
    {2, 2, false},  // reportItemPauseImage
    {2, 2, false},  // itemProfileSettingImage
    {2, 2, false},  // itemDeleteImage
    {3, 3, false},  // itemMoveUpImage
    {3, 3, false},  // itemMoveDownImage
};

}  // namespace

FfVideoView::FfVideoView(QWidget* parent)
    : QTreeView(parent)
{
    static_assert(sizeof kImageRules / sizeof kImageRules[0] == ImageCount, "one rule per image property");
    // Until a border is set, imageBorderReadHelper gives "0,-1,-1,0" for it, and
    // paintItemBackground raises the negative sides to 0.
    for (QMargins& border : m_borders)
        border = QMargins(0, 0, -1, -1);
    for (int i = 0; i < 4; ++i)
        m_itemFontColor[i] = m_reportItemFontColor[i] = QColor(Qt::black);

    m_header = new FfCheckBoxHeaderView(Qt::Horizontal, this);
    m_header->setObjectName(QStringLiteral("ffCheckBoxHeaderView"));
    m_header->setVideoView(this);
    setHeader(m_header);
    // Set before the connection below, so that the initial state does not reach
    // onHeaderCheckStateChanged.
    m_header->setCheckState(2);
    connect(m_header, &FfCheckBoxHeaderView::checkStateChanged, this, &FfVideoView::onHeaderCheckStateChanged);

    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    // The delegates must exist before setViewMode is called further down, because that announces
    // size hints through m_inputDelegate.
    m_inputDelegate = new FfVideoItemInputDelegate(this);
    m_profileDelegate = new FfVideoItemProfileDelegate(this);
    m_outputDelegate = new FfVideoItemOutputDelegate(this);
    m_operationDelegate = new FfVideoItemOperationDelegate(this);
    m_inputDelegate->setVideoView(this);
    m_profileDelegate->setVideoView(this);
    m_outputDelegate->setVideoView(this);
    m_operationDelegate->setVideoView(this);

    connect(this, &QAbstractItemView::clicked, this, &FfVideoView::profileItemEdit);
    // The view works out the section widths itself, in resizeListView and restoreReportViewState;
    // a stretched last section would override their result.
    m_header->setStretchLastSection(false);
    m_header->setSectionsMovable(true);
    connect(m_header, &QHeaderView::sectionResized, this, &FfVideoView::onHeaderSectionResized);
    // There is no model yet, so this does little more than store the mode. setModel applies it to
    // the columns through changeShowViewMode.
    setViewMode(ViewMode_List);
    connect(this, &QTreeView::collapsed, this, &FfVideoView::onItemCollapsed);
    connect(this, &QTreeView::expanded, this, &FfVideoView::onItemExpanded);
}

FfVideoView::~FfVideoView()
{
    // The model can outlive the view and must not keep a pointer to it.
    detachModel();
}

void FfVideoView::detachModel()
{
    if (!m_model)
        return;
    // Cuts every connection from the model to this view, the lambda in setModel included, since
    // that one has the view as its context object.
    disconnect(m_model, nullptr, this, nullptr);
    // If the model has meanwhile been given to another view, that link is left alone.
    if (m_model->view() == this)
        m_model->setFfVideoView(nullptr);
}

void FfVideoView::setModel(QAbstractItemModel* model)
{
    // Null, a model of another type, or the model already in use leaves everything as it is.
    auto* videos = qobject_cast<FfVideoModel*>(model);
    if (!videos || videos == m_model)
        return;
    detachModel();
    m_model = videos;
    // QTreeView::setModel creates a new selection model and does not delete the previous one, so
    // the old pointer is fetched first. It is deleted below only if this view is its parent; one
    // supplied from outside belongs to its owner.
    QItemSelectionModel* oldSelection = selectionModel();
    QTreeView::setModel(videos);
    if (oldSelection && oldSelection->parent() == this)
        oldSelection->deleteLater();
    videos->setFfVideoView(this);
    connect(videos, &QAbstractItemModel::rowsInserted, this, &FfVideoView::onModelRowsInserted);
    connect(videos, &QAbstractItemModel::rowsRemoved, this, &FfVideoView::onModelRowsRemoved);
    connect(videos, &QAbstractItemModel::dataChanged, this, &FfVideoView::onModelDataChanged);
    // The list's own check state is reported as the header's.
    connect(videos, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal)
            onModelDataChangedImpl();
    });

    // The order matters: the columns must be settled before the delegates, the check section and
    // the mode look up column numbers by key.
    setShownColumnsFor(videos);
    installDelegates();
    m_header->setCheckSection(videos->keyColumn(FfVideoModelItem::ffvideo_column_name));
    changeShowViewMode(m_viewMode);
    onModelDataChangedImpl();
}

void FfVideoView::setShownColumnsFor(FfVideoModel* model)
{
    // Room for six keys and the closing null. With all three optional columns shown, count ends at
    // 6 and the null goes into keys[6], so another column needs a larger array.
    const char* keys[7] = {};
    int count = 0;
    keys[count++] = FfVideoModelItem::ffvideo_column_name;
    keys[count++] = FfVideoModelItem::ffvideo_column_duration;
    if (m_showTrimmedLength)
        keys[count++] = FfVideoModelItem::ffvideo_column_trimmed_length;
    if (m_showProfileColumn)
        keys[count++] = FfVideoModelItem::ffvideo_column_profile;
    if (m_showOperationColumn)
        keys[count++] = FfVideoModelItem::ffvideo_column_operation;
    keys[count++] = FfVideoModelItem::ffvideo_column_output;
    keys[count] = nullptr;
    model->setShownColumns(keys);
}

void FfVideoView::installDelegates()
{
    // Column numbers depend on which columns are shown, so a delegate from an earlier set-up could
    // sit on the wrong column. All are cleared before the new ones are placed.
    for (int column = 0; column < m_model->columnCount(); ++column)
        setItemDelegateForColumn(column, nullptr);
    setItemDelegateForColumn(m_model->keyColumn(FfVideoModelItem::ffvideo_column_name), m_inputDelegate);
    // One layout for a burst of announcements (one per row) instead of one each.
    disconnect(m_inputDelegate, &QAbstractItemDelegate::sizeHintChanged, this, nullptr);
    // Placing the delegate made QAbstractItemView connect this signal to its own layout slot. The
    // disconnect therefore has to come after setItemDelegateForColumn; it also removes the
    // connection of an earlier call, so this one is never doubled.
    connect(m_inputDelegate, &QAbstractItemDelegate::sizeHintChanged, this, &FfVideoView::scheduleItemsLayout);
    if (m_showProfileColumn)
        setItemDelegateForColumn(m_model->keyColumn(FfVideoModelItem::ffvideo_column_profile), m_profileDelegate);
    if (m_showOperationColumn)
        setItemDelegateForColumn(m_model->keyColumn(FfVideoModelItem::ffvideo_column_operation), m_operationDelegate);
    setItemDelegateForColumn(m_model->keyColumn(FfVideoModelItem::ffvideo_column_output), m_outputDelegate);
}

// Merges requests through the event queue: fifty calls before control returns to the event loop
// give one layout.
void FfVideoView::scheduleItemsLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the layout runs, so that a request made during it queues another
            // instead of being lost.
            m_layoutScheduled = false;
            doItemsLayout();
        },
        Qt::QueuedConnection);
}

void FfVideoView::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    // Has to run before the switch, while m_viewMode still says report and the report's columns
    // are still visible; saveReportViewState does nothing in other modes.
    if (m_viewMode == ViewMode_Report)
        saveReportViewState();
    changeShowViewMode(mode);
    // Needed when there is no model, since changeShowViewMode then returns without storing the
    // mode.
    m_viewMode = mode;
    // Size hints are announced once the new mode is in place, because the strip under an open
    // group takes up row height in list mode only.
    m_inputDelegate->announceSizeHints(QModelIndex());
}

// Fits header, columns and widths to a mode. setModel also calls it with the mode already in
// force, which is why the test for an unchanged mode is in setViewMode and not here.
void FfVideoView::changeShowViewMode(ViewMode mode)
{
    if (m_model && (mode == ViewMode_List || mode == ViewMode_Report)) {
        const bool list = mode == ViewMode_List;
        const int lengths[] = {m_model->keyColumn(FfVideoModelItem::ffvideo_column_duration),
                               m_model->keyColumn(FfVideoModelItem::ffvideo_column_trimmed_length)};
        const int operation = m_model->keyColumn(FfVideoModelItem::ffvideo_column_operation);
        // Hiding a section makes the header emit sectionResized. On the way from report to list
        // m_viewMode is still report here, so with the guard up onHeaderSectionResized would
        // overwrite the report widths in the middle of the switch.
        m_layoutGuard = false;
        m_header->setVisible(!list);
        for (const int column : lengths) {
            if (column >= 0)
                setColumnHidden(column, list);
        }
        if (operation >= 0)
            setColumnHidden(operation, !list);
        m_layoutGuard = true;
        if (list) {
            const char* const order[] = {FfVideoModelItem::ffvideo_column_name, FfVideoModelItem::ffvideo_column_output,
                                         FfVideoModelItem::ffvideo_column_profile,
                                         FfVideoModelItem::ffvideo_column_operation};
            // Positions are filled from left to right, so a later move does not disturb those
            // already placed. From name, duration, profile, operation, output, the output moves
            // from 4 to 1, the profile from 3 to 2 and the operation from 4 to 3, which leaves the
            // hidden duration last.
            for (int position = 0; position < 4; ++position) {
                const int column = m_model->keyColumn(order[position]);
                if (column < 0 || m_header->visualIndex(column) == position)
                    continue;
                m_layoutGuard = false;
                m_header->moveSection(m_header->visualIndex(column), position);
                m_layoutGuard = true;
            }
            m_viewMode = mode;
            resizeListView();
        } else {
            m_viewMode = mode;
            restoreReportViewState();
        }
    }
    viewport()->update();
}

// Shares out the viewport in list mode: profile and operation get widths fixed by the zoom, and
// name and output split the rest, with the name given extra room for its indentation and 125
// zoomed pixels.
void FfVideoView::resizeListView()
{
    if (!m_model)
        return;
    const double zoom = ZuResourceMgr::getZoomDPI();
    const int profile = int(72 * zoom + 10);
    const int operation = int(16 * zoom + 20);
    const int indent = int(indentation() + 125 * zoom);
    const int width = viewport()->width();
    // With a viewport of 800, zoom 1 and an indentation of 20, profile is 82, operation 36 and
    // indent 145, so output is 537 / 2 = 268. The name takes the remaining 414, the odd pixel
    // included, and the four add up to 800.
    const int output = (width - indent - operation - profile) / 2;
    const int name = width - output - operation - profile;
    const QPair<const char*, int> widths[] = {{FfVideoModelItem::ffvideo_column_name, name},
                                              {FfVideoModelItem::ffvideo_column_output, output},
                                              {FfVideoModelItem::ffvideo_column_profile, profile},
                                              {FfVideoModelItem::ffvideo_column_operation, operation}};
    m_layoutGuard = false;
    for (const auto& [key, size] : widths) {
        const int column = m_model->keyColumn(key);
        if (column >= 0)
            setColumnWidth(column, size);
    }
    m_layoutGuard = true;
}

// Fills the state with weights in place of pixels. restoreReportViewState scales by proportion, so
// both kinds of number work there. The operation column has no entry because report mode hides it.
void FfVideoView::initReportViewState()
{
    m_reportState.clear();
    if (!m_model)
        return;
    const QPair<const char*, int> defaults[] = {{FfVideoModelItem::ffvideo_column_name, 20},
                                                {FfVideoModelItem::ffvideo_column_duration, 6},
                                                {FfVideoModelItem::ffvideo_column_trimmed_length, 6},
                                                {FfVideoModelItem::ffvideo_column_profile, 16},
                                                {FfVideoModelItem::ffvideo_column_output, 12}};
    for (const auto& [key, weight] : defaults) {
        // Compares addresses, not text, which works because both sides come from the same static
        // member.
        if (key == FfVideoModelItem::ffvideo_column_trimmed_length && !m_showTrimmedLength)
            continue;
        const int column = m_model->keyColumn(key);
        if (column >= 0)
            m_reportState.append({column, weight});
    }
}

// Records the visible sections from left to right with their pixel widths; the place in the list
// is the visual position that restoreReportViewState gives back.
void FfVideoView::saveReportViewState()
{
    if (m_viewMode != ViewMode_Report)
        return;
    m_reportState.clear();
    for (int position = 0; position < m_header->count(); ++position) {
        const int section = m_header->logicalIndex(position);
        if (!m_header->isSectionHidden(section))
            m_reportState.append({section, m_header->sectionSize(section)});
    }
}

// Puts the stored sections in order and scales them to the viewport. The result is not written
// back, so repeated window resizes start from the same stored numbers and rounding does not build
// up.
void FfVideoView::restoreReportViewState()
{
    if (m_reportState.isEmpty())
        initReportViewState();
    int total = 0;
    for (const auto& entry : std::as_const(m_reportState))
        total += entry.second;
    // The sections share the viewport, so that no horizontal scroll bar appears.
    const int available = viewport()->width();
    // With the guard up, each resizeSection below would lead to saveReportViewState, which clears
    // the very list this loop is reading.
    m_layoutGuard = false;
    int given = 0;
    for (int i = 0; i < m_reportState.size(); ++i) {
        const auto [section, stored] = m_reportState.at(i);
        // A stored section may not exist in the header, for example after a model with fewer
        // columns was set.
        if (section < 0 || section >= m_header->count())
            continue;
        if (m_header->visualIndex(section) != i)
            m_header->moveSection(m_header->visualIndex(section), i);
        // The last section takes what rounding left over. For weights 20, 6, 16 and 12 and a
        // viewport of 600, the first three get 222, 66 and 177, and the last gets 600 - 465 = 135
        // instead of 133. The product is computed in 64 bits so that it cannot overflow an int.
        int width;
        if (i + 1 == m_reportState.size())
            width = available - given;
        else
            width = total > 0 ? int(qint64(stored) * available / total) : stored;
        width = qMax(width, stored);
        m_header->resizeSection(section, width);
        given += width;
    }
    m_layoutGuard = true;
}

// A resize that arrives with the guard up is taken as the user's. All visible sections are saved
// then, so weights from initReportViewState are replaced by pixels.
void FfVideoView::onHeaderSectionResized(int, int, int)
{
    if (m_layoutGuard && m_viewMode == ViewMode_Report)
        saveReportViewState();
}

void FfVideoView::resizeEvent(QResizeEvent* event)
{
    // QTreeView may adjust its header while handling the event, and such changes must not count as
    // the user's.
    m_layoutGuard = false;
    QTreeView::resizeEvent(event);
    m_layoutGuard = true;
    // The viewport's size: a scroll bar that comes or goes changes it too.
    const QSize now = viewport()->size();
    if (m_viewMode == ViewMode_List)
        resizeListView();
    else if (m_viewMode == ViewMode_Report && now != m_lastSize)
        restoreReportViewState();
    m_lastSize = now;
}

// Derives the header's box from the model: 2 is checked, 0 unchecked and 1 mixed. An empty list is
// tested first and shows as checked, the same as before a model is set.
void FfVideoView::onModelDataChangedImpl()
{
    if (!m_model)
        return;
    if (m_model->rowCount() == 0)
        m_header->setCheckState(2);
    else if (m_model->isVirtualRootChecked())
        m_header->setCheckState(2);
    else if (m_model->isVirtualRootUnchecked())
        m_header->setCheckState(0);
    else
        m_header->setCheckState(1);
}

// The mixed state 1 is passed over, since it describes the items and is no command to change them.
void FfVideoView::onHeaderCheckStateChanged(int state)
{
    if (!m_model)
        return;
    if (state == 2)
        m_model->checkAll();
    else if (state == 0)
        m_model->uncheckAll();
}

// A new row can become the last of its group and take over the strip, which changes the height of
// its siblings as well; hence the hints for the whole parent.
void FfVideoView::onModelRowsInserted(const QModelIndex& parent, int, int)
{
    if (m_viewMode == ViewMode_List)
        m_inputDelegate->announceSizeHints(parent);
    onModelDataChangedImpl();
}

void FfVideoView::onModelRowsRemoved(const QModelIndex& parent, int, int)
{
    if (m_viewMode == ViewMode_List)
        m_inputDelegate->announceSizeHints(parent);
    onModelDataChangedImpl();
}

// Changes to ordinary items are ignored here; the header follows the state of the virtual root
// alone.
void FfVideoView::onModelDataChanged(const QModelIndex& topLeft, const QModelIndex&)
{
    if (m_model && m_model->isItemVirtualRootItem(topLeft))
        onModelDataChangedImpl();
}

// Take a group whose last child B has children. While B is collapsed it carries the strip and is
// taller; once expanded, its last child carries it. Rows that are not last children never hold the
// strip, so their height stays.
void FfVideoView::onItemCollapsed(const QModelIndex& index)
{
    // The strip moves between the row and its own last visible child.
    if (m_viewMode == ViewMode_List && m_model && !m_model->isItemFirstLevelItem(index)
        && m_model->isItemLastChild(index))
        m_inputDelegate->announceSizeHint(index.sibling(index.row(), 0));
}

void FfVideoView::onItemExpanded(const QModelIndex& index)
{
    onItemCollapsed(index);
}

// Gives one index per fully selected row, in column 0. Without a selection model, as before the
// first setModel, the list is empty.
QModelIndexList FfVideoView::selectedItems() const
{
    return selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
}

// An invalid index simply clears the selection, which viewportEvent relies on for a click on empty
// space.
void FfVideoView::selectItem(const QModelIndex& index)
{
    if (!selectionModel() || !m_model)
        return;
    selectionModel()->clearSelection();
    if (index.isValid())
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Compares items rather than indexes, because selectedItems holds column 0 while the index asked
// about can be in any column.
bool FfVideoView::isItemSelected(const QModelIndex& index) const
{
    if (!m_model || !index.isValid())
        return false;
    FfVideoModelItem* item = m_model->itemByModelIndex(index);
    const QModelIndexList rows = selectedItems();
    for (const QModelIndex& row : rows) {
        if (m_model->itemByModelIndex(row) == item)
            return true;
    }
    return false;
}

bool FfVideoView::areIndicesOfSameRow(const QModelIndex& a, const QModelIndex& b) const
{
    return m_model && m_model->itemByModelIndex(a) == m_model->itemByModelIndex(b);
}

// Tells whether a row is the lowest visible one of an open first-level group, the row that carries
// the strip. It must be collapsed and a last child, and so must each ancestor be a last child
// below the first level. In G with children A and B, and B open with B1 and B2, the answer is true
// for B2 and false for A, B and B1.
bool FfVideoView::isItemVisibleGroupLastItem(const QModelIndex& index) const
{
    if (!m_model || !index.isValid())
        return false;
    QModelIndex current = index.sibling(index.row(), 0);
    if (isExpanded(current) || !m_model->isItemLastChild(current))
        return false;
    for (QModelIndex parent = current.parent(); parent.isValid(); parent = current.parent()) {
        if (m_model->isItemFirstLevelItem(parent))
            return true;
        if (!m_model->isItemLastChild(parent))
            return false;
        current = parent;
    }
    return false;
}

// A top-level index counts as 1, so even first-level rows get one indentation, where their branch
// picture is drawn.
int FfVideoView::levelForIndex(const QModelIndex& index) const
{
    int level = 0;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        ++level;
    return level;
}

// Reads the cursor's position at the moment of the call, so painting needs no stored hover row.
QModelIndex FfVideoView::hoverIndex() const
{
    return indexAt(viewport()->mapFromGlobal(QCursor::pos()));
}

bool FfVideoView::isOnlySelectedRow(const QModelIndex& index) const
{
    const QModelIndexList rows = selectedItems();
    return rows.size() == 1 && areIndicesOfSameRow(rows.first(), index);
}

// The signals carry no index, so receivers have to find the row through the view; that is why it
// is made current first. The timer has the view as its context and does not fire once the view is
// destroyed.
void FfVideoView::triggerLater(const QModelIndex& index, void (FfVideoView::*signal)())
{
    if (!isOnlySelectedRow(index))
        setCurrentIndex(index);
    QTimer::singleShot(200, this, [this, signal] { emit(this->*signal)(); });
}

// A row that is not playing becomes current and starts after the delay. A playing row is paused at
// once, but only if it is the sole selected row; in a larger selection the click does nothing
// here.
void FfVideoView::triggerItemPlayEvent(const QModelIndex& index)
{
    FfVideoModelItem* item = m_model ? m_model->itemByModelIndex(index) : nullptr;
    if (!item || !item->input())
        return;
    if (item->playState() != FfVideoModelItem::PlayState_Playing)
        triggerLater(index, &FfVideoView::triggerCurItemPlay);
    else if (isOnlySelectedRow(index))
        emit triggerCurItemPause();
}

void FfVideoView::triggerItemProfileSetting(const QModelIndex& index)
{
    FfVideoModelItem* item = m_model ? m_model->itemByModelIndex(index) : nullptr;
    if (item && (item->flags(QString::fromLatin1(FfVideoModelItem::ffvideo_column_profile)) & Qt::ItemIsEditable))
        triggerLater(index, &FfVideoView::triggerCurItemProfileSetting);
}

void FfVideoView::triggerItemDelete(const QModelIndex& index)
{
    if (m_model && m_model->isRemoveCanPerformed({index}))
        triggerLater(index, &FfVideoView::triggerCurItemDelete);
}

// The first child has nowhere to go within its parent, so the request is dropped before the
// selection is touched.
void FfVideoView::triggerItemMoveUp(const QModelIndex& index)
{
    if (m_model && m_model->isMoveCanPerformed(index) && !m_model->isItemFirstChild(index))
        triggerLater(index, &FfVideoView::triggerCurItemMoveUp);
}

void FfVideoView::triggerItemMoveDown(const QModelIndex& index)
{
    if (m_model && m_model->isMoveCanPerformed(index) && !m_model->isItemLastChild(index))
        triggerLater(index, &FfVideoView::triggerCurItemMoveDown);
}

// Opens the profile editor and its popup on a single click, although the edit triggers ask for a
// double click or a key. Right-button releases are left to the context menu.
void FfVideoView::profileItemEdit(const QModelIndex& index)
{
    if (!index.isValid() || m_rightRelease || !m_model
        || index.column() != m_model->keyColumn(FfVideoModelItem::ffvideo_column_profile))
        return;
    // Taking the focus commits and closes an editor that is still open.
    if (state() == QAbstractItemView::EditingState || indexWidget(currentIndex()))
        setFocus(Qt::OtherFocusReason);
    // If no editor opens, indexWidget gives no PresetryBox and m_popupOpened stays as it was.
    edit(index);
    if (auto* box = qobject_cast<PresetryBox*>(indexWidget(index))) {
        box->showPopup();
        m_popupOpened = true;
    }
}

void FfVideoView::mouseReleaseEvent(QMouseEvent* event)
{
    // Stored before the base call, because that is what emits clicked and so runs profileItemEdit.
    m_rightRelease = event->button() == Qt::RightButton;
    QTreeView::mouseReleaseEvent(event);
}

void FfVideoView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_popupOpened) {
        // The popup has closed: losing the focus commits the editor's choice.
        setFocus(Qt::OtherFocusReason);
        // Reset here so that just the first move after the popup is used up; the next ones are
        // handled normally.
        m_popupOpened = false;
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!m_model || !index.isValid())
        return;
    // Hovering is read from the cursor while painting, so a move has to request the repaint of the
    // cell under it.
    const int column = index.column();
    if (column == m_model->keyColumn(FfVideoModelItem::ffvideo_column_profile)
        || column == m_model->keyColumn(FfVideoModelItem::ffvideo_column_name)
        || column == m_model->keyColumn(FfVideoModelItem::ffvideo_column_operation))
        viewport()->update(visualRect(index));
}

// Listeners receive the whole selection, not the difference QTreeView passes in.
void FfVideoView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    emit selectedItemsChanged(selectedItems());
}

bool FfVideoView::viewportEvent(QEvent* event)
{
    // Runs before the base class asks for the custom menu, so the menu finds the right selection.
    // A click inside a multiple selection keeps it, one on another row selects that row, and one
    // on empty space clears the selection.
    if (event->type() == QEvent::ContextMenu) {
        const QModelIndex index = indexAt(static_cast<QContextMenuEvent*>(event)->pos());
        if (!isItemSelected(index))
            selectItem(index);
    }
    return QTreeView::viewportEvent(event);
}

void FfVideoView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        // Forcing a copy, whatever was proposed, tells the source to keep its files; a move would
        // entitle it to delete them.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

// Replaces the base version, which would ask the model whether the position under the cursor takes
// the drop. Here files can be dropped anywhere on the view.
void FfVideoView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

// The base version ends the dragging state that its own dragEnterEvent begins. That one is not
// called here, so there is nothing to undo.
void FfVideoView::dragLeaveEvent(QDragLeaveEvent*)
{
}

// Dropping two local files and a web link emits fileDropped once, with two paths; a drop of links
// alone emits nothing.
void FfVideoView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Links to web pages and the like name no file to add.
    QStringList paths;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    // One signal for the whole drop, so that the list adds it in one go.
    if (!paths.isEmpty())
        emit fileDropped(paths);
}

void FfVideoView::paintEvent(QPaintEvent* event)
{
    if (m_viewMode == ViewMode_List) {
        // Lives in this block so that it has ended before QTreeView::paintEvent opens its own
        // painter on the viewport; two painters cannot be active on one device.
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        if (!m_images[ViewBg].pixmaps[0].isNull())
            painter.drawPixmap(area, m_images[ViewBg].pixmaps[0]);
        if (!m_images[ViewBgBrush].pixmaps[0].isNull())
            painter.fillRect(area, QBrush(m_images[ViewBgBrush].pixmaps[0]));
    }
    QTreeView::paintEvent(event);
}

// The slots are normal, hovered, selected, and selected in an inactive window. Selection wins over
// hovering, and a missing fourth picture falls back to the third.
const QPixmap& FfVideoView::rowPixmap(const ImageSet& set, bool selected, bool hovered) const
{
    if (selected)
        return !isActiveWindow() && !set.pixmaps[3].isNull() ? set.pixmaps[3] : set.pixmaps[2];
    return hovered ? set.pixmaps[1] : set.pixmaps[0];
}

// Draws the picture so that its margins keep their size and the middle parts stretch. The key
// holds the pixmap's cacheKey, so a picture replaced through setImage does not meet the stretched
// copy of the old one.
void FfVideoView::paintItemBackground(QPainter* painter, const QRect& rect, const QPixmap& pixmap,
                                      const QMargins& margins) const
{
    if (pixmap.isNull() || rect.isEmpty())
        return;
    const QMargins sides(qMax(0, margins.left()), qMax(0, margins.top()), qMax(0, margins.right()),
                         qMax(0, margins.bottom()));
    // Rows of one kind share their size: the stretched picture is made once and copied after that.
    const QString key = QStringLiteral("FfVideoView:%1:%2x%3:%4,%5,%6,%7")
                            .arg(pixmap.cacheKey())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(sides.left())
                            .arg(sides.top())
                            .arg(sides.right())
                            .arg(sides.bottom());
    QPixmap drawn;
    if (!QPixmapCache::find(key, &drawn)) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The copy is made in device pixels: a 400 by 60 rectangle at ratio 2 gives 800 by 120,
        // which is drawn sharply at the logical size.
        drawn = QPixmap(rect.size() * ratio);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QPainter stretch(&drawn);
        qDrawBorderPixmap(&stretch, QRect(QPoint(0, 0), rect.size()), sides, pixmap, pixmap.rect(), sides);
        // Painting must be finished before the pixmap is shared with the cache.
        stretch.end();
        QPixmapCache::insert(key, drawn);
    }
    painter->drawPixmap(rect.topLeft(), drawn);
}

void FfVideoView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_viewMode != ViewMode_List || !m_model) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    drawListRow(painter, option, index);
}

// Paints one list row in layers: the background by level and state, the strip if the row closes
// its group, then the branch picture and each visible cell through its delegate.
void FfVideoView::drawListRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool firstLevel = m_model->isItemFirstLevelItem(index);
    const QModelIndex hover = hoverIndex();
    const bool hovered = hover.isValid() && hover.parent() == index.parent() && hover.row() == index.row();
    const bool selected = isItemSelected(index);

    QRect row = option.rect;
    QRect strip;
    if (!firstLevel && isItemVisibleGroupLastItem(index)) {
        // The strip is cut from the row's own rectangle, so the cells are laid out in what
        // remains. For a row from 0 to 69 and a strip of 10, the strip covers 60 to 69 and the row
        // ends at 59.
        const int bottom = openItemBottomHeight();
        strip = QRect(row.left(), row.bottom() - bottom + 1, row.width(), bottom);
        row.setBottom(row.bottom() - bottom);
    }
    if (firstLevel) {
        const bool open = isExpanded(index);
        paintItemBackground(painter, row, rowPixmap(m_images[open ? OpenItemBgTop : ItemBg], selected, hovered),
                            m_borders[open ? OpenItemBgTopBorder : ItemBgBorder]);
    } else if (m_model->isItemSecondLevelItem(index) && m_model->isItemFirstChild(index)) {
        paintItemBackground(painter, row, rowPixmap(m_images[FirstSubItemBg], selected, hovered),
                            m_borders[FirstSubItemBgBorder]);
    } else {
        paintItemBackground(painter, row, rowPixmap(m_images[SubItemBg], selected, hovered),
                            m_borders[SubItemBgBorder]);
    }
    if (!strip.isEmpty())
        paintItemBackground(painter, strip, m_images[OpenItemBgBottom].pixmaps[0], m_borders[OpenItemBgBottomBorder]);

    // Collected in visual order first, because the first and last visible cells get a different
    // viewItemPosition.
    QList<int> sections;
    for (int position = 0; position < m_header->count(); ++position) {
        const int section = m_header->logicalIndex(position);
        if (!m_header->isSectionHidden(section) && m_header->sectionSize(section) > 0)
            sections << section;
    }
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    for (int i = 0; i < sections.size(); ++i) {
        const int section = sections.at(i);
        const QModelIndex cellIndex = m_model->index(index.row(), section, index.parent());
        if (!cellIndex.isValid())
            continue;
        QStyleOptionViewItem cell = option;
        cell.viewItemPosition = sections.size() == 1 ? QStyleOptionViewItem::OnlyOne
            : i == 0                                 ? QStyleOptionViewItem::Beginning
            : i + 1 == sections.size()               ? QStyleOptionViewItem::End
                                                     : QStyleOptionViewItem::Middle;
        // The states handed in are dropped and set again per cell: selection from the selection
        // model, hovering for the whole row, focus for the current cell alone.
        cell.state = option.state & ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
        if (selectionModel()->isSelected(cellIndex))
            cell.state |= QStyle::State_Selected;
        if (hovered)
            cell.state |= QStyle::State_MouseOver;
        if (focused && current == cellIndex)
            cell.state |= QStyle::State_HasFocus;
        if (option.state & QStyle::State_Enabled) {
            QPalette::ColorGroup group = QPalette::Active;
            if (!(m_model->flags(cellIndex) & Qt::ItemIsEnabled)) {
                cell.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            } else if (!(cell.state & QStyle::State_Active)) {
                group = QPalette::Inactive;
            }
            cell.palette.setCurrentColorGroup(group);
        }
        const int position = columnViewportPosition(section);
        const int width = m_header->sectionSize(section);
        QRect rect(position, row.top(), width, row.height());
        // Logical column 0 holds the tree, wherever it has been moved. At level 2 with an
        // indentation of 20, the branches take 40 pixels and the cell starts 40 further in; right
        // to left, they are taken from the right end.
        if (section == 0) {
            const int indent = levelForIndex(index) * indentation();
            const QRect branches(isRightToLeft() ? position + width - indent : position, row.top(), indent,
                                 row.height());
            painter->save();
            if (branches.width() > width)
                painter->setClipRect(rect);
            drawBranches(painter, branches, index);
            painter->restore();
            rect = isRightToLeft() ? QRect(position, row.top(), width - indent, row.height())
                                   : QRect(position + indent, row.top(), width - indent, row.height());
        }
        if (rect.width() <= 0)
            continue;
        cell.rect = rect;
        painter->save();
        // Keeps a delegate from painting over the neighbouring cells or the strip.
        painter->setClipRect(rect);
        itemDelegateForIndex(cellIndex)->paint(painter, cell, cellIndex);
        painter->restore();
    }
}

// In list mode a row without children gets no branch picture and no lines. Children hang from
// column 0, hence the sibling in the count.
void FfVideoView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (m_viewMode != ViewMode_List || !m_model) {
        QTreeView::drawBranches(painter, rect, index);
        return;
    }
    if (m_model->rowCount(index.sibling(index.row(), 0)) == 0)
        return;
    const int indent = indentation();
    // Just the innermost indentation step holds the picture. For a rectangle from 0 to 39 and a
    // step of 20, that is 20 to 39, right beside the cell.
    const QRect part = isRightToLeft() ? QRect(rect.left(), rect.top(), indent, rect.height())
                                       : QRect(rect.right() - indent + 1, rect.top(), indent, rect.height());
    const ImageSet& set = m_images[isExpanded(index) ? BranchOpen : BranchClose];
    const QModelIndex hover = hoverIndex();
    const bool hovered = hover.isValid() && hover.parent() == index.parent() && hover.row() == index.row();
    const QPixmap& pixmap = isItemSelected(index) ? set.pixmaps[2] : hovered ? set.pixmaps[1] : set.pixmaps[0];
    if (pixmap.isNull())
        return;
    const QSize size = pixmap.deviceIndependentSize().toSize();
    QRect target(QPoint(0, 0), size);
    target.moveCenter(part.center());
    target.translate(0, m_model->isItemFirstLevelItem(index) ? m_itemOffsetY : m_subItemOffsetY);
    painter->save();
    // Intersecting keeps the narrower clip drawListRow sets when the indentation exceeds the
    // column.
    painter->setClipRect(part, Qt::IntersectClip);
    painter->drawPixmap(target, pixmap);
    painter->restore();
}

void FfVideoView::setImage(ImageProperty property, const QString& text)
{
    ImageSet& set = m_images[property];
    // Stored even when the text is refused below, so the property reads back what was written
    // while the earlier pictures stay.
    set.text = text;
    const ImageRule rule = kImageRules[property];
    if (rule.least == 0) {
        set.pixmaps[0] = QPixmap(text);
    } else {
        const QStringList parts = text.split(QLatin1Char('*'));
        const int count = int(parts.size());
        if (rule.exact ? count != rule.least : count < rule.least)
            return;
        // All four slots are rewritten so that no picture of the former text survives. With the
        // rule {3, 4}, "a*b*c" fills slots 0 to 2 and empties slot 3.
        for (int i = 0; i < 4; ++i)
            set.pixmaps[i] = i < rule.loaded && i < count ? QPixmap(parts.at(i)) : QPixmap();
    }
    viewport()->update();
}

QString FfVideoView::imageBorderReadHelper(BorderProperty border) const
{
    const QMargins& m = m_borders[border];
    return QStringLiteral("%1,%2,%3,%4").arg(m.top()).arg(m.right()).arg(m.bottom()).arg(m.left());
}

// The text runs top, right, bottom, left, while QMargins takes left first: "1,2,3,4" becomes
// QMargins(4, 1, 2, 3), and imageBorderReadHelper returns the same text. Anything but four parts
// is ignored, and a part that is no number counts as 0.
void FfVideoView::imageBorderWriteHelper(BorderProperty border, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return;
    m_borders[border] = QMargins(parts.at(3).trimmed().toInt(), parts.at(0).trimmed().toInt(),
                                 parts.at(1).trimmed().toInt(), parts.at(2).trimmed().toInt());
    // This border belongs to the strip, which is part of the height of a group's last row, so the
    // heights must be asked for again.
    if (border == OpenItemBgBottomBorder)
        m_inputDelegate->announceSizeHints(QModelIndex());
    viewport()->update();
}

QString FfVideoView::thumbText(FfDefaultThumbnails::Kind kind, bool small) const
{
    return m_thumbs[small ? 1 : 0][kind].text;
}

// A path that cannot be loaded leaves a null image, for which thumbImage then puts in the skin's
// default.
void FfVideoView::setThumb(FfDefaultThumbnails::Kind kind, bool small, const QString& text)
{
    Thumb& thumb = m_thumbs[small ? 1 : 0][kind];
    thumb.text = text;
    thumb.image = QImage(text);
}

// The skin's default is fetched on first use and kept in the slot; the text stays unchanged, and a
// later setThumb replaces the image.
QImage FfVideoView::thumbImage(FfDefaultThumbnails::Kind kind, bool small) const
{
    Thumb& thumb = m_thumbs[small ? 1 : 0][kind];
    if (thumb.image.isNull())
        thumb.image = FfSkinThumbnails::instance()->defaultThumbnail(kind, small);
    return thumb.image;
}
