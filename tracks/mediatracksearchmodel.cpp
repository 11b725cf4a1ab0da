/*
 * Filters a flat track list by a search text in one field or in any of four. Folding every cell
 * again for each search would be slow, so the folded texts are cached per source row in m_keys,
 * with m_keysValid telling whether they can be used. The cache is filled by setRowKeys() or, on
 * demand, by buildKeys(). Text changes update it in place, while inserted, removed or moved rows
 * drop it.
 */
#include "mediatracksearchmodel.h"

namespace {

// Columns of the media rows the search reads, in the order of RowKeys.
constexpr int KeyColumns[4] = {2, 5, 3, 4};   // title, genre, artist, album
// Positions in RowKeys::field. They must match the order of KeyColumns, because buildKeys() fills
// by position and the filter reads by these names.
constexpr int TitleKey = 0;
constexpr int GenreKey = 1;
constexpr int ArtistKey = 2;
constexpr int AlbumKey = 3;

}  // namespace

MediaTrackSearchModel::MediaTrackSearchModel(QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_attribute(FilterAny)
    , m_keysValid(false)
{
}

FilterAttribute MediaTrackSearchModel::attribute() const
{
    return m_attribute;
}

const QString& MediaTrackSearchModel::text() const
{
    return m_text;
}

void MediaTrackSearchModel::setSearch(FilterAttribute attribute, const QString& text)
{
    m_attribute = attribute;
    m_text = text;
    // Folded once here rather than for every row tested.
    m_foldedText = text.toCaseFolded();
    // Runs the filter again over the source rows. The cached keys stay, since they depend on the
    // source and not on the search.
    invalidate();
}

void MediaTrackSearchModel::setSourceModel(QAbstractItemModel* sourceModel)
{
    // Without this the former source would go on changing or dropping keys that belong to the new
    // one.
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    dropKeys();
    if (sourceModel) {
        // Connected before the proxy's own handlers, so the keys are current
        // (or dropped) by the time the proxy re-filters the changed rows.
        m_sourceConnections
            << connect(sourceModel, &QAbstractItemModel::dataChanged, this, &MediaTrackSearchModel::updateKeys)
            << connect(sourceModel, &QAbstractItemModel::rowsInserted, this, &MediaTrackSearchModel::dropKeys)
            << connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, &MediaTrackSearchModel::dropKeys)
            << connect(sourceModel, &QAbstractItemModel::rowsMoved, this, &MediaTrackSearchModel::dropKeys)
            << connect(sourceModel, &QAbstractItemModel::layoutChanged, this, &MediaTrackSearchModel::dropKeys)
            << connect(sourceModel, &QAbstractItemModel::modelReset, this, &MediaTrackSearchModel::dropKeys);
    }
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

// Folds the texts just as buildKeys() does, so that keys prepared by a caller give the same
// matches.
MediaTrackSearchModel::RowKeys MediaTrackSearchModel::keysOf(const QString& title, const QString& genre,
                                                             const QString& artist, const QString& album)
{
    RowKeys keys;
    keys.field[TitleKey] = title.toCaseFolded();
    keys.field[GenreKey] = genre.toCaseFolded();
    keys.field[ArtistKey] = artist.toCaseFolded();
    keys.field[AlbumKey] = album.toCaseFolded();
    return keys;
}

void MediaTrackSearchModel::setRowKeys(QVector<RowKeys> keys)
{
    const QAbstractItemModel* source = sourceModel();
    // Only the count is checked, so the caller must supply the keys in source row order. On a
    // mismatch the cache is dropped and the next search builds it from the model.
    if (!source || keys.size() != source->rowCount()) {
        dropKeys();
        return;
    }
    m_keys = std::move(keys);
    m_keysValid = true;
}

void MediaTrackSearchModel::updateKeys(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles)
{
    // Check boxes and sort keys change often and never touch the texts.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole))
        return;
    // Nothing is cached, so there is nothing to update; buildKeys() will read the current texts.
    if (!m_keysValid)
        return;
    const QAbstractItemModel* source = sourceModel();
    // A change below the top level or past the cached rows does not fit the flat cache, which is
    // dropped rather than partly updated.
    if (topLeft.parent().isValid() || bottomRight.row() >= m_keys.size()) {
        dropKeys();
        return;
    }
    // Rereads all four keys of each changed row, whichever columns changed: a change in rows 3 to
    // 5 reads 12 cells.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int key = 0; key < 4; ++key)
            m_keys[row].field[key] = source->index(row, KeyColumns[key]).data(Qt::DisplayRole).toString().toCaseFolded();
    }
}

void MediaTrackSearchModel::dropKeys()
{
    m_keysValid = false;
    m_keys.clear();
}

// Reads the whole source once, with a null source giving an empty but valid cache. It is const
// because filterAcceptsRow() calls it while filtering.
void MediaTrackSearchModel::buildKeys() const
{
    const QAbstractItemModel* source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    m_keys.resize(rows);
    for (int row = 0; row < rows; ++row) {
        for (int key = 0; key < 4; ++key)
            m_keys[row].field[key] = source->index(row, KeyColumns[key]).data(Qt::DisplayRole).toString().toCaseFolded();
    }
    m_keysValid = true;
}

bool MediaTrackSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // An attribute outside the known range hides every row, even with an empty search text.
    if (m_attribute < FilterAny || m_attribute > FilterAlbum)
        return false;
    // Tested before the keys are needed, so showing the full list does not build the cache.
    if (m_text.isEmpty())
        return true;
    if (sourceParent.isValid())
        return false;   // the rows are a flat list
    if (!m_keysValid)
        buildKeys();
    // A row the cache does not cover is hidden rather than read out of range.
    if (sourceRow < 0 || sourceRow >= m_keys.size())
        return false;

    // Both sides are case-folded, so an exact substring test ignores letter case.
    const RowKeys& keys = m_keys.at(sourceRow);
    switch (m_attribute) {
    case FilterAny:
        // The text must lie within a single field; one that begins in the title and goes on in the
        // artist does not match.
        for (const QString& field : keys.field) {
            if (field.contains(m_foldedText))
                return true;
        }
        return false;
    case FilterTitle:
        return keys.field[TitleKey].contains(m_foldedText);
    case FilterGenre:
        return keys.field[GenreKey].contains(m_foldedText);
    case FilterArtist:
        return keys.field[ArtistKey].contains(m_foldedText);
    case FilterAlbum:
        return keys.field[AlbumKey].contains(m_foldedText);
    }
    return false;
}

bool MediaTrackSearchModel::filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const
{
    Q_UNUSED(sourceColumn);
    Q_UNUSED(sourceParent);
    // The search narrows rows only, so every column of the source stays available.
    return true;
}
