#include "tracks/model/mediatracksortranks.h"

#include <QAbstractItemModel>
#include <QVariant>

#include <algorithm>
#include <numeric>
#include <vector>

MediaTrackSortRanks::MediaTrackSortRanks(QAbstractItemModel* rows, int role, QObject* parent)
    : QObject(parent)
    , m_rows(rows)
    , m_role(role)
    , m_generation(0)
{
    connect(rows, &QAbstractItemModel::dataChanged, this, &MediaTrackSortRanks::dropColumns);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &MediaTrackSortRanks::dropAll);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &MediaTrackSortRanks::dropAll);
    connect(rows, &QAbstractItemModel::rowsMoved, this, &MediaTrackSortRanks::dropAll);
    connect(rows, &QAbstractItemModel::columnsInserted, this, &MediaTrackSortRanks::dropAll);
    connect(rows, &QAbstractItemModel::columnsRemoved, this, &MediaTrackSortRanks::dropAll);
    connect(rows, &QAbstractItemModel::columnsMoved, this, &MediaTrackSortRanks::dropAll);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &MediaTrackSortRanks::dropAll);
    connect(rows, &QAbstractItemModel::modelReset, this, &MediaTrackSortRanks::dropAll);
}

const QVector<int>* MediaTrackSortRanks::ranks(int column)
{
    auto found = m_columns.find(column);
    if (found == m_columns.end()) {
        found = m_columns.insert(column, build(column));
        // The insertion may move the other columns' ranks.
        ++m_generation;
    }
    return found->rankable ? &found->ranks : nullptr;
}

void MediaTrackSortRanks::dropAll()
{
    // A load appends rows one by one; only the first drop has work to do.
    if (m_columns.isEmpty())
        return;
    m_columns.clear();
    ++m_generation;
}

void MediaTrackSortRanks::dropColumns(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles)
{
    // Check boxes change by the thousand and never touch the sort keys.
    if (!roles.isEmpty() && !roles.contains(m_role))
        return;
    if (m_columns.isEmpty())
        return;
    if (topLeft.parent().isValid())
        return;  // the rows are a flat list
    bool dropped = false;
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
        dropped = m_columns.remove(column) || dropped;
    if (dropped)
        ++m_generation;
}

MediaTrackSortRanks::ColumnRanks MediaTrackSortRanks::build(int column)
{
    ColumnRanks result;
    const int rows = m_rows->rowCount();
    if (column < 0 || column >= m_rows->columnCount()) {
        result.rankable = false;
        return result;
    }

    // The kinds of key a sort meets in one column of these rows: all texts,
    // all whole numbers of one type, or none; rows without a key may sit among
    // either and go last, as the proxy's comparison puts them.
    enum Kind {
        NoKey,
        Text,
        Number
    };
    Kind kind = NoKey;
    int keyType = QMetaType::UnknownType;
    QVector<QVariant> keys(rows);
    for (int row = 0; row < rows; ++row) {
        QVariant key = m_rows->index(row, column).data(m_role);
        Kind rowKind = NoKey;
        switch (key.userType()) {
        case QMetaType::UnknownType:
            rowKind = NoKey;
            break;
        case QMetaType::QString:
            rowKind = Text;
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            rowKind = Number;
            break;
        default:
            return result;  // not rankable: the proxy compares these itself
        }
        if (rowKind != NoKey) {
            if (keyType != QMetaType::UnknownType && keyType != key.userType())
                return result;
            keyType = key.userType();
            kind = rowKind;
        }
        keys[row] = std::move(key);
    }

    result.rankable = true;
    result.ranks.resize(rows);
    std::vector<int> order;
    order.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        if (keys.at(row).isValid())
            order.push_back(row);
    }

    int rank = 0;
    if (kind == Number) {
        std::vector<qint64> values(rows);
        for (int row : order)
            values[row] = keys.at(row).toLongLong();
        std::sort(order.begin(), order.end(), [&values](int a, int b) { return values[a] < values[b]; });
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && values[order[i - 1]] < values[order[i]])
                ++rank;
            result.ranks[order[i]] = rank;
        }
    } else if (kind == Text) {
        // Keys per distinct text: a library repeats titles, and more so artists.
        m_keys.sync();
        if (m_keys.size() > 2 * rows + 1024)
            m_keys.clear();
        struct Entry
        {
            QString text;
            QCollatorSortKey key;
        };
        QHash<QString, int> distinctOf;
        std::vector<Entry> distinct;
        std::vector<int> distinctRow(rows, -1);
        for (int row : order) {
            const QString text = keys.at(row).toString();
            auto found = distinctOf.constFind(text);
            if (found == distinctOf.constEnd()) {
                found = distinctOf.insert(text, int(distinct.size()));
                distinct.push_back({text, m_keys.key(text)});
            }
            distinctRow[row] = found.value();
        }
        std::vector<int> byText(distinct.size());
        std::iota(byText.begin(), byText.end(), 0);
        auto compare = [&distinct](int a, int b) {
            return CollationKeyCache::compare(distinct[a].text, distinct[a].key, distinct[b].text, distinct[b].key);
        };
        std::sort(byText.begin(), byText.end(), [&compare](int a, int b) { return compare(a, b) < 0; });
        std::vector<int> rankOfText(distinct.size());
        for (size_t i = 0; i < byText.size(); ++i) {
            // Texts that collate alike share a rank, so the stable sort keeps their rows in order.
            if (i > 0 && compare(byText[i - 1], byText[i]) < 0)
                ++rank;
            rankOfText[byText[i]] = rank;
        }
        for (int row : order)
            result.ranks[row] = rankOfText[distinctRow[row]];
    }
    // Rows without a key after every keyed row, all alike.
    const int last = order.empty() ? 0 : rank + 1;
    for (int row = 0; row < rows; ++row) {
        if (!keys.at(row).isValid())
            result.ranks[row] = last;
    }
    return result;
}
