#pragma once

#include <QList>
#include <QMap>
#include <QString>

class QObject;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// The pickers' tables: whole rows selected, no word wrap, no editing, no row
// numbers, clickable sections stretching to the right edge, drawn in the
// track lists' style.
void prepareCheckListTable(QTableView* table);

// Replaces the model's rows by one row an entry, in key order: an unchecked
// box, then the name keeping its key in role 33 under nameHeader. The box
// column is sized to its box.
void fillKeyedCheckRows(QTableView* table, QStandardItemModel* model, const QMap<int, QString>& entries,
                        const QString& nameHeader);

// Target pickers: checking a row's box unchecks every other row, and the box
// of the checked row cannot be cleared. The receiver's itemChanged slot is
// disconnected meanwhile, so the model's own changes do not come back.
void keepOnlyItemChecked(QStandardItemModel* model, QStandardItem* item, QObject* receiver, const char* slot);

// Role-33 ints of the rows whose column-0 box is checked, top to bottom.
QList<int> checkedRowKeys(const QStandardItemModel* model);
