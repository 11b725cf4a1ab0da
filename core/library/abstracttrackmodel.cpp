/*
 * Ties a model of track rows to the views and commands around it: it maps rows to tracks, mirrors
 * the view's selection and answers counts and sums over the rows. The sums go through totals(),
 * which walks the rows once and keeps the result until a model signal, a newer facts generation or
 * the end of a hold makes it stale. Bulk check commands raise m_updating around their edits, which
 * silences the per-item reports, and then emit one modelChanged. setItemModel() must run first, as
 * it also connects the signals that drop kept totals and prune the selection.
 */
#include "core/library/abstracttrackmodel.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QSet>
#include <QStandardItem>

#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackitem.h"
#include "core/library/trackitemroles.h"

AbstractTrackModel::AbstractTrackModel(QObject* parent)
    : QObject(parent)
    , m_itemModel(nullptr)
    , m_updating(false)
{
}

AbstractTrackModel::~AbstractTrackModel() = default;

QAbstractItemModel* AbstractTrackModel::viewModel() const
{
    return m_itemModel;
}

bool AbstractTrackModel::isLoading() const
{
    return false;
}

void AbstractTrackModel::stopLoadingThread()
{
}

int AbstractTrackModel::rowCount() const
{
    return m_itemModel ? m_itemModel->rowCount() : 0;
}

AbstractTrack* AbstractTrackModel::trackAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return trackAt(index.row());
}

AbstractTrack* AbstractTrackModel::trackAt(int row) const
{
    // Needs a view model to be set. Column 0 carries the track, and an invalid index, as for a row
    // out of range, gives null.
    const QModelIndex index = viewModel()->index(row, 0);
    if (!index.isValid())
        return nullptr;
    return AbstractTrack::fromObjectValue(index.data(ObjectRole));
}

QModelIndex AbstractTrackModel::currentIndex() const
{
    return m_currentIndex;
}

void AbstractTrackModel::tracksFromIndexes(const QModelIndexList& indexes, QList<AbstractTrack*>& out) const
{
    for (const QModelIndex& index : indexes) {
        // Indexes without a track are skipped. The list is appended to, not cleared, and two
        // indexes on one row add its track twice.
        if (AbstractTrack* track = trackAt(index))
            out.append(track);
    }
}

AbstractTrackItem* AbstractTrackModel::itemAt(int row) const
{
    return itemFromIndex(viewModel()->index(row, 0));
}

QAbstractItemModel* AbstractTrackModel::itemModel() const
{
    return m_itemModel;
}

void AbstractTrackModel::setItemModel(QAbstractItemModel* model)
{
    m_itemModel = model;
    // A later followViewModel() call with another model, such as a proxy, replaces these
    // connections.
    followViewModel(model);
}

void AbstractTrackModel::playNext()
{
    emit selectNext2Play();
}

void AbstractTrackModel::playPrevious()
{
    emit selectPrevious2Play();
}

AbstractTrackModel::RowTotals AbstractTrackModel::totals() const
{
    // Read before the walk, so a change during the walk leaves the kept totals looking old and the
    // next unheld call counts again.
    const quint64 generation = AbstractTrack::factsGeneration();
    // While held, the generation is ignored, so a state set directly on a track does not force a
    // new walk; model signals still clear m_totalsKept.
    if (m_totalsKept && (m_totalsHeld > 0 || m_totalsGeneration == generation))
        return m_totals;
    m_totals = countTotals();
    m_totalsGeneration = generation;
    m_totalsKept = true;
    return m_totals;
}

AbstractTrackModel::RowTotals AbstractTrackModel::countTotals() const
{
    RowTotals totals;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        if (const AbstractTrack* track = trackAt(row))
            addToTotals(totals, track->checkState(), track->size(), track->duration());
    }
    return totals;
}

// A partly checked row counts as checked but not as fully checked. Three rows of 10 bytes with
// states 0, 1 and 2 give size 30, checked 2, fullyChecked 1 and checkedSize 20.
void AbstractTrackModel::addToTotals(RowTotals& totals, int checkState, qint64 size, qint64 duration)
{
    totals.size += size;
    totals.duration += duration;
    if (checkState == 0)
        return;
    ++totals.checked;
    totals.fullyChecked += checkState == 2;
    totals.checkedSize += size;
    totals.checkedDuration += duration;
}

void AbstractTrackModel::holdTotals(bool held)
{
    m_totalsHeld += held ? 1 : -1;
    // Calls must pair up, true then false. The last release drops the totals, because track
    // changes during the hold were not looked at.
    if (m_totalsHeld == 0)
        forgetTotals();
}

void AbstractTrackModel::forgetTotals()
{
    m_totalsKept = false;
}

qint64 AbstractTrackModel::checkedSize() const
{
    return totals().checkedSize;
}

qint64 AbstractTrackModel::checkedDuration() const
{
    return totals().checkedDuration;
}

qint64 AbstractTrackModel::totalSize() const
{
    return totals().size;
}

qint64 AbstractTrackModel::totalDuration() const
{
    return totals().duration;
}

QModelIndexList AbstractTrackModel::checkedIndexes() const
{
    QModelIndexList indexes;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        const AbstractTrack* track = trackAt(row);
        if (track && track->checkState() != 0)
            indexes.append(viewModel()->index(row, 0));
    }
    return indexes;
}

QModelIndexList& AbstractTrackModel::selectedIndexes()
{
    return m_selectedRows;
}

int AbstractTrackModel::checkedCount() const
{
    return totals().checked;
}

int AbstractTrackModel::fullyCheckedCount() const
{
    return totals().fullyChecked;
}

int AbstractTrackModel::headerCheckState() const
{
    // Only state 2 counts, measured against every row. With 3 rows, 3 fully checked give 2 and 1
    // gives 1, while rows that are all just partly checked give 0; an empty list compares 0 with 0
    // and gives 2.
    const int checked = fullyCheckedCount();
    if (checked == rowCount())
        return 2;
    return checked != 0 ? 1 : 0;
}

bool AbstractTrackModel::isUpdating() const
{
    return m_updating;
}

void AbstractTrackModel::uncheckAll()
{
    setAllCheckState(0);
}

void AbstractTrackModel::checkAll()
{
    setAllCheckState(2);
}

void AbstractTrackModel::uncheckSelected()
{
    setSelectedCheckState(m_selectedRows, 0);
}

void AbstractTrackModel::checkSelected()
{
    setSelectedCheckState(m_selectedRows, 2);
}

void AbstractTrackModel::onItemChanged(QStandardItem* item)
{
    if (m_updating)
        return;
    // Items of another class carry no track and are not reported.
    if (auto* trackItem = dynamic_cast<AbstractTrackItem*>(item))
        emit trackChanged(trackItem->track());
}

void AbstractTrackModel::onTrackEdited(AbstractTrack* track)
{
    if (!m_updating)
        emit trackChanged(track);
}

void AbstractTrackModel::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    // Receivers still see the previous index through currentIndex().
    emit currentTrackChanged(current);
    // Kept as a persistent index, so it follows its row when the model inserts or removes others.
    m_currentIndex = current;
}

void AbstractTrackModel::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The view reports only what changed, so each report is merged into the ranges kept from
    // earlier ones.
    m_selection.merge(selected, QItemSelectionModel::Select);
    m_selection.merge(deselected, QItemSelectionModel::Deselect);
    // Ranges of rows replaced by a reload are no longer valid; drop them.
    m_selection.removeIf([](const QItemSelectionRange& range) { return !range.isValid(); });

    rebuildSelectedRows();
    emit trackSelectionChanged();
}

bool AbstractTrackModel::rebuildSelectedRows()
{
    const QModelIndexList before = m_selectedRows;
    m_selectedRows.clear();
    QSet<int> seenRows;
    const QModelIndexList indexes = m_selection.indexes();
    for (const QModelIndex& index : indexes) {
        // A range spans columns: a row selected across five columns yields five indexes, and the
        // first one met stands for the row.
        if (seenRows.contains(index.row()))
            continue;
        seenRows.insert(index.row());
        m_selectedRows.append(index);
    }
    // Tells whether the list differs, so that onViewRowsReplaced() stays quiet when the selected
    // rows were not affected.
    return m_selectedRows != before;
}

void AbstractTrackModel::followViewModel(QAbstractItemModel* model)
{
    // Dropped first, so that a model no longer shown cannot clear totals or selection here.
    for (const QMetaObject::Connection& connection : std::as_const(m_viewModelConnections))
        disconnect(connection);
    m_viewModelConnections.clear();
    forgetTotals();
    if (!model)
        return;
    // Slots run in the order they were connected. The totals are forgotten before
    // onViewRowsReplaced() can emit trackSelectionChanged, so a receiver that asks for sums gets a
    // new count.
    m_viewModelConnections
        << connect(model, &QAbstractItemModel::dataChanged, this, &AbstractTrackModel::forgetTotals)
        << connect(model, &QAbstractItemModel::rowsInserted, this, &AbstractTrackModel::forgetTotals)
        << connect(model, &QAbstractItemModel::rowsRemoved, this, &AbstractTrackModel::forgetTotals)
        << connect(model, &QAbstractItemModel::rowsMoved, this, &AbstractTrackModel::forgetTotals)
        << connect(model, &QAbstractItemModel::layoutChanged, this, &AbstractTrackModel::forgetTotals)
        << connect(model, &QAbstractItemModel::modelReset, this, &AbstractTrackModel::forgetTotals)
        << connect(model, &QAbstractItemModel::rowsRemoved, this, &AbstractTrackModel::onViewRowsReplaced)
        << connect(model, &QAbstractItemModel::rowsMoved, this, &AbstractTrackModel::onViewRowsReplaced)
        << connect(model, &QAbstractItemModel::layoutChanged, this, &AbstractTrackModel::onViewRowsReplaced)
        << connect(model, &QAbstractItemModel::modelReset, this, &AbstractTrackModel::onViewRowsReplaced);
}

void AbstractTrackModel::forgetSelection()
{
    const bool hadSelection = !m_selectedRows.isEmpty();
    m_selection.clear();
    m_selectedRows.clear();
    m_currentIndex = QPersistentModelIndex();
    // Emitted after everything is cleared, so receivers find an empty selection. Losing only the
    // current row is not announced.
    if (hadSelection)
        emit trackSelectionChanged();
}

void AbstractTrackModel::onViewRowsReplaced()
{
    // The kept ranges are persistent and follow the rows; the row list is
    // plain indexes and is rebuilt from them.
    m_selection.removeIf([](const QItemSelectionRange& range) { return !range.isValid(); });
    if (rebuildSelectedRows())
        emit trackSelectionChanged();
}

void AbstractTrackModel::applyCheckState(const QModelIndexList& indexes, int state)
{
    for (const QModelIndex& index : indexes) {
        AbstractTrackItem* item = itemFromIndex(index);
        // Setting the state on the item goes through its setData(), which hands it to the track;
        // the numbers 0, 1 and 2 are those of Qt::CheckState. Rows without an item or a check box
        // are left alone.
        if (item && item->isCheckable())
            item->setCheckState(Qt::CheckState(state));
    }
}

void AbstractTrackModel::setAllCheckState(int state)
{
    m_updating = true;
    // Only rows of the view model are touched; where that is a proxy, rows it filters out keep
    // their state.
    QAbstractItemModel* model = viewModel();
    QModelIndexList indexes;
    const int rows = model ? model->rowCount() : 0;
    indexes.reserve(rows);
    for (int row = 0; row < rows; ++row)
        indexes.append(model->index(row, 0));
    applyCheckState(indexes, state);
    // Lowered before the signal, so receivers see isUpdating() false and edits they make are
    // reported again.
    m_updating = false;
    emit modelChanged();
}

void AbstractTrackModel::setSelectedCheckState(const QList<QModelIndex>& indexes, int state)
{
    m_updating = true;
    applyCheckState(indexes, state);
    m_updating = false;
    emit modelChanged();
}
