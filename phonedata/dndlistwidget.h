#pragma once

#include "phonedata/fielddragview.h"

// The one-column list of device contact fields not yet matched to a CSV
// column. A field is dragged from here onto the field-matching table, and
// fields dragged back from the table (or moved within the list) are inserted
// at the row under the cursor.
class DndListWidget : public FieldDragView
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

protected:
    QTableWidgetItem* dragSourceItem() override;
    void fieldMoved(QTableWidgetItem* item) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void insertFieldAtRow(const QString& name, int row, bool below);
};
