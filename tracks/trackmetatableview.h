#pragma once

#include <QList>
#include <QTableView>

// The track table: columns 0 and 1 (check box and type icon) do not sort,
// a right click inside a multi-row selection keeps that selection, and the
// stretch columns share the room the other columns leave.
class trackmetatableview : public QTableView
{
    Q_OBJECT

public:
    explicit trackmetatableview(QWidget* parent = nullptr);

    // Sorting on, with header clicks going through sortByColumn(int) instead
    // of the table's own handler; call again after a new horizontal header.
    void enableColumnSorting();
    // No sort column and no indicator, as for a freshly loaded list.
    void clearSortIndicator();
    // The sort the user chose (-1: none), and choosing it again, as after a
    // reload of the same list.
    int sortSection() const { return m_sortSection; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void restoreSort(int section, Qt::SortOrder order);

    // The columns that take the viewport's spare room, each never narrower
    // than its base width; the last section keeps only its minimum. No
    // columns: the widths are left as they are set.
    void setStretchColumns(const QList<int>& columns, const QList<int>& baseWidths);
    void fitStretchColumns();
    // Widths of columns with the given bases that fill room: the room beyond
    // the bases is shared in proportion to them; with less room the bases stand.
    static QList<int> stretchedWidths(const QList<int>& baseWidths, int room);

public slots:
    void sortByColumn(int column);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    QList<int> m_stretchColumns;
    QList<int> m_stretchBases;
    bool m_fitting = false;
    int m_sortSection;
    Qt::SortOrder m_sortOrder;
};
