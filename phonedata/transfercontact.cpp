/*
 * Turns one contact command into a linked list of engine tasks and blocks the caller until that
 * list has ended. An export, import, delete or restore call records the device, builds one node
 * per row, file or backup list, then hands the list to the task engine and opens a modal dialog.
 * The engine's callback raises a signal whose slot closes that dialog, after which the finished
 * items are counted and the list is freed. Contact rows come in two forms, objects or records, and
 * are brought to record nodes before the engine gets them. A shared stop flag, set when devices go
 * away, ends building and prevents a start.
 */
#include "phonedata/transfercontact.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "contactcsv.h"
#include "filenames.h"
#include "iipod.h"
#include "phonedata.h"
#include "tasklist.h"
#include "transfertask.h"
#include "zucontainers.h"
#include "zuwaitingwidget.h"

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/services/sharedhelpers.h"
#include "phonedata/dnddlg.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/model/contactnames.h"

namespace {

// Gives a C string in malloc memory, to be released with free. The extra byte copies the NUL that
// QByteArray keeps behind its data: "é" is two UTF-8 bytes, so three are allocated and copied. The
// result is null when the allocation fails.
char* dupUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    char* copy = static_cast<char*>(std::malloc(size_t(bytes.size()) + 1));
    if (copy)
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()) + 1);
    return copy;
}

// The model a row belongs to tells how its entry is to be read: a device's
// contacts in object form, or a record-form list of a backup or a store.
bool isObjectFormRow(const QModelIndex& row)
{
    // The contact model is looked for as the QObject parent of the row's own model. An index
    // without a model, or one whose model has another parent, counts as record form.
    const auto* contacts = qobject_cast<const ContactModel*>(row.model() ? row.model()->parent() : nullptr);
    return contacts && contacts->sourceKind() == 2;
}

// The model hands the pointer over as an integer, 0 when the role holds nothing. What it points to
// depends on isObjectFormRow, so ask that before casting: the wrong cast would read one type as
// the other.
quintptr entryOfRow(const QModelIndex& row)
{
    return quintptr(row.data(ContactModel::ContactPointerRole).toULongLong());
}

// Both forms end in contactDisplayName, from the separate name parts of an object or from a whole
// record. A row without an entry gives an empty string.
QString displayNameOfRow(const QModelIndex& row)
{
    const quintptr entry = entryOfRow(row);
    if (!entry)
        return QString();
    if (isObjectFormRow(row)) {
        auto* contact = reinterpret_cast<IDeviceContact*>(entry);
        return contactDisplayName(contact->prefix(), contact->firstName(), contact->middleName(), contact->lastName(),
                                  contact->suffix());
    }
    return contactDisplayName(reinterpret_cast<const contact_node_st*>(entry)->record);
}

// The device's loaded contact list, of which its object-form contacts are views.
contact_list_st* deviceContactList(IIPod* device)
{
    DeviceModel* controller = DeviceModel::instance();
    AbstractDevice* owner = device ? controller->deviceOf(device) : nullptr;
    // KindContacts is only a fallback: the first of the two playlists that has a loaded store
    // wins.
    for (int kind : {KindContacts2, KindContacts}) {
        AbstractPlaylist* playlist = controller->playlistOfKind(owner, kind);
        phone_data_provider* provider = playlist ? playlist->phoneDataProvider() : nullptr;
        phone_data_store** holder = provider ? provider->storeHolder() : nullptr;
        if (holder && *holder)
            return static_cast<contact_list_st*>((*holder)->list());
    }
    return nullptr;
}

// The leading underscore is part of the pattern, so the result can be appended straight to a base
// name. It resolves to whole seconds.
QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMddHHmmss"));
}

}  // namespace

TransferContact::TransferContact(QWidget* parent)
    : QObject(parent)
    , m_parentWidget(parent)
    , m_task(std::make_unique<TransferTask>())
{
    // With the default connection type, a signal emitted by the callback on another thread is
    // queued to this object's thread. The dialog is then closed from there, and an end announced
    // before the dialog opens waits until its event loop runs.
    connect(this, &TransferContact::transferSucceed, this, &TransferContact::onTransferSucceed);
    connect(this, &TransferContact::transferEnded, this, &TransferContact::onEndWait);
    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::deviceDeleting, this, &TransferContact::onDeviceDeleting);
    connect(controller, &DeviceModel::deviceDeleted, this, &TransferContact::onDeviceDeleted);
}

TransferContact::~TransferContact()
{
    // The engine stops and returns before the map it may still read goes.
    m_task.reset();
    freecsvItem_deviceItem_map(m_csvFieldMap);
    // The guarded pointer is null if the widget is already gone, and deleting null does nothing.
    delete m_waitingWidget;
}

void TransferContact::setExportType(int code)
{
    struct ExportType
    {
        int vCard;
        int oneFile;
        int flavour;
    };
    // Indexed by code minus one: code 2 picks {1, 0, ...}, a vCard file for each contact, and code
    // 3 picks {0, 1, TaskCsvGoogle}, one CSV file for the whole export. A code outside the table
    // leaves the previous settings in place.
    static const ExportType types[] = {{1, 1, TaskCsvHotmail}, {1, 0, TaskCsvHotmail}, {0, 1, TaskCsvGoogle},
                                       {0, 1, TaskCsvHotmail}, {0, 1, TaskCsvYahoo},   {0, 1, TaskCsvOutlook}};
    if (code < 1 || code > int(std::size(types)))
        return;
    const ExportType& type = types[code - 1];
    m_vCard = type.vCard;
    m_oneFile = type.oneFile;
    m_csvFlavour = type.flavour;
}

bool TransferContact::succeeded() const
{
    return m_succeeded;
}

QString TransferContact::outputFolder() const
{
    return m_outputFolder;
}

int TransferContact::succeededItems() const
{
    return m_succeededItems;
}

void TransferContact::exportContacts(const QModelIndexList& rows, IIPod* device, const QString& baseName,
                                     const QString& destination, const QString& backupFolder)
{
    runTaskList(buildExportTaskList(rows, device, baseName, destination, backupFolder));
}

tasklist_st* TransferContact::buildExportTaskList(const QModelIndexList& rows, IIPod* device, const QString& baseName,
                                                  const QString& destination, const QString& backupFolder)
{
    if (destination.isEmpty() || rows.isEmpty())
        return nullptr;
    m_device = device;
    QString base = baseName;
    if (device)
        base = makeValidFileName(deviceText(device, &IIPod::deviceName));
    const QString name = QStringLiteral("Contact_") + base + timeStamp();
    QString folder = destination + QStringLiteral("/Contacts/") + name;
    // A one-file export writes straight into Contacts and uses the stamped name for the file.
    // Otherwise the stamped name becomes a folder that holds one file per contact.
    if (m_oneFile == 1) {
        m_singleFileName = name;
        folder = destination + QStringLiteral("/Contacts");
    }
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    m_outputFolder = folder;
    // Names must be told apart only within one export, so the list starts empty before the paths
    // are built.
    m_usedNames.clear();
    int kind = ExportDeviceContacts;
    // The list currently shown decides the kind, not whether a device was passed.
    if (DeviceModel::instance()->currentKind() == KindContactsBackup) {
        m_backupFolder = backupFolder;
        kind = ExportBackupContacts;
    }
    return buildContactTaskList(rows, device, kind, folder, {}, nullptr);
}

void TransferContact::importContacts(const QStringList& files, IIPod* device, bool csv)
{
    if (!device || files.isEmpty())
        return;
    m_device = device;
    // Matching comes before the list is built because each import item takes the resulting map.
    // The map made from the first file serves the other files too.
    if (csv && !matchCsvFields(files.first()))
        return;
    runTaskList(buildContactTaskList({}, device, ImportFiles, QString(), files, nullptr));
}

bool TransferContact::matchCsvFields(const QString& file)
{
    char* path = dupUtf8(file);
    m_csvFieldMap = loadcontactcsvfileinfo(path);
    std::free(path);
    if (!m_csvFieldMap)
        return false;
    ZuDialogContainer<DndDlg> frame(m_parentWidget, true);
    frame.contentWidget()->setWindowTitle(tr("Information"));
    frame.contentWidget()->setCsvMapping(m_csvFieldMap, file);
    frame.setModal(true);
    frame.show();
    const int answer = frame.exec();
    // The dialog runs its own event loop, so the device can go while it is open; an accepted
    // answer then counts as cancelled.
    if (answer == QDialog::Accepted && !m_stopped)
        return true;
    // The dialog never frees the map; nothing else will read it now.
    freecsvItem_deviceItem_map(m_csvFieldMap);
    // Cleared so that the destructor does not free the same map again.
    m_csvFieldMap = nullptr;
    frame.close();
    return false;
}

void TransferContact::deleteContacts(const QModelIndexList& rows, IIPod* device)
{
    if (!device)
        return;
    m_device = device;
    runTaskList(buildContactTaskList(rows, device, DeleteContacts, QString(), {}, nullptr));
}

void TransferContact::restoreContacts(contact_list_st* list, IIPod* device)
{
    if (!list || !device)
        return;
    m_device = device;
    runTaskList(buildContactTaskList({}, device, RestoreBackup, QString(), {}, list));
}

tasklist_st* TransferContact::buildContactTaskList(const QModelIndexList& rows, IIPod* device, int kind,
                                                   const QString& folder, const QStringList& files,
                                                   contact_list_st* list)
{
    m_device = device;
    m_taskKind = kind;
    int count = int(rows.size());
    if (kind == ImportFiles)
        count = int(files.size());
    else if (kind == RestoreBackup)
        count = 1;
    tasklist_st* head = nullptr;
    // A stop ends the loop early and the nodes made so far are still returned, so the caller has
    // to free a partial list as well.
    for (int i = 0; i < count && !m_stopped; ++i) {
        QModelIndex row;
        if (!rows.isEmpty()) {
            row = rows.value(i);
            // An unusable row gets no node, which can leave the list shorter than the selection.
            // Imports and restores pass no rows and skip this check.
            if (row.row() < 0 || row.column() < 0 || !row.model())
                continue;
        }
        tasklist_st* node = appendTaskNode(&head);
        if (!node)
            break;
        node->type = kind;
        node->param = -1;
        taskitem_st* item = node->item;
        item->device = m_device;
        const quintptr entry = row.isValid() ? entryOfRow(row) : 0;
        switch (kind) {
        case DeleteContacts:
            item->contact_delete_entry = contactNodeOfRow(row);
            break;
        case ExportDeviceContacts:
            item->contact_csv_format = m_csvFlavour;
            item->contact_entry = contactNodeOfRow(row);
            item->contact_export_path = dupUtf8(makeContactFilePath(folder, row));
            break;
        case ExportBackupContacts: {
            item->backup_csv_format = m_csvFlavour;
            item->backup_export_path = dupUtf8(makeContactFilePath(folder, row));
            const auto* contact = reinterpret_cast<const contact_node_st*>(entry);
            // A backup contact is passed as its record and values taken directly from the node,
            // together with the backup folder, without the lookup that device contacts need.
            item->backup_record = contact ? contact->record : nullptr;
            item->backup_values = contact ? contact->values : nullptr;
            item->backup_text = dupUtf8(m_backupFolder);
            break;
        }
        case ImportFiles:
            item->contact_import_flag = 1;
            item->contact_import_path = dupUtf8(files.at(i));
            // The items share this one map, which stays owned by this object and has to outlive
            // the run. It is null when no CSV columns were matched.
            item->contact_csv_map = m_csvFieldMap;
            break;
        case RestoreBackup:
            item->contact_restore_list = list;
            break;
        default:
            break;
        }
    }
    return head;
}

contact_node_st* TransferContact::contactNodeOfRow(const QModelIndex& row)
{
    if (!row.isValid())
        return nullptr;
    if (!isObjectFormRow(row))
        return reinterpret_cast<contact_node_st*>(entryOfRow(row));
    // The engine works on the records the device's objects are made from.
    if (!m_deviceNodesRead) {
        // Set before the list is looked up, so a missing or empty list is not searched for again
        // on each row. The lookup uses m_device, which must be set by then.
        m_deviceNodesRead = true;
        const contact_list_st* list = deviceContactList(m_device);
        for (contact_node_st* node = list ? list->first : nullptr; node; node = node->next) {
            if (node->record)
                m_deviceNodes.insert(node->record->id, node);
        }
    }
    // An id that has no node in the device's list gives null.
    return m_deviceNodes.value(row.data(ContactModel::ContactIdRole).toLongLong());
}

QString TransferContact::makeContactFilePath(const QString& folder, const QModelIndex& row)
{
    const QString suffix = m_vCard == 1 ? QStringLiteral(".vcf") : QStringLiteral(".csv");
    // Every contact of a one-file export goes into the same file.
    if (m_oneFile != 0)
        return makeUniqueFilePath(folder + QLatin1Char('/') + m_singleFileName + suffix);
    // The contact's name is the phone's text: cleaned before the names are told apart.
    const QString base = FileNames::cleanFolderName(displayNameOfRow(row), QStringLiteral("no_name"));
    // The target folder may not tell names apart by case, and may hold files
    // already (or links to none): a name is taken when either says so.
    auto taken = [&](const QString& candidate) {
        const QFileInfo file(folder + QLatin1Char('/') + candidate);
        return m_usedNames.contains(candidate, Qt::CaseInsensitive) || file.exists() || file.isSymLink();
    };
    // For three contacts with the same name, exported as CSV, the endings tried are ".csv" for the
    // first, then "_0.csv" for the second, and "_0.csv" followed by "_1.csv" for the third.
    QString candidate = FileNames::fitName(base, suffix);
    for (int n = 0; taken(candidate); ++n)
        candidate = FileNames::fitName(base, QLatin1Char('_') + QString::number(n) + suffix);
    // Remembered because the files are not written until the list runs, so the folder cannot yet
    // show that this name is in use.
    m_usedNames.append(candidate);
    return folder + QLatin1Char('/') + candidate;
}

void TransferContact::runTaskList(tasklist_st* list)
{
    if (list && !m_stopped) {
        startTaskList(list);
        // Counted after the run whatever its outcome, so a stopped list still reports the items it
        // finished. It must come before the list is freed.
        for (const tasklist_st* node = list; node; node = node->next) {
            if (node->item && node->item->status == TaskItemSucceeded)
                ++m_succeededItems;
        }
    }
    freeTaskList(list);
}

void TransferContact::startTaskList(tasklist_st* list)
{
    // An engine that refused the list sends nothing: waiting would never end.
    if (m_task->StartTask(list, &TransferContact::contactTaskCallback, this) != 0)
        return;
    // Blocks in the dialog's event loop until one of the end signals closes it.
    onBeginWait();
    // The end was announced from inside the last callback; the list is the
    // engine's until that call has returned.
    while (m_task->isRunning())
        QThread::msleep(1);
}

int TransferContact::contactTaskCallback(callback_st* record)
{
    if (!record)
        return 0;
    // The pointer is the one startTaskList passed to StartTask along with this function.
    auto* self = static_cast<TransferContact*>(record->user);
    switch (record->event) {
    case TaskEventFinished:
        emit self->transferSucceed();
        break;
    // Both endings close the dialog but leave m_succeeded false, which is how the caller tells
    // them from a finished list.
    case TaskEventStopped:
    case TaskEventFailed:
        emit self->transferEnded();
        break;
    default:
        break;
    }
    return 0;
}

void TransferContact::onBeginWait()
{
    m_waitingWidget = new ZuWaitingWidget(m_parentWidget);
    m_waitingWidget->setModal(true);
    // The member is set before this call because onEndWait reaches the dialog through it while
    // exec is still running.
    m_waitingWidget->exec();
    delete m_waitingWidget;
}

void TransferContact::onEndWait()
{
    // Without an open dialog there is nothing to close; the guarded pointer turns null once the
    // widget is deleted.
    if (m_waitingWidget)
        m_waitingWidget->closeDialog();
}

void TransferContact::onTransferSucceed()
{
    m_succeeded = true;
    onEndWait();
}

void TransferContact::onDeviceDeleted()
{
    // Applies even to a command that has no device of its own: once no device is left, nothing
    // further is started. The flag is never cleared again.
    if (DeviceModel::instance()->deviceCount() == 0)
        m_stopped = true;
}

void TransferContact::onDeviceDeleting(qulonglong id)
{
    // Another device's removal leaves this command alone, as does any removal when the command has
    // no device.
    if (m_device && id == DeviceModel::deviceKey(m_device))
        m_stopped = true;
}
