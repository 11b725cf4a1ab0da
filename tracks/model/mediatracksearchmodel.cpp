#include "tracks/model/mediatracksearchmodel.h"

#include <QSortFilterProxyModel>

#include <algorithm>

#include "tracks/model/mediatracksortranks.h"

namespace {

// Lends out the comparison of Qt's sorting proxy for data the ranks do not
// stand for.
class DataComparer : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    bool less(const QModelIndex& left, const QModelIndex& right) const { return lessThan(left, right); }
};

// Columns of the media rows the search reads, in the order of RowKeys.
constexpr int KeyColumns[4] = {2, 5, 3, 4};  // title, genre, artist, album
constexpr int TitleKey = 0;
constexpr int GenreKey = 1;
constexpr int ArtistKey = 2;
constexpr int AlbumKey = 3;

}  // namespace

// How rows of the source follow each other in the present sort.
struct MediaTrackSearchModel::RowOrder
{
    const MediaTrackSearchModel* model;
    const QVector<int>* ranks;
    int column;
    bool descending;

    bool operator()(int left, int right) const
    {
        if (column < 0)
            return descending ? left > right : left < right;
        if (ranks)
            return descending ? ranks->at(left) > ranks->at(right) : ranks->at(left) < ranks->at(right);
        const QAbstractItemModel* source = model->sourceModel();
        const QModelIndex leftIndex = source->index(left, column);
        const QModelIndex rightIndex = source->index(right, column);
        const auto* comparer = static_cast<const DataComparer*>(model->m_comparer);
        return descending ? comparer->less(rightIndex, leftIndex) : comparer->less(leftIndex, rightIndex);
    }
};

MediaTrackSearchModel::MediaTrackSearchModel(QObject* parent)
    : QAbstractProxyModel(parent)
    , m_attribute(FilterAny)
    , m_keysValid(false)
    , m_narrowed(false)
    , m_sortRanks(nullptr)
    , m_ranksApply(false)
    , m_comparer(new DataComparer(this))
    , m_sortColumn(-1)
    , m_sortOrder(Qt::AscendingOrder)
    , m_freshValid(false)
    , m_freshColumn(-1)
    , m_freshOrder(Qt::AscendingOrder)
    , m_freshRanks(nullptr)
    , m_freshGeneration(0)
{
}

MediaTrackSearchModel::~MediaTrackSearchModel() = default;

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
    for (QVector<qint8>& matched : m_fieldMatched)
        matched.fill(qint8(-1));
    m_attribute = attribute;
    m_text = text;
    m_foldedText = folded;
    refilter();
}

void MediaTrackSearchModel::setSourceModel(QAbstractItemModel* sourceModel)
{
    beginResetModel();
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    dropKeys();
    m_freshValid = false;
    QAbstractProxyModel::setSourceModel(sourceModel);
    if (sourceModel) {
        // The keys first, so they are current (or dropped) by the time the
        // changed rows are filtered again.
        using Model = QAbstractItemModel;
        using Self = MediaTrackSearchModel;
        m_sourceConnections
            << connect(sourceModel, &Model::dataChanged, this, &Self::updateKeys)
            << connect(sourceModel, &Model::rowsInserted, this, &Self::dropKeys)
            << connect(sourceModel, &Model::rowsRemoved, this, &Self::dropKeys)
            << connect(sourceModel, &Model::rowsMoved, this, &Self::dropKeys)
            << connect(sourceModel, &Model::layoutChanged, this, &Self::dropKeys)
            << connect(sourceModel, &Model::modelReset, this, &Self::dropKeys)
            << connect(sourceModel, &Model::dataChanged, this, &Self::sourceDataChanged)
            << connect(sourceModel, &Model::headerDataChanged, this, &Self::sourceHeaderDataChanged)
            << connect(sourceModel, &Model::modelAboutToBeReset, this, &Self::sourceAboutToBeReset)
            << connect(sourceModel, &Model::modelReset, this, &Self::sourceReset)
            << connect(sourceModel, &Model::layoutAboutToBeChanged, this, &Self::sourceLayoutAboutToBeChanged)
            << connect(sourceModel, &Model::layoutChanged, this, &Self::sourceLayoutChanged)
            << connect(sourceModel, &Model::rowsAboutToBeMoved, this, &Self::sourceLayoutAboutToBeChanged)
            << connect(sourceModel, &Model::rowsMoved, this, &Self::sourceLayoutChanged)
            << connect(sourceModel, &Model::rowsAboutToBeRemoved, this, &Self::sourceRowsAboutToBeRemoved)
            << connect(sourceModel, &Model::rowsRemoved, this, &Self::sourceRowsRemoved)
            << connect(sourceModel, &Model::rowsInserted, this, &Self::sourceRowsInserted)
            << connect(sourceModel, &Model::columnsAboutToBeInserted, this, &Self::sourceAboutToBeReset)
            << connect(sourceModel, &Model::columnsInserted, this, &Self::sourceReset)
            << connect(sourceModel, &Model::columnsAboutToBeRemoved, this, &Self::sourceAboutToBeReset)
            << connect(sourceModel, &Model::columnsRemoved, this, &Self::sourceReset);
    }
    rebuildRows();
    endResetModel();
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
        m_fieldIds[key].clear();
        m_fieldMatched[key].clear();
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
        auto field = m_fieldIds[key].constFind(keys.field[key]);
        if (field == m_fieldIds[key].constEnd()) {
            field = m_fieldIds[key].insert(keys.field[key], int(m_fieldIds[key].size()));
            m_fieldMatched[key].append(qint8(-1));
        }
        keys.fieldId[key] = field.value();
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
        return keys.field[TitleKey].contains(m_foldedText) || fieldMatches(keys, GenreKey)
            || fieldMatches(keys, ArtistKey) || fieldMatches(keys, AlbumKey);
    case FilterTitle:
        return keys.field[TitleKey].contains(m_foldedText);
    case FilterGenre:
        return fieldMatches(keys, GenreKey);
    case FilterArtist:
        return fieldMatches(keys, ArtistKey);
    case FilterAlbum:
        return fieldMatches(keys, AlbumKey);
    }
    return false;
}

bool MediaTrackSearchModel::fieldMatches(const RowKeys& keys, int key) const
{
    const int id = keys.fieldId[key];
    if (id < 0 || id >= m_fieldMatched[key].size())
        return keys.field[key].contains(m_foldedText);
    qint8& matched = m_fieldMatched[key][id];
    if (matched < 0)
        matched = keys.field[key].contains(m_foldedText) ? 1 : 0;
    return matched == 1;
}

bool MediaTrackSearchModel::remember(int sourceRow, bool accepted) const
{
    if (m_accepted.size() != m_keys.size())
        m_accepted = QVector<qint8>(m_keys.size(), qint8(-1));
    m_accepted[sourceRow] = accepted ? 1 : 0;
    return accepted;
}

void MediaTrackSearchModel::setSortRanks(MediaTrackSortRanks* ranks)
{
    m_sortRanks = ranks;
    updateRankUse();
    refilter();
}

void MediaTrackSearchModel::updateRankUse()
{
    m_ranksApply = m_sortRanks && sortRole() == m_sortRanks->role() && isSortLocaleAware();
    m_freshValid = false;
}

bool MediaTrackSearchModel::lessThan(const QModelIndex& sourceLeft, const QModelIndex& sourceRight) const
{
    // The ranks stand for the locale-aware comparison of their role, by row
    // of the rows they rank.
    if (sourceLeft.model() == sourceModel() && sourceLeft.column() == sourceRight.column()) {
        if (const QVector<int>* ranks = usableRanks(sourceLeft.column())) {
            const int left = sourceLeft.row();
            const int right = sourceRight.row();
            if (left >= 0 && left < ranks->size() && right >= 0 && right < ranks->size())
                return ranks->at(left) < ranks->at(right);
        }
    }
    return static_cast<DataComparer*>(m_comparer)->less(sourceLeft, sourceRight);
}

const QVector<int>* MediaTrackSearchModel::usableRanks(int column) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!m_ranksApply || column < 0 || !source || source != m_sortRanks->rowsModel())
        return nullptr;
    const QVector<int>* ranks = m_sortRanks->ranks(column);
    return ranks && ranks->size() == source->rowCount() ? ranks : nullptr;
}

MediaTrackSearchModel::RowOrder MediaTrackSearchModel::currentOrder() const
{
    return {this, usableRanks(m_sortColumn), m_sortColumn, m_sortOrder == Qt::DescendingOrder};
}

const QVector<int>& MediaTrackSearchModel::sourceRows() const
{
    return m_sourceRows;
}

int MediaTrackSearchModel::sortRole() const
{
    return m_comparer->sortRole();
}

void MediaTrackSearchModel::setSortRole(int role)
{
    if (role == sortRole())
        return;
    m_comparer->setSortRole(role);
    updateRankUse();
    resort();
}

bool MediaTrackSearchModel::isSortLocaleAware() const
{
    return m_comparer->isSortLocaleAware();
}

void MediaTrackSearchModel::setSortLocaleAware(bool on)
{
    if (on == isSortLocaleAware())
        return;
    m_comparer->setSortLocaleAware(on);
    updateRankUse();
    resort();
}

int MediaTrackSearchModel::sortColumn() const
{
    return m_sortColumn;
}

Qt::SortOrder MediaTrackSearchModel::sortOrder() const
{
    return m_sortOrder;
}

void MediaTrackSearchModel::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    resort();
}

void MediaTrackSearchModel::resort()
{
    if (m_sourceRows.isEmpty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const KeptIndexes kept = keepIndexes();
    std::stable_sort(m_sourceRows.begin(), m_sourceRows.end(), currentOrder());
    numberProxyRows();
    restoreIndexes(kept);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const QVector<int>& MediaTrackSearchModel::freshOrder()
{
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    const RowOrder order = currentOrder();
    const quint64 generation = m_sortRanks ? m_sortRanks->generation() : 0;
    if (m_freshValid && m_fresh.size() == rows && m_freshColumn == m_sortColumn && m_freshOrder == m_sortOrder
        && m_freshRanks == order.ranks && m_freshGeneration == generation)
        return m_fresh;
    m_fresh.resize(rows);
    for (int row = 0; row < rows; ++row)
        m_fresh[row] = row;
    if (m_sortColumn >= 0 || m_sortOrder == Qt::DescendingOrder)
        std::stable_sort(m_fresh.begin(), m_fresh.end(), order);
    // Rows compared by their data may change order without a new generation.
    m_freshValid = m_sortColumn < 0 || order.ranks;
    m_freshColumn = m_sortColumn;
    m_freshOrder = m_sortOrder;
    m_freshRanks = order.ranks;
    m_freshGeneration = generation;
    return m_fresh;
}

void MediaTrackSearchModel::rebuildRows()
{
    m_sourceRows.clear();
    m_proxyRows.clear();
    if (!sourceModel())
        return;
    const QVector<int>& fresh = freshOrder();
    m_sourceRows.reserve(fresh.size());
    for (int row : fresh) {
        if (filterAcceptsRow(row, QModelIndex()))
            m_sourceRows.append(row);
    }
    numberProxyRows();
}

void MediaTrackSearchModel::numberProxyRows()
{
    m_proxyRows.fill(-1, sourceModel() ? sourceModel()->rowCount() : 0);
    const int rows = int(m_sourceRows.size());
    for (int row = 0; row < rows; ++row)
        m_proxyRows[m_sourceRows.at(row)] = row;
}

MediaTrackSearchModel::KeptIndexes MediaTrackSearchModel::keepIndexes() const
{
    KeptIndexes kept;
    kept.proxy = persistentIndexList();
    kept.source.reserve(kept.proxy.size());
    for (const QModelIndex& index : std::as_const(kept.proxy))
        kept.source.append(QPersistentModelIndex(mapToSource(index)));
    return kept;
}

void MediaTrackSearchModel::restoreIndexes(const KeptIndexes& kept)
{
    QModelIndexList now;
    now.reserve(kept.proxy.size());
    for (const QPersistentModelIndex& source : kept.source)
        now.append(mapFromSource(source));
    changePersistentIndexList(kept.proxy, now);
}

void MediaTrackSearchModel::refilter()
{
    // As a re-filter of Qt's proxy: one layout change, rows in and out at once.
    emit layoutAboutToBeChanged();
    const KeptIndexes kept = keepIndexes();
    rebuildRows();
    restoreIndexes(kept);
    emit layoutChanged();
}

void MediaTrackSearchModel::removeSourceRows(const QVector<int>& sourceRows)
{
    QVector<int> rows;
    for (int sourceRow : sourceRows) {
        if (sourceRow >= 0 && sourceRow < m_proxyRows.size() && m_proxyRows.at(sourceRow) >= 0)
            rows.append(m_proxyRows.at(sourceRow));
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Bottom up, one run of neighbouring rows at a time.
    for (int at = 0; at < rows.size();) {
        int next = at + 1;
        while (next < rows.size() && rows.at(next) == rows.at(next - 1) - 1)
            ++next;
        const int first = rows.at(next - 1);
        const int last = rows.at(at);
        beginRemoveRows(QModelIndex(), first, last);
        m_sourceRows.remove(first, last - first + 1);
        numberProxyRows();
        endRemoveRows();
        at = next;
    }
}

void MediaTrackSearchModel::insertSourceRows(const QVector<int>& sourceRows)
{
    for (int sourceRow : sourceRows) {
        const RowOrder order = currentOrder();
        const int row =
            int(std::upper_bound(m_sourceRows.begin(), m_sourceRows.end(), sourceRow, order) - m_sourceRows.begin());
        beginInsertRows(QModelIndex(), row, row);
        m_sourceRows.insert(row, sourceRow);
        numberProxyRows();
        endInsertRows();
    }
}

void MediaTrackSearchModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                              const QList<int>& roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    const bool textsChanged = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole);
    const bool keysChanged = m_sortColumn >= topLeft.column() && m_sortColumn <= bottomRight.column()
        && (roles.isEmpty() || roles.contains(sortRole()));
    const int last = qMin(bottomRight.row(), int(m_proxyRows.size()) - 1);
    QVector<int> leaving;
    QVector<int> moving;
    QVector<int> coming;
    for (int row = topLeft.row(); row <= last; ++row) {
        const bool shown = m_proxyRows.at(row) >= 0;
        const bool accepted = textsChanged ? filterAcceptsRow(row, QModelIndex()) : shown;
        if (shown && !accepted)
            leaving.append(row);
        else if (!shown && accepted)
            coming.append(row);
        else if (shown && keysChanged)
            moving.append(row);
    }
    removeSourceRows(leaving);
    if (!moving.isEmpty()) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const KeptIndexes kept = keepIndexes();
        for (int sourceRow : std::as_const(moving))
            m_sourceRows.remove(m_sourceRows.indexOf(sourceRow));
        const RowOrder order = currentOrder();
        for (int sourceRow : std::as_const(moving))
            m_sourceRows.insert(std::upper_bound(m_sourceRows.begin(), m_sourceRows.end(), sourceRow, order)
                                    - m_sourceRows.begin(),
                                sourceRow);
        numberProxyRows();
        restoreIndexes(kept);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    insertSourceRows(coming);

    int top = -1;
    int bottom = -1;
    for (int row = topLeft.row(); row <= last; ++row) {
        const int shownRow = m_proxyRows.at(row);
        if (shownRow < 0)
            continue;
        top = top < 0 ? shownRow : qMin(top, shownRow);
        bottom = qMax(bottom, shownRow);
    }
    if (top >= 0)
        emit dataChanged(index(top, topLeft.column()), index(bottom, bottomRight.column()), roles);
}

void MediaTrackSearchModel::sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    if (orientation == Qt::Horizontal)
        emit headerDataChanged(orientation, first, last);
    else if (!m_sourceRows.isEmpty())
        emit headerDataChanged(orientation, 0, int(m_sourceRows.size()) - 1);
}

void MediaTrackSearchModel::sourceAboutToBeReset()
{
    beginResetModel();
}

void MediaTrackSearchModel::sourceReset()
{
    m_freshValid = false;
    rebuildRows();
    endResetModel();
}

void MediaTrackSearchModel::sourceLayoutAboutToBeChanged()
{
    emit layoutAboutToBeChanged();
    m_sourceLayoutKept = keepIndexes();
}

void MediaTrackSearchModel::sourceLayoutChanged()
{
    m_freshValid = false;
    rebuildRows();
    restoreIndexes(m_sourceLayoutKept);
    m_sourceLayoutKept = KeptIndexes();
    emit layoutChanged();
}

void MediaTrackSearchModel::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    QVector<int> rows;
    for (int row = first; row <= last && row < m_proxyRows.size(); ++row)
        rows.append(row);
    removeSourceRows(rows);
}

void MediaTrackSearchModel::sourceRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int& sourceRow : m_sourceRows) {
        if (sourceRow > last)
            sourceRow -= count;
    }
    m_freshValid = false;
    numberProxyRows();
}

void MediaTrackSearchModel::sourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int& sourceRow : m_sourceRows) {
        if (sourceRow >= first)
            sourceRow += count;
    }
    m_freshValid = false;
    numberProxyRows();
    QVector<int> coming;
    for (int row = first; row <= last; ++row) {
        if (filterAcceptsRow(row, QModelIndex()))
            coming.append(row);
    }
    insertSourceRows(coming);
}

QModelIndex MediaTrackSearchModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= m_sourceRows.size() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex MediaTrackSearchModel::parent(const QModelIndex& child) const
{
    Q_UNUSED(child);
    return QModelIndex();
}

QModelIndex MediaTrackSearchModel::sibling(int row, int column, const QModelIndex& index) const
{
    Q_UNUSED(index);
    return this->index(row, column);
}

int MediaTrackSearchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sourceRows.size());
}

int MediaTrackSearchModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool MediaTrackSearchModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_sourceRows.isEmpty() && columnCount() > 0;
}

QModelIndex MediaTrackSearchModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= m_sourceRows.size())
        return QModelIndex();
    return sourceModel()->index(m_sourceRows.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex MediaTrackSearchModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid()
        || sourceIndex.row() >= m_proxyRows.size())
        return QModelIndex();
    const int row = m_proxyRows.at(sourceIndex.row());
    return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
}

QVariant MediaTrackSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return source->headerData(section, orientation, role);
    if (section < 0 || section >= m_sourceRows.size())
        return QVariant();
    return source->headerData(m_sourceRows.at(section), orientation, role);
}
