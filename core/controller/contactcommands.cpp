/*
 * Deletes, exports, imports and restores contacts for the current tree node, asking the user
 * through the prompter and leaving the transfer itself to the launcher. Commands turn the current
 * node into a library object first, and a null object still lets them go on, since a backup node
 * has none. Delete and restore check their targets again after a question, because the tree can
 * change while it is open. The two export commands end in exportContacts(), the two import
 * commands in importContactFiles().
 */
#include "core/controller/contactcommands.h"

#include <QPair>
#include <QPointer>
#include <QSet>

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/backupplaylist.h"
#include "core/services/contacttransferlauncher.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "iipod.h"
#include "phonedata.h"
#include "phonedata/model/contactmodel.h"
#include "phonerecords.h"
#include "tasks/model/importpickers.h"

namespace {

// Both values are read from column 0, so an index in another column gives the same key for its
// row. The object's address is part of the key: a contact loaded anew as another object no longer
// matches, even under the same id.
QPair<qint64, quint64> contactKey(const QModelIndex& row)
{
    const QModelIndex check = row.siblingAtColumn(0);
    return {check.data(ContactModel::ContactIdRole).toLongLong(),
            check.data(ContactModel::ContactPointerRole).toULongLong()};
}

}  // namespace

ContactCommands::ContactCommands(DeviceModel& model)
    : m_model(model)
{
}

// The result and the out value answer different questions. No current node, or one of another
// type, gives true with a null object; false comes back only when the node claims the Apple device
// type but is not an AppleDevice.
bool ContactCommands::currentDeviceObject(IIPod** device) const
{
    *device = nullptr;
    AbstractDevice* current = m_model.currentDevice();
    if (!current || current->type() != KindAppleDevice)
        return true;
    auto* apple = dynamic_cast<AppleDevice*>(current);
    if (!apple)
        return false;
    *device = apple->iPod();
    return true;
}

void ContactCommands::deleteContacts(const QModelIndexList& rows, bool selected)
{
    const QString count = QString::number(rows.size());
    const QString text = QStringLiteral("<a name=\"%1\" style=\"color:rgb(255,0,0)\">%2</a>").arg(count, count)
        + (selected ? DeviceModel::tr(" selected item(s) will be deleted. Are you sure?")
                    : DeviceModel::tr(" checked item(s) will be deleted. Are you sure?"));
    // Held across the question by id and by the contact's object, which is
    // compared, never read: the device may leave meanwhile, taking its
    // contacts along, or the rows may be loaded anew and name other contacts.
    const QPointer<AbstractDevice> askedDevice = m_model.currentDevice();
    QSet<QPair<qint64, quint64>> asked;
    for (const QModelIndex& row : rows)
        asked.insert(contactKey(row));
    if (UserPrompter::instance()->question(m_model.parentWidget(), DeviceModel::tr("Delete Contact(s)"), text,
                                           QDialogButtonBox::Yes | QDialogButtonBox::No)
        != QDialogButtonBox::Yes)
        return;
    // The guarded pointer turns null when the device is deleted, and the comparison catches a
    // switch to another device. Without a current device at the time of the question, the command
    // also ends here.
    if (!askedDevice || askedDevice != m_model.currentDevice())
        return;
    ContactModel* contacts = m_model.contactModel();
    QModelIndexList still;
    // The indexes passed in may be out of date after the question, so fresh ones are collected
    // from the model as it is now. If three contacts were asked about and one has gone since, the
    // other two are still deleted.
    for (const QModelIndex& row : contacts->allIndexes()) {
        if (asked.contains(contactKey(row)))
            still.append(row);
    }
    IIPod* device = nullptr;
    // With no contact left to delete, the command ends without calling the launcher or announcing
    // a change.
    if (still.isEmpty() || !currentDeviceObject(&device))
        return;
    contacts->saveCheckStates();
    ContactTransferLauncher::instance()->deleteContacts(m_model.parentWidget(), still, device);
    emit m_model.deviceItemChanged();
}

bool ContactCommands::exportContacts(const QModelIndexList& rows, const QString& folder, int type, bool showResult)
{
    IIPod* device = nullptr;
    if (!currentDeviceObject(&device))
        return false;
    QString backupName;
    QString backupSource;
    // A backup's contacts come from a file, not from a device object, so its source and folder
    // name go to the launcher along with the rows.
    if (m_model.currentKind() == KindContactsBackup) {
        const contact_list_st* list = m_model.contactModel()->backupContactList();
        if (list && list->source)
            backupSource = QString::fromUtf8(list->source);
        if (auto* backup = dynamic_cast<BackupPlaylist*>(m_model.currentPlaylist()))
            backupName = BackupPlaylist::folderName(backup->path());
    }
    const ContactTransferLauncher::ExportResult result = ContactTransferLauncher::instance()->exportContacts(
        m_model.parentWidget(), rows, device, type, backupName, folder, backupSource);
    // A folder made for files that were never written is no success.
    const bool written = !result.folder.isEmpty() && result.written > 0;
    if (!showResult)
        return written;
    // Without a device object the name stays empty, and so does its place in the result text.
    const QString name = device ? makeValidFileName(deviceText(device, &IIPod::deviceName)) : QString();
    const QString text = written ? DeviceModel::tr("Transfer Contacts in %1 Successfully.\n").arg(name)
                                 : DeviceModel::tr("Transfer Contacts in %1 Failed.\n").arg(name);
    // After a failure the folder is passed as empty, even if the launcher had already made one.
    UserPrompter::instance()->showFolderResult(m_model.parentWidget(), DeviceModel::tr("Transfer Results"), text,
                                               written ? result.folder : QString());
    return written;
}

// Nodes that are not contact lists skip the chooser and export as type 1 into the folder from the
// preferences.
void ContactCommands::exportSelected()
{
    QString folder = currentPreferences.destinationDirectory;
    int type = 1;
    // A device shows its contacts under either contact kind.
    const int kind = m_model.currentKind();
    if (kind == KindContacts || kind == KindContacts2 || kind == KindContactsBackup) {
        type = ContactTransferLauncher::instance()->chooseContactExportType(m_model.parentWidget());
        // A type of 0 means no choice was made, so nothing is exported and no result is shown.
        if (type == 0)
            return;
        folder = toolbarOutputFolder;
    }
    exportContacts(m_model.contactModel()->selectedIndexes(), folder, type, true);
}

bool ContactCommands::exportAll(const QString& folder, int type)
{
    AbstractDevice* device = m_model.currentDevice();
    // The KindContacts2 list is preferred and KindContacts is used only when the device has none.
    // Without either list, or without a provider behind it, the export reports false.
    AbstractPlaylist* playlist = m_model.playlistOfKind(device, KindContacts2);
    if (!playlist)
        playlist = m_model.playlistOfKind(device, KindContacts);
    phone_data_provider* provider = playlist ? playlist->phoneDataProvider() : nullptr;
    if (!provider)
        return false;
    // The provider loads its contacts on first use.
    provider->storeHolder();
    // A model of its own holds the contacts, so the list on screen keeps its rows, selection and
    // check marks during the export.
    ContactModel contacts(&m_model);
    contacts.loadDeviceContacts(provider->objectList());
    const bool written = exportContacts(contacts.allIndexes(), folder, type, false);
    // Emptied only after the export, which works on indexes into this model.
    contacts.clear();
    return written;
}

void ContactCommands::importContactsWithFilter(const QString& filter, int csv)
{
    // Checked before the picker opens, so the user is not asked for files that have nowhere to go.
    // An empty pick ends the command silently.
    if (!m_model.currentDevice())
        return;
    const QStringList files = selectFiles(m_model.parentWidget(), filter, csv == 1);
    if (!files.isEmpty())
        importContactFiles(files, csv);
}

void ContactCommands::importFolder()
{
    if (!m_model.currentDevice())
        return;
    AbstractPlaylist* playlist = m_model.currentPlaylist();
    // Without a current list the picker gets 0 as the list type. The files then go on with csv 0,
    // so a folder is not imported as CSV.
    const QStringList files = selectFolderFilesForImport(m_model.parentWidget(), playlist ? playlist->type() : 0, 0);
    if (!files.isEmpty())
        importContactFiles(files, 0);
}

// A null device object does not stop the import; it is passed on to the launcher. Check marks are
// saved before the import, and the change is announced only when the launcher reports success, so
// a failed import causes no refresh from here.
void ContactCommands::importContactFiles(const QStringList& files, int csv)
{
    IIPod* device = nullptr;
    if (!currentDeviceObject(&device))
        return;
    m_model.contactModel()->saveCheckStates();
    if (ContactTransferLauncher::instance()->importContacts(m_model.parentWidget(), files, device, csv == 1))
        emit m_model.deviceItemChanged();
}

// The checks run from cheap to final: a backup must be current, a device connected, a target
// chosen and able to take contacts. Only then comes the warning that its contacts will be
// replaced.
void ContactCommands::restore()
{
    if (m_model.currentKind() != KindContactsBackup)
        return;
    UserPrompter* prompter = UserPrompter::instance();
    QWidget* parent = m_model.parentWidget();
    const QString title = DeviceModel::tr("Information");
    if (m_model.deviceCount() == 0) {
        prompter->information(parent, title,
                              DeviceModel::tr("There is no device found. Please connect the device with Contacts."));
        return;
    }
    const QList<AbstractDevice*> targets = m_model.chooseTargetDevices();
    // Guarded: the device may leave while the user is asked below.
    const QPointer<AppleDevice> target = qobject_cast<AppleDevice*>(targets.value(0));
    // Only the first chosen device is used. An empty choice makes value(0) null, which ends the
    // command here without a message.
    if (!target || !target->iPod())
        return;
    if (!target->iPod()->supportsContacts()) {
        prompter->information(parent, title,
                              DeviceModel::tr("The target device can not support importing Contacts. Please "
                                              "connect the device with Contacts."));
        return;
    }
    // Every contact of the device goes: the device layer keeps a copy of
    // the address book before it writes.
    if (prompter->warning(parent, DeviceModel::tr("Restore Contact(s)"),
                          DeviceModel::tr("All Contacts of the device will be cleared up and replaced by the "
                                          "selected backuped files.<br>Are you sure to restore the Contacts?"),
                          QDialogButtonBox::Yes | QDialogButtonBox::No)
        != QDialogButtonBox::Yes)
        return;
    // The warning may have been open for a while: the target can have gone, or the user can have
    // left the backup whose contacts are read next.
    if (!target || !target->iPod() || m_model.currentKind() != KindContactsBackup)
        return;
    ContactModel* contacts = m_model.contactModel();
    // Fetched after the last question rather than before it, so the pointer belongs to the backup
    // shown now.
    contact_list_st* list = contacts->backupContactList();
    contacts->selectAllForRestore();
    ContactTransferLauncher::instance()->restoreContacts(parent, list, target->iPod());
}
