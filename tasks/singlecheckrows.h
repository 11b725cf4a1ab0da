#pragma once

#include <QList>

class QObject;
class QStandardItem;
class QStandardItemModel;

// Target pickers: checking a row's box unchecks every other row, and the box
// of the checked row cannot be cleared. The receiver's itemChanged slot is
// disconnected meanwhile, so the model's own changes do not come back.
void keepOnlyItemChecked(QStandardItemModel* model, QStandardItem* item, QObject* receiver, const char* slot);

// Role-33 ints of the rows whose column-0 box is checked, top to bottom.
QList<int> checkedRowKeys(const QStandardItemModel* model);
