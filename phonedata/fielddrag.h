#pragma once

#include <QString>
#include <Qt>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QPoint;
class QWidget;

// What the two lists of the CSV field-matching dialog share: a dragged device
// field travels as UTF-8 "text/plain" and is always moved.

// The mime data of a dragged field; the caller owns it.
QMimeData* fieldMimeData(const QString& field);
// True when the mime data carries a field.
bool carriesField(const QMimeData* mime);
// The field a drop carries.
QString droppedField(const QMimeData* mime);
// True when a move with the left button held has gone far enough from the
// press to start a drag.
bool isFieldDragStart(const QMouseEvent* event, const QPoint& pressPos);
// Runs the drag of mime (taking it over) from source as a move; the action
// the target chose.
Qt::DropAction execFieldDrag(QWidget* source, QMimeData* mime);
// Accepts a drag moving over a field list as a move when it carries a field.
void acceptFieldDragMove(QDragMoveEvent* event);
// Ends an accepted drop as a move.
void acceptFieldDrop(QDropEvent* event);
