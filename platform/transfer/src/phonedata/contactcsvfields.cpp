/*
 * Turns the header row of a CSV contact file into a linked list that pairs each column with a
 * device contact field, and frees such lists again. The loader has ContactCsvReader split the
 * file, then asks ContactCsvColumns which field each header stands for. Field names are shared
 * constants told apart by address, whereas column names are heap copies owned by the list. The
 * freeing function relies on that difference to decide what it may release.
 */
#include "contactcsv.h"

#include <QSet>
#include <QStringList>

#include <stdlib.h>
#include <string.h>

#include "phonedata/contactcsvcolumns.h"
#include "phonedata/contactcsvreader.h"

extern "C" {

// The null entry at the end stops the loop in isContactCsvDeviceField, so it has to stay last.
// ContactFieldFill::set compares field names by their text and with case, so a changed spelling
// here, even "date" to "Date", must be matched there.
const char* const contactCsvDeviceFields[] = {"first name",
                                              "first name yomi",
                                              "middle name",
                                              "last name",
                                              "last name yomi",
                                              "nick name",
                                              "title",
                                              "name suffix",
                                              "notes",
                                              "company name",
                                              "department",
                                              "job title",
                                              "birthday",
                                              "business address Street",
                                              "business address postal code",
                                              "business address city",
                                              "business address country",
                                              "business address country code",
                                              "home address Street",
                                              "home address postal code",
                                              "home address city",
                                              "home address country",
                                              "home address country code",
                                              "other address Street",
                                              "other address postal code",
                                              "other address city",
                                              "other address country",
                                              "other address country code",
                                              "business phone",
                                              "home phone",
                                              "other phone",
                                              "business email",
                                              "home email",
                                              "other email",
                                              "business im service",
                                              "business im id",
                                              "home im service",
                                              "home user id",
                                              "im service",
                                              "other user id",
                                              "business url",
                                              "home url",
                                              "other url",
                                              "date type",
                                              "date",
                                              "address type",
                                              "phone type",
                                              "email type",
                                              "mobile phone",
                                              "other phone value",
                                              "other email value",
                                              "user id value",
                                              "url type",
                                              "business state",
                                              "home state",
                                              "business fax",
                                              "home fax",
                                              "other fax",
                                              "Anniversary",
                                              "pager",
                                              "other state",
                                              nullptr};

// Compares addresses, not text: a heap copy of "birthday" gives false, while the pointer taken
// from the table gives true. That is what lets the freeing code tell a shared constant from a
// string the list owns.
bool isContactCsvDeviceField(const char* name)
{
    // A column without a field has a null device_name; false sends it on to free, which ignores
    // null.
    if (!name)
        return false;
    for (const char* const* field = contactCsvDeviceFields; *field; ++field) {
        if (*field == name)
            return true;
    }
    return false;
}

// Accepts null as an empty list. A device_name must be null, an entry of contactCsvDeviceFields or
// a malloc'd string, since anything that is not an entry of the table goes to free.
void freecsvItem_deviceItem_map(csvItem_deviceItem_map* map)
{
    while (map) {
        // The link is read before the node that holds it is freed.
        csvItem_deviceItem_map* next = map->next;
        free(map->csv_name);
        // The field-matching dialog stores pointers to the constant names.
        if (!isContactCsvDeviceField(map->device_name))
            free(map->device_name);
        free(map);
        map = next;
    }
}

// Returns one node per header column in file order, including columns with no known field, whose
// device_name stays null. The caller owns the list and releases it with
// freecsvItem_deviceItem_map. The reader parses the whole file to get the header, so a malformed
// row further down also gives null.
csvItem_deviceItem_map* loadcontactcsvfileinfo(const char* path)
{
    if (!path)
        return nullptr;
    QStringList header;
    ContactCsvReader reader;
    if (!reader.readHeader(QString::fromUtf8(path), &header))
        return nullptr;
    csvItem_deviceItem_map* head = nullptr;
    // Points at the link to fill next, first head and then the next member of the last node, so
    // appending keeps the column order without a special case for the first node.
    csvItem_deviceItem_map** tail = &head;
    QSet<const char*> taken;
    for (const QString& name : std::as_const(header)) {
        // Zeroed memory matters here: next ends the list at every step, and device_name is null
        // unless a field is assigned below.
        auto* node = static_cast<csvItem_deviceItem_map*>(calloc(1, sizeof(csvItem_deviceItem_map)));
        if (!node) {
            // The nodes built so far are all linked from head, so one call releases them.
            freecsvItem_deviceItem_map(head);
            return nullptr;
        }
        node->csv_name = strdup(name.toUtf8().constData());
        // A field goes to the first column that names it, except a typed value's; the user may move it.
        const char* field = ContactCsvColumns::fieldOfHeader(name);
        // If two headers both name "first name", the first column gets the field and the second
        // keeps a null device_name. A field for which isRepeated is true is given to every column
        // that names it.
        if (field && (!taken.contains(field) || ContactCsvColumns::isRepeated(field))) {
            taken.insert(field);
            node->device_name = const_cast<char*>(field);
        }
        *tail = node;
        tail = &node->next;
    }
    return head;
}
}
