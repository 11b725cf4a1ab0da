#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

#include "tracks/model/filterattribute.h"
#include "tracks/model/mediatrackrowsproxy.h"

class MediaTrackSortRanks;

// Narrows the media rows to those whose title, genre, artist or album
// contains the search text, ignoring letter case; and sorts them for the
// view, comparing rows by their sort ranks. The order a fresh sort gives is
// kept while the ranks stand, so a keystroke compares no rows.
class MediaTrackSearchModel : public MediaTrackRowsProxy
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
    // The folded genres, artists and albums of one load, and the texts of the
    // row before: a library repeats them, and consecutive tracks of an album
    // share their very strings, so most are reused instead of folded.
    struct Folds
    {
        QHash<QString, QString> folded;
        QString lastText[4];
        QString lastField[4];
        QString lastShown[4];
    };
    static RowKeys keysOf(const QString& title, const QString& genre, const QString& artist, const QString& album,
                          Folds* folds = nullptr);
    // Keys of every source row, handed over by a loader that has the texts at
    // hand; without them the keys are read from the source on first use.
    void setRowKeys(QVector<RowKeys> keys);
    // Appends the distinct trimmed display texts of a genre, artist or album
    // column over the given source rows, from the kept keys, in the order a
    // browser list shows them: the locale's collation, the empty text last,
    // texts that collate alike in the order first met. False (values
    // unspecified) for another column or a row the keys do not hold. The
    // order of all distinct texts is kept per load, so a keystroke sorts none.
    bool appendShownTextsInOrder(int sourceColumn, const QVector<int>& sourceRows, QStringList& values) const;

    // The ranks of the source's rows; while the sort is locale-aware on the
    // ranks' role, rows compare by rank.
    void setSortRanks(MediaTrackSortRanks* ranks);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const;
    bool acceptsSourceRow(int sourceRow) const override;
    bool acceptsEveryRow() const override;
    const QVector<int>* sortRanks(int column) const override;
    quint64 sortRanksGeneration() const override;

private:
    void dropKeys();
    void updateKeys(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void buildKeys() const;
    static RowKeys readKeys(const QAbstractItemModel* source, int row);
    void numberShownTexts(RowKeys& keys) const;
    void numberRows() const;
    void orderShownTexts(int key) const;
    bool matches(int sourceRow) const;
    bool fieldMatches(int sourceRow, int key) const;
    bool titleMatches(int sourceRow) const;
    void findInTitles();
    bool remember(int sourceRow, bool accepted) const;

    FilterAttribute m_attribute;
    QString m_text;
    QString m_foldedText;
    // Read from the source once and kept until the source changes, so a
    // keystroke filters from memory rather than through the model.
    mutable QVector<RowKeys> m_keys;
    mutable bool m_keysValid;
    // Per key: the distinct shown texts, numbered in the order first met.
    mutable QHash<QString, int> m_shownIds[4];
    // Per key, the shown and folded texts of the row numbered last and their
    // numbers: the next row mostly holds the same strings.
    mutable QString m_lastShown[4];
    mutable QString m_lastField[4];
    mutable int m_lastShownId[4] = {-1, -1, -1, -1};
    mutable int m_lastFieldId[4] = {-1, -1, -1, -1};
    mutable QStringList m_shownTexts[4];
    // Per key, the numbers of the shown texts in the browser lists' order and
    // each one's place among texts that collate differently, made on first
    // use under m_orderLocale.
    mutable QVector<int> m_shownOrder[4];
    mutable QVector<int> m_shownRank[4];
    mutable QLocale m_orderLocale;
    // Per key, the distinct folded texts numbered, and whether the current
    // search is in each (-1 not asked yet): a library repeats its genres,
    // artists and albums, so a keystroke looks each up once.
    mutable QHash<QString, int> m_fieldIds[4];
    mutable QVector<qint8> m_fieldMatched[4];
    // Per key, each row's number of its shown text, side by side: a browser
    // list's refill reads one of them for thousands of rows.
    mutable QVector<int> m_shownIdOfRow[4];
    // The same for the numbers of the folded texts, read on every keystroke.
    mutable QVector<int> m_fieldIdOfRow[4];
    // Every folded title one after the other, each after a zero, and where
    // each starts; made on a search that reads many titles and kept until
    // the keys change. A text is then found in all of them in one pass, not
    // title by title from their scattered copies.
    QString m_titles;
    QVector<int> m_titleStarts;
    bool m_titlesValid;
    // Per source row, whether its title holds the current search, when that
    // pass was made (empty otherwise).
    QVector<qint8> m_titleFound;
    // Per source row, whether the current search accepted it (-1 not asked
    // yet), and the same for the previous search when its text and the
    // current one hold each other (m_narrowed: the current one is longer).
    mutable QVector<qint8> m_accepted;
    QVector<qint8> m_previous;
    bool m_narrowed;
    QList<QMetaObject::Connection> m_sourceConnections;
    MediaTrackSortRanks* m_sortRanks;
};
