#include "phonedata/dndtablewidget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "phonedata/fielddrag.h"

namespace {
constexpr int deviceColumn = 2;
}

DndTableWidget::DndTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

DndTableWidget::~DndTableWidget() = default;

void DndTableWidget::dragDeviceField()
{
    QMimeData* mime = beginFieldDrag();
    if (mime)
        endFieldDrag(execFieldDrag(this, mime));
}

QMimeData* DndTableWidget::beginFieldDrag()
{
    m_handedBack.clear();
    QTableWidgetItem* item = currentItem();
    if (!item || item->column() != deviceColumn)
        return nullptr;
    const QString field = item->data(Qt::UserRole).toString();
    if (field.isEmpty())
        return nullptr;
    m_dragged = indexFromItem(item);
    QMimeData* mime = fieldMimeData(field);
    m_outgoing = mime;
    return mime;
}

void DndTableWidget::endFieldDrag(Qt::DropAction action)
{
    QTableWidgetItem* item = m_dragged.isValid() ? itemFromIndex(m_dragged) : nullptr;
    if (action == Qt::MoveAction && item) {
        // A drop on another row of this table handed back that row's field: a swap.
        item->setData(Qt::UserRole, m_handedBack);
        item->setText(m_handedBack);
    }
    m_dragged = QPersistentModelIndex();
    m_outgoing = nullptr;
}

bool DndTableWidget::isOwnDrag(const QDropEvent* event) const
{
    return event->source() == this || (m_outgoing && event->mimeData() == m_outgoing);
}

void DndTableWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->position().toPoint();
    QAbstractItemView::mousePressEvent(event);
}

void DndTableWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The view's own drag would follow on the same gesture once ours ended.
    if (isFieldDragStart(event, m_pressPos)) {
        dragDeviceField();
        return;
    }
    QAbstractItemView::mouseMoveEvent(event);
}

void DndTableWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesField(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DndTableWidget::dragMoveEvent(QDragMoveEvent* event)
{
    acceptFieldDragMove(event);
}

void DndTableWidget::dropEvent(QDropEvent* event)
{
    if (!carriesField(event->mimeData())) {
        event->ignore();
        return;
    }
    const QString field = droppedField(event->mimeData());
    QTableWidgetItem* target = item(rowAt(event->position().toPoint().y()), deviceColumn);
    if (target) {
        m_handedBack.clear();
        const QString old = target->data(Qt::UserRole).toString();
        if (isOwnDrag(event))
            m_handedBack = old;
        else if (!old.isEmpty())
            emit preDataChange(old);
        // The value first: a change handler reading it on the text's change sees the new field.
        target->setData(Qt::UserRole, field);
        target->setText(field);
        setCurrentItem(target);
    }
    acceptFieldDrop(event);
}

void DndTableWidget::startDrag(Qt::DropActions)
{
    dragDeviceField();
}
