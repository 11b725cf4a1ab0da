/*
 * Selects an index's row in a view by building a selection from its first to its last column.
 */
#include "selectindexrow.h"

#include <QAbstractItemView>
#include <QItemSelection>

void selectIndexRow(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !view->selectionModel() || !index.isValid())
        return;
    const QAbstractItemModel* model = index.model();
    // Five top-level columns give 4 as the last.
    const int lastColumn = qMax(0, model->columnCount(QModelIndex()) - 1);
    const QItemSelection row(index.siblingAtColumn(0), index.siblingAtColumn(lastColumn));
    view->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
