#pragma once

#include <QList>
#include <QModelIndex>

class QAbstractItemView;

// The view's selected rows as column-0 indexes; empty without a selection model.
QList<QModelIndex> selectedRowIndexes(QAbstractItemView* view);
// True when a selected row of the view has the row of index (rows compared only).
bool isIndexRowSelected(QAbstractItemView* view, const QModelIndex& index);
// Replaces the selection by the whole row of index (all columns).
void selectWholeRow(QAbstractItemView* view, const QModelIndex& index);
// Shows the cell's text as a tool tip at the cursor when the cell is too
// narrow for it; hides any tool tip otherwise.
void showClippedItemToolTip(const QModelIndex& index, QAbstractItemView* view);
