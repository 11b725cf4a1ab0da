#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>

class QAbstractItemModel;
class QStandardItem;
class AbstractPlaylist;
class AbstractTrack;
class AbstractTrackItem;

// Base of the track and photo list models: the item model of track rows, the
// selection and current row as the view reports them, the check commands and
// the sums over checked or all rows.
class AbstractTrackModel : public QObject
{
    Q_OBJECT

public:
    explicit AbstractTrackModel(QObject* parent = nullptr);
    ~AbstractTrackModel() override;

    virtual void loadTracks(AbstractPlaylist* playlist) = 0;
    virtual void setupHeader() = 0;
    // The model a view shows.
    virtual QAbstractItemModel* viewModel() const;
    // Rows of viewModel().
    virtual int rowCount() const;
    // The index must belong to viewModel(); only its row is used.
    virtual AbstractTrack* trackAt(const QModelIndex& index) const;
    virtual AbstractTrack* trackAt(int row) const;
    virtual QModelIndex currentIndex() const;
    virtual void tracksFromIndexes(const QModelIndexList& indexes, QList<AbstractTrack*>& out) const;
    virtual void clear() = 0;
    // The item behind an index of viewModel(), or null.
    virtual AbstractTrackItem* itemFromIndex(const QModelIndex& index) const = 0;
    virtual AbstractTrackItem* itemAt(int row) const;
    // A model that fills its rows on a loader thread (the photo grid) says
    // whether it is still loading and stops the loader when what the loader
    // reads is about to change; the rows it has stay. Others never load.
    virtual bool isLoading() const;
    virtual void stopLoadingThread();

    // The rows under every proxy: one per track, in load order.
    QAbstractItemModel* itemModel() const;

    void playNext();
    void playPrevious();

    // Counts and sums over the rows of viewModel() whose track is non-null;
    // "checked" ones have a non-zero check state, "fully checked" state 2.
    struct RowTotals
    {
        int checked = 0;
        int fullyChecked = 0;
        qint64 size = 0;
        qint64 duration = 0;
        qint64 checkedSize = 0;
        qint64 checkedDuration = 0;
    };
    // All of them in one walk over the rows.
    RowTotals totals() const;
    // While held (calls nest), totals() keeps what it found until the shown
    // rows or their data change: a search makes the status line, the
    // check-box header and each tool bar ask, on a list of 20,000 rows.
    // Unheld, it keeps them only while no track's check state, size or
    // duration has changed either, as a check state may be set on the track
    // itself.
    void holdTotals(bool held);
    qint64 checkedSize() const;
    qint64 checkedDuration() const;
    qint64 totalSize() const;
    qint64 totalDuration() const;
    // Column-0 indexes of viewModel() of the rows whose track is checked, in row order.
    QModelIndexList checkedIndexes() const;
    int checkedCount() const;
    // One index per selected row, rebuilt on every selection change.
    QModelIndexList& selectedIndexes();

    // For the check-box header: rows whose track has check state 2, and the
    // header's state from it (2 all checked, also for an empty list; 1 some; 0 none).
    int fullyCheckedCount() const;
    int headerCheckState() const;

    // True only while a bulk check command runs.
    bool isUpdating() const;

signals:
    void trackChanged(AbstractTrack* track);
    void currentTrackChanged(QModelIndex current);
    void trackSelectionChanged();
    void modelChanged();
    void selectNext2Play();
    void selectPrevious2Play();
    void modelSourceChanged();
    void modelSourcePreChanged();
    // The tracks the rows point at are about to be freed: whoever reads them
    // on another thread lets go of them before this returns.
    void tracksLeaving();

public slots:
    void uncheckAll();
    void checkAll();
    void uncheckSelected();
    void checkSelected();

    // The views connect their selection model's currentChanged and
    // selectionChanged to these two.
    void onItemChanged(QStandardItem* item);
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    // The walk behind totals(): every shown row's track, by trackAt().
    virtual RowTotals countTotals() const;
    // Adds one row's facts to totals.
    static void addToTotals(RowTotals& totals, int checkState, qint64 size, qint64 duration);
    // Set once by the subclass's constructor; the base shows it unless viewModel() is overridden.
    void setItemModel(QAbstractItemModel* model);
    // Reports an edit of a track's row unless a bulk check command runs.
    void onTrackEdited(AbstractTrack* track);
    // Sets the check state of the checkable rows behind indexes of viewModel(), their tracks following.
    virtual void applyCheckState(const QModelIndexList& indexes, int state);
    void setAllCheckState(int state);
    void setSelectedCheckState(const QList<QModelIndex>& indexes, int state);
    // The model views show; rows it drops or reorders leave the kept
    // selection, so no stale index is ever handed out.
    void followViewModel(QAbstractItemModel* model);
    // Forgets the selection and current row, for a load that replaces every row.
    void forgetSelection();

private:
    void forgetTotals();
    void onViewRowsReplaced();
    bool rebuildSelectedRows();

    QAbstractItemModel* m_itemModel;
    QItemSelection m_selection;
    QModelIndexList m_selectedRows;
    QPersistentModelIndex m_currentIndex;
    bool m_updating;
    QList<QMetaObject::Connection> m_viewModelConnections;
    mutable RowTotals m_totals;
    mutable bool m_totalsKept = false;
    mutable quint64 m_totalsGeneration = 0;
    int m_totalsHeld = 0;
};
