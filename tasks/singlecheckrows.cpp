/*
 * Helpers for two-column tables with a check box in column 0 and a name in column 1. The name item
 * carries the entry's key, which checkedRowKeys() reads back, so a row number need not match its
 * key.
 */
#include "tasks/singlecheckrows.h"

#include <QHeaderView>
#include <QObject>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>

#include "tracks/trackdisplaycustomstyle.h"

namespace {

// Qt::UserRole is 256, so the keys lie in role 257.
constexpr int kKeyRole = Qt::UserRole + 1;

}  // namespace

void prepareCheckListTable(QTableView* table)
{
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(true);
    auto* style = new TrackDisplayCustomStyle();
    // setStyle() does not take ownership; the parent frees the style with the table.
    style->setParent(table);
    table->setStyle(style);
}

void fillKeyedCheckRows(QTableView* table, QStandardItemModel* model, const QMap<int, QString>& entries,
                        const QString& nameHeader)
{
    // clear() drops columns and header labels too, hence both are set again below.
    model->clear();
    model->setColumnCount(2);
    model->setHorizontalHeaderLabels({QString(), nameHeader});
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        auto* box = new QStandardItem();
        box->setCheckable(true);
        // Set before the item joins the model, so filling the table sends no itemChanged.
        box->setCheckState(Qt::Unchecked);
        auto* name = new QStandardItem(entry.value());
        name->setData(entry.key(), kKeyRole);
        model->appendRow({box, name});
    }
    table->resizeColumnToContents(0);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
}

void keepOnlyItemChecked(QStandardItemModel* model, QStandardItem* item, QObject* receiver, const char* slot)
{
    if (!model)
        return;
    // The setCheckState() calls below would otherwise re-enter the slot. The signal and slot text
    // must match the original connection.
    QObject::disconnect(model, SIGNAL(itemChanged(QStandardItem*)), receiver, slot);
    if (item && item->isCheckable()) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (QStandardItem* box = model->item(row, 0))
                box->setCheckState(Qt::Unchecked);
        }
        // If row 2 was checked and the user clears it, the loop leaves all boxes clear and this
        // checks row 2 again.
        item->setCheckState(Qt::Checked);
    }
    QObject::connect(model, SIGNAL(itemChanged(QStandardItem*)), receiver, slot);
}

QList<int> checkedRowKeys(const QStandardItemModel* model)
{
    QList<int> keys;
    if (!model)
        return keys;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem* box = model->item(row, 0);
        const QStandardItem* name = model->item(row, 1);
        if (box && name && box->checkState() == Qt::Checked)
            keys.append(name->data(kKeyRole).toInt());
    }
    return keys;
}
