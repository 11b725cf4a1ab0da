#pragma once

#include <QTableView>

// The track table: columns 0 and 1 (check box and type icon) do not sort,
// and a right click inside a multi-row selection keeps that selection.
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

public slots:
    void sortByColumn(int column);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    int m_sortSection;
    Qt::SortOrder m_sortOrder;
};
