/*
 * Keeps an ordered list of child rows that it owns, and keeps its own check state in step with
 * theirs. The plain insert and remove methods change the list silently, while the model-prefixed
 * ones wrap the change in begin and end calls and then recompute the check state. Check changes
 * travel down through setCheckState() and up through onItemCheckStateChanged(), with m_pushingDown
 * blocking the upward replies during a downward pass. A move is a removal followed by an
 * insertion.
 */
#include "ffvideomodelitemcontainer.h"

FfVideoModelItemContainer::FfVideoModelItemContainer(FfVideoModel* model, QObject* parent)
    : FfVideoModelItem(model, parent)
{
}

FfVideoModelItemContainer::~FfVideoModelItemContainer()
{
    // Children still listed are deleted here, so a row deleted elsewhere must be taken out of the
    // list first.
    qDeleteAll(m_children);
}

int FfVideoModelItemContainer::itemCount() const
{
    return int(m_children.size());
}

FfVideoModelItem* FfVideoModelItemContainer::item(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int FfVideoModelItemContainer::itemIndex(const FfVideoModelItem* child) const
{
    // The cast only matches the list's element type; the child is compared by address and not
    // modified.
    return int(m_children.indexOf(const_cast<FfVideoModelItem*>(child)));
}

void FfVideoModelItemContainer::setItemIndex(FfVideoModelItem* child, int row)
{
    const int current = itemIndex(child);
    if (current < 0 || current == row)
        return;
    m_children.removeAt(current);
    // The row counts positions after the removal, hence the bound on the shortened list. Moving A
    // to 2 in A, B, C leaves B, C and then gives B, C, A. The model is not told.
    m_children.insert(qBound(0, row, int(m_children.size())), child);
}

void FfVideoModelItemContainer::onItemCheckStateChanged(FfVideoModelItem*, Qt::CheckState state)
{
    // During a downward pass the siblings are only partly updated, and reacting now would make the
    // container partially checked halfway through.
    if (m_pushingDown)
        return;
    Qt::CheckState next = state;
    // One partial child is enough to make the container partial. For a full state the siblings
    // must all match it; the first that differs settles the result.
    if (state != Qt::PartiallyChecked) {
        for (const FfVideoModelItem* child : std::as_const(m_children)) {
            if (child->checkState() != state) {
                next = Qt::PartiallyChecked;
                break;
            }
        }
    }
    // When the siblings agree, the downward pass this starts finds them already in that state and
    // they return early.
    setCheckState(next);
}

void FfVideoModelItemContainer::appendItem(const QList<FfVideoModelItem*>& items)
{
    insertItem(itemCount(), items);
}

void FfVideoModelItemContainer::appendItem(FfVideoModelItem* item)
{
    insertItem(itemCount(), item);
}

void FfVideoModelItemContainer::insertItem(int row, const QList<FfVideoModelItem*>& items)
{
    int at = qBound(0, row, itemCount());
    for (FfVideoModelItem* item : items) {
        if (!item)
            continue;
        // The position advances only for real items, so skipped nulls leave no gap and the given
        // order is kept.
        m_children.insert(at++, item);
        item->setParentItem(this);
    }
}

void FfVideoModelItemContainer::insertItem(int row, FfVideoModelItem* item)
{
    insertItem(row, QList<FfVideoModelItem*> {item});
}

void FfVideoModelItemContainer::removeItem(FfVideoModelItem* item)
{
    m_children.removeOne(item);
}

void FfVideoModelItemContainer::removeItem(int row)
{
    if (row >= 0 && row < m_children.size())
        m_children.removeAt(row);
}

void FfVideoModelItemContainer::removeAll(bool deleteItems)
{
    if (deleteItems)
        qDeleteAll(m_children);
    m_children.clear();
}

FfVideoModelItem::ItemType FfVideoModelItemContainer::itemType() const
{
    return Type_ModelItemContainer;
}

void FfVideoModelItemContainer::setCheckState(Qt::CheckState state)
{
    if (state == checkState())
        return;
    // A partial state says nothing about single children, so they are left as they are.
    if (state != Qt::PartiallyChecked) {
        m_pushingDown = true;
        for (FfVideoModelItem* child : std::as_const(m_children))
            child->setCheckState(state);
        m_pushingDown = false;
    }
    // The container's own state is applied last, so its parent is told once, after the children
    // have settled.
    applyCheckState(state);
}

QVariant FfVideoModelItemContainer::data(const QString&, int) const
{
    return {};
}

bool FfVideoModelItemContainer::setData(const QString&, const QVariant&, int)
{
    return false;
}

Qt::ItemFlags FfVideoModelItemContainer::flags(const QString&) const
{
    return Qt::NoItemFlags;
}

bool FfVideoModelItemContainer::checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const
{
    for (const FfVideoModelItem* child : m_children) {
        // The asker is passed on, so nested containers can skip it too. The first objection ends
        // the search.
        if (child != asker && !child->checkOutputFileNameUsablity(asker, fileName))
            return false;
    }
    return true;
}

bool FfVideoModelItemContainer::setNameCheckState(const QString& columnKey, const QVariant& value, int role)
{
    // False tells the calling setData() that this was not a check box edit and is still to be
    // handled.
    if (columnKey != QLatin1String(ffvideo_column_name) || role != Qt::CheckStateRole)
        return false;
    setCheckState(Qt::CheckState(value.toInt()));
    return true;
}

Qt::ItemFlags FfVideoModelItemContainer::tristateNameFlags(const QString& columnKey)
{
    if (columnKey != QLatin1String(ffvideo_column_name))
        return Qt::NoItemFlags;
    // Only the check flags are returned; a caller must add others, such as enabled or selectable,
    // itself.
    return Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
}

void FfVideoModelItemContainer::recomputeCheckState()
{
    // An empty container keeps its last state, as there is no child to derive one from.
    if (m_children.isEmpty())
        return;
    const Qt::CheckState first = m_children.first()->checkState();
    Qt::CheckState next = first;
    for (const FfVideoModelItem* child : std::as_const(m_children)) {
        if (child->checkState() != first) {
            next = Qt::PartiallyChecked;
            break;
        }
    }
    setCheckState(next);
}

bool FfVideoModelItemContainer::modelInsertItem(FfVideoModelItem* item, int row)
{
    return modelInsertItems(QList<FfVideoModelItem*> {item}, row);
}

bool FfVideoModelItemContainer::modelInsertItems(const QList<FfVideoModelItem*>& items, int row)
{
    if (!modelInsertChildren(items, row, itemCount()))
        return false;
    recomputeCheckState();
    return true;
}

// The end argument is the row used when row is negative or beyond it, so a caller can keep new
// rows ahead of trailing ones.
bool FfVideoModelItemContainer::modelInsertChildren(const QList<FfVideoModelItem*>& items, int row, int end)
{
    // Nulls are dropped first because the range announced to the model must match the number of
    // rows really inserted.
    QList<FfVideoModelItem*> fresh;
    for (FfVideoModelItem* item : items) {
        if (item)
            fresh.append(item);
    }
    if (fresh.isEmpty())
        return false;
    const int at = row < 0 || row > end ? end : row;
    // The last row is inclusive: three items at row 2 are announced as 2 to 4.
    modelBeginInsertRows(this, at, at + int(fresh.size()) - 1);
    // The qualified call bypasses overrides in subclasses, so exactly the announced rows go in.
    FfVideoModelItemContainer::insertItem(at, fresh);
    modelEndInsertRows();
    return true;
}

// The row is not deleted, which lets moveTo() insert it again.
bool FfVideoModelItemContainer::modelRemoveItem(FfVideoModelItem* item)
{
    const int row = itemIndex(item);
    if (row < 0)
        return false;
    modelBeginRemoveRows(this, row, row);
    removeItem(row);
    modelEndRemoveRows();
    recomputeCheckState();
    return true;
}

// The target row counts the list without the child, since it is removed first. A negative row
// appends. The result is the new row, or -1 when nothing was moved.
int FfVideoModelItemContainer::moveTo(FfVideoModelItem* child, int row)
{
    if (!modelRemoveItem(child))
        return -1;
    if (!modelInsertItem(child, row))
        return -1;
    return itemIndex(child);
}

int FfVideoModelItemContainer::moveTop(FfVideoModelItem* child)
{
    const int row = itemIndex(child);
    // Covers both a child that is already first and one that is not found.
    return row <= 0 ? -1 : moveTo(child, 0);
}

int FfVideoModelItemContainer::moveUp(FfVideoModelItem* child)
{
    const int row = itemIndex(child);
    return row <= 0 ? -1 : moveTo(child, row - 1);
}

int FfVideoModelItemContainer::moveDown(FfVideoModelItem* child)
{
    const int row = itemIndex(child);
    // After the removal row + 1 lies behind the next sibling: moving A down in A, B, C leaves B,
    // C, and inserting at 1 gives B, A, C.
    return row < 0 || row == itemCount() - 1 ? -1 : moveTo(child, row + 1);
}

int FfVideoModelItemContainer::moveBottom(FfVideoModelItem* child)
{
    const int row = itemIndex(child);
    // The -1 is out of range on purpose, and modelInsertChildren() turns it into the end of the
    // list.
    return row < 0 || row == itemCount() - 1 ? -1 : moveTo(child, -1);
}
