#include "tracks/model/mediatracksearchmodel.h"

#include "tracks/model/mediatracksortranks.h"

namespace {

// Columns of the media rows the search reads, in the order of RowKeys.
constexpr int KeyColumns[4] = {2, 5, 3, 4};  // title, genre, artist, album
constexpr int TitleKey = 0;
constexpr int GenreKey = 1;
constexpr int ArtistKey = 2;
constexpr int AlbumKey = 3;

}  // namespace

MediaTrackSearchModel::MediaTrackSearchModel(QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_attribute(FilterAny)
    , m_keysValid(false)
    , m_narrowed(false)
    , m_sortRanks(nullptr)
    , m_ranksApply(false)
    , m_ranks(nullptr)
    , m_ranksColumn(-1)
    , m_ranksGeneration(0)
{
    connect(this, &QSortFilterProxyModel::sortRoleChanged, this, &MediaTrackSearchModel::updateRankUse);
    connect(this, &QSortFilterProxyModel::sortLocaleAwareChanged, this, &MediaTrackSearchModel::updateRankUse);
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
    const QString folded = text.toCaseFolded();
    // What this search found is kept for the next one, when one text holds
    // the other: typing on, or deleting back, in the same field.
    m_previous.clear();
    if (attribute == m_attribute && !m_text.isEmpty() && !text.isEmpty() && m_keysValid
        && m_accepted.size() == m_keys.size()) {
        if (folded.contains(m_foldedText)) {
            m_narrowed = true;
            m_previous = std::move(m_accepted);
        } else if (m_foldedText.contains(folded)) {
            m_narrowed = false;
            m_previous = std::move(m_accepted);
        }
    }
    m_accepted.clear();
    m_attribute = attribute;
    m_text = text;
    m_foldedText = folded;
    invalidate();
}

void MediaTrackSearchModel::setSourceModel(QAbstractItemModel* sourceModel)
{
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

MediaTrackSearchModel::RowKeys MediaTrackSearchModel::keysOf(const QString& title, const QString& genre,
                                                             const QString& artist, const QString& album,
                                                             QHash<QString, QString>* folds)
{
    auto fold = [folds](const QString& text) {
        if (!folds)
            return text.toCaseFolded();
        auto found = folds->constFind(text);
        if (found == folds->constEnd())
            found = folds->insert(text, text.toCaseFolded());
        return found.value();
    };
    RowKeys keys;
    keys.field[TitleKey] = title.toCaseFolded();
    keys.field[GenreKey] = fold(genre);
    keys.field[ArtistKey] = fold(artist);
    keys.field[AlbumKey] = fold(album);
    keys.shown[TitleKey] = title.trimmed();
    keys.shown[GenreKey] = genre.trimmed();
    keys.shown[ArtistKey] = artist.trimmed();
    keys.shown[AlbumKey] = album.trimmed();
    return keys;
}

void MediaTrackSearchModel::setRowKeys(QVector<RowKeys> keys)
{
    const QAbstractItemModel* source = sourceModel();
    if (!source || keys.size() != source->rowCount()) {
        dropKeys();
        return;
    }
    dropKeys();
    m_keys = std::move(keys);
    for (RowKeys& row : m_keys)
        numberShownTexts(row);
    keepShownIds();
    m_keysValid = true;
}

void MediaTrackSearchModel::updateKeys(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles)
{
    // Check boxes and sort keys change often and never touch the texts.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole))
        return;
    if (!m_keysValid)
        return;
    const QAbstractItemModel* source = sourceModel();
    if (topLeft.parent().isValid() || bottomRight.row() >= m_keys.size()) {
        dropKeys();
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        m_keys[row] = readKeys(source, row);
        numberShownTexts(m_keys[row]);
        for (int key = GenreKey; key <= AlbumKey; ++key)
            m_shownIdOfRow[key][row] = m_keys.at(row).shownId[key];
        if (row < m_accepted.size())
            m_accepted[row] = -1;
        if (row < m_previous.size())
            m_previous[row] = -1;
    }
}

void MediaTrackSearchModel::dropKeys()
{
    m_keysValid = false;
    m_keys.clear();
    m_accepted.clear();
    m_previous.clear();
    for (int key = 0; key < 4; ++key) {
        m_shownIds[key].clear();
        m_shownTexts[key].clear();
        m_shownIdOfRow[key].clear();
    }
}

void MediaTrackSearchModel::numberShownTexts(RowKeys& keys) const
{
    // The title is no browser column and goes unnumbered.
    for (int key = GenreKey; key <= AlbumKey; ++key) {
        auto found = m_shownIds[key].constFind(keys.shown[key]);
        if (found == m_shownIds[key].constEnd()) {
            found = m_shownIds[key].insert(keys.shown[key], int(m_shownTexts[key].size()));
            m_shownTexts[key].append(keys.shown[key]);
        }
        keys.shownId[key] = found.value();
    }
}

void MediaTrackSearchModel::keepShownIds() const
{
    const int rows = int(m_keys.size());
    for (int key = GenreKey; key <= AlbumKey; ++key) {
        QVector<int>& ids = m_shownIdOfRow[key];
        ids.resize(rows);
        for (int row = 0; row < rows; ++row)
            ids[row] = m_keys.at(row).shownId[key];
    }
}

void MediaTrackSearchModel::buildKeys() const
{
    const QAbstractItemModel* source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    m_keys.resize(rows);
    for (int row = 0; row < rows; ++row) {
        m_keys[row] = readKeys(source, row);
        numberShownTexts(m_keys[row]);
    }
    keepShownIds();
    m_keysValid = true;
}

MediaTrackSearchModel::RowKeys MediaTrackSearchModel::readKeys(const QAbstractItemModel* source, int row)
{
    auto text = [source, row](int key) { return source->index(row, KeyColumns[key]).data(Qt::DisplayRole).toString(); };
    return keysOf(text(TitleKey), text(GenreKey), text(ArtistKey), text(AlbumKey));
}

namespace {

int keyOfColumn(int sourceColumn)
{
    for (int key = 0; key < 4; ++key) {
        if (KeyColumns[key] == sourceColumn)
            return key;
    }
    return -1;
}

}  // namespace

bool MediaTrackSearchModel::appendShownTexts(int sourceColumn, const QVector<int>& sourceRows,
                                             QStringList& values) const
{
    const int key = keyOfColumn(sourceColumn);
    if (key < 0)
        return false;
    if (!m_keysValid)
        buildKeys();
    const QStringList& texts = m_shownTexts[key];
    QVector<bool> seen(texts.size(), false);
    const QVector<int>& ids = m_shownIdOfRow[key];
    const int rows = int(ids.size());
    for (int row : sourceRows) {
        if (row < 0 || row >= rows)
            return false;
        const int id = ids.at(row);
        if (id < 0 || id >= seen.size())
            return false;
        if (seen.at(id))
            continue;
        seen[id] = true;
        values.append(texts.at(id));
    }
    return true;
}

bool MediaTrackSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_attribute < FilterAny || m_attribute > FilterAlbum)
        return false;
    if (m_text.isEmpty())
        return true;
    if (sourceParent.isValid())
        return false;  // the rows are a flat list
    if (!m_keysValid)
        buildKeys();
    if (sourceRow < 0 || sourceRow >= m_keys.size())
        return false;

    // A row the previous, shorter text missed cannot hold the longer one; a
    // row the previous, longer text found holds the shorter one.
    if (sourceRow < m_previous.size()) {
        const qint8 previous = m_previous.at(sourceRow);
        if (m_narrowed && previous == 0)
            return remember(sourceRow, false);
        if (!m_narrowed && previous == 1)
            return remember(sourceRow, true);
    }
    return remember(sourceRow, matches(m_keys.at(sourceRow)));
}

bool MediaTrackSearchModel::matches(const RowKeys& keys) const
{
    // Both sides are case-folded, so an exact substring test ignores letter case.
    switch (m_attribute) {
    case FilterAny:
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

bool MediaTrackSearchModel::remember(int sourceRow, bool accepted) const
{
    if (m_accepted.size() != m_keys.size())
        m_accepted = QVector<qint8>(m_keys.size(), qint8(-1));
    m_accepted[sourceRow] = accepted ? 1 : 0;
    return accepted;
}

bool MediaTrackSearchModel::filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const
{
    Q_UNUSED(sourceColumn);
    Q_UNUSED(sourceParent);
    return true;
}

void MediaTrackSearchModel::setSortRanks(MediaTrackSortRanks* ranks)
{
    m_sortRanks = ranks;
    updateRankUse();
    invalidate();
}

void MediaTrackSearchModel::updateRankUse()
{
    m_ranksApply = m_sortRanks && sortRole() == m_sortRanks->role() && isSortLocaleAware();
    m_ranksColumn = -1;
}

bool MediaTrackSearchModel::lessThan(const QModelIndex& sourceLeft, const QModelIndex& sourceRight) const
{
    // Called for every pair a sort compares: the ranks stand for the
    // locale-aware comparison of their role, by row of the rows they rank.
    if (m_ranksApply && sourceLeft.model() == m_sortRanks->rowsModel() && sourceLeft.column() == sourceRight.column()) {
        const int column = sourceLeft.column();
        if (column != m_ranksColumn || m_ranksGeneration != m_sortRanks->generation()) {
            m_ranks = m_sortRanks->ranks(column);
            m_ranksColumn = column;
            m_ranksGeneration = m_sortRanks->generation();
        }
        if (const QVector<int>* ranks = m_ranks) {
            const int left = sourceLeft.row();
            const int right = sourceRight.row();
            if (left >= 0 && left < ranks->size() && right >= 0 && right < ranks->size())
                return ranks->at(left) < ranks->at(right);
        }
    }
    return QSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
}
