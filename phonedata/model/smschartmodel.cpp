/*
 * Keeps the chat's rows in a source model, a proxy that shows only rows with a chosen filter key,
 * and a copy of the view's selection and current index. setMessage of the item stores the key
 * under FilterRole, and the proxy matches on it, so separators, which have no key, drop out.
 * Source and proxy rows are numbered differently and must be converted with the two map methods.
 */
#include "phonedata/model/smschartmodel.h"

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "phonedata/model/smschartitem.h"

SmsChartModel::SmsChartModel(QObject* parent)
    : QObject(parent)
    , m_source(new QStandardItemModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    connect(m_source, &QStandardItemModel::itemChanged, this, &SmsChartModel::onItemChanged);
    m_proxy->setSourceModel(m_source);
    m_proxy->setFilterRole(SMSChartItem::FilterRole);
    m_proxy->setFilterFixedString(QStringLiteral("media"));
}

int SmsChartModel::rowCount() const
{
    return m_source->rowCount();
}

SMSChartItem* SmsChartModel::item(int row) const
{
    // The cast relies on every appended item being an SMSChartItem, since the append methods
    // accept any QStandardItem.
    return static_cast<SMSChartItem*>(m_source->item(row, 0));
}

void SmsChartModel::appendRow(QStandardItem* item)
{
    m_source->appendRow(item);
}

void SmsChartModel::clear()
{
    // Pending previews and the player's record refer to rows' thumbnails: they go first.
    emit modelSourcePreChanged();
    m_separatorCount = 0;
    m_selection.clear();
    m_selectedRows.clear();
    m_current = QModelIndex();
    // Deletes the items with their thumbnails and buffers, so the indexes above are dropped before
    // it.
    m_source->clear();
}

void SmsChartModel::appendRows(const QList<QStandardItem*>& items)
{
    m_source->invisibleRootItem()->appendRows(items);
}

int SmsChartModel::proxyRowCount() const
{
    return m_proxy->rowCount();
}

QModelIndex SmsChartModel::mapFromSource(const QModelIndex& index) const
{
    return m_proxy->mapFromSource(index);
}

QModelIndex SmsChartModel::mapToSource(const QModelIndex& index) const
{
    return m_proxy->mapToSource(index);
}

SMSChartItem* SmsChartModel::itemFromIndex(const QModelIndex& sourceIndex) const
{
    // A proxy index is refused here; it has to go through mapToSource first.
    if (!sourceIndex.isValid() || sourceIndex.model() != m_source)
        return nullptr;
    return static_cast<SMSChartItem*>(m_source->itemFromIndex(sourceIndex));
}

void SmsChartModel::onItemChanged(QStandardItem*)
{
}

void SmsChartModel::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    m_selection.merge(selected, QItemSelectionModel::Select);
    m_selection.merge(deselected, QItemSelectionModel::Deselect);
    // Rebuilt from the merged selection with one index per row, so a row selected in several
    // columns counts once.
    m_selectedRows.clear();
    QSet<int> seen;
    for (const QModelIndex& index : m_selection.indexes()) {
        if (!seen.contains(index.row())) {
            seen.insert(index.row());
            m_selectedRows.append(index);
        }
    }
    emit selectedItemChanged();
}

void SmsChartModel::onCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    // Sent before m_current changes: during the signal currentIndex() still returns the previous
    // index.
    emit currentItemChanged(current);
    m_current = current;
}

void SmsChartModel::setFilterText(const QString& key)
{
    // Changes which rows the proxy holds, so proxy row numbers taken earlier no longer apply.
    m_proxy->setFilterFixedString(key);
}
