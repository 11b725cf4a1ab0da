#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads a CSV file (RFC 4180: quoted fields with doubled quotes and line
// breaks inside, CR LF or LF between rows, a UTF-8 byte-order mark). A cell
// the writer kept from reading as a formula gives its text back without the
// apostrophe (ContactCsvWriter::cellText).
class ContactCsvReader
{
public:
    // The rows, the header first; false (error() says why) for text that is
    // not UTF-8, an unclosed quote, a quote inside an unquoted field or no header.
    bool read(const QByteArray& bytes, QList<QStringList>* rows);
    // The header row of a file alone.
    bool readHeader(const QString& path, QStringList* header);
    bool readFile(const QString& path, QList<QStringList>* rows);
    const QString& error() const { return m_error; }

private:
    bool fail(const QString& reason);

    QString m_error;
};
