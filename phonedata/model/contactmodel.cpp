/*
 * Loads contacts from either of two list forms into a two-column source model, check box in column
 * 0 and name in column 1, shown through a filtering proxy. A load empties the old rows, fetches
 * the remembered unchecked ids, appends the new rows and then emits modelSourceChanged. Selection
 * and current row arrive as proxy indexes, while the index lists handed out belong to the source
 * model. Rows keep raw pointers into the loaded list, so it must outlive them. saveCheckStates
 * reads the rows and must run before they are emptied.
 */
#include "phonedata/model/contactmodel.h"

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "phonedata.h"
#include "phonedata/model/contactlabels.h"
#include "phonedata/model/contactnames.h"

namespace {

// Skips values that are blank after trimming and goes on to the next one of the same property. The
// node itself must not be null; contactFallbackText checks that.
QString firstValueOf(const contact_node_st* node, int property)
{
    for (const contact_value_node_st* n = node->values; n; n = n->next) {
        const contact_value_st* value = n->value;
        if (!value || value->property != property || !value->value)
            continue;
        const QString text = QString::fromUtf8(value->value).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString noNameText()
{
    return ContactModel::tr("No Name");
}

}  // namespace

ContactModel::ContactModel(QObject* parent)
    : QObject(parent)
    , m_source(new QStandardItemModel(0, 2, this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    m_proxy->setSourceModel(m_source);
    m_proxy->setFilterRole(FilterRole);
    // The name column carries the filter and sort texts; the check column has neither.
    m_proxy->setFilterKeyColumn(1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortLocaleAware(true);
    m_proxy->setSortRole(SortRole);
    connect(m_source, &QStandardItemModel::itemChanged, this, &ContactModel::onItemChanged);
}

ContactModel::~ContactModel() = default;

void ContactModel::setPlaylistSource(const PlaylistSource& source)
{
    m_playlistSource = source;
}

QSortFilterProxyModel* ContactModel::proxyModel() const
{
    return m_proxy;
}

QModelIndex ContactModel::mapToSource(const QModelIndex& proxyIndex) const
{
    return m_proxy->mapToSource(proxyIndex);
}

QStandardItem* ContactModel::itemFromSourceIndex(const QModelIndex& index) const
{
    return m_source->itemFromIndex(index);
}

int ContactModel::rowCount() const
{
    return m_proxy->rowCount();
}

int ContactModel::sourceKind() const
{
    return m_sourceKind;
}

void ContactModel::emptyModels()
{
    // Emitted while the old rows still exist, so a directly connected listener can still read
    // their check states.
    emit modelSourcePreChanged();
    m_source->removeRows(0, m_source->rowCount());
    m_current = QModelIndex();
    m_keptSelection.clear();
    emit itemChanged();
    m_selectedRows.clear();
}

void ContactModel::appendRow(quint64 pointer, qint64 id, QString name, bool unchecked)
{
    // The items get their data before they join the model, so filling a row sends no itemChanged.
    // After appendRow the model owns both.
    auto* check = new QStandardItem;
    check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
    check->setCheckState(unchecked ? Qt::Unchecked : Qt::Checked);
    check->setData(pointer, ContactPointerRole);
    check->setData(id, ContactIdRole);
    auto* label = new QStandardItem;
    const bool noName = name.isEmpty();
    if (noName)
        name = noNameText();
    label->setData(name, Qt::DisplayRole);
    label->setData(name.trimmed(), SortRole);
    label->setData(name.trimmed(), FilterRole);
    // Marks the placeholder so that retranslate() can replace it without touching a contact whose
    // real name happens to read the same.
    label->setData(noName ? 1 : 0, NoNameRole);
    label->setData(pointer, ContactPointerRole);
    label->setEditable(false);
    m_source->appendRow({check, label});
}

void ContactModel::takeUncheckedIds(QList<qint64>* ids)
{
    AbstractPlaylist* playlist = m_playlistSource ? m_playlistSource() : nullptr;
    // Remembers which list the rows belong to, with -1 for no playlist, so that saveCheckStates
    // can refuse to file them under another.
    m_loadedKey = playlist ? playlist->id() : -1;
    *ids = uncheckedIdsOfCurrentPlaylist();
}

void ContactModel::loadContactList(contact_list_st* list)
{
    // The old filter goes first, otherwise it would hide rows of the new list.
    setContactFilter(QString());
    emptyModels();
    m_sourceKind = 1;
    m_recordList = list;
    const void* first = list ? list->first : nullptr;
    // An unchanged first node counts as a reload. The remembered pointer starts as null, so an
    // empty list loaded first also emits reLoadData.
    if (first == m_lastRecordFirst)
        emit reLoadData();
    else
        m_lastRecordFirst = first;
    QList<qint64> unchecked;
    takeUncheckedIds(&unchecked);
    for (contact_node_st* node = list ? list->first : nullptr; node; node = node->next) {
        // A node without a record still gets a row, with id 0 and a name taken from its values or
        // the placeholder.
        const qint64 id = node->record ? qint64(node->record->id) : 0;
        QString name = contactDisplayName(node->record);
        if (name.isEmpty())
            name = contactFallbackText(node);
        appendRow(quint64(reinterpret_cast<quintptr>(node)), id, name, unchecked.contains(id));
    }
    emit modelSourceChanged();
}

void ContactModel::loadDeviceContacts(device_contact_node_st* first)
{
    setContactFilter(QString());
    emptyModels();
    m_sourceKind = 2;
    if (first == m_lastObjectFirst)
        emit reLoadData();
    else
        m_lastObjectFirst = first;
    QList<qint64> unchecked;
    takeUncheckedIds(&unchecked);
    for (device_contact_node_st* node = first; node; node = node->next) {
        IDeviceContact* contact = node->contact;
        if (!contact)
            continue;
        QString name = contactDisplayName(contact->prefix(), contact->firstName(), contact->middleName(),
                                          contact->lastName(), contact->suffix());
        // An unnamed contact shows its e-mail address, then its phone number, each picked by label
        // rank; if both are blank, appendRow puts in the placeholder.
        if (name.isEmpty()) {
            name = preferredContactValue(contact, 1).trimmed();
            if (name.isEmpty())
                name = preferredContactValue(contact, 0).trimmed();
        }
        appendRow(quint64(reinterpret_cast<quintptr>(contact)), contact->id(), name, unchecked.contains(contact->id()));
    }
    emit modelSourceChanged();
}

// The source kind and the remembered first pointers survive, so loading the same list again after
// this still counts as a reload.
void ContactModel::clear()
{
    setContactFilter(QString());
    emptyModels();
    // The owner may take the list back now; no query may hand it out any more.
    m_recordList = nullptr;
}

void ContactModel::setContactFilter(const QString& text)
{
    // The text is matched literally, not as a pattern, and an empty one lets all rows through.
    // itemChanged follows because the counts below cover visible rows.
    m_proxy->setFilterFixedString(text);
    emit itemChanged();
    emit contactFilterChanged();
}

QStandardItem* ContactModel::checkItemOfProxyRow(int row) const
{
    return m_source->itemFromIndex(m_proxy->mapToSource(m_proxy->index(row, 0)));
}

void ContactModel::setAllCheckState(Qt::CheckState state)
{
    const int rows = m_proxy->rowCount();
    // Items are collected before any is changed: each change sends signals through the proxy, and
    // its row numbers could shift under a loop still using them. Rows hidden by the filter keep
    // their state.
    QList<QStandardItem*> items;
    for (int row = 0; row < rows; ++row)
        items.append(checkItemOfProxyRow(row));
    for (QStandardItem* item : std::as_const(items)) {
        if (item)
            item->setCheckState(state);
    }
}

void ContactModel::setSelectedCheckState(Qt::CheckState state)
{
    for (const QModelIndex& index : selectedIndexes()) {
        // The selected index may lie in the name column, so the check item is fetched from column
        // 0 of the same row.
        if (QStandardItem* item = m_source->item(index.row(), 0))
            item->setCheckState(state);
    }
}

// Works on visible rows: with 10 contacts checked and a filter that leaves 3, the result holds 3
// source indexes.
QModelIndexList ContactModel::checkedIndexes() const
{
    QModelIndexList result;
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        QStandardItem* item = checkItemOfProxyRow(row);
        if (item && item->checkState() != Qt::Unchecked)
            result.append(item->index());
    }
    return result;
}

QModelIndexList ContactModel::allIndexes() const
{
    QModelIndexList result;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        result.append(m_proxy->mapToSource(m_proxy->index(row, 0)));
    return result;
}

QModelIndexList ContactModel::selectedIndexes() const
{
    QModelIndexList result;
    for (const QModelIndex& index : m_selectedRows) {
        // Indexes that do not belong to the proxy are dropped, since mapToSource accepts only the
        // proxy's own.
        const QModelIndex source = index.model() == m_proxy ? m_proxy->mapToSource(index) : QModelIndex();
        if (source.isValid())
            result.append(source);
    }
    return result;
}

int ContactModel::checkedCount() const
{
    return int(checkedIndexes().size());
}

bool ContactModel::hasUncheckedRows() const
{
    return checkedCount() < rowCount();
}

bool ContactModel::hasCheckedRows() const
{
    return checkedCount() > 0;
}

bool ContactModel::hasSelection() const
{
    return !m_selectedRows.isEmpty() && rowCount() > 0;
}

bool ContactModel::selectionHasCheckState(Qt::CheckState state) const
{
    if (rowCount() == 0)
        return false;
    for (const QModelIndex& index : selectedIndexes()) {
        QStandardItem* item = m_source->item(index.row(), 0);
        if (item && item->checkState() == state)
            return true;
    }
    return false;
}

bool ContactModel::selectionHasUnchecked() const
{
    return selectionHasCheckState(Qt::Unchecked);
}

bool ContactModel::selectionHasChecked() const
{
    return selectionHasCheckState(Qt::Checked);
}

QStandardItem* ContactModel::currentItem() const
{
    if (!m_current.isValid() || m_current.model() != m_proxy)
        return nullptr;
    return m_source->itemFromIndex(m_proxy->mapToSource(m_current));
}

contact_list_st* ContactModel::backupContactList() const
{
    // The kind check matters because loading the object form leaves m_recordList as it was.
    return m_sourceKind == 1 ? m_recordList : nullptr;
}

void ContactModel::selectAllForRestore()
{
    // In the object form the pointer role holds an IDeviceContact, so the cast to contact_node_st
    // below is valid for kind 1 alone.
    if (m_sourceKind != 1)
        return;
    // Goes over the source model, so filtered-out and unchecked contacts are flagged too.
    for (int row = 0; row < m_source->rowCount(); ++row) {
        QStandardItem* item = m_source->item(row, 0);
        auto* node =
            item ? reinterpret_cast<contact_node_st*>(quintptr(item->data(ContactPointerRole).toULongLong())) : nullptr;
        if (node && node->record)
            node->record->restoreFlag = 1;
    }
}

void ContactModel::saveCheckStates()
{
    AbstractPlaylist* playlist = m_playlistSource ? m_playlistSource() : nullptr;
    if (!playlist)
        return;
    const int kind = playlist->type();
    if (kind != KindContacts && kind != KindContactsBackup && kind != KindContacts2)
        return;
    const qint64 key = playlist->id();
    // Without rows there is nothing to remember; rows loaded for another list are not this list's.
    if (m_source->rowCount() == 0 || !m_loadedKey || *m_loadedKey != key)
        return;
    // The old entry is replaced as a whole, and unchecked ids alone are stored. If list 7 holds
    // contacts 11, 12 and 13 with 12 unchecked, it keeps just 12; a contact added later starts
    // checked. Reading the source model includes rows hidden by the filter.
    m_unchecked.remove(key);
    for (int row = 0; row < m_source->rowCount(); ++row) {
        QStandardItem* item = m_source->item(row, 0);
        if (item && item->data(Qt::CheckStateRole).toInt() == 0)
            m_unchecked.insert(key, item->data(ContactIdRole).toLongLong());
    }
}

QList<qint64> ContactModel::uncheckedIdsOfCurrentPlaylist() const
{
    AbstractPlaylist* playlist = m_playlistSource ? m_playlistSource() : nullptr;
    return m_unchecked.values(playlist ? playlist->id() : -1);
}

void ContactModel::retranslate()
{
    const QString text = noNameText();
    // Source row numbers stay put even if the proxy sorts or filters again after a change.
    for (int row = 0; row < m_source->rowCount(); ++row) {
        QStandardItem* item = m_source->item(row, 1);
        if (!item || item->data(NoNameRole).toInt() == 0)
            continue;
        item->setData(text, Qt::DisplayRole);
        item->setData(text, SortRole);
        item->setData(text, FilterRole);
    }
}

int ContactModel::displayOrder()
{
    return contactDisplayOrder();
}

bool ContactModel::setDisplayOrder(int order)
{
    return setContactDisplayOrder(order);
}

QString ContactModel::contactFallbackText(const contact_node_st* node)
{
    if (!node)
        return {};
    const QString mail = firstValueOf(node, ContactPropertyEmail);
    return mail.isEmpty() ? firstValueOf(node, ContactPropertyPhone) : mail;
}

void ContactModel::onItemChanged(QStandardItem*)
{
    emit itemChanged();
}

void ContactModel::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The slot receives differences, not the whole selection, so they are merged into
    // m_keptSelection. A selected row may bring one index per column; the set keeps the first, so
    // row 4 with both columns counts once.
    m_keptSelection.merge(selected, QItemSelectionModel::Select);
    m_keptSelection.merge(deselected, QItemSelectionModel::Deselect);
    m_selectedRows.clear();
    QSet<int> rows;
    for (const QModelIndex& index : m_keptSelection.indexes()) {
        if (!rows.contains(index.row())) {
            rows.insert(index.row());
            m_selectedRows.append(index);
        }
    }
    emit selectedItemChanged();
}

void ContactModel::onCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    // The signal precedes the assignment, so during it currentItem() still answers for the
    // previous row; the new index is in the argument.
    emit currentItemChanged(current);
    m_current = current;
}
