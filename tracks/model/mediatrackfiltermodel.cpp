#include "tracks/model/mediatrackfiltermodel.h"

#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/mediatrackrowmap.h"
#include "tracks/model/mediatracksortranks.h"
#include "tracks/model/trackitemroles.h"

MediaTrackFilterModel::MediaTrackFilterModel(int kind, MediaTrackModel* parent)
    : QSortFilterProxyModel(parent)
    , m_kind(kind)
    , m_acceptAll(true)
    , m_sortRanks(nullptr)
    , m_rowMap(nullptr)
    , m_sourceRanksColumn(-1)
    , m_sourceRanksGeneration(0)
    , m_sourceRanksValid(false)
    , m_sourceRanksUsable(false)
{
    switch (kind) {
    case Genre:
        setFilterKeyColumn(MediaTrackModel::GenreColumn);
        break;
    case Artist:
        setFilterKeyColumn(MediaTrackModel::ArtistColumn);
        break;
    case Album:
        setFilterKeyColumn(MediaTrackModel::AlbumColumn);
        break;
    default:
        break;
    }
}

int MediaTrackFilterModel::kind() const
{
    return m_kind;
}

bool MediaTrackFilterModel::isAcceptAll() const
{
    return m_acceptAll;
}

const QString& MediaTrackFilterModel::value() const
{
    return m_value;
}

void MediaTrackFilterModel::acceptAll()
{
    // Every browser list refill resets its level to "All": when it is there
    // already, re-filtering would re-sort every row below for nothing.
    if (m_acceptAll)
        return;
    m_acceptAll = true;
    invalidateFilter();
}

void MediaTrackFilterModel::setValue(const QString& value)
{
    m_acceptAll = false;
    m_value = value;
    // Keeps the proxy's own filter in step and re-filters once.
    setFilterFixedString(value);
}

bool MediaTrackFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_acceptAll)
        return true;
    const QString key = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent).data(filterRole()).toString();
    // The fixed-string test of the proxy, letter case counting; an empty value
    // stands for the rows without a key.
    if (m_value.isEmpty())
        return key.isEmpty();
    return key.contains(m_value, Qt::CaseSensitive);
}

bool MediaTrackFilterModel::filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const
{
    Q_UNUSED(sourceColumn);
    Q_UNUSED(sourceParent);
    return true;
}

void MediaTrackFilterModel::setSortRanks(MediaTrackSortRanks* ranks, MediaTrackRowMap* rowMap)
{
    m_sortRanks = ranks;
    m_rowMap = rowMap;
    dropSourceRanks();
    invalidate();
}

void MediaTrackFilterModel::setSourceModel(QAbstractItemModel* sourceModel)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    dropSourceRanks();
    if (sourceModel) {
        // Connected before the proxy's own handlers: when the source's rows
        // move, the per-row ranks are gone before the proxy sorts again.
        m_sourceConnections
            << connect(sourceModel, &QAbstractItemModel::rowsInserted, this, &MediaTrackFilterModel::dropSourceRanks)
            << connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, &MediaTrackFilterModel::dropSourceRanks)
            << connect(sourceModel, &QAbstractItemModel::rowsMoved, this, &MediaTrackFilterModel::dropSourceRanks)
            << connect(sourceModel, &QAbstractItemModel::layoutAboutToBeChanged, this,
                       &MediaTrackFilterModel::dropSourceRanks)
            << connect(sourceModel, &QAbstractItemModel::layoutChanged, this, &MediaTrackFilterModel::dropSourceRanks)
            << connect(sourceModel, &QAbstractItemModel::modelReset, this, &MediaTrackFilterModel::dropSourceRanks);
    }
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

void MediaTrackFilterModel::dropSourceRanks()
{
    m_sourceRanksValid = false;
    m_sourceRanks.clear();
}

bool MediaTrackFilterModel::lessThan(const QModelIndex& sourceLeft, const QModelIndex& sourceRight) const
{
    // Called for every pair a sort compares: the ranks are looked up with no
    // model call. The rows are a flat list, so rows of one column say it all.
    if (const QVector<int>* ranks = sourceRanks(sourceLeft)) {
        const int left = sourceLeft.row();
        const int right = sourceRight.row();
        if (left >= 0 && left < ranks->size() && right >= 0 && right < ranks->size()
            && sourceRight.column() == m_sourceRanksColumn)
            return ranks->at(left) < ranks->at(right);
    }
    return QSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
}

const QVector<int>* MediaTrackFilterModel::sourceRanks(const QModelIndex& sourceIndex) const
{
    // The ranks stand for the locale-aware comparison of their role only.
    if (!m_sortRanks || sortRole() != m_sortRanks->role() || !isSortLocaleAware())
        return nullptr;
    const int column = sourceIndex.column();
    if (m_sourceRanksValid && m_sourceRanksColumn == column && m_sourceRanksGeneration == m_sortRanks->generation())
        return m_sourceRanksUsable ? &m_sourceRanks : nullptr;
    if (!m_rowMap || m_rowMap->bottom() != m_sortRanks->rowsModel() || !sourceModel() || sourceIndex.parent().isValid())
        return nullptr;

    m_sourceRanksValid = true;
    m_sourceRanksUsable = false;
    m_sourceRanksColumn = column;
    m_sourceRanksGeneration = m_sortRanks->generation();
    m_sourceRanks.clear();
    const QVector<int>* rowRanks = m_sortRanks->ranks(column);
    if (!rowRanks)
        return nullptr;

    const QVector<int>* bottomRows = m_rowMap->bottomRows(sourceModel());
    if (!bottomRows || bottomRows->size() != sourceModel()->rowCount())
        return nullptr;
    const int rows = int(bottomRows->size());
    m_sourceRanks.resize(rows);
    for (int row = 0; row < rows; ++row) {
        const int bottomRow = bottomRows->at(row);
        if (bottomRow < 0 || bottomRow >= rowRanks->size()) {
            m_sourceRanks.clear();
            return nullptr;
        }
        m_sourceRanks[row] = rowRanks->at(bottomRow);
    }
    m_sourceRanksUsable = true;
    return &m_sourceRanks;
}
