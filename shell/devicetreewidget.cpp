#include "devicetreewidget.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QItemSelectionModel>

#include "selectindexrow.h"

namespace {

// Rows are compared with their parent too: in a tree the same row number
// appears under every device.
bool isRowSelected(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view->selectionModel())
        return false;
    const QModelIndexList rows = view->selectionModel()->selectedRows(0);
    for (const QModelIndex& selected : rows) {
        if (selected.row() == index.row() && selected.parent() == index.parent())
            return true;
    }
    return false;
}

}  // namespace

DeviceTreeWidget::DeviceTreeWidget(QWidget* parent)
    : QTreeView(parent)
{
}

bool DeviceTreeWidget::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // A keyboard menu request carries no pointer position of its own.
        const QPoint position = menuEvent->reason() == QContextMenuEvent::Mouse
            ? menuEvent->pos()
            : viewport()->mapFromGlobal(QCursor::pos());
        const QModelIndex index = indexAt(position);
        if (index.isValid() && !isRowSelected(this, index)) {
            selectIndexRow(this, index);
            // The menu's commands act on the controller's current row, so
            // the row under the pointer becomes current as well.
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
    return QTreeView::viewportEvent(event);
}
