/*
 * Keeps sorting and column widths of the track table under its own control. m_sortSection and
 * m_sortOrder hold the sort in force, with -1 for the list's own order; header clicks, restoreSort
 * and clearSortIndicator change them together with the header's indicator. The stretch columns get
 * their widths from fitStretchColumns, which runs when they are set and after a viewport resize;
 * the owner calls it after hiding or resizing columns. enableColumnSorting needs the final header
 * in place, since it connects to that header object.
 */
#include "tracks/trackmetatableview.h"

#include <QContextMenuEvent>
#include <QEvent>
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
    // setSortingEnabled applies the current indicator at once, so it is set to no column first.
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

void trackmetatableview::restoreSort(int section, Qt::SortOrder order)
{
    // Sections below 2 cover both no sort (-1) and the two columns that cannot be sorted.
    if (section < 2 || !model())
        return;
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(true);
    m_sortSection = section;
    m_sortOrder = order;
    QTableView::sortByColumn(section, order);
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
    // The header flips its indicator before it reports the click: with column 3 ascending, a
    // second click on it arrives here as descending.
    m_sortOrder = header->sortIndicatorSection() == column ? header->sortIndicatorOrder() : Qt::AscendingOrder;
    m_sortSection = column;
    QTableView::sortByColumn(column, m_sortOrder);
}

void trackmetatableview::setStretchColumns(const QList<int>& columns, const QList<int>& baseWidths)
{
    m_stretchColumns = columns;
    m_stretchBases = baseWidths;
    fitStretchColumns();
}

QList<int> trackmetatableview::stretchedWidths(const QList<int>& baseWidths, int room)
{
    int total = 0;
    for (int base : baseWidths)
        total += base;
    // Without spare room the columns keep their base widths rather than shrink. The second test
    // also prevents a division by zero.
    if (room <= total || total <= 0)
        return baseWidths;
    // Bases 158, 86, 86, 86 (416) in a room of 500 leave 84: the shares 31, 17, 17, 17 give 82,
    // and the last 2 pixels make the widths 190, 104, 103, 103.
    const int spare = room - total;
    QList<int> widths;
    int given = 0;
    for (int base : baseWidths) {
        const int share = static_cast<int>(static_cast<qint64>(spare) * base / total);
        widths.append(base + share);
        given += share;
    }
    // What the rounding left goes to the first columns, one pixel each.
    for (int i = 0; given < spare; i = (i + 1) % widths.size(), ++given)
        ++widths[i];
    return widths;
}

void trackmetatableview::fitStretchColumns()
{
    QHeaderView* header = horizontalHeader();
    // Resizing sections can resize the viewport, which leads back here through viewportEvent;
    // m_fitting stops that loop.
    if (m_fitting || m_stretchColumns.isEmpty() || !header || header->count() == 0)
        return;
    // Sections can be dragged, so the last one is searched in visual order but kept as a logical
    // index.
    int lastVisible = -1;
    for (int visual = header->count() - 1; visual >= 0 && lastVisible < 0; --visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            lastVisible = header->logicalIndex(visual);
    }
    QList<int> columns;
    QList<int> bases;
    int others = 0;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const int stretch = m_stretchColumns.indexOf(logical);
        if (stretch >= 0 && logical != lastVisible) {
            columns.append(logical);
            bases.append(m_stretchBases.value(stretch));
        } else if (logical == lastVisible && header->stretchLastSection()) {
            others += header->minimumSectionSize();
        } else {
            others += header->sectionSize(logical);
        }
    }
    if (columns.isEmpty())
        return;
    const QList<int> widths = stretchedWidths(bases, viewport()->width() - others);
    m_fitting = true;
    // The stretched last section never gets narrower than the size it was
    // given, which is the header's default after a reload.
    if (lastVisible >= 0 && header->stretchLastSection())
        header->resizeSection(lastVisible, header->minimumSectionSize());
    for (int i = 0; i < columns.size(); ++i) {
        if (header->sectionSize(columns.at(i)) != widths.at(i))
            header->resizeSection(columns.at(i), widths.at(i));
    }
    m_fitting = false;
}

bool trackmetatableview::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const bool handled = QTableView::viewportEvent(event);
        fitStretchColumns();
        return handled;
    }
    // The base call below sends the menu request, so the row is selected before the menu reads the
    // selection. A click on a selected row keeps a multiple selection.
    if (event->type() == QEvent::ContextMenu) {
        const QModelIndex index = contextMenuIndex(this, static_cast<QContextMenuEvent*>(event));
        if (index.isValid() && !isIndexRowSelected(this, index))
            selectWholeRow(this, index);
    }
    return QTableView::viewportEvent(event);
}
