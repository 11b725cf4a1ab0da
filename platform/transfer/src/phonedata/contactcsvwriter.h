#pragma once

#include <QByteArray>

#include "phonedata/contactdata.h"

// The CSV contact file of one address-book service (TaskCsvFormat): UTF-8
// with a byte-order mark, a header row, one row per contact, RFC 4180
// quoting, CR LF between rows.
class ContactCsvWriter
{
public:
    // The byte-order mark and the header row.
    static QByteArray header(int format);
    static QByteArray row(const ContactData& contact, int format);
};
