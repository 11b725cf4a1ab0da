#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>

#include "core/library/abstracttrackmodel.h"
#include "tracks/model/filterattribute.h"

class QAbstractItemModel;
class AbstractPlaylist;
class MediaTrackFilterItemModel;
class MediaTrackFilterModel;
class MediaTrackSearchModel;
class MediaTrackRowMap;
class MediaTrackSortRanks;
class MediaTrackTableModel;

// The track list of every media node and of My Cache: nine columns per track
// in one table of track records, then search -> genre -> artist -> album
// proxies; views show the album proxy.
class MediaTrackModel : public AbstractTrackModel
{
    Q_OBJECT

public:
    enum Column {
        CheckColumn = 0,
        TypeColumn = 1,
        TitleColumn = 2,
        ArtistColumn = 3,
        AlbumColumn = 4,
        GenreColumn = 5,
        SizeColumn = 6,
        DurationColumn = 7,
        SpareColumn = 8,
        ColumnCount = 9
    };

    explicit MediaTrackModel(QObject* parent = nullptr);
    ~MediaTrackModel() override;

    void loadTracks(AbstractPlaylist* playlist) override;
    void setupHeader() override;
    QAbstractItemModel* viewModel() const override;
    int rowCount() const override;
    AbstractTrack* trackAt(int row) const override;
    using AbstractTrackModel::trackAt;
    void clear() override;
    AbstractTrackItem* itemFromIndex(const QModelIndex& viewIndex) const override;

    MediaTrackFilterItemModel* genreListModel() const;
    MediaTrackFilterItemModel* artistListModel() const;
    MediaTrackFilterItemModel* albumListModel() const;

    MediaTrackSearchModel* searchModel() const;
    MediaTrackFilterModel* genreFilter() const;
    MediaTrackFilterModel* artistFilter() const;
    MediaTrackFilterModel* albumFilter() const;
    AbstractPlaylist* lastPlaylist() const;

    // Re-reads one track's tags into its row after a tag edit.
    void refreshTrackRow(const QModelIndex& viewIndex);
    // Rebuilds a browser list from the distinct trimmed texts of one column.
    void fillBrowserList(MediaTrackFilterItemModel* list, QAbstractItemModel* source, int column);
    void retranslateBrowserLists();

signals:
    void genreFilterModelUpdated();
    void artistFilterModelUpdated();
    void albumFilterModelUpdated();
    void reLoadData();

public slots:
    void onSearchValueChanged(FilterAttribute attribute, const QString& text);
    void onGenreItemSelected(const QModelIndex& current, const QModelIndex& previous);
    void onArtistItemSelected(const QModelIndex& current, const QModelIndex& previous);
    void onAlbumItemSelected(const QModelIndex& current, const QModelIndex& previous);

protected:
    void applyCheckState(const QModelIndexList& indexes, int state) override;
    RowTotals countTotals() const override;

private:
    // The row of the table behind an index of viewModel(), or -1.
    int tableRow(const QModelIndex& viewIndex) const;
    void applyBrowserSelection(MediaTrackFilterItemModel* list, const QModelIndex& index,
                               MediaTrackFilterModel* filter);
    bool keptBrowserValues(QAbstractItemModel* source, int column, QStringList& values) const;
    // Refills a browser list and tells its views. The levels below then reset
    // to "All" one by one, each a change of the shown rows; whoever follows
    // modelChanged (the status line's sums, the check counts) hears of them
    // once, when the rows have settled.
    void refillBrowserList(MediaTrackFilterItemModel* list, QAbstractItemModel* source, int column,
                           void (MediaTrackModel::*updated)());
    void reportModelChanged();

    MediaTrackTableModel* m_rows;
    MediaTrackSortRanks* m_sortRanks;
    MediaTrackRowMap* m_rowMap;
    MediaTrackSearchModel* m_searchModel;
    MediaTrackFilterModel* m_genreFilter;
    MediaTrackFilterModel* m_artistFilter;
    MediaTrackFilterModel* m_albumFilter;
    MediaTrackFilterItemModel* m_genreList;
    MediaTrackFilterItemModel* m_artistList;
    MediaTrackFilterItemModel* m_albumList;
    AbstractPlaylist* m_lastPlaylist;
    int m_refillDepth = 0;
    bool m_changeHeld = false;
};
