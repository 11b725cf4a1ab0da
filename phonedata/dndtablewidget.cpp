#include "phonedata/dndtablewidget.h"

#include <QDropEvent>

namespace {
constexpr int deviceColumn = 2;

// The value first: a change handler reading it on the text's change sees the new field.
void setField(QTableWidgetItem* item, const QString& field)
{
    item->setData(Qt::UserRole, field);
    item->setText(field);
}
}  // namespace

DndTableWidget::DndTableWidget(QWidget* parent)
    : FieldDragView(parent)
{
}

DndTableWidget::~DndTableWidget() = default;

void DndTableWidget::dragDeviceField()
{
    dragField();
}

QTableWidgetItem* DndTableWidget::dragSourceItem()
{
    // A drag starts here: nothing is handed back until a drop on this table replaces a field.
    m_handedBack.clear();
    QTableWidgetItem* item = currentItem();
    return item && item->column() == deviceColumn ? item : nullptr;
}

void DndTableWidget::fieldMoved(QTableWidgetItem* item)
{
    // A drop on another row of this table handed back that row's field: a swap.
    setField(item, m_handedBack);
}

void DndTableWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesField(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DndTableWidget::dropEvent(QDropEvent* event)
{
    if (!carriesField(event->mimeData())) {
        event->ignore();
        return;
    }
    QTableWidgetItem* target = item(rowAt(event->position().toPoint().y()), deviceColumn);
    if (target) {
        m_handedBack.clear();
        const QString old = target->data(Qt::UserRole).toString();
        if (isOwnDrag(event))
            m_handedBack = old;
        else if (!old.isEmpty())
            emit preDataChange(old);
        setField(target, droppedField(event->mimeData()));
        setCurrentItem(target);
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
