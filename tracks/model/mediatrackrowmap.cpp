#include "tracks/model/mediatrackrowmap.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>

#include "tracks/model/mediatrackfiltermodel.h"
#include "tracks/model/mediatrackrowsproxy.h"

MediaTrackRowMap::MediaTrackRowMap(QAbstractItemModel* bottom, QObject* parent)
    : QObject(parent)
    , m_bottom(bottom)
    , m_anyValid(false)
{
    connect(bottom, &QAbstractItemModel::rowsInserted, this, &MediaTrackRowMap::dropAll);
    connect(bottom, &QAbstractItemModel::rowsRemoved, this, &MediaTrackRowMap::dropAll);
    connect(bottom, &QAbstractItemModel::rowsMoved, this, &MediaTrackRowMap::dropAll);
    connect(bottom, &QAbstractItemModel::layoutChanged, this, &MediaTrackRowMap::dropAll);
    connect(bottom, &QAbstractItemModel::modelReset, this, &MediaTrackRowMap::dropAll);
}

QAbstractItemModel* MediaTrackRowMap::bottom() const
{
    return m_bottom;
}

void MediaTrackRowMap::follow(QAbstractProxyModel* proxy)
{
    if (!proxy || levelOf(proxy) >= 0)
        return;
    Level level;
    level.proxy = proxy;
    m_levels.append(level);
    auto drop = [this, proxy] { dropLevel(proxy); };
    // The proxy's own rows change with these; its source changing without
    // them leaves the item rows behind its rows as they were.
    connect(proxy, &QAbstractItemModel::rowsInserted, this, drop);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, drop);
    connect(proxy, &QAbstractItemModel::rowsMoved, this, drop);
    connect(proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, drop);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, drop);
    connect(proxy, &QAbstractItemModel::modelReset, this, drop);
    connect(proxy, &QObject::destroyed, this, [this, proxy] {
        const int level = levelOf(proxy);
        if (level >= 0)
            m_levels.remove(level);
    });
}

const QVector<int>* MediaTrackRowMap::bottomRows(const QAbstractItemModel* model)
{
    const int level = levelOf(model);
    if (level < 0)
        return nullptr;
    if (!m_levels.at(level).valid && !build(level))
        return nullptr;
    return &m_levels.at(level).rows;
}

void MediaTrackRowMap::dropLevel(QAbstractProxyModel* proxy)
{
    const int level = levelOf(proxy);
    if (level < 0 || !m_levels.at(level).valid)
        return;
    m_levels[level].valid = false;
    m_levels[level].rows.clear();
}

void MediaTrackRowMap::dropAll()
{
    // A load appends rows one by one; only the first drop has work to do.
    if (!m_anyValid)
        return;
    for (Level& level : m_levels) {
        level.valid = false;
        level.rows.clear();
    }
    m_anyValid = false;
}

int MediaTrackRowMap::levelOf(const QAbstractItemModel* model) const
{
    for (int level = 0; level < m_levels.size(); ++level) {
        if (m_levels.at(level).proxy == model)
            return level;
    }
    return -1;
}

bool MediaTrackRowMap::build(int level)
{
    QAbstractProxyModel* proxy = m_levels.at(level).proxy;
    const QAbstractItemModel* source = proxy->sourceModel();
    if (!source)
        return false;
    // Item rows of the source's rows: the source itself at the bottom,
    // otherwise the source's own map, one step down.
    const QVector<int>* sourceRows = nullptr;
    if (source != m_bottom) {
        sourceRows = bottomRows(source);
        if (!sourceRows)
            return false;
    }
    const int rows = proxy->rowCount();
    auto keep = [this, level](QVector<int> result) {
        m_levels[level].rows = std::move(result);
        m_levels[level].valid = true;
        m_anyValid = true;
        return true;
    };
    // A browser level at "All" that does not sort holds its source's rows in
    // their order: its map is its source's.
    const auto* filter = qobject_cast<const MediaTrackFilterModel*>(proxy);
    auto sameRow = [proxy](int row) { return proxy->mapToSource(proxy->index(row, 0)).row() == row; };
    if (sourceRows && filter && filter->isAcceptAll() && filter->sortColumn() < 0
        && filter->sortOrder() == Qt::AscendingOrder && rows == sourceRows->size()
        && (rows == 0 || (sameRow(0) && sameRow(rows - 1)))) {
        return keep(*sourceRows);
    }
    // The track list's proxies keep the source row of each of their rows.
    const auto* kept = qobject_cast<const MediaTrackRowsProxy*>(proxy);
    const QVector<int>* keptRows = kept && kept->sourceRows().size() == rows ? &kept->sourceRows() : nullptr;
    QVector<int> result(rows);
    for (int row = 0; row < rows; ++row) {
        int sourceRow = -1;
        if (keptRows) {
            sourceRow = keptRows->at(row);
        } else {
            const QModelIndex sourceIndex = proxy->mapToSource(proxy->index(row, 0));
            if (!sourceIndex.isValid() || sourceIndex.parent().isValid())
                return false;
            sourceRow = sourceIndex.row();
        }
        if (sourceRows) {
            if (sourceRow >= sourceRows->size())
                return false;
            result[row] = sourceRows->at(sourceRow);
        } else {
            result[row] = sourceRow;
        }
    }
    return keep(std::move(result));
}
