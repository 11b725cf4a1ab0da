/*
 * Shows the contacts of a device or of a backup as a list of names beside a detail page, and lets
 * the user edit and export them. A load first clears the old contacts, then fills the shared
 * ContactModel, whose signals drive the selection and the detail page. The rows carry pointers
 * into lists held by the data store or the backup reader, so the model has to be emptied before
 * either is given back. The model holds either address book records or device objects; for the
 * object form, the matching record is looked up in the store by contact id when editing or
 * exporting. A saved edit goes to the store and is followed by a full reload.
 */
#include "phonedata/contactview.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPair>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVector>

#include "core/controller/devicemodel.h"
#include "core/devices/attachment.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/backupplaylist.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "iipod.h"
#include "phonedata.h"
#include "phonedata/contactdetailwdg.h"
#include "phonedata/contacteditframe.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/model/contactnames.h"
#include "phonedata/model/vcardfiles.h"
#include "phonedata/smssavemegtypedialog.h"
#include "tasks/iphonetransferresultdlg.h"
#include "tracks/trackdisplaycustomstyle.h"
#include "videopages/optiondialog.h"
#include "zucontainers.h"
#include "zufileutils.h"
#include "zumessagebox.h"
#include "zuresourcemgr.h"

namespace {

// True while the item selected in the device tree is the device's contact list; the import and
// delete entries of the context menu depend on it.
bool isDeviceContacts()
{
    return DeviceModel::instance()->currentKind() == KindContacts2;
}

}  // namespace

ContactView::ContactView(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    DeviceModel* controller = DeviceModel::instance();
    m_model = controller->contactModel();
    // A plain list of names: no header row, no row numbers, no grid.
    auto* style = new TrackDisplayCustomStyle();
    // setStyle() does not take ownership, so the list is made the style's parent and deletes it.
    style->setParent(m_list);
    m_list->setStyle(style);
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setSortingEnabled(true);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMouseTracking(true);
    // The view works on the proxy, so its indexes are proxy indexes and go through mapToSource()
    // before an item is fetched from the source model.
    m_list->setModel(m_model->proxyModel());
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QTableView::customContextMenuRequested, this, &ContactView::onContactContextMenu);
    connect(controller, &DeviceModel::deviceItemChanged, this, &ContactView::onDeviceItemChanged);
    connect(m_model, &ContactModel::modelSourceChanged, this, &ContactView::onContactModelChanged);
    connect(m_model, &ContactModel::contactFilterChanged, this, &ContactView::onContactFilterChanged);
    connect(m_model, &ContactModel::itemChanged, this, &ContactView::UpdateButtonStatus);
    connect(m_model, &ContactModel::currentItemChanged, this, &ContactView::onContactCurIndexChanged);
    // Direct: the rows still stand when the selection is taken.
    connect(m_model, &ContactModel::modelSourcePreChanged, this, &ContactView::onRecordContactModelSecectRow,
            Qt::DirectConnection);
    // These connections must follow setModel(), which gives the view a new selection model.
    // Setting a model again would leave them on the old one. The page itself does not listen to
    // the view here but to the model's currentItemChanged above.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, m_model, &ContactModel::onCurrentChanged);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, m_model,
            &ContactModel::onSelectionChanged);
    connect(m_btnAdd, &QToolButton::clicked, this, &ContactView::onBtnContactAddClicked);
    connect(m_btnEdit, &QToolButton::clicked, this, &ContactView::onBtnDetailEditClicked);
    connect(m_btnDone, &QToolButton::clicked, this, &ContactView::onBtnDoneClicked);
    m_btnDone->hide();
}

// The model belongs to the DeviceModel and is used from there, so its rows are removed and the
// store or reader is let go before this view disappears.
ContactView::~ContactView()
{
    clearContacts();
}

// Lays out a two by two grid: the button bars on top, the list and the detail page below. The
// column stretches of 3 and 4 share the width, so 515 pixels split into about 221 for the list and
// 294 for the details, as far as minimum sizes allow.
void ContactView::setupUi()
{
    setObjectName(QStringLiteral("ContactView"));
    resize(515, 298);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* listBar = new QFrame(this);
    listBar->setObjectName(QStringLiteral("frmLstContactBar"));
    auto* listBarLayout = new QHBoxLayout(listBar);
    listBarLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    listBarLayout->setSpacing(0);
    listBarLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnAdd = new QToolButton(listBar);
    m_btnAdd->setObjectName(QStringLiteral("btnContactAdd"));
    listBarLayout->addWidget(m_btnAdd);
    grid->addWidget(listBar, 0, 0);

    auto* listFrame = new QFrame(this);
    listFrame->setObjectName(QStringLiteral("frmLstContact"));
    auto* listLayout = new QVBoxLayout(listFrame);
    listLayout->setObjectName(QStringLiteral("verticalLayout"));
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* container = new QFrame(listFrame);
    container->setObjectName(QStringLiteral("frmContactContainter"));
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    containerLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTableView(container);
    m_list->setObjectName(QStringLiteral("lstContact"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFrameShadow(QFrame::Plain);
    // Names are not edited in place; changes go through the edit page and saveEdit().
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    containerLayout->addWidget(m_list);
    listLayout->addWidget(container);
    grid->addWidget(listFrame, 1, 0);

    auto* detailBar = new QFrame(this);
    detailBar->setObjectName(QStringLiteral("frmDetailBar"));
    auto* detailBarLayout = new QHBoxLayout(detailBar);
    detailBarLayout->setObjectName(QStringLiteral("horizontalLayout"));
    detailBarLayout->setSpacing(0);
    detailBarLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnDone = new QToolButton(detailBar);
    m_btnDone->setObjectName(QStringLiteral("btnDone"));
    m_btnEdit = new QToolButton(detailBar);
    m_btnEdit->setObjectName(QStringLiteral("btnDetailEdit"));
    detailBarLayout->addWidget(m_btnDone);
    detailBarLayout->addWidget(m_btnEdit);
    grid->addWidget(detailBar, 0, 1);

    m_detail = new ContactDetailWdg(this);
    m_detail->setObjectName(QStringLiteral("frmContactDetail"));
    grid->addWidget(m_detail, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 4);
    retranslateUi();
}

void ContactView::retranslateUi()
{
    m_btnAdd->setText(tr("Add"));
    m_btnDone->setText(tr("Done"));
    m_btnEdit->setText(tr("Edit"));
}

ContactDetailWdg* ContactView::detailPage() const
{
    return m_detail;
}

phone_data_store* ContactView::dataStore() const
{
    return m_dataStore;
}

QString ContactView::sourceName() const
{
    return m_sourceName;
}

// Fills the list from the store and then, if the provider has device objects, again from those, so
// the object form is what stays on show. The store is kept even then, because recordOf(),
// contactPhoto() and saveEdit() need it. The result is that of the last fill tried, so it is false
// when there is nothing to list.
bool ContactView::loadDeviceContacts(IIPod* device, phone_data_provider* provider)
{
    clearContacts();
    if (!provider)
        return false;
    phone_data_store* store = Attachment::loadedDeviceStore(this, provider);
    m_provider = provider;
    device_contact_node_st* objects = provider->objectList();
    bool result = false;
    if (store) {
        m_dataStore = store;
        m_fromBackup = false;
        result = fillFromContactList(static_cast<contact_list_st*>(m_dataStore->list()));
    }
    if (objects)
        result = fillFromDeviceContacts(objects);
    // Picks the first row when the reload did not leave a selection, so the detail page has a
    // contact to show.
    if (m_model->rowCount() > 0 && !m_list->selectionModel()->hasSelection())
        onSelectRow(0);
    m_device = device;
    return result;
}

// Opens the backup and lists its contacts. The reader stays open after the load, since the rows
// point into its list and photos are read through it; clearContacts() closes it.
bool ContactView::loadBackupContacts(backup_reader* reader, const QString& backupFolder)
{
    clearContacts();
    if (!reader)
        return false;
    // Set before open(), so that after a failed open the next clearContacts() still closes this
    // reader and not a store.
    m_backupReader = reader;
    m_fromBackup = true;
    m_provider = nullptr;
    void* list = nullptr;
    if (!reader->open(backupFolder.toUtf8().constData(), &list, PhoneDataContacts))
        return false;
    const bool result = fillFromContactList(static_cast<contact_list_st*>(list));
    if (m_model->rowCount() > 0 && !m_list->selectionModel()->hasSelection())
        onSelectRow(0);
    m_sourceName = BackupPlaylist::folderName(backupFolder);
    m_device = nullptr;
    return result;
}

// Runs after a fill: shows column 0, which holds the check boxes, just for product type 3, and
// sorts by column 1 in ascending order.
void ContactView::applyColumnRules()
{
    m_list->setColumnHidden(0, ProductType != 3);
    m_list->sortByColumn(1, Qt::AscendingOrder);
}

// An empty or null list returns false and leaves the model untouched, which is why callers clear
// the old contacts first.
bool ContactView::fillFromContactList(contact_list_st* list)
{
    if (!list || !list->first)
        return false;
    m_model->loadContactList(list);
    applyColumnRules();
    return true;
}

bool ContactView::fillFromDeviceContacts(device_contact_node_st* first)
{
    if (!first)
        return false;
    m_model->loadDeviceContacts(first);
    applyColumnRules();
    return true;
}

// Takes the contacts off the page and gives their source back. The order is the point: check
// states are saved while the rows exist, then the rows and the detail page go, and last the list
// they point into. m_provider and m_device are left alone, because saveEdit() hands them to
// loadDeviceContacts() for the reload. A second call in a row finds no source and releases
// nothing.
void ContactView::clearContacts()
{
    if (m_model) {
        // A reload of the same list keeps what the user unchecked.
        m_model->saveCheckStates();
        // The rows point into the list: they go before the list is given back.
        m_model->clear();
    }
    m_detail->clearContact();
    m_currentIndex = QModelIndex();
    // m_fromBackup tells which owner holds the list, so it must keep its old value until this
    // choice is made.
    if (m_fromBackup) {
        if (m_backupReader)
            m_backupReader->close();
    } else if (m_dataStore) {
        m_dataStore->release();
    }
    m_dataStore = nullptr;
    m_backupReader = nullptr;
    m_fromBackup = false;
}

void ContactView::saveCheckStates()
{
    if (m_model)
        m_model->saveCheckStates();
}

// Reads from the same source as the list, the backup reader or the store, so the contact id must
// belong to the contacts loaded now.
QPixmap ContactView::contactPhoto(int contactId, bool scaled, bool* hasPhoto)
{
    return m_fromBackup ? loadBackupContactPhoto(m_backupReader, contactId, scaled, hasPhoto)
                        : loadStoreContactPhoto(m_dataStore, contactId, scaled, hasPhoto);
}

QPixmap ContactView::contactPhotoFromData(const uchar* data, qint64 size)
{
    return contactPhotoFromBytes(data, size);
}

// Shows the contact of a proxy index. The page is cleared first, so an invalid index leaves it
// empty instead of showing the former contact. changeEvent() calls this again with the kept index
// to rebuild the page in the new language.
void ContactView::onContactCurIndexChanged(QModelIndex pIndex)
{
    m_detail->clearContact();
    if (!pIndex.isValid())
        return;
    const QModelIndex source = m_model->mapToSource(pIndex);
    if (!source.isValid())
        return;
    m_currentIndex = pIndex;
    QStandardItem* item = m_model->itemFromSourceIndex(source);
    // The role holds a bare address as a number and sourceKind() alone tells its type: 1 means a
    // record, otherwise a device object. Reading it as the wrong type would be undefined
    // behaviour.
    const auto pointer = quintptr(item->data(ContactModel::ContactPointerRole).toULongLong());
    if (m_model->sourceKind() == 1)
        m_detail->showContactRecord(reinterpret_cast<contact_node_st*>(pointer), this);
    else
        m_detail->showDeviceContact(reinterpret_cast<IDeviceContact*>(pointer), this);
}

// Notes the ids of the selected contacts just before the model changes its source. Ids are kept
// rather than indexes, since indexes do not outlive the rows.
void ContactView::onRecordContactModelSecectRow()
{
    // A list emptied again before it was filled keeps what was taken from the rows.
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    m_savedSelection.clear();
    for (const QModelIndex& row : rows)
        m_savedSelection.append(row.data(ContactModel::ContactIdRole).toLongLong());
}

// Restores the selection after a reload. Just the first saved id is looked up, and row 0 is taken
// if it is gone: with 7 saved and rows holding 3, 7 and 9, row 1 is selected; with 5 saved, row 0.
void ContactView::onContactModelChanged()
{
    // The contact selected before the reload stays selected: the list is read
    // anew on every load, so its rows are found again by the contact's id.
    const int rows = m_model->rowCount();
    // A selection that is already there wins over the saved one.
    if (rows > 0 && !m_list->selectionModel()->hasSelection()) {
        int target = 0;
        for (int row = 0; !m_savedSelection.isEmpty() && row < rows; ++row) {
            const QModelIndex index = m_model->proxyModel()->index(row, 0);
            if (index.data(ContactModel::ContactIdRole).toLongLong() == m_savedSelection.first()) {
                target = row;
                break;
            }
        }
        onSelectRow(target);
    }
    m_savedSelection.clear();
    // Room for the check box, scaled with the screen and cut to whole pixels: at a zoom of 1.5, 25
    // becomes 37.
    m_list->setColumnWidth(0, int(25 * ZuResourceMgr::getZoomDPI()));
    m_list->setAlternatingRowColors(false);
    emit UpdateButtonStatus();
}

// Waits 300 ms before picking a row, so that typing in the filter does not load a contact at each
// key. The counter lets several running timers share one selection.
void ContactView::onContactFilterChanged()
{
    ++m_pendingSelects;
    QTimer::singleShot(300, this, &ContactView::onDelayedSelectRow);
}

// The first timer to fire does the work and sets the counter to 0, so the others find nothing to
// do. With changes at 0, 100 and 200 ms, the call at 300 ms selects and those at 400 and 500 ms
// pass by. A change made after the reset counts anew and is served by the next timer to fire.
void ContactView::onDelayedSelectRow()
{
    // A selected row the filter still shows stays selected.
    if (m_pendingSelects > 0 && !m_list->selectionModel()->hasSelection()) {
        onSelectRow(0);
        // If the filter hides every row, index(0, 1) is invalid and the kept index becomes invalid
        // with it.
        if (m_model && m_model->proxyModel())
            m_currentIndex = m_model->proxyModel()->index(0, 1);
    }
    m_pendingSelects = 0;
}

// Forgets the kept index, so a language change after the switch clears the detail page instead of
// reading a row of the former item.
void ContactView::onDeviceItemChanged()
{
    m_currentIndex = QModelIndex();
}

void ContactView::onSelectAll()
{
    m_list->selectAll();
}

void ContactView::onSelectRow(int row)
{
    m_list->selectRow(row);
}

void ContactView::onExportSelected()
{
    emit exportSelected();
}

// Returns the folder to export to, or an empty string when the user cancels or the folder cannot
// be written to; the caller must then stop. Product types 0, 1, 2 and 8 take the toolbar's folder
// without asking.
QString ContactView::chooseExportFolder()
{
    if (ProductType == 0 || ProductType == 1 || ProductType == 2 || ProductType == 8)
        return toolbarOutputFolder;
    const QString folder =
        UserPrompter::instance()->chooseFolder(this, tr("Select Folder"), smsSaveMegTypeDialog::defaultExportFolder());
    if (folder.isEmpty())
        return {};
    if (!ZuFileUtils::isFolderPathWritable(folder)) {
        ZuMessageBox::information(this, tr("Information"),
                                  tr("\"%1\" is not writable. Please select another one.").arg(folder),
                                  QDialogButtonBox::Ok);
        return {};
    }
    OptionDialog::setLastVideoFolder(folder);
    return folder;
}

// Writes the checked contacts, and with includeSelected the selected ones too, as vCards to the
// path. Returns false when there are no such rows; otherwise the result is the writer's. The
// onlyContact pointer is passed on to the writer and does not add a row here.
bool ContactView::exportContactsToVCard(const QString& path, bool plain, contact_node_st* onlyContact,
                                        bool includeSelected)
{
    if (!m_model)
        return false;
    QModelIndexList rows = m_model->checkedIndexes();
    if (includeSelected)
        rows += m_model->selectedIndexes();
    if (rows.isEmpty())
        return false;
    // The object form carries no records: the writer gets the store's records of the same contacts.
    QStandardItemModel records;
    if (m_model->sourceKind() == 2) {
        QModelIndexList mapped;
        for (const QModelIndex& row : std::as_const(rows)) {
            contact_node_st* node = recordOf(row.data(ContactModel::ContactIdRole).toLongLong());
            // A device object without a record in the store is left out of the export.
            if (!node)
                continue;
            auto* item = new QStandardItem;
            item->setData(qlonglong(reinterpret_cast<quintptr>(node)), ContactModel::ContactPointerRole);
            records.appendRow(item);
            mapped << records.indexFromItem(item);
        }
        rows = mapped;
    }
    // Exactly one source is handed on: the reader for a backup, the store otherwise.
    backup_reader* reader = m_fromBackup ? m_backupReader : nullptr;
    phone_data_store* store = m_fromBackup ? nullptr : m_dataStore;
    return plain ? writeVCardPlain(reader, store, rows, path, onlyContact)
                 : writeVCardQuotedPrintable(reader, store, rows, path, onlyContact);
}

// Exports the current contact to a new folder named after the device or backup and the time, so
// that exports in different seconds do not mix. The contact is passed as a record, which for the
// object form comes from the store.
void ContactView::transferonecontact()
{
    const QString folder = chooseExportFolder();
    if (folder.isEmpty() || !m_model)
        return;
    QStandardItem* item = m_model->currentItem();
    contact_node_st* node = nullptr;
    if (item && m_model->sourceKind() == 2)
        node = recordOf(item->data(ContactModel::ContactIdRole).toLongLong());
    else if (item)
        node = reinterpret_cast<contact_node_st*>(item->data(ContactModel::ContactPointerRole).toLongLong());
    if (!node)
        return;
    const QString name = m_device ? makeValidFileName(deviceText(m_device, &IIPod::deviceName)) : m_sourceName;
    const QString exportFolder = folder + QStringLiteral("/Contacts/Contact_") + name
        + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_hhmmss")) + QStringLiteral("_For_Outlook");
    QDir().mkpath(exportFolder);
    if (!exportContactsToVCard(exportFolder, true, node, false)) {
        // Nothing was written: no empty folder stays behind and no success is told.
        QDir().rmdir(exportFolder);
        ZuMessageBox::information(this, tr("Information"),
                                  tr("No contact was exported. Check the contact to export it."), QDialogButtonBox::Ok);
        return;
    }
    ZuDialogContainer<IPhoneTransferResultDlg> frame(this, true);
    frame.contentWidget()->setResult(tr("Transfer Results"), tr("Transfer Contacts in %1 Successfully.\n").arg(name),
                                     false);
    frame.contentWidget()->setFolder(exportFolder);
    frame.setModal(true);
    frame.exec();
}

// The signal's point is relative to the widget while exec() wants a screen position, so the
// cursor's position is used instead.
void ContactView::onContactContextMenu(QPoint)
{
    createMetaViewContextMenu();
    m_contextMenu->exec(QCursor::pos());
}

// Builds the menu anew for each request, which also gives it the current language. The actions
// belong to the menus, so deleting the menus ends the old action pointers and they must all be set
// again here.
void ContactView::createMetaViewContextMenu()
{
    delete m_contextMenu;
    // Deleted on its own: its parent is this view, and addMenu() does not hand it to the context
    // menu.
    delete m_displayOrderMenu;
    DeviceModel* controller = DeviceModel::instance();
    m_contextMenu = new QMenu(this);
    m_displayOrderMenu = new QMenu(tr("Display Order"), this);
    m_importCsvAction = m_contextMenu->addAction(tr("Import Contacts from *.csv file..."), controller,
                                                 &DeviceModel::onImportContact4Csv);
    m_importVcfAction = m_contextMenu->addAction(tr("Import Contacts from vCard file(s)..."), controller,
                                                 &DeviceModel::onImportContact4Vcf);
    m_contextMenu->addSeparator();
    m_exportAction = m_contextMenu->addAction(tr("Export to PC ..."), this, &ContactView::onExportSelected);
    m_exportContactAction =
        m_contextMenu->addAction(tr("Export Contact to vCard..."), this, &ContactView::transferonecontact);
    m_contextMenu->addSeparator();
    m_checkSelectedAction =
        m_contextMenu->addAction(tr("Check Selected"), controller, &DeviceModel::onCheckSelectedContact);
    m_uncheckSelectedAction =
        m_contextMenu->addAction(tr("Uncheck Selected"), controller, &DeviceModel::onUncheckSelectedContact);
    m_checkAllAction = m_contextMenu->addAction(tr("Check All"), controller, &DeviceModel::onCheckAllContact);
    m_uncheckAllAction = m_contextMenu->addAction(tr("Uncheck All"), controller, &DeviceModel::onUncheckAllContact);
    m_contextMenu->addSeparator();
    m_selectAllAction = m_contextMenu->addAction(tr("Select All"), this, &ContactView::onSelectAll);
    m_contextMenu->addSeparator();
    m_deleteAction = m_contextMenu->addAction(tr("Delete"), controller, &DeviceModel::onDeleteSelectedContact);
    m_contextMenu->addSeparator();
    m_contextMenu->addMenu(m_displayOrderMenu);
    m_firstLastAction = m_displayOrderMenu->addAction(tr("First,Last"), controller, &DeviceModel::onDisplayOrderFirst);
    m_lastFirstAction = m_displayOrderMenu->addAction(tr("Last,First"), controller, &DeviceModel::onDisplayOrderLast);
    connect(m_displayOrderMenu, &QMenu::aboutToShow, this, &ContactView::onMenuDisplayOrderAboutToShow);
    connect(m_contextMenu, &QMenu::aboutToShow, this, &ContactView::onContextMenuAboutToShow);
}

// Sets what the user can do right before the menu opens. Import and delete change the address
// book, so they need the device's contacts as well as product type 3; the check entries need the
// product type and a row they would affect.
void ContactView::onContextMenuAboutToShow()
{
    const bool device = isDeviceContacts();
    const bool full = ProductType == 3;
    for (QAction* action : {m_importCsvAction, m_importVcfAction}) {
        action->setVisible(device && full);
        action->setEnabled(device && full);
    }
    m_exportAction->setEnabled(m_model->hasSelection());
    // Only checked contacts are written, so the entry needs the check boxes.
    m_exportContactAction->setVisible(full);
    m_exportContactAction->setEnabled(full && m_model->currentItem());
    // Each check entry is offered when it has something to do: if all selected rows are checked,
    // "Check Selected" is greyed and "Uncheck Selected" is not.
    const QList<QPair<QAction*, bool>> checks {{m_checkSelectedAction, m_model->selectionHasUnchecked()},
                                               {m_uncheckSelectedAction, m_model->selectionHasChecked()},
                                               {m_checkAllAction, m_model->hasUncheckedRows()},
                                               {m_uncheckAllAction, m_model->hasCheckedRows()}};
    for (const auto& [action, allowed] : checks) {
        action->setVisible(full);
        action->setEnabled(full && allowed);
    }
    m_selectAllAction->setEnabled(m_model->rowCount() > 0);
    m_deleteAction->setVisible(device && full);
    m_deleteAction->setEnabled(device && full && m_model->hasSelection());
}

// Marks the order in use: 1 is "First,Last" and other values show as "Last,First". The actions are
// made checkable first, because a check mark needs a checkable action.
void ContactView::onMenuDisplayOrderAboutToShow()
{
    m_firstLastAction->setCheckable(true);
    m_lastFirstAction->setCheckable(true);
    const bool first = ContactModel::displayOrder() == 1;
    m_firstLastAction->setChecked(first);
    m_lastFirstAction->setChecked(!first);
}

// Swaps Edit for Done and switches the detail page. Add is disabled meanwhile, so that a second
// add cannot reset m_editedContact in the middle of an edit.
void ContactView::setEditing(bool editing)
{
    m_btnEdit->setVisible(!editing);
    m_btnDone->setVisible(editing);
    m_btnAdd->setEnabled(!editing);
    m_detail->setEditMode(editing);
}

// The id -1 stands for a contact that is not in the address book yet; saveEdit() passes it on in
// place of an id.
void ContactView::onBtnContactAddClicked()
{
    m_editedContact = -1;
    setEditing(true);
}

// Opens the edit page on the current contact's record. Without a current item or a matching
// record, the page is loaded with null and the id is set to -1, so the id never names a contact
// whose values are not on the page.
void ContactView::onBtnDetailEditClicked()
{
    setEditing(true);
    QStandardItem* item = m_model->currentItem();
    m_editedContact = item ? item->data(ContactModel::ContactIdRole).toLongLong() : -1;
    contact_node_st* node = item ? recordOf(m_editedContact) : nullptr;
    if (!node)
        m_editedContact = -1;
    m_detail->editPage()->loadContact(node);
}

// The changes are collected before edit mode ends, while the page still holds the user's input.
// Without changes nothing is written and the list is not reloaded.
void ContactView::onBtnDoneClicked()
{
    ContactEditframe* page = m_detail->editPage();
    const QList<ContactEditChange> changes = page ? page->changes() : QList<ContactEditChange>();
    setEditing(false);
    if (!changes.isEmpty())
        saveEdit(m_editedContact, changes);
}

// Walks the loaded list for the id and returns null if it is not there or no list is loaded. The
// node belongs to that list, so the pointer must not be kept past clearContacts().
contact_node_st* ContactView::recordOf(qint64 contactId) const
{
    // The object form carries no entry ids: the store's records of the same contact do.
    auto* list = m_fromBackup ? m_model->backupContactList()
                              : (m_dataStore ? static_cast<contact_list_st*>(m_dataStore->list()) : nullptr);
    for (contact_node_st* node = list ? list->first : nullptr; node; node = node->next) {
        if (node->record && node->record->id == contactId)
            return node;
    }
    return nullptr;
}

// Hands the changes to the store as one call and reloads the list if it succeeds. On failure the
// store's message is shown and the list stays as it was.
void ContactView::saveEdit(qint64 contactId, const QList<ContactEditChange>& changes)
{
    if (m_fromBackup) {
        ZuMessageBox::information(this, tr("Edit Contact"),
                                  tr("The contacts of a backup cannot be changed; the edit was not saved."));
        return;
    }
    // With no device's contacts loaded there is no address book to write to.
    if (!m_dataStore || !m_provider)
        return;
    // The texts live here while the layer reads them.
    QList<QByteArray> texts;
    // Returns a pointer into a byte array kept in texts. The pointers stay valid as the list
    // grows, because growing moves the array handles and not the bytes they refer to.
    const auto keep = [&texts](const QString& text, bool nullWhenEmpty) -> const char* {
        if (nullWhenEmpty && text.isEmpty())
            return nullptr;
        texts.append(text.toUtf8());
        return texts.last().constData();
    };
    QVector<contact_edit_st> edits;
    for (const ContactEditChange& change : changes) {
        // A missing label or key goes as null, but an empty text goes as "", since emptying a
        // value is itself a change. Label "", key "City" and text "" become null, "City" and "".
        // The order of values must follow the fields of contact_edit_st.
        edits.append({change.kind, change.field, change.valueId, keep(change.label, true), keep(change.key, true),
                      keep(change.text, false)});
    }
    // The edits and texts must outlive this call, as the structures hold bare pointers into them.
    if (!m_dataStore->editContact(contactId, edits.constData(), int(edits.size()))) {
        ZuMessageBox::warning(this, tr("Edit Contact"),
                              tr("The contact could not be saved: %1").arg(QString::fromUtf8(m_dataStore->message())));
        return;
    }
    // Read back what the address book now holds.
    loadDeviceContacts(m_device, m_provider);
}

// On a language change, sets the button texts, builds the detail page again and lets the model
// translate its own texts. The context menu needs nothing here, as it is rebuilt on each request.
void ContactView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    retranslateUi();
    onContactCurIndexChanged(m_currentIndex);
    m_model->retranslate();
}
