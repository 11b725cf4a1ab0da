#include "tracks/model/mediatrackfiltermodel.h"

#include "tracks/model/mediatrackmodel.h"

MediaTrackFilterModel::MediaTrackFilterModel(int kind, MediaTrackModel* parent)
    : QSortFilterProxyModel(parent)
    , m_kind(kind)
    , m_acceptAll(true)
    , m_sorter(nullptr)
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

void MediaTrackFilterModel::setSorter(QAbstractItemModel* sorter)
{
    m_sorter = sorter;
}

void MediaTrackFilterModel::sort(int column, Qt::SortOrder order)
{
    if (m_sorter)
        m_sorter->sort(column, order);
    else
        QSortFilterProxyModel::sort(column, order);
}
