#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QObject>

class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class SMSChartItem;

// The rows of the shown conversation's chat, with a filter of its video and audio
// rows for the preview steering, and the chat list's selection.
class SmsChartModel : public QObject
{
    Q_OBJECT

public:
    explicit SmsChartModel(QObject* parent = nullptr);

    int rowCount() const;
    SMSChartItem* item(int row) const;
    void appendRow(QStandardItem* item);
    // One insertion for the lot: a long chat opens without a view update per row.
    void appendRows(const QList<QStandardItem*>& items);
    void clear();
    void countSeparatorRow() { ++m_separatorCount; }
    int separatorCount() const { return m_separatorCount; }
    int messageRowCount() const { return rowCount() - m_separatorCount; }
    QStandardItemModel* sourceModel() const { return m_source; }
    QSortFilterProxyModel* proxyModel() const { return m_proxy; }
    int proxyRowCount() const;
    QModelIndex mapFromSource(const QModelIndex& index) const;
    QModelIndex mapToSource(const QModelIndex& index) const;
    SMSChartItem* itemFromIndex(const QModelIndex& sourceIndex) const;
    // The filter key the proxy keeps: "media" for the player, "image" while the photo viewer steps.
    void setFilterText(const QString& key);
    QList<QModelIndex> selectedIndexes() const { return m_selectedRows; }
    QModelIndex currentIndex() const { return m_current; }

    void playNext() { emit selectNext2Play(); }
    void playPrevious() { emit selectPrevious2Play(); }

signals:
    void currentItemChanged(const QModelIndex& current);
    void selectedItemChanged();
    void selectNext2Play();
    void selectPrevious2Play();
    void modelSourcePreChanged();

public slots:
    void onItemChanged(QStandardItem* item);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    QStandardItemModel* m_source;
    QSortFilterProxyModel* m_proxy;
    QItemSelection m_selection;
    QList<QModelIndex> m_selectedRows;
    QModelIndex m_current;
    int m_separatorCount = 0;
};
