/*
 * Serves the track list as a flat Qt table over a vector of records, working out cells on request.
 * A read looks first at the values setData put into cells, then derives the answer from the
 * record. Those values and the lazily made cell items sit in hashes keyed by row and column, so
 * removing rows has to rekey both, while the per-row facts are simply dropped and read again.
 * Icons are kept once in a list that records point into by number. An edit reaches the track
 * first, then the record or the stored values, and the change signals go out last.
 */
#include "tracks/model/mediatracktablemodel.h"

#include <QFileInfo>

#include "core/library/abstracttrack.h"
#include "core/library/trackitemroles.h"
#include "tracks/model/mediatrackitem.h"
#include "tracks/model/mediatrackmodel.h"

namespace {

constexpr Qt::Alignment NumberAlignment = Qt::AlignRight | Qt::AlignVCenter;
// Where an item keeps its flags: cells handed out as items read them from here.
constexpr int FlagsRole = Qt::UserRole - 1;
constexpr Qt::ItemFlags DefaultFlags =
    Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

// The one source of cell flags: both flags() and the FlagsRole answer in rowData() come from here,
// so a view and a cell handed out as an item agree on what can be edited or checked.
Qt::ItemFlags flagsOf(int column)
{
    switch (column) {
    case MediaTrackModel::CheckColumn:
        return (DefaultFlags | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable;
    case MediaTrackModel::SizeColumn:
    case MediaTrackModel::DurationColumn:
    case MediaTrackModel::SpareColumn:
        return DefaultFlags & ~Qt::ItemIsEditable;
    default:
        return DefaultFlags;
    }
}

// Non-null exactly for the four plain text columns, which lets rowData() treat them alike. The
// pointer aims into row and is good only as long as that record stays put.
const QString* textOf(const MediaTrackTableModel::Row& row, int column)
{
    switch (column) {
    case MediaTrackModel::TitleColumn:
        return &row.title;
    case MediaTrackModel::ArtistColumn:
        return &row.artist;
    case MediaTrackModel::AlbumColumn:
        return &row.album;
    case MediaTrackModel::GenreColumn:
        return &row.genre;
    default:
        return nullptr;
    }
}

}  // namespace

MediaTrackTableModel::MediaTrackTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

MediaTrackTableModel::~MediaTrackTableModel()
{
    dropItems();
}

// Reads through track without a check, so it must be a live object. The icon stays at -1 here,
// because icon numbers belong to one model; setRows() and appendRow() fill it in.
MediaTrackTableModel::Row MediaTrackTableModel::rowOf(AbstractTrack* track, int checkState)
{
    Row row;
    row.track = track;
    row.title = track->title();
    row.artist = track->artist();
    row.album = track->album();
    row.genre = track->genre();
    row.sizeText = track->sizeText();
    row.durationText = track->durationText();
    row.size = track->size();
    row.duration = track->duration();
    row.checkState = checkState;
    return row;
}

void MediaTrackTableModel::setRows(QVector<Row> rows)
{
    beginResetModel();
    dropItems();
    m_stored.clear();
    m_rows = std::move(rows);
    // The facts must go even when the new list is as long as the old one: factsAt() notices a
    // changed row count, not changed rows.
    m_facts.clear();
    for (Row& row : m_rows) {
        if (row.track)
            row.icon = iconOf(row.track->typeIcon());
    }
    endResetModel();
}

// An empty list makes removeRows() refuse the zero count, so no signals are sent then.
void MediaTrackTableModel::clear()
{
    removeRows(0, int(m_rows.size()));
}

void MediaTrackTableModel::appendRow(Row row)
{
    // The new row goes last, so the keys of stored values and items stay right and need no
    // shifting.
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    if (row.track)
        row.icon = iconOf(row.track->typeIcon());
    m_rows.append(std::move(row));
    m_facts.clear();
    endInsertRows();
}

bool MediaTrackTableModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    // Views must hear of the removal before m_rows shrinks, and endRemoveRows() may run only once
    // records, stored values and items agree again, since its listeners may read cells at once.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    m_facts.clear();
    // Cells below the removed rows move up with their stored values and items.
    QHash<quint64, QHash<int, QVariant>> stored;
    for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it) {
        const int at = int(it.key() >> 8);
        // With row 2 and count 2, keys of rows 2 and 3 are left out, row 1 keeps its key and row 5
        // becomes row 3.
        if (at < row || at >= row + count)
            stored.insert(cellKey(at < row ? at : at - count, int(it.key() & 0xff)), it.value());
    }
    m_stored = std::move(stored);
    QHash<quint64, MediaTrackItem*> items;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const int at = int(it.key() >> 8);
        if (at >= row && at < row + count) {
            // Items of removed rows are destroyed, so a pointer obtained from itemAt() for such a
            // row must not be used afterwards.
            delete it.value();
            continue;
        }
        const int moved = at < row ? at : at - count;
        // A surviving item carries its own row number, which has to move together with its key.
        it.value()->setRow(moved);
        items.insert(cellKey(moved, int(it.key() & 0xff)), it.value());
    }
    m_items = std::move(items);
    endRemoveRows();
    return true;
}

int MediaTrackTableModel::iconOf(const QString& path)
{
    // Tracks of one type hand over one shared path: no lookup for a row like the last.
    if (path.constData() == m_lastIconPath.constData() && path.size() == m_lastIconPath.size())
        return m_lastIcon;
    // Keeping a copy holds the shared buffer in memory, so its address cannot be reused for
    // another path and a match of pointer and size means the same text.
    m_lastIconPath = path;
    m_lastIcon = iconOfPath(path);
    return m_lastIcon;
}

int MediaTrackTableModel::iconOfPath(const QString& path)
{
    auto found = m_iconOfPath.constFind(path);
    if (found != m_iconOfPath.constEnd())
        return found.value();
    // A missing or unreadable file is remembered as -1 too, so it is not looked for again on disk,
    // even if it appears later. Numbers handed out stay valid because m_icons only grows.
    int id = -1;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        const QIcon icon(path);
        if (!icon.isNull()) {
            id = int(m_icons.size());
            m_icons.append(icon);
        }
    }
    m_iconOfPath.insert(path, id);
    return id;
}

AbstractTrack* MediaTrackTableModel::trackAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).track : nullptr;
}

// Reads the track itself when the entry is out of date, so the row's track must still be alive,
// unlike for data(). The returned pointer aims into m_facts and lasts only until rows are added,
// removed or replaced.
const MediaTrackTableModel::TrackFacts* MediaTrackTableModel::factsAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    // Covers both the first call and the calls after a clear; the new entries start at generation
    // 0 and are filled one by one as they are asked for.
    if (m_facts.size() != m_rows.size())
        m_facts = QVector<TrackFacts>(m_rows.size());
    TrackFacts& facts = m_facts[row];
    const quint64 now = AbstractTrack::factsGeneration();
    // Generation 0 marks an entry as unread, which holds only as long as factsGeneration() never
    // returns 0.
    if (facts.generation != now) {
        const AbstractTrack* track = m_rows.at(row).track;
        facts.hasTrack = track != nullptr;
        facts.checkState = track ? track->checkState() : 0;
        facts.size = track ? track->size() : 0;
        facts.duration = track ? track->duration() : 0;
        facts.generation = now;
    }
    return facts.hasTrack ? &facts : nullptr;
}

// A valid check state set in the check column does not count, since setData() writes it into the
// record.
bool MediaTrackTableModel::hasStoredValues() const
{
    return !m_stored.isEmpty();
}

void MediaTrackTableModel::reloadTexts(int row)
{
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row).track)
        return;
    // The track was read again: its size and duration may be new as well as
    // its texts. The icon and check state are the row's own.
    Row& record = m_rows[row];
    Row fresh = rowOf(record.track, record.checkState);
    fresh.icon = record.icon;
    record = std::move(fresh);
    // Removes the values of all roles in these cells; otherwise an earlier edit would go on hiding
    // the fresh text. The loop relies on the text columns being numbered in one unbroken run.
    for (int column = MediaTrackModel::TitleColumn; column <= MediaTrackModel::GenreColumn; ++column)
        m_stored.remove(cellKey(row, column));
    // The facts may not have been built yet. Where they exist, 0 forces the next factsAt() to read
    // the track again.
    if (row < m_facts.size())
        m_facts[row].generation = 0;
    emit dataChanged(index(row, MediaTrackModel::TitleColumn), index(row, MediaTrackModel::DurationColumn));
}

void MediaTrackTableModel::setCheckStates(const QVector<int>& rows, int state)
{
    int first = -1;
    int last = -1;
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        // The track is set before the record is compared, because the two may differ: a record
        // that already has the state says nothing about its track.
        Row& record = m_rows[row];
        if (record.track)
            record.track->setCheckState(state);
        if (record.checkState == state)
            continue;
        record.checkState = state;
        // The notice spans the lowest to the highest changed row. For rows 7, 2 and 4, with 4
        // already in that state, it covers 2 to 7, including rows that did not change.
        first = first < 0 ? row : qMin(first, row);
        last = qMax(last, row);
    }
    if (first >= 0)
        emit dataChanged(index(first, MediaTrackModel::CheckColumn), index(last, MediaTrackModel::CheckColumn),
                         {Qt::CheckStateRole});
}

// The model owns the item and hands out the same one for a cell on later calls. Callers must not
// delete it.
MediaTrackItem* MediaTrackTableModel::itemAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= MediaTrackModel::ColumnCount)
        return nullptr;
    const quint64 key = cellKey(row, column);
    auto found = m_items.constFind(key);
    if (found != m_items.constEnd())
        return found.value();
    auto* item = new MediaTrackItem(const_cast<MediaTrackTableModel*>(this), row, column);
    m_items.insert(key, item);
    return item;
}

void MediaTrackTableModel::dropItems()
{
    qDeleteAll(m_items);
    m_items.clear();
}

void MediaTrackTableModel::setHeaderLabels(const QStringList& labels)
{
    m_labels = labels;
    emit headerDataChanged(Qt::Horizontal, 0, MediaTrackModel::ColumnCount - 1);
}

QModelIndex MediaTrackTableModel::index(int row, int column, const QModelIndex& parent) const
{
    // A sort asks for two indexes per comparison: no virtual calls to check them.
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= MediaTrackModel::ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

int MediaTrackTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MediaTrackTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : MediaTrackModel::ColumnCount;
}

// Puts the column in the low 8 bits and the row above them: row 3, column 2 gives 770, and
// removeRows() gets them back as 770 >> 8 and 770 & 0xff. Columns must therefore stay below 256.
quint64 MediaTrackTableModel::cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 8) | quint64(column & 0xff);
}

QVariant MediaTrackTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    // Display and edit share one value, and setData() files edits under DisplayRole, so the lookup
    // has to use that role as well.
    if (role == Qt::EditRole)
        role = Qt::DisplayRole;
    if (!m_stored.isEmpty()) {
        auto cell = m_stored.constFind(cellKey(index.row(), index.column()));
        if (cell != m_stored.constEnd()) {
            // The test is whether the role is present, not whether its value is valid: a role
            // cleared with an invalid value stays empty instead of falling back to the record.
            auto value = cell->constFind(role);
            if (value != cell->constEnd())
                return value.value();
        }
    }
    return rowData(m_rows.at(index.row()), index.column(), role);
}

void MediaTrackTableModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    if (!index.isValid()) {
        for (QModelRoleData& roleData : roleDataSpan)
            roleData.clearData();
        return;
    }
    // Values stored into cells are looked up role by role, as data() does.
    if (!m_stored.isEmpty() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        QAbstractTableModel::multiData(index, roleDataSpan);
        return;
    }
    // With nothing stored, the index check and row lookup are done once for all the roles asked.
    const Row& row = m_rows.at(index.row());
    for (QModelRoleData& roleData : roleDataSpan) {
        const int role = roleData.role() == Qt::EditRole ? int(Qt::DisplayRole) : roleData.role();
        roleData.setData(rowData(row, index.column(), role));
    }
}

QVariant MediaTrackTableModel::rowData(const Row& row, int column, int role) const
{
    if (role == FlagsRole)
        return int(flagsOf(column).toInt());
    if (const QString* text = textOf(row, column)) {
        switch (role) {
        case Qt::DisplayRole:
        case SortKeyRole:
            return *text;
        case FilterKeyRole:
            if (column == MediaTrackModel::TitleColumn)
                return QVariant();
            return text->trimmed();
        default:
            return QVariant();
        }
    }
    switch (column) {
    case MediaTrackModel::CheckColumn:
        if (role == Qt::CheckStateRole)
            return row.checkState;
        if (role == ObjectRole)
            return AbstractTrack::toObjectValue(row.track);
        return QVariant();
    case MediaTrackModel::TypeColumn:
        // An icon of -1 means none was loaded and must not be used as an index.
        if (role == Qt::DecorationRole && row.icon >= 0)
            return m_icons.at(row.icon);
        return QVariant();
    case MediaTrackModel::SizeColumn:
    case MediaTrackModel::DurationColumn: {
        const bool size = column == MediaTrackModel::SizeColumn;
        switch (role) {
        case Qt::DisplayRole:
            return size ? row.sizeText : row.durationText;
        case Qt::TextAlignmentRole:
            return int(NumberAlignment.toInt());
        case SortKeyRole:
            // The raw number, so that sorting goes by value and not by the characters of the
            // formatted text.
            return QVariant::fromValue<qint64>(size ? row.size : row.duration);
        default:
            return QVariant();
        }
    }
    default:
        return QVariant();
    }
}

// Returns true for a valid cell even if nothing changed; only the signals tell of a change. An
// accepted title is not written to the record but stored beside it, and shows from there until
// reloadTexts() drops it.
bool MediaTrackTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    Row& row = m_rows[index.row()];
    if (row.track) {
        if (role == Qt::CheckStateRole) {
            row.track->setCheckState(value.toInt());
        } else if (role == Qt::EditRole && index.column() == MediaTrackModel::TitleColumn
                   && row.track->isMediaTrack()) {
            // A refused rename keeps the old text and reports no change.
            if (!row.track->setTitle(value.toString()))
                return true;
        }
    }
    const int storedRole = role == Qt::EditRole ? Qt::DisplayRole : role;
    const QVariant current = data(index, storedRole);
    // The types are compared too because QVariant can call an int 2 and a qint64 2 equal, and a
    // change of type has to be stored.
    if (value.isValid() && current.userType() == value.userType() && current == value)
        return true;
    if (!current.isValid() && !value.isValid())
        return true;
    // The check state has its home in the record, where setCheckStates() also writes it; a stored
    // copy would hide later changes made there.
    if (index.column() == MediaTrackModel::CheckColumn && storedRole == Qt::CheckStateRole && value.isValid()) {
        row.checkState = value.toInt();
    } else {
        m_stored[cellKey(index.row(), index.column())].insert(storedRole, value);
    }
    const QList<int> roles =
        storedRole == Qt::DisplayRole ? QList<int> {Qt::DisplayRole, Qt::EditRole} : QList<int> {storedRole};
    emit dataChanged(index, index, roles);
    // row still refers into m_rows here, so slots run by dataChanged must not add or remove rows.
    emit trackEdited(row.track);
    return true;
}

Qt::ItemFlags MediaTrackTableModel::flags(const QModelIndex& index) const
{
    if (index.parent().isValid())
        return Qt::NoItemFlags;
    // The root takes drops, as a list's root item does.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return flagsOf(index.column());
}

QVariant MediaTrackTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section >= 0
        && section < m_labels.size())
        return m_labels.at(section);
    // Sections without a label get the default of Qt, which is the section number counted from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
