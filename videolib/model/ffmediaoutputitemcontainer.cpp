#include "ffmediaoutputitemcontainer.h"

#include <QScopedValueRollback>

FfMediaOutputItemContainer::FfMediaOutputItemContainer(FfVideoModel* model, QObject* parent)
    : FfVideoModelItemContainer(model, parent)
{
    setName(tr("Outputs"));
}

FfMediaOutputItemContainer::~FfMediaOutputItemContainer() = default;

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
    if (itemIndex(item) < 0 || itemCount() <= 1)
        return false;
    FfVideoModelItem* owner = parentItem();
    if (!m_moving && itemCount() == 2 && owner) {
        // With one output left the source shows no "Outputs" row.
        const int row = owner->itemIndex(this);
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
