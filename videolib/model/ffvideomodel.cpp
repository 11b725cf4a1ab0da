/*
 * Presents a tree of source items to Qt's views and serves the selection, checking, moving and
 * playback built on it. Each index carries its item's pointer, and each column number maps to a
 * text key, so data, setData and flags look up both and pass the call to the item. The root item
 * is never given an index; it stands for the invalid one. Row changes are announced through paired
 * begin and end calls, which stay silent for subtrees that do not hang below the root.
 * setShownColumns must run before there are any columns to show.
 */
#include "ffvideomodel.h"

#include <QCoreApplication>
#include <QSize>

#include "codeclinerecords.h"
#include "presetrymodel.h"
#include "zuresourcemgr.h"

#include "ffloadfilesthread.h"
#include "ffvideomodelitem.h"
#include "ffvideomodelitemcontainer.h"

namespace {

constexpr int kAlignLeftVCenter = Qt::AlignLeft | Qt::AlignVCenter;
const char* const kLengthHeader = "Length";

// Two null keys do not count as equal, though qstrcmp alone would say so; a missing key therefore
// matches no column.
bool sameKey(const char* a, const char* b)
{
    return a && b && qstrcmp(a, b) == 0;
}

}  // namespace

FfVideoModel::FfVideoModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(new FfVideoModelItemContainer(this, nullptr))
{
}

FfVideoModel::~FfVideoModel()
{
    if (m_loaderThread) {
        m_loaderThread->setCanceled();
        delete m_loaderThread;
    }
    // An item in this list must not hang below the root as well, or it would be deleted twice.
    qDeleteAll(m_loadedItems);
    delete m_root;
    // Only the tree that is not shown lives outside the root.
    if (m_bdMode == 0)
        delete m_bdTreeMode1;
    else if (m_bdMode == 1)
        delete m_bdTreeMode0;
    releaseDVDReader();
}

void FfVideoModel::setProfileModel(PresetryModel* profileModel)
{
    // Cuts the old model off first, so that a profile deleted there no longer reaches this list.
    // Null is accepted and leaves the list without a profile model.
    if (m_profileModel)
        disconnect(m_profileModel, nullptr, this, nullptr);
    m_profileModel = profileModel;
    if (m_profileModel)
        connect(m_profileModel, &PresetryModel::userprofileDelete, this, &FfVideoModel::itemProfileDelete);
}

// Stores the key pointers, not copies, so the strings must outlive their use here. Columns are
// numbered from 0 without gaps, which itemChanged relies on. The model reset is needed because the
// column count changes, and a null array leaves no columns.
void FfVideoModel::setShownColumns(const char* const keys[])
{
    beginResetModel();
    m_columns.clear();
    for (int i = 0; keys && keys[i]; ++i)
        m_columns.insert(i, keys[i]);
    endResetModel();
}

void FfVideoModel::setTransferMode(bool transferMode, bool keepVideoProfile, bool fullLengthHeader)
{
    m_transferMode = transferMode;
    m_keepVideoProfile = keepVideoProfile;
    m_fullLengthHeader = fullLengthHeader;
}

QModelIndex FfVideoModel::index(int row, int column, const QModelIndex& parent) const
{
    // Rows hang below column 0 only, as Qt's views and model checks expect.
    if (row < 0 || column < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const FfVideoModelItem* above = parent.isValid() ? itemByModelIndex(parent) : m_root;
    // The child's pointer goes into the index and is how every later call finds the item again.
    FfVideoModelItem* child = above ? above->item(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex FfVideoModel::parent(const QModelIndex& index) const
{
    const FfVideoModelItem* item = itemByModelIndex(index);
    if (!item)
        return {};
    // First-level rows answer with the invalid index, since that is what stands for the root.
    FfVideoModelItem* above = item->parentItem();
    if (!above || above == m_root)
        return {};
    return itemIndex(above, 0);
}

int FfVideoModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const FfVideoModelItem* item = parent.isValid() ? itemByModelIndex(parent) : m_root;
    return item ? item->itemCount() : 0;
}

int FfVideoModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

QVariant FfVideoModel::data(const QModelIndex& index, int role) const
{
    const FfVideoModelItem* item = itemByModelIndex(index);
    // An invalid index has column -1, which has no key, so it ends in the empty result below.
    const char* key = columnKey(index.column());
    if (!item || !key)
        return {};
    // The row height follows the screen zoom: a factor of 1.5 gives 60. The width of 0 makes no
    // demand on the column.
    if (role == Qt::SizeHintRole)
        return QSize(0, int(40 * ZuResourceMgr::getZoomDPI()));
    return item->data(QString::fromLatin1(key), role);
}

bool FfVideoModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    FfVideoModelItem* item = itemByModelIndex(index);
    const char* key = columnKey(index.column());
    return item && key && item->setData(QString::fromLatin1(key), value, role);
}

Qt::ItemFlags FfVideoModel::flags(const QModelIndex& index) const
{
    // The item can only add to the base flags, not take any away.
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    const FfVideoModelItem* item = itemByModelIndex(index);
    const char* key = columnKey(index.column());
    if (item && key)
        result |= item->flags(QString::fromLatin1(key));
    return result;
}

QVariant FfVideoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const char* key = orientation == Qt::Horizontal ? columnKey(section) : nullptr;
    if (!key)
        return {};
    // Only the duration column has a second text: with the full-length header switched off it
    // reads "Length" in place of its key. For the other columns the key itself is the text to
    // translate.
    const bool shortLength = !m_fullLengthHeader && sameKey(key, FfVideoModelItem::ffvideo_column_duration);
    const char* text = shortLength ? kLengthHeader : key;
    switch (role) {
    case Qt::DisplayRole:
        // The view draws the check-all box in the File Name header.
        if (sameKey(key, FfVideoModelItem::ffvideo_column_name))
            return QString();
        return QCoreApplication::translate(FfVideoModelItem::ffvideo_columnname_context, text);
    case Qt::ToolTipRole:
        return QCoreApplication::translate(FfVideoModelItem::ffvideo_columntooltip_context, text);
    case Qt::TextAlignmentRole:
        return kAlignLeftVCenter;
    default:
        return {};
    }
}

const char* FfVideoModel::columnKey(int column) const
{
    return m_columns.value(column, nullptr);
}

// Compares the text of the keys, not their addresses. The map is sorted by column, so a key shown
// twice gives the leftmost one; -1 means that the column is not shown.
int FfVideoModel::keyColumn(const char* key) const
{
    if (!key)
        return -1;
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
        if (sameKey(it.value(), key))
            return it.key();
    }
    return -1;
}

QString FfVideoModel::headerName(int column)
{
    const char* key = columnKey(column);
    return key ? QCoreApplication::translate(FfVideoModelItem::ffvideo_columnname_context, key) : QString();
}

// The index must come from this model. The cast back from void pointer adjusts nothing, so
// createIndex must be given an FfVideoModelItem pointer and not one to a derived class. The item
// itself is not read here.
FfVideoModelItem* FfVideoModel::itemByModelIndex(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<FfVideoModelItem*>(index.internalPointer()) : nullptr;
}

QModelIndex FfVideoModel::itemIndex(FfVideoModelItem* item, int column) const
{
    if (!item || item == m_root)
        return {};
    // The row is asked from the item each time, so an index built after a move is right while one
    // kept from before may not be.
    const int row = item->index();
    return row < 0 ? QModelIndex() : createIndex(row, column, item);
}

bool FfVideoModel::isItemVirtualRootItem(const QModelIndex& index) const
{
    return !index.isValid();
}

bool FfVideoModel::isItemFirstLevelItem(const QModelIndex& index) const
{
    const FfVideoModelItem* item = itemByModelIndex(index);
    return item && item->parentItem() == m_root;
}

bool FfVideoModel::isItemSecondLevelItem(const QModelIndex& index) const
{
    const FfVideoModelItem* item = itemByModelIndex(index);
    return item && item->parentItem() && item->parentItem()->parentItem() == m_root;
}

bool FfVideoModel::isItemFirstChild(const QModelIndex& index) const
{
    const FfVideoModelItem* item = itemByModelIndex(index);
    return item && item->index() == 0;
}

bool FfVideoModel::isItemLastChild(const QModelIndex& index) const
{
    const FfVideoModelItem* item = itemByModelIndex(index);
    return item && item->parentItem() && item->index() + 1 == item->parentItem()->itemCount();
}

bool FfVideoModel::itemPlayable(const QModelIndex& index) const
{
    return isPlayable(itemByModelIndex(index));
}

bool FfVideoModel::isPlayable(FfVideoModelItem* item)
{
    return item && item->input();
}

// Searches the whole tree from the root, so the cost grows with the number of items. The root
// itself is not valid here.
bool FfVideoModel::isItemValid(FfVideoModelItem* item) const
{
    // Compares pointers only, so a deleted item is never dereferenced.
    return item && item != m_root && isDescendantItem(m_root, item);
}

// Suits an index that was kept for a while: its pointer is only compared with those in the tree.
bool FfVideoModel::isIndexValid(const QModelIndex& index) const
{
    return index.isValid() && isItemValid(itemByModelIndex(index));
}

bool FfVideoModel::isMoveCanPerformed(const QModelIndex& index) const
{
    const FfVideoModelItem* item = itemByModelIndex(index);
    return item && item->itemType() != FfVideoModelItem::Type_DVDChapterItemContainer;
}

FfVideoModelItem* FfVideoModel::getDVDItem() const
{
    for (int i = 0; i < m_root->itemCount(); ++i) {
        if (m_root->item(i)->itemType() == FfVideoModelItem::Type_DVDItem)
            return m_root->item(i);
    }
    return nullptr;
}

FfVideoModelItem* FfVideoModel::getBDItem() const
{
    for (int i = 0; i < m_root->itemCount(); ++i) {
        if (m_root->item(i)->itemType() == FfVideoModelItem::Type_BDItem)
            return m_root->item(i);
    }
    return nullptr;
}

// Climbs from b to the top. An item counts as its own ancestor, unlike in isDescendantItem, which
// starts with the children of a.
bool FfVideoModel::isAncestorItem(const FfVideoModelItem* a, const FfVideoModelItem* b) const
{
    for (const FfVideoModelItem* p = b; p; p = p->parentItem()) {
        if (p == a)
            return true;
    }
    return false;
}

// Searches depth first below a and never reads through b, which isItemValid depends on.
bool FfVideoModel::isDescendantItem(const FfVideoModelItem* a, const FfVideoModelItem* b) const
{
    if (!a)
        return false;
    for (int i = 0; i < a->itemCount(); ++i) {
        const FfVideoModelItem* child = a->item(i);
        if (child == b || isDescendantItem(child, b))
            return true;
    }
    return false;
}

// Packs the position into one number, with the first-level row in the upper part. The third
// first-level row gives 2 * 65536 = 131072, and its second child 131073.
int FfVideoModel::getItemOrder(FfVideoModelItem* item)
{
    if (!item)
        return 0;
    FfVideoModelItem* above = item->parentItem();
    if (above == m_root)
        return item->index() * 65536;
    return item->index() + (above ? above->index() : 0) * 65536;
}

int FfVideoModel::compareOrder(int a, int b)
{
    return a == b ? 0 : (a > b ? 1 : -1);
}

void FfVideoModel::checkAll()
{
    m_root->setCheckState(Qt::Checked);
}

void FfVideoModel::uncheckAll()
{
    m_root->setCheckState(Qt::Unchecked);
}

bool FfVideoModel::isVirtualRootChecked() const
{
    return m_root->checkState() == Qt::Checked;
}

bool FfVideoModel::isVirtualRootUnchecked() const
{
    return m_root->checkState() == Qt::Unchecked;
}

// An empty list answers true for whatever state is asked.
bool FfVideoModel::isAllFirstLevelItemStatus(Qt::CheckState state) const
{
    for (int i = 0; i < m_root->itemCount(); ++i) {
        if (m_root->item(i)->checkState() != state)
            return false;
    }
    return true;
}

void FfVideoModel::checkIndex(const QModelIndex& index)
{
    if (FfVideoModelItem* item = itemByModelIndex(index))
        item->setCheckState(Qt::Checked);
}

void FfVideoModel::uncheckIndex(const QModelIndex& index)
{
    if (FfVideoModelItem* item = itemByModelIndex(index))
        item->setCheckState(Qt::Unchecked);
}

// Shared by the four moves, which differ only in the container method passed in. Gives -1 when the
// index is invalid or the parent is not a container.
int FfVideoModel::moveInParent(const QModelIndex& index, int (FfVideoModelItemContainer::*move)(FfVideoModelItem*))
{
    FfVideoModelItem* item = itemByModelIndex(index);
    auto* above = item ? qobject_cast<FfVideoModelItemContainer*>(item->parentItem()) : nullptr;
    return above ? (above->*move)(item) : -1;
}

int FfVideoModel::moveTop(const QModelIndex& index)
{
    return moveInParent(index, &FfVideoModelItemContainer::moveTop);
}

int FfVideoModel::moveUp(const QModelIndex& index)
{
    return moveInParent(index, &FfVideoModelItemContainer::moveUp);
}

int FfVideoModel::moveDown(const QModelIndex& index)
{
    return moveInParent(index, &FfVideoModelItemContainer::moveDown);
}

int FfVideoModel::moveBottom(const QModelIndex& index)
{
    return moveInParent(index, &FfVideoModelItemContainer::moveBottom);
}

QModelIndex FfVideoModel::previousPlayItem(const QModelIndex& index) const
{
    FfVideoModelItem* p = itemByModelIndex(index);
    if (!p || !p->parentItem())
        return {};
    FfVideoModelItem* s = nullptr;
    // Climbs until some level has a row before this one. From the first child of row 2 it goes up
    // to row 2 and takes row 1. Reaching the root without finding one leaves s null, and the
    // result is the invalid index.
    while (FfVideoModelItem* q = p->parentItem()) {
        const int row = p->index();
        if (row > 0) {
            s = q->item(row - 1);
            break;
        }
        p = q;
    }
    // Goes down by the last child each time, so that stepping back enters a group at its end.
    while (s && !isPlayable(s))
        s = s->item(s->itemCount() - 1);
    return s ? itemIndex(s, 0) : QModelIndex();
}

// Mirrors previousPlayItem, except that a start row that cannot be played leads into its own
// children instead of past them.
QModelIndex FfVideoModel::nextPlayItem(const QModelIndex& index) const
{
    FfVideoModelItem* p = itemByModelIndex(index);
    if (!p || !p->parentItem())
        return {};
    if (isPlayable(p)) {
        FfVideoModelItem* q = p->parentItem();
        // While the row is the last of its parent, climbs one level. The root has no parent, so
        // running out of levels there means that nothing follows.
        while (p->index() == q->itemCount() - 1) {
            p = q;
            q = q->parentItem();
            if (!q)
                return {};
        }
        p = q->item(p->index() + 1);
    }
    // Enters a group at its first child: after a playable row A, a group B with children B0 and B1
    // leads to B0.
    while (p && !isPlayable(p))
        p = p->item(0);
    return p ? itemIndex(p, 0) : QModelIndex();
}

void FfVideoModel::playPrevious()
{
    emit selectPrevious2Play();
}

void FfVideoModel::playNext()
{
    emit selectNext2Play();
}

void FfVideoModel::itemDataChanged(FfVideoModelItem* pItem, const char* szKey)
{
    if (!pItem || !szKey)
        return;
    // Items report changes by key and need not know which columns are shown; a change to a hidden
    // column is dropped.
    const int column = keyColumn(szKey);
    if (column >= 0)
        itemDataChanged(pItem, column);
}

void FfVideoModel::itemDataChanged(FfVideoModelItem* pItem, int column)
{
    if (!pItem || column == -1)
        return;
    if (pItem == m_root) {
        // The root's check box is the header's; Qt refuses dataChanged on
        // the invalid index.
        emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    // An item in a detached subtree can still have a row number in its parent, so the row alone
    // does not prove that views know it.
    if (!isAttached(pItem))
        return;
    const QModelIndex index = itemIndex(pItem, column);
    if (index.isValid())
        emit dataChanged(index, index);
}

void FfVideoModel::itemChanged(FfVideoModelItem* pItem)
{
    // Without columns the last column would be -1, so there is no range to report.
    if (!pItem || m_columns.isEmpty() || !isAttached(pItem))
        return;
    emit dataChanged(itemIndex(pItem, 0), itemIndex(pItem, int(m_columns.size()) - 1));
}

bool FfVideoModel::notifyModelIndexChanged(const QModelIndex& index)
{
    emit dataChanged(index, index);
    return true;
}

bool FfVideoModel::notifyIndexEditDataChanged(const QModelIndex& index)
{
    emit editDataChanged(index);
    return true;
}

QImage FfVideoModel::defaultThumbnail(FfDefaultThumbnails::Kind kind, bool small) const
{
    return m_thumbnails ? m_thumbnails->defaultThumbnail(kind, small) : QImage();
}

bool FfVideoModel::isDefaultThumbnail(const QImage& image) const
{
    // Without a source defaultThumbnail returns a null image, so a null image counts as the
    // default one here.
    if (!m_thumbnails)
        return image.isNull();
    for (int kind = 0; kind < FfDefaultThumbnails::KindCount; ++kind) {
        for (const bool small : {false, true}) {
            // QImage compares contents, so a copy of a default picture is recognized too.
            if (image == m_thumbnails->defaultThumbnail(FfDefaultThumbnails::Kind(kind), small))
                return true;
        }
    }
    return false;
}

void FfVideoModel::applyEffect2All(const QModelIndex& index)
{
    FfVideoModelItem* item = itemByModelIndex(index);
    if (CIInput* source = item ? item->input() : nullptr)
        applyEffect2Child(m_root, source);
}

// Visits the whole subtree, and goes on below rows that have no input of their own. Only these six
// settings are copied; everything else in the target's input stays. The source is skipped, as it
// already holds the values.
void FfVideoModel::applyEffect2Child(FfVideoModelItem* item, CIInput* source)
{
    for (int i = 0; i < item->itemCount(); ++i) {
        FfVideoModelItem* child = item->item(i);
        CIInput* target = child->input();
        if (target && target != source) {
            target->brightness = source->brightness;
            target->contrast = source->contrast;
            target->hue = source->hue;
            target->saturation = source->saturation;
            target->volume = source->volume;
            target->deinterlace = source->deinterlace;
        }
        applyEffect2Child(child, source);
    }
}

bool FfVideoModel::useGlobalOutputConflictMethod(bool& replace) const
{
    // Written even when the result is false, so callers must look at the result before using it.
    replace = m_globalConflictReplace;
    return m_useGlobalConflictMethod;
}

void FfVideoModel::setGlobalOutputConflictMethod(bool use, bool replace)
{
    m_useGlobalConflictMethod = use;
    m_globalConflictReplace = replace;
}

// Only records the pointers and the mode; no tree is attached or deleted here. The destructor
// trusts the mode to tell which tree lies outside the root: in mode 0 it deletes the mode 1 tree,
// in mode 1 the other, and with the initial -1 neither.
void FfVideoModel::setBDTrees(FfVideoModelItem* mode1Tree, FfVideoModelItem* mode0Tree, int mode, const QString& path)
{
    m_bdTreeMode1 = mode1Tree;
    m_bdTreeMode0 = mode0Tree;
    m_bdMode = mode;
    m_bdPath = path;
}

QModelIndex FfVideoModel::parentIndexOf(FfVideoModelItem* parent) const
{
    return parent == m_root ? QModelIndex() : itemIndex(parent, 0);
}

// Climbs to the root and checks at each step that the parent shows the item as a row. In a parent
// with an itemCount of 1, a child at position 1 fails, and so does everything below it. Null, or a
// chain that ends elsewhere than at the root, gives false.
bool FfVideoModel::isAttached(const FfVideoModelItem* item) const
{
    // A child its parent does not show as a row (a single output's
    // container, an input) has no index either.
    for (const FfVideoModelItem* p = item; p; p = p->parentItem()) {
        if (p == m_root)
            return true;
        const FfVideoModelItem* above = p->parentItem();
        if (above) {
            const int row = above->itemIndex(p);
            if (row < 0 || row >= above->itemCount())
                return false;
        }
    }
    return false;
}

// A loader fills subtrees that are in no model yet; views hear only of rows
// below the root.
void FfVideoModel::beginItemRowsInsert(FfVideoModelItem* parent, int first, int last)
{
    const bool attached = isAttached(parent);
    // Remembered because the end call gets no parent, yet must call endInsertRows exactly when
    // beginInsertRows was called.
    m_pendingRowNotices.append(attached);
    if (attached)
        beginInsertRows(parentIndexOf(parent), first, last);
}

void FfVideoModel::endItemRowsInsert()
{
    // Takes the latest entry, so begin and end calls must nest. With an attached insert around a
    // detached one the list holds true, false: the inner end takes false and stays silent, the
    // outer one takes true.
    if (!m_pendingRowNotices.isEmpty() && m_pendingRowNotices.takeLast())
        endInsertRows();
}

void FfVideoModel::beginItemRowsRemove(FfVideoModelItem* parent, int first, int last)
{
    const bool attached = isAttached(parent);
    // Inserts and removals share one list, so each begin needs its matching end, in reverse order.
    m_pendingRowNotices.append(attached);
    if (attached)
        beginRemoveRows(parentIndexOf(parent), first, last);
}

void FfVideoModel::endItemRowsRemove()
{
    if (!m_pendingRowNotices.isEmpty() && m_pendingRowNotices.takeLast())
        endRemoveRows();
}
