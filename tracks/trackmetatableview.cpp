#include "tracks/trackmetatableview.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QSignalBlocker>

#include "tracks/rowselection.h"

trackmetatableview::trackmetatableview(QWidget* parent)
    : QTableView(parent)
    , m_sortSection(-1)
    , m_sortOrder(Qt::AscendingOrder)
{
}

void trackmetatableview::enableColumnSorting()
{
    QHeaderView* header = horizontalHeader();
    header->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    // The table sorts on every indicator change, columns 0 and 1 included;
    // clicks come here instead.
    disconnect(header, &QHeaderView::sortIndicatorChanged, this, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, &trackmetatableview::sortByColumn, Qt::UniqueConnection);
}

void trackmetatableview::clearSortIndicator()
{
    m_sortSection = -1;
    m_sortOrder = Qt::AscendingOrder;
    {
        const QSignalBlocker blocker(horizontalHeader());
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    horizontalHeader()->viewport()->update();
    // Back to the list's own order, as the indicator now says.
    if (model())
        model()->sort(-1, Qt::AscendingOrder);
}

void trackmetatableview::sortByColumn(int column)
{
    QHeaderView* header = horizontalHeader();
    if (column == 0 || column == 1) {
        // The header has already moved its indicator to the clicked section.
        const QSignalBlocker blocker(header);
        header->setSortIndicator(m_sortSection, m_sortOrder);
        header->setSortIndicatorShown(false);
        header->viewport()->update();
        return;
    }
    header->setSortIndicatorShown(true);
    m_sortOrder = header->sortIndicatorSection() == column ? header->sortIndicatorOrder() : Qt::AscendingOrder;
    m_sortSection = column;
    QTableView::sortByColumn(column, m_sortOrder);
}

bool trackmetatableview::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        const QModelIndex index = contextMenuIndex(this, static_cast<QContextMenuEvent*>(event));
        if (index.isValid() && !isIndexRowSelected(this, index))
            selectWholeRow(this, index);
    }
    return QTableView::viewportEvent(event);
}
