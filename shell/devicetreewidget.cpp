#include "shell/devicetreewidget.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>

#include "tracks/rowselection.h"

DeviceTreeWidget::DeviceTreeWidget(QWidget* parent)
    : QTreeView(parent)
{
}

bool DeviceTreeWidget::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        const QModelIndex index = contextMenuIndex(this, static_cast<QContextMenuEvent*>(event));
        if (index.isValid() && !isIndexRowSelected(this, index)) {
            selectWholeRow(this, index);
            // The menu's commands act on the controller's current row, so
            // the row under the pointer becomes current as well.
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
    return QTreeView::viewportEvent(event);
}
