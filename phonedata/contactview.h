#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include "phonedata/model/contactmodel.h"

class ContactDetailWdg;
struct ContactEditChange;
class IIPod;
class QAction;
class QMenu;
class QTableView;
class QToolButton;
class backup_reader;
class phone_data_provider;
class phone_data_store;
struct contact_list_st;
struct contact_node_st;
struct device_contact_node_st;

// The contacts of a device or of a contacts backup: the list on the left,
// the selected contact's details on the right. The list model belongs to the
// controller; the page borrows it and keeps the selection sensible across
// reloads and filter changes.
class ContactView : public QFrame
{
    Q_OBJECT

public:
    explicit ContactView(QWidget* parent = nullptr);
    ~ContactView() override;

    bool loadDeviceContacts(IIPod* device, phone_data_provider* provider);
    bool loadBackupContacts(backup_reader* reader, const QString& backupFolder);
    // Empties the page and gives the loaded list back to its owner.
    void clearContacts();
    void saveCheckStates();

    QPixmap contactPhoto(int contactId, bool scaled, bool* hasPhoto);
    QPixmap contactPhotoFromData(const uchar* data, qint64 size);

    // The folder an export of the page goes to; empty when there is none.
    QString chooseExportFolder();
    // The checked rows (and the selected ones when asked) as vCard files: one per
    // contact into the folder path (plain) or all into the file path.
    bool exportContactsToVCard(const QString& path, bool plain, contact_node_st* onlyContact, bool includeSelected);

    ContactDetailWdg* detailPage() const;
    phone_data_store* dataStore() const;
    QString sourceName() const;

signals:
    void UpdateButtonStatus();
    void exportSelected();
    void transferBackupContact(QString path);

protected slots:
    void onContactCurIndexChanged(QModelIndex pIndex);
    void onContactContextMenu(QPoint pos);
    void createMetaViewContextMenu();
    // The current contact, when it is checked, as a vCard file in a new dated folder.
    void transferonecontact();
    void onDeviceItemChanged();
    void onContactModelChanged();
    void onRecordContactModelSecectRow();

public slots:
    void onBtnContactAddClicked();
    void onBtnDetailEditClicked();
    void onBtnDoneClicked();
    void onSelectAll();
    void onContextMenuAboutToShow();
    void onMenuDisplayOrderAboutToShow();
    void onExportSelected();
    void onSelectRow(int row);
    void onContactFilterChanged();
    void onDelayedSelectRow();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    bool fillFromContactList(contact_list_st* list);
    bool fillFromDeviceContacts(device_contact_node_st* first);
    void applyColumnRules();
    void setEditing(bool editing);
    contact_node_st* recordOf(qint64 contactId) const;
    // contactId < 0 writes a new contact.
    void saveEdit(qint64 contactId, const QList<ContactEditChange>& changes);

    QTableView* m_list = nullptr;
    QToolButton* m_btnAdd = nullptr;
    QToolButton* m_btnDone = nullptr;
    QToolButton* m_btnEdit = nullptr;
    ContactDetailWdg* m_detail = nullptr;
    phone_data_store* m_dataStore = nullptr;
    phone_data_provider* m_provider = nullptr;
    backup_reader* m_backupReader = nullptr;
    bool m_fromBackup = false;
    // The contact the edit page shows: -1 for one made with Add.
    qint64 m_editedContact = -1;
    IIPod* m_device = nullptr;
    QString m_sourceName;
    QModelIndex m_currentIndex;
    // The controller's; it may go first when the program ends.
    QPointer<ContactModel> m_model;
    // Contact ids of the rows selected before the model emptied.
    QList<qint64> m_savedSelection;
    int m_pendingSelects = 0;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_displayOrderMenu = nullptr;
    QAction* m_importCsvAction = nullptr;
    QAction* m_importVcfAction = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_exportContactAction = nullptr;
    QAction* m_selectAllAction = nullptr;
    QAction* m_checkAllAction = nullptr;
    QAction* m_uncheckAllAction = nullptr;
    QAction* m_uncheckSelectedAction = nullptr;
    QAction* m_checkSelectedAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_firstLastAction = nullptr;
    QAction* m_lastFirstAction = nullptr;
};
