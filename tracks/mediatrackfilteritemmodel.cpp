#include "mediatrackfilteritemmodel.h"

#include <algorithm>

#include "mediatrackfilteritem.h"
#include "mediatrackmodel.h"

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
    clear();

    // The rows go in already in the order sort(0) gives them (the item's
    // operator<: "All", values in the locale's order, the empty value last;
    // stable, so equal values keep their order). Sorting the texts directly
    // spares the item model thousands of item comparisons on a large library.
    QStringList ordered = values;
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString& left, const QString& right) {
        if (left.isEmpty())
            return false;
        if (right.isEmpty())
            return true;
        return QString::localeAwareCompare(left, right) < 0;
    });

    QList<QStandardItem*> rows;
    rows.reserve(ordered.size() + 1);
    auto* all = new MediaTrackFilterItem;
    all->setAllRow(true);
    all->setText(QStringLiteral("%1 (%2 %3)").arg(tr("All")).arg(values.size()).arg(m_label));
    rows.append(all);
    for (const QString& value : std::as_const(ordered)) {
        auto* item = new MediaTrackFilterItem;
        item->setText(value.isEmpty() ? tr("(Null)") : value);
        item->setValue(value);
        rows.append(item);
    }
    // One insertion for the whole list rather than one per row.
    appendColumn(rows);
    setHorizontalHeaderLabels(QStringList(m_label));
    m_valueCount = int(values.size());
}

void MediaTrackFilterItemModel::retranslate(const QString& label)
{
    m_label = label;
    if (QStandardItem* first = item(0))
        first->setText(tr("All (%1 %2)").arg(m_valueCount).arg(m_label));
    for (int row = 1; row < rowCount(); ++row) {
        auto* entry = dynamic_cast<MediaTrackFilterItem*>(item(row));
        if (entry && entry->value().trimmed().isEmpty())
            entry->setText(tr("(Null)"));
    }
    setHorizontalHeaderLabels(QStringList(m_label));
}
