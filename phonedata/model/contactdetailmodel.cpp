/*
 * Keeps each row of three widgets as items of a standard model, every item holding its widget's
 * address and the row's label id, the last one also the group name. Searches by widget walk the
 * source model, while positions and free label ids are worked out on a proxy filtered to one
 * group. That filter is shared state: working out a position or a free id leaves it changed, and
 * rowCount counts through it.
 */
#include "phonedata/model/contactdetailmodel.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "phonedata/model/contactlabeltable.h"

namespace {

// Both ends are included: 100 to 102 gives three ids.
QList<int> idRange(int first, int last)
{
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

// Widgets are stored and compared as numbers; the model never follows the pointers.
qulonglong pointerValue(void* widget)
{
    return qulonglong(reinterpret_cast<quintptr>(widget));
}

}  // namespace

ContactDetailModel::ContactDetailModel(QObject* parent)
    : QObject(parent)
    , m_source(new QStandardItemModel(this))
    , m_groupFilter(new QSortFilterProxyModel(this))
    , m_phoneIds(idRange(1, 10))
    , m_emailIds(idRange(100, 102))
    , m_urlIds(idRange(300, 303))
    , m_addressIds(idRange(400, 402))
    , m_profileIds(idRange(500, 504))
    , m_messagingIds(idRange(600, 602))
    , m_relatedIds(idRange(700, 711))
    , m_dateIds(idRange(800, 801))
{
    connect(m_source, &QStandardItemModel::itemChanged, this, &ContactDetailModel::onItemChanged);
    m_groupFilter->setSourceModel(m_source);
    m_groupFilter->setFilterRole(GroupRole);
    // Column 2 is the only one addRow gives a group name, so the filter has to look there.
    m_groupFilter->setFilterKeyColumn(2);
}

ContactDetailModel::~ContactDetailModel() = default;

QString ContactDetailModel::groupName(int labelId)
{
    struct Range
    {
        int first;
        int last;
        const char* name;
    };
    static const Range ranges[] = {
        {1, 10, "Phone"},      {100, 102, "Email"},   {200, 201, "Tone"},           {300, 303, "URL"},
        {400, 402, "Address"}, {500, 504, "Profile"}, {600, 602, "InstantMessage"}, {700, 711, "RelatedPeople"},
        {800, 801, "Date"},    {900, 901, "Other"}};
    // Ids in the gaps have no group: 10 is Phone, but 11 gives an empty name.
    for (const Range& range : ranges) {
        if (labelId >= range.first && labelId <= range.last)
            return QString::fromLatin1(range.name);
    }
    return {};
}

QString ContactDetailModel::labelText(int labelId)
{
    const QString label = contactLabelOfId(labelId);
    return label.isEmpty() ? tr("other") : label;
}

int ContactDetailModel::labelIdOf(int group, const QString& label)
{
    return contactLabelIdOf(group, label);
}

int ContactDetailModel::valueCategory(int labelId)
{
    const QString group = groupName(labelId);
    if (group == QLatin1String("Phone") || group == QLatin1String("Email") || group == QLatin1String("Tone")
        || group == QLatin1String("URL"))
        return 1;
    if (group == QLatin1String("Address"))
        return 2;
    if (group == QLatin1String("InstantMessage"))
        return 3;
    return 0;
}

void ContactDetailModel::clear()
{
    // Sent before the rows go, so that listeners can still look them up.
    emit modelSourcePreChanged();
    m_source->clear();
}

int ContactDetailModel::rowCount() const
{
    // Counts only the rows that pass the current group filter.
    return m_groupFilter->rowCount();
}

void ContactDetailModel::setGroupFilter(const QString& groupName)
{
    // This matches substrings, which works because no group name contains another. An empty name
    // lets every row through.
    m_groupFilter->setFilterFixedString(groupName);
}

void ContactDetailModel::addRow(const QList<void*>& widgets, int labelId)
{
    // Any other number of widgets is ignored without a row being added, as the lookups and the
    // filter count on columns 0 to 2.
    if (widgets.size() != 3)
        return;
    QList<QStandardItem*> items;
    for (void* widget : widgets) {
        auto* item = new QStandardItem;
        item->setData(pointerValue(widget), WidgetRole);
        item->setData(labelId, LabelIdRole);
        items.append(item);
    }
    items.last()->setData(groupName(labelId), GroupRole);
    // The source model takes ownership of the items.
    m_source->appendRow(items);
}

void ContactDetailModel::removeRowOf(void* widget, int column)
{
    for (int row = 0; row < m_source->rowCount(); ++row) {
        QStandardItem* item = m_source->item(row, column);
        if (item && item->data(WidgetRole).toULongLong() == pointerValue(widget)) {
            // Only the row's items are deleted, not the widgets they name. The search ends here
            // because the following rows have moved up.
            m_source->removeRow(row);
            return;
        }
    }
}

int ContactDetailModel::rowOf(void* widget) const
{
    for (int row = 0; row < m_source->rowCount(); ++row) {
        for (int column = 0; column < 3; ++column) {
            QStandardItem* item = m_source->item(row, column);
            if (item && item->data(WidgetRole).toULongLong() == pointerValue(widget))
                return row;
        }
    }
    return -1;
}

// Finds a widget's neighbour: any of the row's three widgets leads to the one in the given column,
// or to null if the widget is in no row.
void* ContactDetailModel::widgetAt(void* widget, int column) const
{
    const int row = rowOf(widget);
    QStandardItem* item = row < 0 ? nullptr : m_source->item(row, column);
    return item ? reinterpret_cast<void*>(quintptr(item->data(WidgetRole).toULongLong())) : nullptr;
}

QList<int> ContactDetailModel::groupIds(int labelId) const
{
    for (const QList<int>* ids : {&m_phoneIds, &m_emailIds, &m_urlIds, &m_addressIds, &m_profileIds, &m_messagingIds,
                                  &m_relatedIds, &m_dateIds}) {
        if (ids->contains(labelId))
            return *ids;
    }
    // Tone (200, 201) and Other (900, 901) have no id list, so they end here as well as unknown
    // ids.
    return {};
}

int ContactDetailModel::positionInGroup(void* widget, int labelId)
{
    setGroupFilter(groupName(labelId));
    const int count = m_groupFilter->rowCount();
    for (int row = 0; row < count; ++row) {
        // Only widgets of column 2 are found; for any other the result is the number of rows in
        // the group, one past the last position.
        if (m_groupFilter->index(row, 2).data(WidgetRole).toULongLong() == pointerValue(widget))
            return row;
    }
    return count;
}

bool ContactDetailModel::isBeforeLastInGroup(void* widget, int labelId)
{
    return positionInGroup(widget, labelId) < m_groupFilter->rowCount() - 1;
}

int ContactDetailModel::nextFreeLabelId(int labelId)
{
    setGroupFilter(groupName(labelId));
    const int count = m_groupFilter->rowCount();
    const QList<int> ids = groupIds(labelId);
    // The first row of a group, or a label without an id list, keeps the id asked for.
    if (count == 0 || ids.isEmpty())
        return labelId;
    QList<int> used;
    for (int row = 0; row < count; ++row)
        used.append(m_groupFilter->index(row, 2).data(LabelIdRole).toInt());
    int candidate = ids.first();
    const int last = ids.first() + int(ids.size()) - 1;
    // The ids of a group are consecutive, so counting up visits them all. With 100 and 101 in use
    // the result is 102; with 102 taken too it is still 102, so a full group repeats its last id.
    while (candidate < last && used.contains(candidate))
        ++candidate;
    return candidate;
}

bool ContactDetailModel::isOutsideAddressGroup(int labelId) const
{
    // The Other ids 900 and 901 give false too, although they are not address ids.
    return labelId != 900 && labelId != 901 && !m_addressIds.contains(labelId);
}

bool ContactDetailModel::isOutsideProfileGroup(int labelId) const
{
    return labelId != 900 && labelId != 901 && !m_profileIds.contains(labelId);
}

void ContactDetailModel::setGroupLayout(QGridLayout* layout, int labelId)
{
    // Keyed by group name, so a layout set with id 100 is also found with 101. Setting it again
    // replaces the entry without deleting the old layout.
    m_groupLayouts.insert(groupName(labelId), layout);
}

QGridLayout* ContactDetailModel::groupLayout(int labelId) const
{
    return m_groupLayouts.value(groupName(labelId), nullptr);
}

void ContactDetailModel::onItemChanged(QStandardItem*)
{
}
