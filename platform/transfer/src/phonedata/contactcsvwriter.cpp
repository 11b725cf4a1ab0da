#include "phonedata/contactcsvwriter.h"

#include "phonedata/contactcsvcolumns.h"
#include "phonedata/contactfields.h"

namespace {

QByteArray field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')
        || (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.back() == ' '))) {
        bytes.replace('"', "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

}  // namespace

QByteArray ContactCsvWriter::header(int format)
{
    QByteArray out("\xEF\xBB\xBF");
    bool first = true;
    for (const ContactCsvColumns::Column& column : ContactCsvColumns::of(format)) {
        if (!first)
            out += ',';
        out += field(QString::fromUtf8(column.header));
        first = false;
    }
    return out + "\r\n";
}

QByteArray ContactCsvWriter::row(const ContactData& contact, int format)
{
    QByteArray out;
    bool first = true;
    for (const ContactCsvColumns::Column& column : ContactCsvColumns::of(format)) {
        if (!first)
            out += ',';
        out += field(ContactFields::value(contact, column.field, column.index));
        first = false;
    }
    return out + "\r\n";
}
