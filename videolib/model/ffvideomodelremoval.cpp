// Removing rows of the video list: the selection is reduced to its topmost
// items, whole discs and merged items go as one, and the focus moves to the
// row that follows the removed ones.

#include "ffvideomodel.h"

#include "ffmediainputitem.h"
#include "ffmergeditem.h"
#include "ffvideomodelitem.h"
#include "ffvideomodelitemcontainer.h"

namespace {

// Used by both the check and the removal, so a selection of chapters or chapter containers alone
// removes nothing; those rows go with an item above them.
bool isChapterKind(const FfVideoModelItem* item)
{
    const FfVideoModelItem::ItemType type = item->itemType();
    return type == FfVideoModelItem::Type_DVDChapter || type == FfVideoModelItem::Type_DVDChapterItemContainer;
}

}  // namespace

// Applies the same test as removeIndexes: one row outside the chapter kinds is enough, and the
// chapters selected with it are passed over later.
bool FfVideoModel::isRemoveCanPerformed(const QList<QModelIndex>& indexes)
{
    for (const QModelIndex& index : indexes) {
        const FfVideoModelItem* item = itemByModelIndex(index);
        if (item && !isChapterKind(item))
            return true;
    }
    return false;
}

// Works in a fixed order: reduce the selection, fold full sets of children into their parent, pick
// the focus row, then detach and delete. When no row qualifies it returns false and leaves
// focusItem as the caller passed it.
bool FfVideoModel::removeIndexes(const QList<QModelIndex>& indexes, FfVideoModelItem*& focusItem)
{
    QList<FfVideoModelItem*> list;
    for (const QModelIndex& index : indexes) {
        FfVideoModelItem* item = itemByModelIndex(index);
        if (item && !isChapterKind(item))
            appendAncestorItem(list, item);
    }
    if (list.isEmpty())
        return false;
    combineRemoveItemIfWhole(list);
    // Must run while the rows are still in the tree, since it reads parents, row numbers and
    // siblings. It yields a pointer to a row, which stays right when row numbers shift.
    getNextFocusItem(list, getLastItemInRemoveLst(list), focusItem);
    for (FfVideoModelItem* item : std::as_const(list)) {
        // An item is deleted after its container has let go of it; if there is no container, or it
        // refuses, the item stays alive.
        auto* above = qobject_cast<FfVideoModelItemContainer*>(item->parentItem());
        if (!above || !above->modelRemoveItem(item))
            continue;
        // A Blu-ray tree about to be deleted must not stay in these members, because removeAll
        // deletes one of them by mode.
        if (item == m_bdTreeMode1)
            m_bdTreeMode1 = nullptr;
        if (item == m_bdTreeMode0)
            m_bdTreeMode0 = nullptr;
        delete item;
    }
    // The DVD reader serves the DVD's rows only.
    if (!hasDVDItem())
        releaseDVDReader();
    return true;
}

bool FfVideoModel::removeIndex(const QModelIndex& index, FfVideoModelItem*& focusItem)
{
    return removeIndexes(QList<QModelIndex> {index}, focusItem);
}

bool FfVideoModel::removeAll()
{
    const int count = m_root->itemCount();
    if (count < 1)
        return false;
    // beginRemoveRows takes an inclusive last row, so three rows are announced as 0 to 2. An empty
    // list has returned earlier, as it would give the range 0 to -1.
    beginRemoveRows(QModelIndex(), 0, count - 1);
    m_root->removeAll(true);
    endRemoveRows();
    // The tree that was shown went with the root; the other one is ours.
    if (m_bdMode == 0)
        delete m_bdTreeMode1;
    else if (m_bdMode == 1)
        delete m_bdTreeMode0;
    m_bdTreeMode1 = nullptr;
    m_bdTreeMode0 = nullptr;
    // -1 matches neither tree, so a further removeAll deletes neither of them.
    m_bdMode = -1;
    m_bdPath.clear();
    releaseDVDReader();
    return true;
}

// Keeps the list free of items that lie below another listed item, as deleting the upper one takes
// the lower one along. With A1 and A2 listed, adding A drops both and leaves A; adding A1
// afterwards returns false.
bool FfVideoModel::appendAncestorItem(QList<FfVideoModelItem*>& list, FfVideoModelItem* item) const
{
    if (!item)
        return false;
    for (int i = 0; i < list.size();) {
        FfVideoModelItem* element = list.at(i);
        if (isAncestorItem(element, item))
            return false;
        // After a removal the next element slides into place i, so i advances when nothing was
        // taken out.
        if (isAncestorItem(item, element))
            list.removeAt(i);
        else
            ++i;
    }
    list.append(item);
    return true;
}

// Looks at direct children, compared by pointer. A null parent counts as not whole.
bool FfVideoModel::isAllSubItemInList(const QList<FfVideoModelItem*>& list, FfVideoModelItem* parent)
{
    if (!parent)
        return false;
    // A merged item is whole with all its inputs; its "Outputs" row goes with it.
    if (const auto* merged = qobject_cast<const FfMergedItem*>(parent)) {
        for (int i = 0; i < merged->inputCount(); ++i) {
            if (!list.contains(merged->inputItem(i)))
                return false;
        }
        return true;
    }
    for (int i = 0; i < parent->itemCount(); ++i) {
        if (!list.contains(parent->item(i)))
            return false;
    }
    return true;
}

bool FfVideoModel::removeChildren(QList<FfVideoModelItem*>& list, FfVideoModelItem* parent)
{
    for (int i = 0; parent && i < parent->itemCount(); ++i)
        list.removeAll(parent->item(i));
    return true;
}

// Replaces a full set of children by their disc or merged item, in the list itself. Take X, T1,
// T2, where T1 and T2 are all the rows of disc D: at T1 the list becomes X, D, T1, T2, then X, D,
// and the loop goes on after D.
bool FfVideoModel::combineRemoveItemIfWhole(QList<FfVideoModelItem*>& list)
{
    for (int i = 0; i < list.size(); ++i) {
        FfVideoModelItem* parent = list.at(i)->parentItem();
        if (!parent)
            continue;
        const FfVideoModelItem::ItemType type = parent->itemType();
        const bool combines = type == FfVideoModelItem::Type_DVDItem || type == FfVideoModelItem::Type_BDItem
            || type == FfVideoModelItem::Type_MergedItem;
        if (!combines || !isAllSubItemInList(list, parent))
            continue;
        if (!list.contains(parent)) {
            list.insert(i, parent);
            ++i;
        }
        // For a merged item this also drops a selected "Outputs" row, which would otherwise be
        // handled after its parent was deleted.
        removeChildren(list, parent);
        // The children before and at i are gone; continue after the parent.
        i = int(list.indexOf(parent));
    }
    return true;
}

// Finds the row from which the search for the new focus starts; null for an empty list. Between
// equal orders the first one found stays.
FfVideoModelItem* FfVideoModel::getLastItemInRemoveLst(const QList<FfVideoModelItem*>& list)
{
    FfVideoModelItem* last = nullptr;
    int best = -1;
    for (FfVideoModelItem* item : list) {
        const int order = getItemOrder(item);
        if (compareOrder(order, best) > 0) {
            best = order;
            last = item;
        }
    }
    return last;
}

// Prefers the row after the last removed one, else the nearest row above that stays. Of rows 0 to
// 4, removing 1 and 3 focuses 4, while removing 3 and 4 focuses 2. When all siblings go, focusItem
// is null and the result is still true.
bool FfVideoModel::getNextFocusItem(const QList<FfVideoModelItem*>& list, const FfVideoModelItem* last,
                                    FfVideoModelItem*& focusItem) const
{
    focusItem = nullptr;
    if (!last || !last->parentItem())
        return false;
    const FfVideoModelItem* above = last->parentItem();
    const int row = last->index();
    const int count = above->itemCount();
    if (row < count - 1) {
        focusItem = above->item(row + 1);
        return true;
    }
    for (int r = count - 2; r >= 0; --r) {
        FfVideoModelItem* sibling = above->item(r);
        if (!list.contains(sibling)) {
            focusItem = sibling;
            break;
        }
    }
    return true;
}

// Drops rows that stand for a group and keeps the order of the selection. Single chapters stay in,
// unlike in the removal. Whatever items held before is cleared.
bool FfVideoModel::filterVirtualNode(const QList<QModelIndex>& indexes, QList<FfVideoModelItem*>& items)
{
    items.clear();
    for (const QModelIndex& index : indexes) {
        FfVideoModelItem* item = itemByModelIndex(index);
        if (!item)
            continue;
        const FfVideoModelItem::ItemType type = item->itemType();
        if (type == FfVideoModelItem::Type_DVDItem || type == FfVideoModelItem::Type_DVDChapterItemContainer
            || type == FfVideoModelItem::Type_BDItem || type == FfVideoModelItem::Type_CUEItem)
            continue;
        items.append(item);
    }
    return !items.isEmpty();
}
