/*
 * Holds the outputs of one source and keeps the model's rows in step as their number passes
 * between one and two. The lookups end in outputAt, which walks the rows and can skip unchecked
 * outputs; records and facts are then read from the output it finds. Adding a second output
 * announces a new row under the source, while removing one of two announces that row's removal
 * instead of the output's. The four move methods set a shared flag, m_moving, that holds back this
 * collapse while the base class reorders the rows.
 */
#include "ffmediaoutputitemcontainer.h"

#include <QScopedValueRollback>

#include "ffmediaoutputitem.h"
#include "ffvideomodel.h"

FfMediaOutputItemContainer::FfMediaOutputItemContainer(FfVideoModel* model, QObject* parent)
    : FfVideoModelItemContainer(model, parent)
{
    setName(tr("Outputs"));
}

FfMediaOutputItemContainer::~FfMediaOutputItemContainer() = default;

FfMediaOutputItem* FfMediaOutputItemContainer::firstOutput() const
{
    return qobject_cast<FfMediaOutputItem*>(item(0));
}

FfMediaOutputItem* FfMediaOutputItemContainer::singleOutput() const
{
    return itemCount() == 1 ? firstOutput() : nullptr;
}

// Counts matches, not rows. With rows checked, unchecked, checked and i = 1, row 0 raises seen to
// 1, row 1 is skipped and row 2 is returned. An index past the last match gives null, which
// countOutputs relies on.
FfMediaOutputItem* FfMediaOutputItemContainer::outputAt(int i, bool checkedOnly) const
{
    int seen = 0;
    for (int row = 0; row < itemCount(); ++row) {
        auto* out = qobject_cast<FfMediaOutputItem*>(item(row));
        if (!out)
            continue;
        if (checkedOnly && out->data(QLatin1String(ffvideo_column_name), Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        if (seen++ == i)
            return out;
    }
    return nullptr;
}

int FfMediaOutputItemContainer::countOutputs(bool checkedOnly) const
{
    if (!checkedOnly)
        return itemCount();
    int count = 0;
    // Asks for rising indexes until outputAt finds nothing, so counting and indexing share one
    // filter.
    while (outputAt(count, true))
        ++count;
    return count;
}

COOutput* FfMediaOutputItemContainer::outputRecord(int i, bool checkedOnly) const
{
    FfMediaOutputItem* out = outputAt(i, checkedOnly);
    // The check filter has already picked the row, so the output is asked for its record 0 without
    // filtering again.
    return out ? out->output(0, false) : nullptr;
}

bool FfMediaOutputItemContainer::outputFactsAt(int i, bool checkedOnly, FfOutputFacts& facts) const
{
    const FfMediaOutputItem* out = outputAt(i, checkedOnly);
    return out && out->outputFacts(0, false, facts);
}

void FfMediaOutputItemContainer::appendOutputOf(FfVideoModelItem* source)
{
    auto* fresh = new FfMediaOutputItem(model(), parent());
    fresh->setSourceItem(source);
    appendItem(fresh);
}

void FfMediaOutputItemContainer::addOutputOf(FfVideoModelItem* source, int rowInSource)
{
    const int count = itemCount();
    if (count == 1) {
        // The second output makes the container itself visible, so the row announced belongs to
        // source. rowInSource must be the row at which source will then report this container.
        modelBeginInsertRows(source, rowInSource, rowInSource);
        appendOutputOf(source);
        modelEndInsertRows();
        if (model())
            model()->itemChanged(source);
    } else {
        modelBeginInsertRows(this, count, count);
        appendOutputOf(source);
        modelEndInsertRows();
    }
}

FfVideoModelItem::ItemType FfMediaOutputItemContainer::itemType() const
{
    return Type_MediaOutputItemContainer;
}

QVariant FfMediaOutputItemContainer::data(const QString& columnKey, int role) const
{
    if (columnKey != QLatin1String(ffvideo_column_name))
        return {};
    if (role == Qt::DisplayRole)
        return name();
    if (role == Qt::CheckStateRole)
        return int(checkState());
    return {};
}

bool FfMediaOutputItemContainer::setData(const QString& columnKey, const QVariant& value, int role)
{
    return setNameCheckState(columnKey, value, role);
}

Qt::ItemFlags FfMediaOutputItemContainer::flags(const QString& columnKey) const
{
    return tristateNameFlags(columnKey);
}

bool FfMediaOutputItemContainer::modelRemoveItem(FfVideoModelItem* item)
{
    // Refuses an item that is not held here, and the last output.
    if (itemIndex(item) < 0 || itemCount() <= 1)
        return false;
    FfVideoModelItem* owner = parentItem();
    if (!m_moving && itemCount() == 2 && owner) {
        // With one output left the source shows no "Outputs" row.
        const int row = owner->itemIndex(this);
        // The row is looked up before the removal, because an owner such as FfMergedItem reports
        // -1 for this container once a single output is left.
        modelBeginRemoveRows(owner, row, row);
        removeItem(item);
        modelEndRemoveRows();
        recomputeCheckState();
        return true;
    }
    return FfVideoModelItemContainer::modelRemoveItem(item);
}

int FfMediaOutputItemContainer::moveTop(FfVideoModelItem* child)
{
    // While the flag is set, modelRemoveItem does not treat two outputs becoming one as the end of
    // the "Outputs" row. The rollback restores the flag on return.
    const QScopedValueRollback<bool> moving(m_moving, true);
    return FfVideoModelItemContainer::moveTop(child);
}

int FfMediaOutputItemContainer::moveUp(FfVideoModelItem* child)
{
    const QScopedValueRollback<bool> moving(m_moving, true);
    return FfVideoModelItemContainer::moveUp(child);
}

int FfMediaOutputItemContainer::moveDown(FfVideoModelItem* child)
{
    const QScopedValueRollback<bool> moving(m_moving, true);
    return FfVideoModelItemContainer::moveDown(child);
}

int FfMediaOutputItemContainer::moveBottom(FfVideoModelItem* child)
{
    const QScopedValueRollback<bool> moving(m_moving, true);
    return FfVideoModelItemContainer::moveBottom(child);
}
