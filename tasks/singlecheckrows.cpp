#include "singlecheckrows.h"

#include <QObject>
#include <QStandardItem>
#include <QStandardItemModel>

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

} // namespace

void keepOnlyItemChecked(QStandardItemModel* model, QStandardItem* item, QObject* receiver, const char* slot)
{
    if (!model)
        return;
    QObject::disconnect(model, SIGNAL(itemChanged(QStandardItem*)), receiver, slot);
    if (item && item->isCheckable()) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (QStandardItem* box = model->item(row, 0))
                box->setCheckState(Qt::Unchecked);
        }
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
