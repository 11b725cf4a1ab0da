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

    // Whether a spreadsheet would take the text for a formula ("=", "+", "-", "@",
    // a tab or a carriage return first), or the text begins with the apostrophe
    // a cell of such a text is written with: the writer puts one apostrophe before it.
    static bool readsAsFormula(const QString& text);
    // The text of a cell as the writer was given it: without that apostrophe.
    static QString cellText(const QString& cell);

private:
    static bool startsFormula(QChar c);
};
