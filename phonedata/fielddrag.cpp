/*
 * Packs a device field into mime data, runs its drag and unpacks it at the drop, in free functions
 * that keep no state between calls.
 */
#include "phonedata/fielddrag.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {
const QString fieldFormat = QStringLiteral("text/plain");
}

QMimeData* fieldMimeData(const QString& field)
{
    auto* mime = new QMimeData;
    mime->setText(field);
    mime->setData(fieldFormat, field.toUtf8());
    return mime;
}

bool carriesField(const QMimeData* mime)
{
    return mime && mime->hasFormat(fieldFormat);
}

QString droppedField(const QMimeData* mime)
{
    // The drag side writes UTF-8; device field names need not be ASCII.
    return QString::fromUtf8(mime->data(fieldFormat));
}

bool isFieldDragStart(const QMouseEvent* event, const QPoint& pressPos)
{
    // The distance is the sum of both axes: 6 pixels across and 4 down count as 10.
    return (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - pressPos).manhattanLength() >= QApplication::startDragDistance();
}

Qt::DropAction execFieldDrag(QWidget* source, QMimeData* mime)
{
    // exec runs its own event loop, and the drag is a child of source. If source is destroyed
    // meanwhile the drag goes with it, and the QPointer turns null instead of dangling.
    QPointer<QDrag> drag = new QDrag(source);
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    if (drag)
        drag->deleteLater();
    return action;
}

void acceptFieldDragMove(QDragMoveEvent* event)
{
    if (!carriesField(event->mimeData())) {
        event->ignore();
        return;
    }
    // The action is set outright, so the move holds whatever action the drag proposed.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void acceptFieldDrop(QDropEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
