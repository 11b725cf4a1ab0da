#pragma once

#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

class MediaTrackModel;
class MediaTrackRowMap;
class MediaTrackSortRanks;

// One browser level (genre, artist or album) between the search and the view.
class MediaTrackFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum Kind {
        Genre = 2,
        Artist = 3,
        Album = 4
    };

    MediaTrackFilterModel(int kind, MediaTrackModel* parent);

    int kind() const;
    bool isAcceptAll() const;
    const QString& value() const;

    void acceptAll();
    // An empty value keeps exactly the rows whose key is empty ("(Null)").
    void setValue(const QString& value);

    // Ranks of the rows at the bottom of the proxy chain, and the map from
    // this proxy's source rows to them; while the sort is locale-aware on the
    // ranks' role, rows compare by rank.
    void setSortRanks(MediaTrackSortRanks* ranks, MediaTrackRowMap* rowMap);
    void setSourceModel(QAbstractItemModel* sourceModel) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& sourceLeft, const QModelIndex& sourceRight) const override;

private:
    const QVector<int>* sourceRanks(const QModelIndex& sourceIndex) const;
    void dropSourceRanks();

    int m_kind;
    bool m_acceptAll;
    QString m_value;
    MediaTrackSortRanks* m_sortRanks;
    MediaTrackRowMap* m_rowMap;
    // The ranks of one column per row of the source model, made on the first
    // comparison of a sort and kept while those rows and ranks stand.
    mutable QVector<int> m_sourceRanks;
    mutable int m_sourceRanksColumn;
    mutable quint64 m_sourceRanksGeneration;
    mutable bool m_sourceRanksValid;
    mutable bool m_sourceRanksUsable;
    QList<QMetaObject::Connection> m_sourceConnections;
};
