#pragma once

#include <QList>
#include <QString>

// The columns of the CSV contact files of the four address-book services
// (TaskCsvFormat): the header of each column and the device contact field
// (one of contactCsvDeviceFields) it holds. A column with an index holds the
// index-th entry of its kind whatever its label (the typed columns of the
// service that names a type beside each value).
class ContactCsvColumns
{
public:
    struct Column
    {
        const char* header;
        const char* field;  // null: written (the full name) but not read back
        int index;          // -1: the entry of the field's own label
    };

    static QList<Column> of(int format);
    // The device field a header names in any of the services' files, or one
    // of the device field names itself; null when none (case is ignored).
    static const char* fieldOfHeader(const QString& header);
    // A field that names the next typed value (its type or the value itself):
    // a file holds it in several columns.
    static bool isRepeated(const char* field);
};
