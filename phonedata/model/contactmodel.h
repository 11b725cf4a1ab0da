#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QMultiHash>
#include <QObject>

#include <functional>
#include <optional>

class AbstractPlaylist;
class IDeviceContact;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
struct contact_list_st;
struct contact_node_st;
struct device_contact_node_st;

// The contacts of an address book or of a contacts backup, one checkable row
// each, behind a case-insensitive filter on the name. Remembers which
// contacts the user unchecked in each contact list while the program runs.
class ContactModel : public QObject
{
    Q_OBJECT

public:
    enum Roles {
        ContactPointerRole = Qt::UserRole,
        SortRole = Qt::UserRole + 10,
        FilterRole = Qt::UserRole + 11,
        NoNameRole = Qt::UserRole + 13,
        ContactIdRole = Qt::UserRole + 31
    };

    // Where the list shown at the moment comes from; null for none.
    using PlaylistSource = std::function<AbstractPlaylist*()>;

    explicit ContactModel(QObject* parent = nullptr);
    ~ContactModel() override;

    void setPlaylistSource(const PlaylistSource& source);

    QSortFilterProxyModel* proxyModel() const;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const;
    QStandardItem* itemFromSourceIndex(const QModelIndex& index) const;
    int rowCount() const;
    int sourceKind() const;

    // Record form: a contacts backup, or a device store without object list.
    void loadContactList(contact_list_st* list);
    // Object form of a device.
    void loadDeviceContacts(device_contact_node_st* first);
    // Empties the rows and lets go of the loaded list.
    void clear();
    void setContactFilter(const QString& text);

    void setAllCheckState(Qt::CheckState state);
    void setSelectedCheckState(Qt::CheckState state);

    QModelIndexList checkedIndexes() const;
    QModelIndexList allIndexes() const;
    QModelIndexList selectedIndexes() const;
    int checkedCount() const;
    bool hasUncheckedRows() const;
    bool hasCheckedRows() const;
    bool hasSelection() const;
    bool selectionHasUnchecked() const;
    bool selectionHasChecked() const;
    QStandardItem* currentItem() const;
    contact_list_st* backupContactList() const;

    void selectAllForRestore();
    void saveCheckStates();
    QList<qint64> uncheckedIdsOfCurrentPlaylist() const;
    void retranslate();

    static int displayOrder();
    static bool setDisplayOrder(int order);
    // The first e-mail address, else the first phone number, of a record-form contact.
    static QString contactFallbackText(const contact_node_st* node);

signals:
    void currentItemChanged(const QModelIndex& index);
    void selectedItemChanged();
    void modelSourcePreChanged();
    void modelSourceChanged();
    void reLoadData();
    void itemChanged();
    void contactFilterChanged();

public slots:
    void onItemChanged(QStandardItem* item);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    void emptyModels();
    void takeUncheckedIds(QList<qint64>* ids);
    void appendRow(quint64 pointer, qint64 id, QString name, bool unchecked);
    bool selectionHasCheckState(Qt::CheckState state) const;
    QStandardItem* checkItemOfProxyRow(int row) const;

    QStandardItemModel* m_source = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QItemSelection m_keptSelection;
    QModelIndexList m_selectedRows;
    QModelIndex m_current;
    // Only compared, never read through: they tell a reload from a new list.
    const void* m_lastRecordFirst = nullptr;
    const void* m_lastObjectFirst = nullptr;
    contact_list_st* m_recordList = nullptr;
    int m_sourceKind = 0;
    QMultiHash<qint64, qint64> m_unchecked;
    // The list id the rows were loaded under; their states are stored only under it.
    std::optional<qint64> m_loadedKey;
    PlaylistSource m_playlistSource;
};
