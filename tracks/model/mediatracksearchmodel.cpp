/*
 * Filters a flat list of media rows by a case-folded substring search, and lends the base class
 * ranks to sort them by. The folded and trimmed texts of the rows stay in memory, handed in by a
 * loader or read from the source when a search or browser list first needs them; a change in the
 * source corrects or drops them. Genres, artists and albums are numbered, so one substring test
 * answers for the rows sharing a text, while titles can be joined and searched in one pass.
 * Verdicts are remembered, so a search that extends or shortens the last one can skip rows already
 * decided. Several const methods fill these mutable caches.
 */
#include "tracks/model/mediatracksearchmodel.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <vector>

#include "tracks/model/collationkeycache.h"
#include "tracks/model/mediatracksortranks.h"

namespace {

// Columns of the media rows the search reads, in the order of RowKeys.
constexpr int KeyColumns[4] = {2, 5, 3, 4};  // title, genre, artist, album
// These index the arrays of RowKeys and the per-key caches. Loops that number texts run from
// GenreKey to AlbumKey, so the title must stay first and the other three must follow without a
// gap.
constexpr int TitleKey = 0;
constexpr int GenreKey = 1;
constexpr int ArtistKey = 2;
constexpr int AlbumKey = 3;

}  // namespace

MediaTrackSearchModel::MediaTrackSearchModel(QObject* parent)
    : MediaTrackRowsProxy(parent)
    , m_attribute(FilterAny)
    , m_keysValid(false)
    , m_titlesValid(false)
    , m_narrowed(false)
    , m_sortRanks(nullptr)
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
    // Old verdicts carry over only within one attribute and between two non-empty texts. Going
    // from "ro" to "roc", a row that failed "ro" fails again without a test; going back, a row
    // that passed "roc" passes "ro". In both cases the other rows are tested anew.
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
    // The numbers of the folded texts outlive a search, but these answers belong to the old text,
    // so each goes back to not asked.
    for (QVector<qint8>& matched : m_fieldMatched)
        matched.fill(qint8(-1));
    m_attribute = attribute;
    m_text = text;
    m_foldedText = folded;
    m_titleFound.clear();
    // One pass over all the titles when the rows the last search leaves open
    // are many; a few are read title by title.
    if (!folded.isEmpty() && (attribute == FilterAny || attribute == FilterTitle) && m_keysValid) {
        qsizetype open = m_keys.size();
        // When the text grew, the rows found before need a new test; when it shrank, the rows
        // missed before do. With 8000 rows the single pass is taken from 1001 such rows upwards.
        if (m_previous.size() == m_keys.size())
            open = std::count(m_previous.cbegin(), m_previous.cend(), qint8(m_narrowed ? 1 : 0));
        if (open > m_keys.size() / 8)
            findInTitles();
    }
    // This comes last because filtering calls back into acceptsSourceRow(), which reads the text,
    // the previous verdicts and the title results set above.
    refilter();
}

void MediaTrackSearchModel::findInTitles()
{
    constexpr QChar separator(u'\0');
    // A zero in the text could match across two titles. Returning here leaves m_titleFound empty,
    // which sends titleMatches() to the single titles.
    if (m_foldedText.contains(separator))
        return;
    if (!m_titlesValid) {
        m_titles.clear();
        m_titleStarts.clear();
        qsizetype length = 0;
        // One more for the zero before each title. The titles "ab" and "cd" are stored as zero,
        // ab, zero, cd, which makes a length of 6 and starts of 1 and 4.
        for (const RowKeys& keys : std::as_const(m_keys))
            length += keys.field[TitleKey].size() + 1;
        m_titles.reserve(length);
        m_titleStarts.reserve(m_keys.size());
        for (const RowKeys& keys : std::as_const(m_keys)) {
            const QString& title = keys.field[TitleKey];
            if (title.contains(separator)) {
                // Such a library is searched title by title.
                m_titles.clear();
                // Clearing the starts makes the size test below fail for this and later searches,
                // while m_titlesValid still becomes true, so the join is not tried again until the
                // keys change.
                m_titleStarts.clear();
                break;
            }
            m_titles += separator;
            m_titleStarts.append(int(m_titles.size()));
            m_titles += title;
        }
        m_titlesValid = true;
    }
    if (m_titleStarts.size() != m_keys.size())
        return;
    // The text holds no separator, so each place it is found lies in one title.
    m_titleFound.fill(qint8(0), m_titleStarts.size());
    const int rows = int(m_titleStarts.size());
    int row = 0;
    qsizetype at = 0;
    while ((at = m_titles.indexOf(m_foldedText, at)) >= 0) {
        // Matches come in rising order, so the row only moves forward, to the last title starting
        // at or before the match. With starts 1 and 4, a match at 5 belongs to row 1.
        while (row + 1 < rows && m_titleStarts.at(row + 1) <= at)
            ++row;
        m_titleFound[row] = 1;
        if (++row >= rows)
            break;
        // One match settles a title, so the search resumes at the start of the next one and skips
        // further matches in the same title.
        at = m_titleStarts.at(row);
    }
}

void MediaTrackSearchModel::setSourceModel(QAbstractItemModel* sourceModel)
{
    // Only the connections made by this class are cut. The base class holds its own in a private
    // list of the same name and is left to deal with them in its setSourceModel().
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    dropKeys();
    if (sourceModel) {
        // Connected before the rows follow the source, so the keys are
        // current (or dropped) by the time the changed rows are filtered again.
        using Model = QAbstractItemModel;
        using Self = MediaTrackSearchModel;
        m_sourceConnections << connect(sourceModel, &Model::dataChanged, this, &Self::updateKeys)
                            << connect(sourceModel, &Model::rowsInserted, this, &Self::dropKeys)
                            << connect(sourceModel, &Model::rowsRemoved, this, &Self::dropKeys)
                            << connect(sourceModel, &Model::rowsMoved, this, &Self::dropKeys)
                            << connect(sourceModel, &Model::layoutChanged, this, &Self::dropKeys)
                            << connect(sourceModel, &Model::modelReset, this, &Self::dropKeys);
    }
    MediaTrackRowsProxy::setSourceModel(sourceModel);
}

namespace {

// The same string data, not merely equal texts: a test that costs no hash.
bool sameText(const QString& left, const QString& right)
{
    // Equal texts held in separate buffers give false here, which costs the callers a lookup or a
    // folding but never changes their result.
    return left.constData() == right.constData() && left.size() == right.size() && left.isNull() == right.isNull();
}

// The case folding of a text. Most titles are plain ASCII, where folding only
// lowers A to Z, and that goes without the Unicode tables.
QString foldedText(const QString& text)
{
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    bool upper = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        // The first character outside ASCII hands the whole text to Qt, since folding it may need
        // the tables and may even change the length.
        if (c >= 0x80)
            return text.toCaseFolded();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    // Nothing to lower, so the text itself is returned and shares its data instead of being
    // copied.
    if (!upper)
        return text;
    // The buffer starts with undefined content; the loop below writes each of its characters, so
    // none is left unset.
    QString folded(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
    return folded;
}

}  // namespace

MediaTrackSearchModel::RowKeys MediaTrackSearchModel::keysOf(const QString& title, const QString& genre,
                                                             const QString& artist, const QString& album, Folds* folds)
{
    RowKeys keys;
    const QString* texts[4] = {&title, &genre, &artist, &album};
    for (int key = TitleKey; key <= AlbumKey; ++key) {
        const QString& text = *texts[key];
        if (!folds) {
            keys.field[key] = foldedText(text);
            // Only the shown text is trimmed. The folded one keeps its outer spaces, so a search
            // for a text with a leading space can match at the start of a field.
            keys.shown[key] = text.trimmed();
            continue;
        }
        if (!sameText(text, folds->lastText[key])) {
            // Holding a copy keeps the string data alive and shared, so the pointer test in
            // sameText() cannot match a buffer that was freed and used again.
            folds->lastText[key] = text;
            folds->lastShown[key] = text.trimmed();
            // Titles rarely repeat: they are folded, not looked up.
            if (key == TitleKey) {
                folds->lastField[key] = foldedText(text);
            } else {
                // Genre, artist and album share one hash, so an album named like its artist is
                // folded once and both fields hold the same string data.
                auto found = folds->folded.constFind(text);
                if (found == folds->folded.constEnd())
                    found = folds->folded.insert(text, foldedText(text));
                folds->lastField[key] = found.value();
            }
        }
        keys.field[key] = folds->lastField[key];
        keys.shown[key] = folds->lastShown[key];
    }
    return keys;
}

void MediaTrackSearchModel::setRowKeys(QVector<RowKeys> keys)
{
    const QAbstractItemModel* source = sourceModel();
    // Keys are found by source row, so a list of another length cannot be matched to the rows. It
    // is discarded, and the keys are read from the source when next needed.
    if (!source || keys.size() != source->rowCount()) {
        dropKeys();
        return;
    }
    // The number tables must be empty before numberRows() fills them, or numbers of texts from the
    // old rows would stay in use.
    dropKeys();
    m_keys = std::move(keys);
    numberRows();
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
    // Keys that no longer line up with the changed rows are dropped whole instead of being
    // corrected in part.
    if (topLeft.parent().isValid() || bottomRight.row() >= m_keys.size()) {
        dropKeys();
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        m_keys[row] = readKeys(source, row);
        // A changed text gets a new number if it was not met before; the old text keeps its number
        // even when no row holds it any more. Browser lists pass over such a text because no row
        // leads to it.
        numberShownTexts(m_keys[row]);
        for (int key = GenreKey; key <= AlbumKey; ++key) {
            m_shownIdOfRow[key][row] = m_keys.at(row).shownId[key];
            m_fieldIdOfRow[key][row] = m_keys.at(row).fieldId[key];
        }
        if (row < m_accepted.size())
            m_accepted[row] = -1;
        if (row < m_previous.size())
            m_previous[row] = -1;
    }
    // The joined titles may hold old texts now. Until the next setSearch() the titles are tested
    // one by one, since m_titleFound is empty.
    m_titlesValid = false;
    m_titleFound.clear();
}

void MediaTrackSearchModel::dropKeys()
{
    m_keysValid = false;
    m_keys.clear();
    m_accepted.clear();
    m_previous.clear();
    m_titlesValid = false;
    m_titles.clear();
    m_titleStarts.clear();
    m_titleFound.clear();
    for (int key = 0; key < 4; ++key) {
        m_shownIds[key].clear();
        m_shownTexts[key].clear();
        m_shownOrder[key].clear();
        m_shownRank[key].clear();
        m_shownIdOfRow[key].clear();
        m_fieldIdOfRow[key].clear();
        m_fieldIds[key].clear();
        m_fieldMatched[key].clear();
        m_lastShown[key].clear();
        m_lastField[key].clear();
        // Without the -1, a null text would look the same as the cleared last text and would be
        // given a number that stands for no entry.
        m_lastShownId[key] = -1;
        m_lastFieldId[key] = -1;
    }
}

void MediaTrackSearchModel::numberShownTexts(RowKeys& keys) const
{
    // The title is no browser column and goes unnumbered.
    for (int key = GenreKey; key <= AlbumKey; ++key) {
        // Shown and folded texts are numbered apart. The genres "Rock", "rock" and " Rock" get the
        // shown numbers 0, 1, 0, as the last is trimmed, and the folded numbers 0, 0, 1, as the
        // space stays.
        if (m_lastShownId[key] < 0 || !sameText(keys.shown[key], m_lastShown[key])) {
            auto found = m_shownIds[key].constFind(keys.shown[key]);
            if (found == m_shownIds[key].constEnd()) {
                // The number is the count of texts so far, so it is also the position of the text
                // in m_shownTexts. The folded numbers index m_fieldMatched in the same way, which
                // is why both are appended together.
                found = m_shownIds[key].insert(keys.shown[key], int(m_shownTexts[key].size()));
                m_shownTexts[key].append(keys.shown[key]);
            }
            m_lastShown[key] = keys.shown[key];
            m_lastShownId[key] = found.value();
        }
        keys.shownId[key] = m_lastShownId[key];
        if (m_lastFieldId[key] < 0 || !sameText(keys.field[key], m_lastField[key])) {
            auto field = m_fieldIds[key].constFind(keys.field[key]);
            if (field == m_fieldIds[key].constEnd()) {
                field = m_fieldIds[key].insert(keys.field[key], int(m_fieldIds[key].size()));
                m_fieldMatched[key].append(qint8(-1));
            }
            m_lastField[key] = keys.field[key];
            m_lastFieldId[key] = field.value();
        }
        keys.fieldId[key] = m_lastFieldId[key];
    }
}

void MediaTrackSearchModel::numberRows() const
{
    // One pass over the keys numbers each row and keeps its numbers beside.
    const int rows = int(m_keys.size());
    int* shownIds[4] = {};
    int* fieldIds[4] = {};
    for (int key = GenreKey; key <= AlbumKey; ++key) {
        m_shownIdOfRow[key].resize(rows);
        m_fieldIdOfRow[key].resize(rows);
        shownIds[key] = m_shownIdOfRow[key].data();
        fieldIds[key] = m_fieldIdOfRow[key].data();
    }
    RowKeys* all = m_keys.data();
    for (int row = 0; row < rows; ++row) {
        RowKeys& keys = all[row];
        numberShownTexts(keys);
        for (int key = GenreKey; key <= AlbumKey; ++key) {
            shownIds[key][row] = keys.shownId[key];
            fieldIds[key][row] = keys.fieldId[key];
        }
    }
}

void MediaTrackSearchModel::buildKeys() const
{
    const QAbstractItemModel* source = sourceModel();
    // Without a source the keys become valid and empty, and filterAcceptsRow() then turns down any
    // row asked of a non-empty search.
    const int rows = source ? source->rowCount() : 0;
    m_keys.resize(rows);
    for (int row = 0; row < rows; ++row)
        m_keys[row] = readKeys(source, row);
    numberRows();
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
    // Column 5 gives 1, the genre, and column 2 gives 0, the title; a column the search does not
    // read, such as 7, gives -1.
    for (int key = 0; key < 4; ++key) {
        if (KeyColumns[key] == sourceColumn)
            return key;
    }
    return -1;
}

}  // namespace

bool MediaTrackSearchModel::appendShownTextsInOrder(int sourceColumn, const QVector<int>& sourceRows,
                                                    QStringList& values) const
{
    const int key = keyOfColumn(sourceColumn);
    // The title column passes this test, but titles are not numbered, so the first source row
    // given for it makes the method return false further down.
    if (key < 0)
        return false;
    if (!m_keysValid)
        buildKeys();
    const QStringList& texts = m_shownTexts[key];
    // The kept order is stale when a text was numbered after it was made, which shows in the
    // sizes, or when the default locale has changed.
    if (m_shownOrder[key].size() != texts.size() || m_orderLocale != QLocale())
        orderShownTexts(key);
    // Where each text was first met: it orders texts that collate alike.
    QVector<int> firstMet(texts.size(), -1);
    const QVector<int>& ids = m_shownIdOfRow[key];
    const int rows = int(ids.size());
    int met = 0;
    for (int row : sourceRows) {
        if (row < 0 || row >= rows)
            return false;
        const int id = ids.at(row);
        if (id < 0 || id >= firstMet.size())
            return false;
        // Source rows with the text numbers 2, 0, 2 give text 2 the place 0 and text 0 the place
        // 1, and met ends at 2, the count of distinct texts.
        if (firstMet.at(id) < 0)
            firstMet[id] = met++;
    }
    values.reserve(values.size() + met);
    const QVector<int>& order = m_shownOrder[key];
    const QVector<int>& rank = m_shownRank[key];
    std::vector<int> alike;
    for (int at = 0; at < order.size();) {
        int end = at + 1;
        // Each round takes one run of texts of equal rank, keeps those met in the given rows and
        // orders them by first meeting. Runs themselves are already in collation order.
        while (end < order.size() && rank.at(order.at(end)) == rank.at(order.at(at)))
            ++end;
        alike.clear();
        for (int i = at; i < end; ++i) {
            if (firstMet.at(order.at(i)) >= 0)
                alike.push_back(order.at(i));
        }
        if (alike.size() > 1)
            std::sort(alike.begin(), alike.end(),
                      [&firstMet](int left, int right) { return firstMet.at(left) < firstMet.at(right); });
        for (int id : alike)
            values.append(texts.at(id));
        at = end;
    }
    return true;
}

void MediaTrackSearchModel::orderShownTexts(int key) const
{
    m_orderLocale = QLocale();
    const QStringList& texts = m_shownTexts[key];
    QCollator collator;
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(texts.size());
    for (const QString& text : texts)
        sortKeys.push_back(collator.sortKey(text));
    // The empty text after all others, as the browser lists put it.
    auto before = [&texts, &sortKeys](int left, int right) {
        // Answering false first for an empty left side also covers comparing it with itself, which
        // std::sort requires to be false.
        if (texts.at(left).isEmpty())
            return false;
        if (texts.at(right).isEmpty())
            return true;
        return CollationKeyCache::compare(texts.at(left), sortKeys[left], texts.at(right), sortKeys[right]) < 0;
    };
    QVector<int>& order = m_shownOrder[key];
    order.resize(texts.size());
    for (int id = 0; id < order.size(); ++id)
        order[id] = id;
    std::sort(order.begin(), order.end(), before);
    QVector<int>& rank = m_shownRank[key];
    rank.resize(texts.size());
    int current = 0;
    for (int i = 0; i < order.size(); ++i) {
        // Neighbours in the sorted order that do not come before one another share a rank. If the
        // order is 2, 0, 1 and texts 2 and 0 collate alike, both get rank 0 and text 1 gets rank
        // 1.
        if (i > 0 && before(order.at(i - 1), order.at(i)))
            ++current;
        rank[order.at(i)] = current;
    }
}

bool MediaTrackSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // An attribute outside the range accepts no row, even with an empty text. acceptsEveryRow()
    // repeats this range test and must keep agreeing with it.
    if (m_attribute < FilterAny || m_attribute > FilterAlbum)
        return false;
    if (m_text.isEmpty())
        return true;
    if (sourceParent.isValid())
        return false;  // the rows are a flat list
    // Tested after the empty text, so an empty search does not read the source for its keys.
    if (!m_keysValid)
        buildKeys();
    if (sourceRow < 0 || sourceRow >= m_keys.size())
        return false;

    // A row the previous, shorter text missed cannot hold the longer one; a
    // row the previous, longer text found holds the shorter one.
    if (sourceRow < m_previous.size()) {
        // A verdict of -1, from a row never asked or changed since, fits neither shortcut and
        // leads to a full test.
        const qint8 previous = m_previous.at(sourceRow);
        if (m_narrowed && previous == 0)
            return remember(sourceRow, false);
        if (!m_narrowed && previous == 1)
            return remember(sourceRow, true);
    }
    return remember(sourceRow, matches(sourceRow));
}

bool MediaTrackSearchModel::matches(int sourceRow) const
{
    // Both sides are case-folded, so an exact substring test ignores letter
    // case. The fields a library repeats go first: each is looked up by its
    // number, and the title of most rows is then never read.
    switch (m_attribute) {
    case FilterAny:
        // The order affects only the cost, as any one match is enough.
        return fieldMatches(sourceRow, GenreKey) || fieldMatches(sourceRow, ArtistKey)
            || fieldMatches(sourceRow, AlbumKey) || titleMatches(sourceRow);
    case FilterTitle:
        return titleMatches(sourceRow);
    case FilterGenre:
        return fieldMatches(sourceRow, GenreKey);
    case FilterArtist:
        return fieldMatches(sourceRow, ArtistKey);
    case FilterAlbum:
        return fieldMatches(sourceRow, AlbumKey);
    }
    return false;
}

bool MediaTrackSearchModel::fieldMatches(int sourceRow, int key) const
{
    const int id = sourceRow < m_fieldIdOfRow[key].size() ? m_fieldIdOfRow[key].at(sourceRow) : -1;
    // A row without a usable number is tested on its own text, and the answer is not kept.
    if (id < 0 || id >= m_fieldMatched[key].size())
        return m_keys.at(sourceRow).field[key].contains(m_foldedText);
    qint8& matched = m_fieldMatched[key][id];
    // The first row with this text runs the test and the others reuse it, so 5000 rows in 40
    // genres need at most 40 tests per search.
    if (matched < 0)
        matched = m_keys.at(sourceRow).field[key].contains(m_foldedText) ? 1 : 0;
    return matched == 1;
}

bool MediaTrackSearchModel::titleMatches(int sourceRow) const
{
    // The sizes agree only when findInTitles() completed its pass for the current text and no key
    // changed since.
    if (m_titleFound.size() == m_keys.size())
        return m_titleFound.at(sourceRow) == 1;
    return m_keys.at(sourceRow).field[TitleKey].contains(m_foldedText);
}

bool MediaTrackSearchModel::remember(int sourceRow, bool accepted) const
{
    // The first verdict after a new search or a drop creates the list, with all other rows at -1.
    if (m_accepted.size() != m_keys.size())
        m_accepted = QVector<qint8>(m_keys.size(), qint8(-1));
    m_accepted[sourceRow] = accepted ? 1 : 0;
    return accepted;
}

void MediaTrackSearchModel::setSortRanks(MediaTrackSortRanks* ranks)
{
    // The pointer is not owned: it must stay valid while set here, and null turns ranking off. The
    // order kept by the base class was made with the former ranks, so it is dropped before the
    // rows are filtered again.
    m_sortRanks = ranks;
    dropFreshOrder();
    refilter();
}

bool MediaTrackSearchModel::acceptsSourceRow(int sourceRow) const
{
    return filterAcceptsRow(sourceRow, QModelIndex());
}

bool MediaTrackSearchModel::acceptsEveryRow() const
{
    return m_text.isEmpty() && m_attribute >= FilterAny && m_attribute <= FilterAlbum;
}

const QVector<int>* MediaTrackSearchModel::sortRanks(int column) const
{
    // The ranks stand for the locale-aware comparison of their role, by row
    // of the rows they rank.
    const QAbstractItemModel* source = sourceModel();
    if (!m_sortRanks || sortRole() != m_sortRanks->role() || !isSortLocaleAware() || column < 0 || !source
        || source != m_sortRanks->rowsModel())
        return nullptr;
    // This may build the column and raise the generation, so a generation read before the call can
    // be out of date. The pointer leads into the ranks' own storage, which a later build or drop
    // may move or remove.
    const QVector<int>* ranks = m_sortRanks->ranks(column);
    // Null sends the base class to comparing the data of the rows, as for a column whose keys are
    // of mixed types.
    return ranks && ranks->size() == source->rowCount() ? ranks : nullptr;
}

quint64 MediaTrackSearchModel::sortRanksGeneration() const
{
    return m_sortRanks ? m_sortRanks->generation() : 0;
}
