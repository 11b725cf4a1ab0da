/*
 * Turns one contact task item into work for a ContactBatch: it checks the item, reads its source
 * and queues the result, while the writing waits for the batch's commit. run picks the handler by
 * task type, and each handler either queues its item and returns true or leaves a reason through
 * fail and returns false. Handlers that change a phone first get its database paths from
 * deviceSources. CSV and vCard share the paths for export and import and part only where the text
 * is made or read.
 */
#include "contactitemwork.h"

#include <QFileInfo>
#include <QStringList>

#include "contactbatch.h"
#include "contactcsv.h"
#include "contactvcard.h"
#include "device/layerdevice.h"
#include "phonedata.h"
#include "phonedata/contactcsvcolumns.h"
#include "phonedata/contactcsvreader.h"
#include "phonedata/contactcsvwriter.h"
#include "phonedata/contactfieldfill.h"
#include "phonedata/phonedataset.h"
#include "phonedata/phonedatasources.h"
#include "phonedata/vcardreader.h"
#include "taskdevices.h"

namespace {

QString utf8Field(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Only the ending counts, in either case: "People.CSV" is a CSV file, "people.txt" is not.
bool isCsv(const QString& path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

// Gives empty bytes for a contact without a picture. Each call sets up its own PhoneDataSet on the
// given sources.
QByteArray photoOf(const PhoneDataSources& sources, const contact_record_st* record)
{
    PhoneDataSet set(PhoneDataContacts, sources);
    contact_photo_st* photo = set.contactPhoto(record->id);
    if (!photo)
        return {};
    // This constructor copies the bytes, so the photo can be released before they are returned.
    const QByteArray bytes(reinterpret_cast<const char*>(photo->data), photo->size);
    PhoneDataSet::releasePhoto(photo);
    return bytes;
}

// The rows of a CSV file as contacts, each column going to the device field the map gives it.
bool readCsvContacts(const QString& path, const csv_field_map_st* map, QList<ContactData>* contacts, QString* error)
{
    QList<QStringList> rows;
    ContactCsvReader reader;
    if (!reader.readFile(path, &rows)) {
        *error = reader.error();
        return false;
    }
    // Needs at least one row, so it counts on readFile to report a file without any as an error.
    const QStringList& header = rows.first();
    QList<QString> fields;
    if (map) {
        // The map goes by position: its first node belongs to the first column. Nodes beyond the
        // header are ignored, and a node without a device name leaves an empty field, which skips
        // that column.
        for (const csv_field_map_st* node = map; node && fields.size() < header.size(); node = node->next)
            fields.append(node->device_name ? QString::fromUtf8(node->device_name) : QString());
    } else {
        // With no map the header names choose the fields; a name that fieldOfHeader does not know
        // leaves its column out.
        for (const QString& name : header) {
            const char* field = ContactCsvColumns::fieldOfHeader(name);
            fields.append(field ? QString::fromUtf8(field) : QString());
        }
    }
    ContactFieldFill fill;
    // Row 0 is the header and is skipped even when a map was given.
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        // Both bounds are needed, as rows may be shorter or longer than the field list. With three
        // fields, a row of five cells fills three and a row of two cells fills two.
        for (int c = 0; c < row.size() && c < fields.size(); ++c) {
            if (!fields[c].isEmpty())
                fill.set(fields[c], row[c]);
        }
        // One fill serves all the rows, so take() has to leave it ready for the next one. Rows
        // that yield nothing, such as blank ones, add no contact.
        const ContactData contact = fill.take();
        if (!contact.isEmpty())
            contacts->append(contact);
    }
    return true;
}

}  // namespace

ContactItemWork::ContactItemWork(ContactBatch* batch)
    : m_batch(batch)
{
}

// Keep these types in step with the switch in run, which refuses any other.
bool ContactItemWork::handles(int type)
{
    return type == TaskImportContacts || type == TaskDeleteContacts || type == TaskExportContacts
        || type == TaskRestoreContacts || type == TaskExportBackupContacts;
}

// Returns false so that a handler can store its reason and leave in one statement.
bool ContactItemWork::fail(const QString& reason)
{
    m_reason = reason;
    return false;
}

// True means that the item was queued, not that anything was written; a later write error reaches
// the item through the batch's commit. The reason is cleared first, so it belongs to this run
// alone.
bool ContactItemWork::run(int type, taskitem_st* item)
{
    m_reason.clear();
    switch (type) {
    case TaskImportContacts:
        return importFile(item);
    case TaskDeleteContacts:
        return deleteContact(item);
    case TaskExportContacts:
        return exportContact(item, false);
    case TaskRestoreContacts:
        return restore(item);
    case TaskExportBackupContacts:
        return exportContact(item, true);
    default:
        return fail(QStringLiteral("task type %1 is no contact task").arg(type));
    }
}

// Fails when the device is no longer known or has no address book file. The sources are filled in
// before the file check, so use them only after true.
bool ContactItemWork::deviceSources(IIPod* device, PhoneDataSources* sources)
{
    TaskDevices::Use use;
    LayerDevice* owner = use.device(device);
    if (!owner)
        return fail(QStringLiteral("the device was removed"));
    *sources = PhoneDataSources::ofDevice(owner->root());
    if (!QFileInfo(sources->addressBook).isFile())
        return fail(QStringLiteral("the device has no address book"));
    return true;
}

bool ContactItemWork::exportContact(taskitem_st* item, bool fromBackup)
{
    // A backup item carries its record and values itself, a device item reaches them through
    // contact_entry. Either may be missing, which leaves record null and is refused below.
    const contact_record_st* record =
        fromBackup ? item->backup_record : (item->contact_entry ? item->contact_entry->record : nullptr);
    const contact_value_node_st* values =
        fromBackup ? item->backup_values : (item->contact_entry ? item->contact_entry->values : nullptr);
    const QString target = utf8Field(fromBackup ? item->backup_export_path : item->contact_export_path);
    const int format = fromBackup ? item->backup_csv_format : item->contact_csv_format;
    if (!record)
        return fail(QStringLiteral("the item names no contact"));
    if (target.isEmpty())
        return fail(QStringLiteral("the item has no target file"));
    // CSV text is built from the record and values alone and returns here, so this export does not
    // need the device to be present. The record's address tells the batch which contact it is: two
    // items with the same record and target give one row.
    if (isCsv(target)) {
        const ContactData contact = ContactData::fromRecord(record, values);
        m_batch->addExport(item, target, item->replace_target != 0, ContactCsvWriter::header(format), record,
                           ContactCsvWriter::row(contact, format));
        return true;
    }
    PhoneDataSources sources;
    // Only the vCard branch needs a database, to fetch the photo: the backup's folder or the
    // connected device, depending on the task.
    if (fromBackup) {
        const QString folder = utf8Field(item->backup_text);
        if (folder.isEmpty())
            return fail(QStringLiteral("the item names no backup folder"));
        sources = PhoneDataSources::ofBackup(folder, PhoneDataContacts);
    } else if (!deviceSources(item->device, &sources)) {
        return false;
    }
    // The header is empty because a vCard file is just one card after another.
    m_batch->addExport(item, target, item->replace_target != 0, QByteArray(), record,
                       contactVCard(record, values, photoOf(sources, record), false));
    return true;
}

bool ContactItemWork::importFile(taskitem_st* item)
{
    const QString path = utf8Field(item->contact_import_path);
    if (path.isEmpty())
        return fail(QStringLiteral("the item names no file"));
    PhoneDataSources sources;
    // The device is checked before the file is parsed, so a removed one fails early.
    if (!deviceSources(item->device, &sources))
        return false;
    QList<ContactData> contacts;
    // A column map makes any file a CSV file: "people.txt" with a map is read as CSV, without one
    // as vCard.
    if (item->contact_csv_map || isCsv(path)) {
        QString error;
        if (!readCsvContacts(path, item->contact_csv_map, &contacts, &error))
            return fail(error);
    } else {
        VCardReader reader;
        if (!reader.readFile(path, &contacts))
            return fail(reader.error());
    }
    // A CSV file with nothing but its header row ends here.
    if (contacts.isEmpty())
        return fail(QStringLiteral("the file holds no contact"));
    m_batch->addImport(sources.addressBook, sources.addressImages, item, contacts);
    return true;
}

bool ContactItemWork::deleteContact(taskitem_st* item)
{
    if (!item->contact_delete_entry || !item->contact_delete_entry->record)
        return fail(QStringLiteral("the item names no contact"));
    PhoneDataSources sources;
    if (!deviceSources(item->device, &sources))
        return false;
    // Only the id is queued, so the batch does not need the record afterwards.
    m_batch->addDeletion(sources.addressBook, sources.addressImages, item, item->contact_delete_entry->record->id);
    return true;
}

bool ContactItemWork::restore(taskitem_st* item)
{
    const contact_list_st* list = item->contact_restore_list;
    if (!list)
        return fail(QStringLiteral("the item names no backup"));
    PhoneDataSources sources;
    if (!deviceSources(item->device, &sources))
        return false;
    // The pictures are in the backup's own database, beside the list's source.
    const PhoneDataSources backup = list->source
        ? PhoneDataSources::ofBackup(QFileInfo(QString::fromUtf8(list->source)).path(), PhoneDataContacts)
        : PhoneDataSources();
    QList<ContactData> contacts;
    for (const contact_node_st* node = list->first; node; node = node->next) {
        // Contacts not marked for restore are left out of the list, and since the restore replaces
        // the whole book, they will not be on the phone afterwards.
        if (!node->record || !node->record->restoreFlag)
            continue;
        ContactData contact = ContactData::fromRecord(node->record, node->values);
        // With a source the photo is taken from the backup's database, even if that gives none;
        // without one the contact keeps what fromRecord set.
        if (list->source)
            contact.photo = photoOf(backup, node->record);
        contacts.append(contact);
    }
    // Replacing by nothing would empty the phone: a list with no contact picked is refused.
    if (contacts.isEmpty())
        return fail(QStringLiteral("no contact of the backup is marked for restore"));
    m_batch->addRestore(sources.addressBook, sources.addressImages, item, contacts);
    return true;
}
