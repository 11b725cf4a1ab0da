#include "phonedata/contactcsvwriter.h"

#include "phonedata/contactcsvcolumns.h"
#include "phonedata/contactfields.h"

namespace {

QByteArray field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // A spreadsheet would run such a cell as a formula: the leading apostrophe
    // makes it read text, and the reader takes the apostrophe off again.
    const bool formula = ContactCsvWriter::readsAsFormula(text);
    if (formula)
        bytes.prepend('\'');
    if (formula || bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')
        || (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.back() == ' '))) {
        bytes.replace('"', "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

}  // namespace

bool ContactCsvWriter::startsFormula(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
        || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

bool ContactCsvWriter::readsAsFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    // A text that begins with the apostrophe of such a cell gets one more, so
    // that the reader gives it back as it was.
    if (text.front() == QLatin1Char('\''))
        return text.size() > 1 && (startsFormula(text.at(1)) || text.at(1) == QLatin1Char('\''));
    return startsFormula(text.front());
}

QString ContactCsvWriter::cellText(const QString& cell)
{
    return cell.startsWith(QLatin1Char('\'')) && readsAsFormula(cell) ? cell.mid(1) : cell;
}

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
