#include "tracks/model/mediatrackfilteritemmodel.h"

#include <QSignalBlocker>

#include <algorithm>
#include <vector>

#include "core/library/trackitemroles.h"
#include "tracks/model/mediatrackfilteritem.h"
#include "tracks/model/mediatrackmodel.h"

MediaTrackFilterItemModel::MediaTrackFilterItemModel(const QString& label, const QString& blankText,
                                                     MediaTrackModel* parent)
    : QStandardItemModel(parent)
    , m_label(label)
    , m_blankText(blankText)
    , m_valueCount(0)
{
}

const QString& MediaTrackFilterItemModel::label() const
{
    return m_label;
}

const QString& MediaTrackFilterItemModel::blankText() const
{
    return m_blankText;
}

int MediaTrackFilterItemModel::valueCount() const
{
    return m_valueCount;
}

void MediaTrackFilterItemModel::setValues(const QStringList& values)
{
    // The rows go in already in the order sort(0) gives them (the item's
    // operator<: "All", values in the locale's order, the empty value last;
    // stable, so equal values keep their order). Sorting the texts directly,
    // by kept collation keys, spares thousands of item comparisons and
    // collation runs on a large library.
    m_keys.sync();
    if (m_keys.size() > 4 * values.size() + 1024)
        m_keys.clear();
    struct Entry
    {
        const QString* text;
        QCollatorSortKey key;
    };
    std::vector<Entry> entries;
    entries.reserve(values.size());
    for (const QString& value : values)
        entries.push_back({&value, m_keys.key(value)});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& left, const Entry& right) {
        if (left.text->isEmpty())
            return false;
        if (right.text->isEmpty())
            return true;
        return CollationKeyCache::compare(*left.text, left.key, *right.text, right.key) < 0;
    });
    std::vector<const QString*> ordered;
    ordered.reserve(entries.size());
    for (const Entry& entry : entries)
        ordered.push_back(entry.text);
    fill(ordered);
}

void MediaTrackFilterItemModel::setOrderedValues(const QStringList& values)
{
    std::vector<const QString*> ordered;
    ordered.reserve(values.size());
    for (const QString& value : values)
        ordered.push_back(&value);
    fill(ordered);
}

void MediaTrackFilterItemModel::fill(const std::vector<const QString*>& ordered)
{
    m_blankRows.clear();
    // One reset for the whole list, its items given their new texts rather
    // than freed and made again: a refill on each keystroke of a search would
    // otherwise make thousands. The views hear of the reset alone.
    beginResetModel();
    {
        const QSignalBlocker blocker(this);
        if (columnCount() > 1)
            removeColumns(1, columnCount() - 1);
        else if (columnCount() == 0)
            setColumnCount(1);
        const int rows = int(ordered.size()) + 1;
        if (rowCount() > rows)
            removeRows(rows, rowCount() - rows);
        const int kept = rowCount();
        auto itemAt = [this](int row) {
            auto* entry = dynamic_cast<MediaTrackFilterItem*>(item(row));
            if (!entry) {
                entry = new MediaTrackFilterItem;
                setItem(row, entry);
            }
            return entry;
        };
        QList<QStandardItem*> added;
        added.reserve(rows - kept);
        for (int row = 0; row < rows; ++row) {
            MediaTrackFilterItem* entry = row < kept ? itemAt(row) : new MediaTrackFilterItem;
            if (row == 0) {
                entry->setAllRow(true);
                entry->setText(QStringLiteral("%1 (%2 %3)").arg(tr("All")).arg(int(ordered.size())).arg(m_label));
                entry->setData(QVariant(), ObjectRole);
            } else {
                const QString& value = *ordered.at(row - 1);
                entry->setAllRow(false);
                entry->setText(value.isEmpty() ? m_blankText : value);
                entry->setValue(value);
                if (value.trimmed().isEmpty())
                    m_blankRows.append(row);
            }
            if (row >= kept)
                added.append(entry);
        }
        // One insertion for the rows the last list did not have.
        if (!added.isEmpty())
            invisibleRootItem()->appendRows(added);
        setHorizontalHeaderLabels(QStringList(m_label));
    }
    endResetModel();
    m_valueCount = int(ordered.size());
}

void MediaTrackFilterItemModel::retranslate(const QString& label, const QString& blankText)
{
    m_label = label;
    m_blankText = blankText;
    if (QStandardItem* first = item(0))
        first->setText(tr("All (%1 %2)").arg(m_valueCount).arg(m_label));
    // Only blank values carry a translated text; the rows of the last
    // setValues() are known, unless the list was changed behind it.
    const bool rowsKnown = rowCount() == m_valueCount + 1;
    const int scanned = rowsKnown ? int(m_blankRows.size()) : rowCount() - 1;
    for (int i = 0; i < scanned; ++i) {
        auto* entry = dynamic_cast<MediaTrackFilterItem*>(item(rowsKnown ? m_blankRows.at(i) : i + 1));
        if (entry && entry->value().trimmed().isEmpty())
            entry->setText(m_blankText);
    }
    setHorizontalHeaderLabels(QStringList(m_label));
}
