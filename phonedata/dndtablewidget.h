#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTableWidget>

class QMimeData;

// The table of CSV columns whose column 2 holds the device field matched to
// each column. A field dropped on a row replaces the row's field; a field
// dragged from one row to another swaps the two. Every drag carries the name
// as "text/plain".
class DndTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit DndTableWidget(QWidget* parent = nullptr);
    ~DndTableWidget() override;

    // Drags the current column-2 field; a completed move puts the value
    // handed back into its cell (empty after a drop outside this table).
    void dragDeviceField();

    // The two halves of a drag around the blocking QDrag::exec: the mime data
    // of the dragged field (null when there is none; the caller owns it), and
    // the end of the drag with the action the target chose.
    QMimeData* beginFieldDrag();
    void endFieldDrag(Qt::DropAction action);

signals:
    // The field a drop from outside this table is about to replace.
    void preDataChange(const QString& previous);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    bool isOwnDrag(const QDropEvent* event) const;

    QPoint m_pressPos;
    QString m_handedBack;
    QPersistentModelIndex m_dragged;
    QPointer<QMimeData> m_outgoing;
};
