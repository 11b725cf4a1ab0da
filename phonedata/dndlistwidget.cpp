/*
 * Takes device fields into a one-column list and lets them go again. A drop becomes a new row, and
 * once a drag ends as a move the base class calls fieldMoved, which deletes the row the field came
 * from. Moving a field within the list is therefore an insert followed by a removal.
 */
#include "phonedata/dndlistwidget.h"

#include <QCursor>
#include <QDropEvent>

DndListWidget::DndListWidget(QWidget* parent)
    : FieldDragView(parent)
{
    setColumnCount(1);
}

void DndListWidget::insertFieldAtCursor(const QByteArray& field, bool below)
{
    insertFieldAtRow(QString::fromUtf8(field), rowAt(viewport()->mapFromGlobal(QCursor::pos()).y()), below);
}

void DndListWidget::insertFieldAtRow(const QString& name, int row, bool below)
{
    auto* item = new QTableWidgetItem(name);
    // The drag code of the base class reads the field from this role, so a row without it could
    // not be dragged out again.
    item->setData(Qt::UserRole, name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    // rowAt gives -1 when no row lies under the position, which appends. With below set, row 0
    // dropped on row 2 goes in at 3 and ends at 2 once the old row 0 is removed.
    if (row < 0)
        row = rowCount();
    else if (below)
        ++row;
    insertRow(row);
    setItem(row, 0, item);
}

void DndListWidget::dragCurrentField()
{
    dragField();
}

QTableWidgetItem* DndListWidget::dragSourceItem()
{
    if (QTableWidgetItem* item = currentItem())
        return item;
    const QList<QTableWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void DndListWidget::fieldMoved(QTableWidgetItem* item)
{
    removeRow(item->row());
}

void DndListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesField(event->mimeData()))
        event->accept();
    else
        event->ignore();
}

void DndListWidget::dropEvent(QDropEvent* event)
{
    if (!carriesField(event->mimeData())) {
        event->ignore();
        return;
    }
    insertFieldAtRow(droppedField(event->mimeData()), rowAt(event->position().toPoint().y()), isOwnDrag(event));
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
