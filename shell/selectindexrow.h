#pragma once

class QAbstractItemView;
class QModelIndex;

// Selects the whole row of index in the view (every column of the model's top
// level), replacing the selection; nothing without a selection model.
void selectIndexRow(QAbstractItemView* view, const QModelIndex& index);
