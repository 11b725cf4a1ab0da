#pragma once

#include <QList>
#include <QModelIndex>

class QAbstractItemView;
class QContextMenuEvent;

// The view's selected rows as column-0 indexes; empty without a selection model.
QList<QModelIndex> selectedRowIndexes(QAbstractItemView* view);
// True when the row of index is among the view's selected rows. The parent
// counts too: in a tree the same row number stands under every node.
bool isIndexRowSelected(QAbstractItemView* view, const QModelIndex& index);
// Replaces the selection by the whole row of index (all columns under its
// parent); nothing without a selection model.
void selectWholeRow(QAbstractItemView* view, const QModelIndex& index);
// The index a context menu request is about: under the pointer for a mouse
// request, under the cursor's position for a keyboard one, which carries no
// position of its own.
QModelIndex contextMenuIndex(QAbstractItemView* view, const QContextMenuEvent* event);
// Shows the cell's text as a tool tip at the cursor when the cell is too
// narrow for it; hides any tool tip otherwise.
void showClippedItemToolTip(const QModelIndex& index, QAbstractItemView* view);
