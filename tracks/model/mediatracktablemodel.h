#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVector>

class AbstractTrack;
class MediaTrackItem;

// The rows of the media track list: one record per track holding the texts
// read from it once, with every cell's roles worked out when asked. No role
// reads the track itself: a list may show rows whose tracks were already
// freed by a reload of their playlist, until its own reload. Values a
// view or caller stores into a cell are kept beside the records, so a cell
// answers like an item that was set.
class MediaTrackTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row
    {
        AbstractTrack* track = nullptr;
        QString title;
        QString artist;
        QString album;
        QString genre;
        QString sizeText;
        QString durationText;
        qint64 size = 0;
        qint64 duration = 0;
        int icon = -1;
        int checkState = 2;
    };

    explicit MediaTrackTableModel(QObject* parent = nullptr);
    ~MediaTrackTableModel() override;

    // Reads the texts of a media track into a record.
    static Row rowOf(AbstractTrack* track, int checkState);
    // Replaces every row (one reset); the type icon of each is loaded once per file.
    void setRows(QVector<Row> rows);
    void clear();
    void appendRow(Row row);

    AbstractTrack* trackAt(int row) const;
    // A row's track's check state, size and duration, copied from the track
    // and read again only after a track's facts may have changed; null for
    // a row without a track.
    struct TrackFacts
    {
        qint64 size = 0;
        qint64 duration = 0;
        int checkState = 0;
        bool hasTrack = false;
        quint64 generation = 0;
    };
    const TrackFacts* factsAt(int row) const;
    // True when some cell holds a value stored through setData.
    bool hasStoredValues() const;
    // Re-reads title, artist, album and genre of a row from its track; values
    // stored into those cells are dropped.
    void reloadTexts(int row);
    // Sets the check state of many rows, each track following, with one change notice.
    void setCheckStates(const QVector<int>& rows, int state);
    // An item standing for one cell, kept until the rows are replaced.
    MediaTrackItem* itemAt(int row, int column) const;

    void setHeaderLabels(const QStringList& labels);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

signals:
    // A value was stored into a cell of that track's row through setData.
    void trackEdited(AbstractTrack* track);

private:
    static quint64 cellKey(int row, int column);
    QVariant rowData(const Row& row, int column, int role) const;
    int iconOf(const QString& path);
    int iconOfPath(const QString& path);
    void dropItems();

    QVector<Row> m_rows;
    QStringList m_labels;
    QVector<QIcon> m_icons;
    QHash<QString, int> m_iconOfPath;
    QString m_lastIconPath;
    int m_lastIcon = -1;
    // Per cell, the roles stored through setData; empty for nearly every list.
    QHash<quint64, QHash<int, QVariant>> m_stored;
    mutable QHash<quint64, MediaTrackItem*> m_items;
    // Per row; sums over thousands of rows read these instead of every track.
    mutable QVector<TrackFacts> m_facts;
};
