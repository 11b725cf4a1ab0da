/*
 * Maps the column headers of four address-book CSV layouts to the device's contact field names, in
 * both directions of use. For a given format, of() returns the layout's rows in table order, each
 * with header, field name and index. For a header of unknown origin, fieldOfHeader() searches one
 * case-insensitive map built from the device's own names and all four layouts. isRepeated() then
 * tells which fields belong to the numbered groups. The field texts tie it all together: they must
 * match contactCsvDeviceFields letter for letter, or the header lookup yields null.
 */
#include "phonedata/contactcsvcolumns.h"

#include <QHash>

#include "contactcsv.h"
#include "tasklist.h"

namespace {

// Each row holds the header, the device field and an index, which is -1 where the field is not
// numbered. The field spellings are uneven and have to stay so: the street fields have a capital
// S, and the state fields read "home state" while the city fields read "home address city". The
// three e-mail columns have no type column beside them, so their position decides the field: first
// home, second business, third other. This table also serves as the fallback in of().
const ContactCsvColumns::Column hotmail[] = {{"First Name", "first name", -1},
                                             {"Middle Name", "middle name", -1},
                                             {"Last Name", "last name", -1},
                                             {"Title", "title", -1},
                                             {"Suffix", "name suffix", -1},
                                             {"Nickname", "nick name", -1},
                                             {"E-mail Address", "home email", -1},
                                             {"E-mail 2 Address", "business email", -1},
                                             {"E-mail 3 Address", "other email", -1},
                                             {"Home Phone", "home phone", -1},
                                             {"Business Phone", "business phone", -1},
                                             {"Mobile Phone", "mobile phone", -1},
                                             {"Home Fax", "home fax", -1},
                                             {"Business Fax", "business fax", -1},
                                             {"Other Phone", "other phone", -1},
                                             {"Pager", "pager", -1},
                                             {"Home Street", "home address Street", -1},
                                             {"Home City", "home address city", -1},
                                             {"Home State", "home state", -1},
                                             {"Home Postal Code", "home address postal code", -1},
                                             {"Home Country/Region", "home address country", -1},
                                             {"Business Street", "business address Street", -1},
                                             {"Business City", "business address city", -1},
                                             {"Business State", "business state", -1},
                                             {"Business Postal Code", "business address postal code", -1},
                                             {"Business Country/Region", "business address country", -1},
                                             {"Other Street", "other address Street", -1},
                                             {"Other City", "other address city", -1},
                                             {"Other State", "other state", -1},
                                             {"Other Postal Code", "other address postal code", -1},
                                             {"Other Country/Region", "other address country", -1},
                                             {"Company", "company name", -1},
                                             {"Department", "department", -1},
                                             {"Job Title", "job title", -1},
                                             {"Birthday", "birthday", -1},
                                             {"Notes", "notes", -1},
                                             {"Personal Web Page", "home url", -1},
                                             {"Business Web Page", "business url", -1}};

// This layout numbers its groups and puts a type column before the values, so the kind of a phone
// or e-mail is data in the row and not part of the header. Type and value of one group share an
// index, which is the header's number less one: "Phone 3 - Type" and "Phone 3 - Value" both carry
// 2. The first column, "Name", has a null field because no device field is tied to it; code that
// walks the list has to test for that before using the field.
const ContactCsvColumns::Column google[] = {{"Name", nullptr, -1},
                                            {"Given Name", "first name", -1},
                                            {"Additional Name", "middle name", -1},
                                            {"Family Name", "last name", -1},
                                            {"Nickname", "nick name", -1},
                                            {"Name Prefix", "title", -1},
                                            {"Name Suffix", "name suffix", -1},
                                            {"Birthday", "birthday", -1},
                                            {"Notes", "notes", -1},
                                            {"Organization 1 - Name", "company name", -1},
                                            {"Organization 1 - Title", "job title", -1},
                                            {"Organization 1 - Department", "department", -1},
                                            {"E-mail 1 - Type", "email type", 0},
                                            {"E-mail 1 - Value", "other email value", 0},
                                            {"E-mail 2 - Type", "email type", 1},
                                            {"E-mail 2 - Value", "other email value", 1},
                                            {"E-mail 3 - Type", "email type", 2},
                                            {"E-mail 3 - Value", "other email value", 2},
                                            {"Phone 1 - Type", "phone type", 0},
                                            {"Phone 1 - Value", "other phone value", 0},
                                            {"Phone 2 - Type", "phone type", 1},
                                            {"Phone 2 - Value", "other phone value", 1},
                                            {"Phone 3 - Type", "phone type", 2},
                                            {"Phone 3 - Value", "other phone value", 2},
                                            {"Phone 4 - Type", "phone type", 3},
                                            {"Phone 4 - Value", "other phone value", 3},
                                            {"Address 1 - Type", "address type", 0},
                                            {"Address 1 - Street", "other address Street", 0},
                                            {"Address 1 - City", "other address city", 0},
                                            {"Address 1 - Region", "other state", 0},
                                            {"Address 1 - Postal Code", "other address postal code", 0},
                                            {"Address 1 - Country", "other address country", 0},
                                            {"Website 1 - Type", "url type", 0},
                                            {"Website 1 - Value", "other url", 0}};

// The short headers here are phone numbers: "Home", "Work", "Mobile" and "Other" give the phone
// fields, while "Home Address" and "Work Address" give only the street line, with city, state, ZIP
// and country in columns of their own. "Work" in a header corresponds to "business" in the field
// name. There are no columns for a third address, and notes come from "Comments".
const ContactCsvColumns::Column yahoo[] = {{"First", "first name", -1},
                                           {"Middle", "middle name", -1},
                                           {"Last", "last name", -1},
                                           {"Nickname", "nick name", -1},
                                           {"Title", "title", -1},
                                           {"Suffix", "name suffix", -1},
                                           {"Email", "home email", -1},
                                           {"Alternate Email 1", "business email", -1},
                                           {"Alternate Email 2", "other email", -1},
                                           {"Home", "home phone", -1},
                                           {"Work", "business phone", -1},
                                           {"Mobile", "mobile phone", -1},
                                           {"Home Fax", "home fax", -1},
                                           {"Work Fax", "business fax", -1},
                                           {"Pager", "pager", -1},
                                           {"Other", "other phone", -1},
                                           {"Company", "company name", -1},
                                           {"Department", "department", -1},
                                           {"Job Title", "job title", -1},
                                           {"Birthday", "birthday", -1},
                                           {"Home Address", "home address Street", -1},
                                           {"Home City", "home address city", -1},
                                           {"Home State", "home state", -1},
                                           {"Home ZIP", "home address postal code", -1},
                                           {"Home Country", "home address country", -1},
                                           {"Work Address", "business address Street", -1},
                                           {"Work City", "business address city", -1},
                                           {"Work State", "business state", -1},
                                           {"Work ZIP", "business address postal code", -1},
                                           {"Work Country", "business address country", -1},
                                           {"Personal Website", "home url", -1},
                                           {"Business Website", "business url", -1},
                                           {"Comments", "notes", -1}};

// Close to the hotmail table but in another order and with two differences: it adds "Other Fax",
// and its single "Web Page" goes to the home url, leaving no column for a business one. Headers
// found in both tables lead to the same field. That must hold for every header shared between
// layouts, because fieldOfHeader keeps one entry per header and cannot tell which layout a file
// came from.
const ContactCsvColumns::Column outlook[] = {{"Title", "title", -1},
                                             {"First Name", "first name", -1},
                                             {"Middle Name", "middle name", -1},
                                             {"Last Name", "last name", -1},
                                             {"Suffix", "name suffix", -1},
                                             {"Company", "company name", -1},
                                             {"Department", "department", -1},
                                             {"Job Title", "job title", -1},
                                             {"Business Street", "business address Street", -1},
                                             {"Business City", "business address city", -1},
                                             {"Business State", "business state", -1},
                                             {"Business Postal Code", "business address postal code", -1},
                                             {"Business Country/Region", "business address country", -1},
                                             {"Home Street", "home address Street", -1},
                                             {"Home City", "home address city", -1},
                                             {"Home State", "home state", -1},
                                             {"Home Postal Code", "home address postal code", -1},
                                             {"Home Country/Region", "home address country", -1},
                                             {"Other Street", "other address Street", -1},
                                             {"Other City", "other address city", -1},
                                             {"Other State", "other state", -1},
                                             {"Other Postal Code", "other address postal code", -1},
                                             {"Other Country/Region", "other address country", -1},
                                             {"Business Fax", "business fax", -1},
                                             {"Business Phone", "business phone", -1},
                                             {"Home Fax", "home fax", -1},
                                             {"Home Phone", "home phone", -1},
                                             {"Mobile Phone", "mobile phone", -1},
                                             {"Other Fax", "other fax", -1},
                                             {"Other Phone", "other phone", -1},
                                             {"Pager", "pager", -1},
                                             {"Birthday", "birthday", -1},
                                             {"E-mail Address", "home email", -1},
                                             {"E-mail 2 Address", "business email", -1},
                                             {"E-mail 3 Address", "other email", -1},
                                             {"Notes", "notes", -1},
                                             {"Nickname", "nick name", -1},
                                             {"Web Page", "home url", -1}};

// The array's length is deduced from the reference, so a row can be added to a table without
// changing a count elsewhere. The rows are copied, but their texts still point at the literals
// above.
template <size_t N> QList<ContactCsvColumns::Column> listOf(const ContactCsvColumns::Column (&table)[N])
{
    return QList<ContactCsvColumns::Column>(table, table + N);
}

// The constant name of the device field table, so that the map carries the table's own pointers.
const char* deviceField(const char* name)
{
    // The list ends with a null pointer, not a count. The comparison respects case, so "home
    // address street" would not find "home address Street".
    for (const char* const* field = contactCsvDeviceFields; *field; ++field) {
        if (qstrcmp(*field, name) == 0)
            return *field;
    }
    return nullptr;
}

}  // namespace

QList<ContactCsvColumns::Column> ContactCsvColumns::of(int format)
{
    switch (format) {
    case TaskCsvGoogle:
        return listOf(google);
    case TaskCsvYahoo:
        return listOf(yahoo);
    case TaskCsvOutlook:
        return listOf(outlook);
    // Takes in the hotmail format itself and any value not listed, so the caller never gets an
    // empty list.
    default:
        return listOf(hotmail);
    }
}

const char* ContactCsvColumns::fieldOfHeader(const QString& header)
{
    // Built once, on the first call, and only read afterwards; C++ makes the initialisation of a
    // local static wait for other threads.
    static const QHash<QString, const char*> byHeader = [] {
        QHash<QString, const char*> table;
        // The device's own names go in first, so a file headed with them is understood too. A
        // later insert replaces an entry with the same key, which means a layout's header wins
        // over a device name spelled the same.
        for (const char* const* field = contactCsvDeviceFields; *field; ++field)
            table.insert(QString::fromUtf8(*field).toLower(), *field);
        for (int format : {TaskCsvHotmail, TaskCsvGoogle, TaskCsvYahoo, TaskCsvOutlook}) {
            for (const Column& column : of(format)) {
                // Skips the column without a field, which would otherwise put a null over a device
                // name equal to its header. The index is not stored either: "E-mail 1 - Value" and
                // "E-mail 2 - Value" both give "other email value", and telling them apart is left
                // to the caller.
                if (column.field)
                    table.insert(QString::fromUtf8(column.header).toLower(), deviceField(column.field));
            }
        }
        return table;
    }();
    // Trimmed and lowered like the keys, so " E-Mail 2 Address " becomes "e-mail 2 address" and
    // gives "business email". An unknown header gives null.
    return byHeader.value(header.trimmed().toLower());
}

bool ContactCsvColumns::isRepeated(const char* field)
{
    // Compared by text, since the columns from of() carry this file's literals while fieldOfHeader
    // returns pointers from the device table. A null field matches nothing and gives false. An
    // index of 0 or more in the google table does not imply true here: the address columns carry
    // 0, yet their fields are not in this list.
    for (const char* name : {"phone type", "other phone value", "email type", "other email value", "url type",
                             "other url", "date type", "date"}) {
        if (qstrcmp(field, name) == 0)
            return true;
    }
    return false;
}
