#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTableWidget>

class QMimeData;

// What the two lists of the CSV field-matching dialog share: a device field
// is dragged from the current cell as UTF-8 "text/plain", always as a move,
// once the left button has moved far enough from its press. Each list says
// which cell can be dragged and what a completed move does to it.
class FieldDragView : public QTableWidget
{
    Q_OBJECT

public:
    explicit FieldDragView(QWidget* parent = nullptr);

    // The two halves of a drag around the blocking QDrag::exec: the mime data
    // of the dragged field (null when there is none; the caller owns it), and
    // the end of the drag with the action the target chose.
    QMimeData* beginFieldDrag();
    void endFieldDrag(Qt::DropAction action);

protected:
    // The cell a drag would take its field from; null when there is none.
    virtual QTableWidgetItem* dragSourceItem() = 0;
    // Called when the drag of the item's field ended with a move.
    virtual void fieldMoved(QTableWidgetItem* item) = 0;

    // Begins, runs and ends a drag of the source cell's field.
    void dragField();
    bool isOwnDrag(const QDropEvent* event) const;
    static bool carriesField(const QMimeData* mime);
    static QString droppedField(const QMimeData* mime);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QPoint m_pressPos;
    QPersistentModelIndex m_dragged;
    QPointer<QMimeData> m_outgoing;
};
