#include "tracks/model/mediatrackfilteritemmodel.h"

#include <algorithm>
#include <vector>

#include "tracks/model/mediatrackfilteritem.h"
#include "tracks/model/mediatrackmodel.h"

MediaTrackFilterItemModel::MediaTrackFilterItemModel(const QString& label, MediaTrackModel* parent)
    : QStandardItemModel(parent)
    , m_label(label)
    , m_valueCount(0)
{
}

const QString& MediaTrackFilterItemModel::label() const
{
    return m_label;
}

int MediaTrackFilterItemModel::valueCount() const
{
    return m_valueCount;
}

void MediaTrackFilterItemModel::setValues(const QStringList& values)
{
    // The column stays: removing and adding it again would make every view
    // of the list lay out its header anew on each refill.
    const bool keepColumn = columnCount() == 1;
    if (keepColumn)
        removeRows(0, rowCount());
    else
        clear();
    m_blankRows.clear();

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
    std::vector<Entry> ordered;
    ordered.reserve(values.size());
    for (const QString& value : values)
        ordered.push_back({&value, m_keys.key(value)});
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry& left, const Entry& right) {
        if (left.text->isEmpty())
            return false;
        if (right.text->isEmpty())
            return true;
        return CollationKeyCache::compare(*left.text, left.key, *right.text, right.key) < 0;
    });

    QList<QStandardItem*> rows;
    rows.reserve(qsizetype(ordered.size()) + 1);
    auto* all = new MediaTrackFilterItem;
    all->setAllRow(true);
    all->setText(QStringLiteral("%1 (%2 %3)").arg(tr("All")).arg(values.size()).arg(m_label));
    rows.append(all);
    for (const Entry& entry : ordered) {
        const QString& value = *entry.text;
        auto* item = new MediaTrackFilterItem;
        item->setText(value.isEmpty() ? tr("(Null)") : value);
        item->setValue(value);
        if (value.trimmed().isEmpty())
            m_blankRows.append(int(rows.size()));
        rows.append(item);
    }
    // One insertion for the whole list rather than one per row.
    if (keepColumn)
        invisibleRootItem()->appendRows(rows);
    else
        appendColumn(rows);
    setHorizontalHeaderLabels(QStringList(m_label));
    m_valueCount = int(values.size());
}

void MediaTrackFilterItemModel::retranslate(const QString& label)
{
    m_label = label;
    if (QStandardItem* first = item(0))
        first->setText(tr("All (%1 %2)").arg(m_valueCount).arg(m_label));
    // Only blank values carry a translated text; the rows of the last
    // setValues() are known, unless the list was changed behind it.
    const bool rowsKnown = rowCount() == m_valueCount + 1;
    const int scanned = rowsKnown ? int(m_blankRows.size()) : rowCount() - 1;
    for (int i = 0; i < scanned; ++i) {
        auto* entry = dynamic_cast<MediaTrackFilterItem*>(item(rowsKnown ? m_blankRows.at(i) : i + 1));
        if (entry && entry->value().trimmed().isEmpty())
            entry->setText(tr("(Null)"));
    }
    setHorizontalHeaderLabels(QStringList(m_label));
}
