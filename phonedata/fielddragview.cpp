/*
 * Turns a press and a long enough move of the left button into a drag of one cell's field. Both
 * mouseMoveEvent and Qt's startDrag lead to dragField, which asks the subclass for the source
 * cell, blocks in QDrag::exec and then reports a completed move through fieldMoved. Between
 * beginFieldDrag and endFieldDrag, m_dragged and m_outgoing record what is under way, so the two
 * calls belong together.
 */
#include "phonedata/fielddragview.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {
const QString fieldFormat = QStringLiteral("text/plain");
}

FieldDragView::FieldDragView(QWidget* parent)
    : QTableWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QMimeData* FieldDragView::beginFieldDrag()
{
    QTableWidgetItem* item = dragSourceItem();
    const QString field = item ? item->data(Qt::UserRole).toString() : QString();
    // A cell without a field starts no drag, and nothing has been recorded yet that endFieldDrag
    // would have to clear.
    if (field.isEmpty())
        return nullptr;
    // The persistent index follows the row when a drop on this view inserts rows above it.
    m_dragged = indexFromItem(item);
    auto* mime = new QMimeData;
    mime->setText(field);
    mime->setData(fieldFormat, field.toUtf8());
    m_outgoing = mime;
    return mime;
}

void FieldDragView::endFieldDrag(Qt::DropAction action)
{
    // The index turns invalid if the row was removed during the drag; then there is no cell left
    // to update.
    QTableWidgetItem* item = m_dragged.isValid() ? itemFromIndex(m_dragged) : nullptr;
    // Cleared before fieldMoved, which may remove the very row the index points to.
    m_dragged = QPersistentModelIndex();
    m_outgoing = nullptr;
    if (action == Qt::MoveAction && item)
        fieldMoved(item);
}

void FieldDragView::dragField()
{
    QMimeData* mime = beginFieldDrag();
    if (!mime)
        return;
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    // Null when this view, the parent of the drag, was destroyed while exec was running.
    if (drag)
        drag->deleteLater();
    endFieldDrag(action);
}

bool FieldDragView::isOwnDrag(const QDropEvent* event) const
{
    // Comparing the mime data object recognises the view's own drag even when the event names no
    // source widget.
    return event->source() == this || (m_outgoing && event->mimeData() == m_outgoing);
}

bool FieldDragView::carriesField(const QMimeData* mime)
{
    return mime && mime->hasFormat(fieldFormat);
}

QString FieldDragView::droppedField(const QMimeData* mime)
{
    // The drag side writes UTF-8; device field names need not be ASCII.
    return QString::fromUtf8(mime->data(fieldFormat));
}

void FieldDragView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->position().toPoint();
    QAbstractItemView::mousePressEvent(event);
}

void FieldDragView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // The view's own drag would follow on the same gesture once ours ended.
        dragField();
        return;
    }
    QAbstractItemView::mouseMoveEvent(event);
}

void FieldDragView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesField(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void FieldDragView::startDrag(Qt::DropActions)
{
    // Replaces the drag Qt would build itself, so the field format and the fieldMoved step apply
    // here too.
    dragField();
}
