#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QVector>

class QSortFilterProxyModel;

// The rows of a flat list, filtered and sorted, kept as the source row of
// each row. They sort and follow the changes of their source as Qt's sorting,
// filtering proxy keeps them, and a new filter is one layout change that
// filters the order a fresh sort gives, so narrowing a large list compares
// no rows and its followers rebuild once.
class MediaTrackRowsProxy : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit MediaTrackRowsProxy(QObject* parent = nullptr);
    ~MediaTrackRowsProxy() override;

    void setSourceModel(QAbstractItemModel* sourceModel) override;

    // The source row of each row, in order.
    const QVector<int>& sourceRows() const;

    // The data rows sort by, compared by the locale or by code points.
    int sortRole() const;
    void setSortRole(int role);
    bool isSortLocaleAware() const;
    void setSortLocaleAware(bool on);
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;
    // Stable: rows that compare equal keep their present order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // All the roles a view asks of a cell from one mapping, not one per role
    // down the chain of proxies.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;

protected:
    virtual bool acceptsSourceRow(int sourceRow) const = 0;
    // True when acceptsSourceRow() would be for every row, sparing the asking.
    virtual bool acceptsEveryRow() const;
    // One rank per source row standing for the sort of a column, or null to
    // compare the rows' data; and a number that changes with the ranks.
    virtual const QVector<int>* sortRanks(int column) const;
    virtual quint64 sortRanksGeneration() const;
    // Filters every source row again: one layout change.
    void refilter();
    void dropFreshOrder();

private:
    struct RowOrder;
    // Persistent indexes across a change of the rows, by their source index.
    struct KeptIndexes
    {
        QModelIndexList proxy;
        QList<QPersistentModelIndex> source;
    };

    RowOrder currentOrder() const;
    const QVector<int>& freshOrder();
    void rebuildRows();
    void numberProxyRows();
    KeptIndexes keepIndexes() const;
    void restoreIndexes(const KeptIndexes& kept);
    void resort();
    void removeSourceRows(const QVector<int>& sourceRows);
    void insertSourceRows(const QVector<int>& sourceRows);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last);
    void sourceAboutToBeReset();
    void sourceReset();
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);

    QList<QMetaObject::Connection> m_sourceConnections;
    // Compares rows the ranks do not stand for, as the proxies of Qt do.
    QSortFilterProxyModel* m_comparer;
    int m_sortColumn;
    Qt::SortOrder m_sortOrder;
    // The source row of each row, and the row of each source row (-1 not shown).
    QVector<int> m_sourceRows;
    QVector<int> m_proxyRows;
    // Every source row in the order a fresh sort gives them, for the column,
    // order and ranks it was made with.
    QVector<int> m_fresh;
    bool m_freshValid;
    int m_freshColumn;
    Qt::SortOrder m_freshOrder;
    const QVector<int>* m_freshRanks;
    quint64 m_freshGeneration;
    KeptIndexes m_sourceLayoutKept;
};
