#pragma once

#include <QHash>
#include <QObject>
#include <QVector>

#include "tracks/model/collationkeycache.h"

class QAbstractItemModel;
class QModelIndex;

// The sort order of each column of the track rows, as ranks: rows compare by
// rank exactly as the locale-aware sort of the list compares their sort-key
// data (texts by collation, empty first; numbers by value; rows without a key
// last), so a sort over thousands of rows compares integers instead of reading
// and collating the data again for every pair. A column's ranks are made on
// first use and dropped when its rows or sort keys change.
class MediaTrackSortRanks : public QObject
{
    Q_OBJECT

public:
    // Connect this before any proxy is set on rows, so that the ranks are
    // dropped before a proxy re-sorts the changed rows.
    MediaTrackSortRanks(QAbstractItemModel* rows, int role, QObject* parent = nullptr);

    QAbstractItemModel* rowsModel() const { return m_rows; }
    int role() const { return m_role; }
    // One rank per row of rowsModel(); null when the column holds keys of
    // mixed kinds the ranks cannot stand for.
    const QVector<int>* ranks(int column);
    // Changes whenever any rank may have changed or moved in memory.
    quint64 generation() const { return m_generation; }

private:
    struct ColumnRanks
    {
        bool rankable = false;
        QVector<int> ranks;
    };

    void dropAll();
    void dropColumns(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    ColumnRanks build(int column);

    QAbstractItemModel* m_rows;
    int m_role;
    QHash<int, ColumnRanks> m_columns;
    CollationKeyCache m_keys;
    quint64 m_generation;
};
