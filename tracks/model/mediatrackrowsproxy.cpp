/*
 * Filters and sorts the rows of a flat source model by keeping two tables of row numbers, each the
 * inverse of the other: m_sourceRows gives the source row of a proxy row, m_proxyRows the way
 * back. acceptsSourceRow() decides which rows show, and rows compare by source order, by ranks or
 * by cell data. Resets, layout changes and re-filters rebuild both tables from freshOrder(), which
 * holds the source rows sorted but unfiltered; inserted, removed or changed rows edit the tables
 * in place. After an edit of m_sourceRows, numberProxyRows() has to run before listeners hear of
 * it, because mapFromSource() reads the inverse table.
 */
#include "tracks/model/mediatrackrowsproxy.h"

#include <QSortFilterProxyModel>

#include <algorithm>

namespace {

// Lends out the comparison of Qt's sorting proxy for data the ranks do not
// stand for.
class DataComparer : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // lessThan() is protected in Qt's proxy. It reads the values through the indexes passed in, so
    // this object needs no source model of its own, only the sort role and locale setting.
    bool less(const QModelIndex& left, const QModelIndex& right) const { return lessThan(left, right); }
};

}  // namespace

// How rows of the source follow each other in the present sort.
struct MediaTrackRowsProxy::RowOrder
{
    const MediaTrackRowsProxy* model;
    // Indexed by source row; null makes the comparison read the cells instead.
    const QVector<int>* ranks;
    int column;
    bool descending;

    bool operator()(int left, int right) const
    {
        // Without a sort column the row numbers are the key, so descending simply reverses the
        // source.
        if (column < 0)
            return descending ? left > right : left < right;
        if (ranks)
            return descending ? ranks->at(left) > ranks->at(right) : ranks->at(left) < ranks->at(right);
        const QAbstractItemModel* source = model->sourceModel();
        const QModelIndex leftIndex = source->index(left, column);
        const QModelIndex rightIndex = source->index(right, column);
        const auto* comparer = static_cast<const DataComparer*>(model->m_comparer);
        // Descending swaps the operands instead of negating the result. Negation would make equal
        // rows each come before the other, which breaks the strict ordering std::stable_sort and
        // std::upper_bound rely on.
        return descending ? comparer->less(rightIndex, leftIndex) : comparer->less(leftIndex, rightIndex);
    }
};

MediaTrackRowsProxy::MediaTrackRowsProxy(QObject* parent)
    : QAbstractProxyModel(parent)
    , m_comparer(new DataComparer(this))
    , m_sortColumn(-1)
    , m_sortOrder(Qt::AscendingOrder)
    , m_freshValid(false)
    , m_freshColumn(-1)
    , m_freshOrder(Qt::AscendingOrder)
    , m_freshRanks(nullptr)
    , m_freshGeneration(0)
{
}

MediaTrackRowsProxy::~MediaTrackRowsProxy() = default;

void MediaTrackRowsProxy::setSourceModel(QAbstractItemModel* sourceModel)
{
    beginResetModel();
    // Only the connections made here are cut; those the base class holds to the source are left to
    // it.
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_freshValid = false;
    QAbstractProxyModel::setSourceModel(sourceModel);
    if (sourceModel) {
        using Model = QAbstractItemModel;
        using Self = MediaTrackRowsProxy;
        // A move of source rows is treated as a layout change and a change of columns as a full
        // reset, so only row insertion, row removal and data changes need handling in place.
        m_sourceConnections
            << connect(sourceModel, &Model::dataChanged, this, &Self::sourceDataChanged)
            << connect(sourceModel, &Model::headerDataChanged, this, &Self::sourceHeaderDataChanged)
            << connect(sourceModel, &Model::modelAboutToBeReset, this, &Self::sourceAboutToBeReset)
            << connect(sourceModel, &Model::modelReset, this, &Self::sourceReset)
            << connect(sourceModel, &Model::layoutAboutToBeChanged, this, &Self::sourceLayoutAboutToBeChanged)
            << connect(sourceModel, &Model::layoutChanged, this, &Self::sourceLayoutChanged)
            << connect(sourceModel, &Model::rowsAboutToBeMoved, this, &Self::sourceLayoutAboutToBeChanged)
            << connect(sourceModel, &Model::rowsMoved, this, &Self::sourceLayoutChanged)
            << connect(sourceModel, &Model::rowsAboutToBeRemoved, this, &Self::sourceRowsAboutToBeRemoved)
            << connect(sourceModel, &Model::rowsRemoved, this, &Self::sourceRowsRemoved)
            << connect(sourceModel, &Model::rowsInserted, this, &Self::sourceRowsInserted)
            << connect(sourceModel, &Model::columnsAboutToBeInserted, this, &Self::sourceAboutToBeReset)
            << connect(sourceModel, &Model::columnsInserted, this, &Self::sourceReset)
            << connect(sourceModel, &Model::columnsAboutToBeRemoved, this, &Self::sourceAboutToBeReset)
            << connect(sourceModel, &Model::columnsRemoved, this, &Self::sourceReset);
    }
    rebuildRows();
    endResetModel();
}

bool MediaTrackRowsProxy::acceptsEveryRow() const
{
    // An override returning true lets rebuildRows() skip the test of each row, so it must agree
    // with acceptsSourceRow(), which insertions and data changes still ask.
    return false;
}

const QVector<int>* MediaTrackRowsProxy::sortRanks(int column) const
{
    Q_UNUSED(column);
    // An override returns one rank per source row, the lowest first in ascending order, and null
    // for columns to be compared by their data.
    return nullptr;
}

quint64 MediaTrackRowsProxy::sortRanksGeneration() const
{
    // freshOrder() compares the address of the ranks, not their contents. Ranks rewritten in the
    // same vector therefore need a new generation here, or the old order is reused.
    return 0;
}

void MediaTrackRowsProxy::dropFreshOrder()
{
    // The rows on show stay as they are; the sort is redone when freshOrder() is next asked.
    m_freshValid = false;
}

MediaTrackRowsProxy::RowOrder MediaTrackRowsProxy::currentOrder() const
{
    // Holds a bare pointer to the ranks, so an order is made anew for each use and not stored.
    return {this, sortRanks(m_sortColumn), m_sortColumn, m_sortOrder == Qt::DescendingOrder};
}

const QVector<int>& MediaTrackRowsProxy::sourceRows() const
{
    return m_sourceRows;
}

int MediaTrackRowsProxy::sortRole() const
{
    return m_comparer->sortRole();
}

void MediaTrackRowsProxy::setSortRole(int role)
{
    if (role == sortRole())
        return;
    m_comparer->setSortRole(role);
    // The role is not among the things freshOrder() checks, so the cached order has to be dropped
    // by hand.
    m_freshValid = false;
    resort();
}

bool MediaTrackRowsProxy::isSortLocaleAware() const
{
    return m_comparer->isSortLocaleAware();
}

void MediaTrackRowsProxy::setSortLocaleAware(bool on)
{
    if (on == isSortLocaleAware())
        return;
    // Affects only columns compared by their data; ranks are compared as plain numbers.
    m_comparer->setSortLocaleAware(on);
    m_freshValid = false;
    resort();
}

int MediaTrackRowsProxy::sortColumn() const
{
    return m_sortColumn;
}

Qt::SortOrder MediaTrackRowsProxy::sortOrder() const
{
    return m_sortOrder;
}

void MediaTrackRowsProxy::sort(int column, Qt::SortOrder order)
{
    // Repeating the present sort does nothing, even if values have changed since; changed values
    // are dealt with in sourceDataChanged().
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    resort();
}

void MediaTrackRowsProxy::resort()
{
    // With nothing shown, the new column and order are merely remembered for the next rebuild or
    // insertion.
    if (m_sourceRows.isEmpty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal, not before: a proxy of this kind stacked on top answers the signal
    // by making persistent indexes into this model, and these must be in the list too.
    const KeptIndexes kept = keepIndexes();
    // Sorts the rows already shown, without filtering again. Ties keep their previous order, so
    // sorting by artist and then by album leaves the artists in order within each album.
    std::stable_sort(m_sourceRows.begin(), m_sourceRows.end(), currentOrder());
    numberProxyRows();
    restoreIndexes(kept);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Source rows in the present sort, before filtering. With ranks {2, 0, 1} the ascending result is
// {1, 2, 0} and the descending one {0, 2, 1}.
const QVector<int>& MediaTrackRowsProxy::freshOrder()
{
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    const RowOrder order = currentOrder();
    const quint64 generation = sortRanksGeneration();
    // While all of these match, a re-filter costs one pass over the rows and no sort.
    if (m_freshValid && m_fresh.size() == rows && m_freshColumn == m_sortColumn && m_freshOrder == m_sortOrder
        && m_freshRanks == order.ranks && m_freshGeneration == generation)
        return m_fresh;
    m_fresh.resize(rows);
    for (int row = 0; row < rows; ++row)
        m_fresh[row] = row;
    // Unsorted and ascending, the numbers just filled in are already in order.
    if (m_sortColumn >= 0 || m_sortOrder == Qt::DescendingOrder)
        std::stable_sort(m_fresh.begin(), m_fresh.end(), order);
    // Rows compared by their data may change order without a new generation.
    m_freshValid = m_sortColumn < 0 || order.ranks;
    m_freshColumn = m_sortColumn;
    m_freshOrder = m_sortOrder;
    m_freshRanks = order.ranks;
    m_freshGeneration = generation;
    return m_fresh;
}

// Emits nothing itself, so callers enclose it in a model reset or a layout change.
void MediaTrackRowsProxy::rebuildRows()
{
    m_sourceRows.clear();
    m_proxyRows.clear();
    if (!sourceModel())
        return;
    const QVector<int>& fresh = freshOrder();
    if (acceptsEveryRow()) {
        m_sourceRows = fresh;
    } else {
        m_sourceRows.reserve(fresh.size());
        // Walking the sorted rows and leaving some out keeps the rest sorted, so no second sort is
        // needed.
        for (int row : fresh) {
            if (acceptsSourceRow(row))
                m_sourceRows.append(row);
        }
    }
    numberProxyRows();
}

void MediaTrackRowsProxy::numberProxyRows()
{
    // Sized by the source's row count at this moment; the numbers in m_sourceRows must already be
    // the source's current ones. With four source rows and m_sourceRows {3, 1} the result is {-1,
    // 1, -1, 0}.
    m_proxyRows.fill(-1, sourceModel() ? sourceModel()->rowCount() : 0);
    const int rows = int(m_sourceRows.size());
    for (int row = 0; row < rows; ++row)
        m_proxyRows[m_sourceRows.at(row)] = row;
}

MediaTrackRowsProxy::KeptIndexes MediaTrackRowsProxy::keepIndexes() const
{
    KeptIndexes kept;
    kept.proxy = persistentIndexList();
    kept.source.reserve(kept.proxy.size());
    // The source half is persistent as well, so the source model keeps it pointing at the same
    // track through its own changes. Both lists pair up by position.
    for (const QModelIndex& index : std::as_const(kept.proxy))
        kept.source.append(QPersistentModelIndex(mapToSource(index)));
    return kept;
}

void MediaTrackRowsProxy::restoreIndexes(const KeptIndexes& kept)
{
    QModelIndexList now;
    now.reserve(kept.proxy.size());
    // A row that is no longer shown maps to an invalid index, which makes the views' persistent
    // index invalid too.
    for (const QPersistentModelIndex& source : kept.source)
        now.append(mapFromSource(source));
    changePersistentIndexList(kept.proxy, now);
}

void MediaTrackRowsProxy::refilter()
{
    // As a re-filter of Qt's proxy: one layout change, rows in and out at once.
    emit layoutAboutToBeChanged();
    const KeptIndexes kept = keepIndexes();
    rebuildRows();
    restoreIndexes(kept);
    emit layoutChanged();
}

// Takes source rows and ignores those not shown. It must run while m_proxyRows still uses the same
// source numbering as the argument.
void MediaTrackRowsProxy::removeSourceRows(const QVector<int>& sourceRows)
{
    QVector<int> rows;
    for (int sourceRow : sourceRows) {
        if (sourceRow >= 0 && sourceRow < m_proxyRows.size() && m_proxyRows.at(sourceRow) >= 0)
            rows.append(m_proxyRows.at(sourceRow));
    }
    // Descending order keeps the proxy rows still to be removed valid. Rows {7, 4, 3, 2} go as 7
    // to 7, then 2 to 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Bottom up, one run of neighbouring rows at a time.
    for (int at = 0; at < rows.size();) {
        int next = at + 1;
        while (next < rows.size() && rows.at(next) == rows.at(next - 1) - 1)
            ++next;
        const int first = rows.at(next - 1);
        const int last = rows.at(at);
        beginRemoveRows(QModelIndex(), first, last);
        m_sourceRows.remove(first, last - first + 1);
        // Renumbered for each run, as listeners to the removal may map indexes before the next run
        // starts.
        numberProxyRows();
        endRemoveRows();
        at = next;
    }
}

void MediaTrackRowsProxy::insertSourceRows(const QVector<int>& sourceRows)
{
    for (int sourceRow : sourceRows) {
        const RowOrder order = currentOrder();
        // The binary search needs m_sourceRows sorted by the present order, and any ranks must
        // already cover the new row. A tie goes after its equals. In plain source order, 3 enters
        // {0, 2, 5} at position 2.
        const int row =
            int(std::upper_bound(m_sourceRows.begin(), m_sourceRows.end(), sourceRow, order) - m_sourceRows.begin());
        beginInsertRows(QModelIndex(), row, row);
        m_sourceRows.insert(row, sourceRow);
        numberProxyRows();
        endInsertRows();
    }
}

void MediaTrackRowsProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                            const QList<int>& roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    // An empty role list means anything may have changed. A change of check state alone, for one,
    // skips the filter.
    const bool textsChanged = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole);
    // A sort column of -1 lies outside every valid column range, so an unsorted list never moves
    // rows here.
    const bool keysChanged = m_sortColumn >= topLeft.column() && m_sortColumn <= bottomRight.column()
        && (roles.isEmpty() || roles.contains(sortRole()));
    const int last = qMin(bottomRight.row(), int(m_proxyRows.size()) - 1);
    QVector<int> leaving;
    QVector<int> moving;
    QVector<int> coming;
    for (int row = topLeft.row(); row <= last; ++row) {
        const bool shown = m_proxyRows.at(row) >= 0;
        const bool accepted = textsChanged ? acceptsSourceRow(row) : shown;
        if (shown && !accepted)
            leaving.append(row);
        else if (!shown && accepted)
            coming.append(row);
        else if (shown && keysChanged)
            moving.append(row);
    }
    // The three lists hold source rows, not proxy rows, so they stay right while each step shifts
    // the proxy rows.
    removeSourceRows(leaving);
    if (!moving.isEmpty()) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const KeptIndexes kept = keepIndexes();
        // All moving rows come out before the first goes back in: one left in place with its new
        // key would leave the list unsorted and mislead the binary search.
        for (int sourceRow : std::as_const(moving))
            m_sourceRows.remove(m_sourceRows.indexOf(sourceRow));
        const RowOrder order = currentOrder();
        for (int sourceRow : std::as_const(moving))
            m_sourceRows.insert(std::upper_bound(m_sourceRows.begin(), m_sourceRows.end(), sourceRow, order)
                                    - m_sourceRows.begin(),
                                sourceRow);
        numberProxyRows();
        restoreIndexes(kept);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    insertSourceRows(coming);

    int top = -1;
    int bottom = -1;
    // Reads the positions anew after the steps above. One signal spans the lowest to the highest
    // shown row, so changes at rows 2 and 9 report 2 to 9, including unchanged rows between.
    for (int row = topLeft.row(); row <= last; ++row) {
        const int shownRow = m_proxyRows.at(row);
        if (shownRow < 0)
            continue;
        top = top < 0 ? shownRow : qMin(top, shownRow);
        bottom = qMax(bottom, shownRow);
    }
    if (top >= 0)
        emit dataChanged(index(top, topLeft.column()), index(bottom, bottomRight.column()), roles);
}

void MediaTrackRowsProxy::sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    if (orientation == Qt::Horizontal)
        emit headerDataChanged(orientation, first, last);
    else if (!m_sourceRows.isEmpty())
        emit headerDataChanged(orientation, 0, int(m_sourceRows.size()) - 1);
}

void MediaTrackRowsProxy::sourceAboutToBeReset()
{
    // sourceReset() closes the reset opened here; the column signals use the same pair.
    beginResetModel();
}

void MediaTrackRowsProxy::sourceReset()
{
    m_freshValid = false;
    rebuildRows();
    endResetModel();
}

void MediaTrackRowsProxy::sourceLayoutAboutToBeChanged()
{
    // Signalled before the indexes are kept, for the same reason as in resort(). They wait in a
    // member because the source finishes its change in a separate signal.
    emit layoutAboutToBeChanged();
    m_sourceLayoutKept = keepIndexes();
}

void MediaTrackRowsProxy::sourceLayoutChanged()
{
    m_freshValid = false;
    rebuildRows();
    // By now the source has moved its persistent indexes to their new rows, so mapping them back
    // finds each track's new place.
    restoreIndexes(m_sourceLayoutKept);
    m_sourceLayoutKept = KeptIndexes();
    emit layoutChanged();
}

void MediaTrackRowsProxy::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    QVector<int> rows;
    for (int row = first; row <= last && row < m_proxyRows.size(); ++row)
        rows.append(row);
    // Done while the source still holds the rows, so views can read them until they are gone. The
    // numbers of the remaining rows are corrected in sourceRowsRemoved().
    removeSourceRows(rows);
}

void MediaTrackRowsProxy::sourceRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // Closes the gap: after source rows 2 to 3 go, {5, 0, 4} becomes {3, 0, 2}. Proxy positions do
    // not change, so nothing is emitted.
    for (int& sourceRow : m_sourceRows) {
        if (sourceRow > last)
            sourceRow -= count;
    }
    m_freshValid = false;
    numberProxyRows();
}

void MediaTrackRowsProxy::sourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // Existing rows make room first: two rows inserted at 1 turn {0, 1, 2} into {0, 3, 4}.
    for (int& sourceRow : m_sourceRows) {
        if (sourceRow >= first)
            sourceRow += count;
    }
    m_freshValid = false;
    // Grows m_proxyRows to the new source size, with -1 for the new rows until insertSourceRows()
    // places them.
    numberProxyRows();
    QVector<int> coming;
    for (int row = first; row <= last; ++row) {
        if (acceptsSourceRow(row))
            coming.append(row);
    }
    insertSourceRows(coming);
}

QModelIndex MediaTrackRowsProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= m_sourceRows.size() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex MediaTrackRowsProxy::parent(const QModelIndex& child) const
{
    Q_UNUSED(child);
    return QModelIndex();
}

QModelIndex MediaTrackRowsProxy::sibling(int row, int column, const QModelIndex& index) const
{
    Q_UNUSED(index);
    return this->index(row, column);
}

int MediaTrackRowsProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sourceRows.size());
}

int MediaTrackRowsProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool MediaTrackRowsProxy::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_sourceRows.isEmpty() && columnCount() > 0;
}

// Only the row is translated; columns are the same on both sides.
QModelIndex MediaTrackRowsProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= m_sourceRows.size())
        return QModelIndex();
    return sourceModel()->index(m_sourceRows.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex MediaTrackRowsProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    // The last test covers source rows not numbered yet, such as those just inserted.
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid()
        || sourceIndex.row() >= m_proxyRows.size())
        return QModelIndex();
    const int row = m_proxyRows.at(sourceIndex.row());
    return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
}

void MediaTrackRowsProxy::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    if (const QAbstractItemModel* source = sourceModel()) {
        // Passes all the roles on in one call instead of mapping the index once per role.
        source->multiData(mapToSource(index), roleDataSpan);
        return;
    }
    for (QModelRoleData& roleData : roleDataSpan)
        roleData.clearData();
}

QVariant MediaTrackRowsProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return source->headerData(section, orientation, role);
    if (section < 0 || section >= m_sourceRows.size())
        return QVariant();
    // A row keeps the header of its source row: with m_sourceRows {3, 1}, section 0 shows the
    // header of source row 3.
    return source->headerData(m_sourceRows.at(section), orientation, role);
}
