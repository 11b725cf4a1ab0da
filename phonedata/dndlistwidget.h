#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTableWidget>

class QMimeData;

// The one-column list of device contact fields not yet matched to a CSV
// column. A field is dragged from here onto the field-matching table, and
// fields dragged back from the table (or moved within the list) are inserted
// at the row under the cursor. Every drag carries the name as "text/plain".
class DndListWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit DndListWidget(QWidget* parent = nullptr);

    // Adds the UTF-8 field name as a row at the row under the cursor, one
    // lower when below is set, or at the end when the cursor is over no row.
    void insertFieldAtCursor(const QByteArray& field, bool below);

    // Drags the current (or else the first selected) field; a completed move
    // removes its row.
    void dragCurrentField();

    // The two halves of a drag around the blocking QDrag::exec: the mime data
    // of the dragged field (null when there is none; the caller owns it), and
    // the end of the drag with the action the target chose.
    QMimeData* beginFieldDrag();
    void endFieldDrag(Qt::DropAction action);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void insertFieldAtRow(const QString& name, int row, bool below);
    bool isOwnDrag(const QDropEvent* event) const;

    QPoint m_pressPos;
    QPersistentModelIndex m_dragged;
    QPointer<QMimeData> m_outgoing;
};
