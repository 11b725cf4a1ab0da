#include "tracks/model/mediatrackfiltermodel.h"

#include "tracks/model/mediatrackmodel.h"

MediaTrackFilterModel::MediaTrackFilterModel(int kind, MediaTrackModel* parent)
    : MediaTrackRowsProxy(parent)
    , m_kind(kind)
    , m_acceptAll(true)
    , m_keyColumn(0)
    , m_filterRole(Qt::DisplayRole)
    , m_sorter(nullptr)
{
    switch (kind) {
    case Genre:
        m_keyColumn = MediaTrackModel::GenreColumn;
        break;
    case Artist:
        m_keyColumn = MediaTrackModel::ArtistColumn;
        break;
    case Album:
        m_keyColumn = MediaTrackModel::AlbumColumn;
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
    // already, re-filtering would rebuild every level below for nothing.
    if (m_acceptAll)
        return;
    m_acceptAll = true;
    refilter();
}

void MediaTrackFilterModel::setValue(const QString& value)
{
    m_acceptAll = false;
    m_value = value;
    refilter();
}

int MediaTrackFilterModel::filterKeyColumn() const
{
    return m_keyColumn;
}

int MediaTrackFilterModel::filterRole() const
{
    return m_filterRole;
}

void MediaTrackFilterModel::setFilterRole(int role)
{
    if (role == m_filterRole)
        return;
    m_filterRole = role;
    refilter();
}

bool MediaTrackFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_acceptAll)
        return true;
    const QString key = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent).data(filterRole()).toString();
    // The browser lists whole values, so a choice keeps the rows of exactly
    // that value ("Rock" is not "Classic Rock"); letter case counts, and an
    // empty value stands for the rows without a key.
    return key == m_value;
}

bool MediaTrackFilterModel::acceptsSourceRow(int sourceRow) const
{
    return filterAcceptsRow(sourceRow, QModelIndex());
}

bool MediaTrackFilterModel::acceptsEveryRow() const
{
    return m_acceptAll;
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
        MediaTrackRowsProxy::sort(column, order);
}
