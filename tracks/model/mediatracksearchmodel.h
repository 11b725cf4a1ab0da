#pragma once

#include <QAbstractProxyModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QVector>

#include "tracks/model/filterattribute.h"

class QSortFilterProxyModel;
class MediaTrackSortRanks;

// Narrows the media rows to those whose title, genre, artist or album
// contains the search text, ignoring letter case; and sorts them for the
// view, comparing rows by their sort ranks. Rows sort and follow changes of
// their source as a sorting, filtering proxy of Qt keeps them; a new search
// filters the order a fresh sort gives, kept while the ranks stand, so a
// keystroke compares no rows.
class MediaTrackSearchModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit MediaTrackSearchModel(QObject* parent = nullptr);
    ~MediaTrackSearchModel() override;

    FilterAttribute attribute() const;
    const QString& text() const;
    // Stores both and re-filters once.
    void setSearch(FilterAttribute attribute, const QString& text);

    void setSourceModel(QAbstractItemModel* sourceModel) override;

    // Case-folded title, genre, artist and album of one source row, and the
    // same texts as shown, trimmed, for the browser lists.
    struct RowKeys
    {
        QString field[4];
        QString shown[4];
        int shownId[4] = {-1, -1, -1, -1};
        // The number of the folded genre, artist and album among those of all rows.
        int fieldId[4] = {-1, -1, -1, -1};
    };
    // folds, when given, keeps the folded genres, artists and albums of a
    // load: a library repeats them, so most are looked up instead of folded.
    static RowKeys keysOf(const QString& title, const QString& genre, const QString& artist, const QString& album,
                          QHash<QString, QString>* folds = nullptr);
    // Keys of every source row, handed over by a loader that has the texts at
    // hand; without them the keys are read from the source on first use.
    void setRowKeys(QVector<RowKeys> keys);
    // Appends the distinct trimmed display texts of a genre, artist or album
    // column over the given source rows, in the order first met, from the
    // kept keys; false (values unspecified) for another column or a row the
    // keys do not hold.
    bool appendShownTexts(int sourceColumn, const QVector<int>& sourceRows, QStringList& values) const;

    // The ranks of the source's rows; while the sort is locale-aware on the
    // ranks' role, rows compare by rank.
    void setSortRanks(MediaTrackSortRanks* ranks);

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

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const;
    bool lessThan(const QModelIndex& sourceLeft, const QModelIndex& sourceRight) const;

private:
    struct RowOrder;
    // Persistent indexes across a change of the rows, by their source index.
    struct KeptIndexes
    {
        QModelIndexList proxy;
        QList<QPersistentModelIndex> source;
    };

    RowOrder currentOrder() const;
    const QVector<int>* usableRanks(int column) const;
    const QVector<int>& freshOrder();
    void rebuildRows();
    void numberProxyRows();
    KeptIndexes keepIndexes() const;
    void restoreIndexes(const KeptIndexes& kept);
    void refilter();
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

    void dropKeys();
    void updateKeys(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void buildKeys() const;
    static RowKeys readKeys(const QAbstractItemModel* source, int row);
    void numberShownTexts(RowKeys& keys) const;
    void keepShownIds() const;
    bool matches(const RowKeys& keys) const;
    bool fieldMatches(const RowKeys& keys, int key) const;
    bool remember(int sourceRow, bool accepted) const;
    void updateRankUse();

    FilterAttribute m_attribute;
    QString m_text;
    QString m_foldedText;
    // Read from the source once and kept until the source changes, so a
    // keystroke filters from memory rather than through the model.
    mutable QVector<RowKeys> m_keys;
    mutable bool m_keysValid;
    // Per key: the distinct shown texts, numbered in the order first met.
    mutable QHash<QString, int> m_shownIds[4];
    mutable QStringList m_shownTexts[4];
    // Per key, the distinct folded texts numbered, and whether the current
    // search is in each (-1 not asked yet): a library repeats its genres,
    // artists and albums, so a keystroke looks each up once.
    mutable QHash<QString, int> m_fieldIds[4];
    mutable QVector<qint8> m_fieldMatched[4];
    // Per key, each row's number of its shown text, side by side: a browser
    // list's refill reads one of them for thousands of rows.
    mutable QVector<int> m_shownIdOfRow[4];
    // Per source row, whether the current search accepted it (-1 not asked
    // yet), and the same for the previous search when its text and the
    // current one hold each other (m_narrowed: the current one is longer).
    mutable QVector<qint8> m_accepted;
    QVector<qint8> m_previous;
    bool m_narrowed;
    QList<QMetaObject::Connection> m_sourceConnections;
    MediaTrackSortRanks* m_sortRanks;
    // Whether rows compare by rank: the sort is locale-aware on the ranks' role.
    bool m_ranksApply;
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
