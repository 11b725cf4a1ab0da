/*
 * Helpers for row-wise selection, context menus and tool tips of item views. They work through the
 * view's selection model and viewport, and keep no state between calls.
 */
#include "tracks/rowselection.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCursor>
#include <QItemSelectionModel>
#include <QToolTip>

QList<QModelIndex> selectedRowIndexes(QAbstractItemView* view)
{
    if (!view || !view->selectionModel())
        return {};
    // Qt lists a row here only when all its columns are selected; a single selected cell does not
    // count.
    return view->selectionModel()->selectedRows(0);
}

bool isIndexRowSelected(QAbstractItemView* view, const QModelIndex& index)
{
    const QList<QModelIndex> rows = selectedRowIndexes(view);
    for (const QModelIndex& row : rows) {
        if (row.row() == index.row() && row.parent() == index.parent())
            return true;
    }
    return false;
}

void selectWholeRow(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !view->selectionModel() || !index.isValid())
        return;
    const QAbstractItemModel* model = index.model();
    // The range runs from column 0 to the last column under the same parent: with 5 columns, 0 to
    // 4.
    const QItemSelection row(model->index(index.row(), 0, index.parent()),
                             model->index(index.row(), model->columnCount(index.parent()) - 1, index.parent()));
    view->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QModelIndex contextMenuIndex(QAbstractItemView* view, const QContextMenuEvent* event)
{
    // indexAt expects viewport coordinates, so the global cursor position has to be mapped first.
    const QPoint position =
        event->reason() == QContextMenuEvent::Mouse ? event->pos() : view->viewport()->mapFromGlobal(QCursor::pos());
    return view->indexAt(position);
}

void showClippedItemToolTip(const QModelIndex& index, QAbstractItemView* view)
{
    if (!index.isValid() || !view)
        return;
    QToolTip::hideText();
    // A cell 60 pixels wide whose hint is 100 gets the tip; equal widths do not.
    if (view->visualRect(index).width() < view->sizeHintForIndex(index).width())
        QToolTip::showText(QCursor::pos(), index.data(Qt::DisplayRole).toString(), view);
}
