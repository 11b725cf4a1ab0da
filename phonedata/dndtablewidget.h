#pragma once

#include <QString>

#include "phonedata/fielddragview.h"

// The table of CSV columns whose column 2 holds the device field matched to
// each column. A field dropped on a row replaces the row's field; a field
// dragged from one row to another swaps the two.
class DndTableWidget : public FieldDragView
{
    Q_OBJECT

public:
    explicit DndTableWidget(QWidget* parent = nullptr);
    ~DndTableWidget() override;

    // Drags the current column-2 field; a completed move puts the value
    // handed back into its cell (empty after a drop outside this table).
    void dragDeviceField();

signals:
    // The field a drop from outside this table is about to replace.
    void preDataChange(const QString& previous);

protected:
    QTableWidgetItem* dragSourceItem() override;
    void fieldMoved(QTableWidgetItem* item) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString m_handedBack;
};
