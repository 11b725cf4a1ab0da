#include "phonedata/dndlistwidget.h"

#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "phonedata/fielddrag.h"

DndListWidget::DndListWidget(QWidget* parent)
    : QTableWidget(parent)
{
    setDragEnabled(true);
    setColumnCount(1);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void DndListWidget::insertFieldAtCursor(const QByteArray& field, bool below)
{
    insertFieldAtRow(QString::fromUtf8(field), rowAt(viewport()->mapFromGlobal(QCursor::pos()).y()), below);
}

void DndListWidget::insertFieldAtRow(const QString& name, int row, bool below)
{
    auto* item = new QTableWidgetItem(name);
    item->setData(Qt::UserRole, name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    if (row < 0)
        row = rowCount();
    else if (below)
        ++row;
    insertRow(row);
    setItem(row, 0, item);
}

void DndListWidget::dragCurrentField()
{
    QMimeData* mime = beginFieldDrag();
    if (mime)
        endFieldDrag(execFieldDrag(this, mime));
}

QMimeData* DndListWidget::beginFieldDrag()
{
    QTableWidgetItem* item = currentItem();
    if (!item) {
        const QList<QTableWidgetItem*> selected = selectedItems();
        item = selected.isEmpty() ? nullptr : selected.first();
    }
    if (!item)
        return nullptr;
    const QString field = item->data(Qt::UserRole).toString();
    if (field.isEmpty())
        return nullptr;
    m_dragged = indexFromItem(item);
    QMimeData* mime = fieldMimeData(field);
    m_outgoing = mime;
    return mime;
}

void DndListWidget::endFieldDrag(Qt::DropAction action)
{
    // The persistent index follows the row when a drop on this list inserted
    // the field above it.
    if (action == Qt::MoveAction && m_dragged.isValid())
        removeRow(m_dragged.row());
    m_dragged = QPersistentModelIndex();
    m_outgoing = nullptr;
}

bool DndListWidget::isOwnDrag(const QDropEvent* event) const
{
    return event->source() == this || (m_outgoing && event->mimeData() == m_outgoing);
}

void DndListWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->position().toPoint();
    QAbstractItemView::mousePressEvent(event);
}

void DndListWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The view's own drag would follow on the same gesture once ours ended.
    if (isFieldDragStart(event, m_pressPos)) {
        dragCurrentField();
        return;
    }
    QAbstractItemView::mouseMoveEvent(event);
}

void DndListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesField(event->mimeData()))
        event->accept();
    else
        event->ignore();
}

void DndListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    acceptFieldDragMove(event);
}

void DndListWidget::dropEvent(QDropEvent* event)
{
    if (!carriesField(event->mimeData())) {
        event->ignore();
        return;
    }
    insertFieldAtRow(droppedField(event->mimeData()), rowAt(event->position().toPoint().y()), isOwnDrag(event));
    acceptFieldDrop(event);
}

void DndListWidget::startDrag(Qt::DropActions)
{
    dragCurrentField();
}
