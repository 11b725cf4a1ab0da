/*
 * Splits CSV text into rows of cells with one pass over the decoded characters, keeping a few
 * flags about the current field. A comma ends a cell and a line break ends a row, unless a quoted
 * field is open. Each finished cell goes through ContactCsvWriter::cellText, which undoes the
 * writer's apostrophe. Reading a file or its header goes through the same parser, and failures
 * leave their reason in m_error.
 */
#include "phonedata/contactcsvreader.h"

#include <QFile>
#include <QStringDecoder>

#include "phonedata/contactcsvwriter.h"

bool ContactCsvReader::fail(const QString& reason)
{
    m_error = reason;
    return false;
}

// The rows are cleared first, but a failure in the middle leaves those already parsed in the list,
// so the result counts only when true is returned.
bool ContactCsvReader::read(const QByteArray& input, QList<QStringList>* rows)
{
    rows->clear();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(input);
    if (decoder.hasError())
        return fail(QStringLiteral("the file is not UTF-8 text"));
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);

    QStringList row;
    QString current;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field was quoted and its quote closed
    // Set by the first character or the opening quote of a field; a quote met after that cannot
    // open one.
    bool fieldStarted = false;
    int line = 1;
    const int size = int(text.size());
    auto endRow = [&] {
        row.append(ContactCsvWriter::cellText(current));
        // A blank line between rows is no row.
        if (!(row.size() == 1 && row.first().isEmpty() && !wasQuoted))
            rows->append(row);
        row.clear();
        current.clear();
        // Reset only after the blank-line test, which needs wasQuoted: a line holding just "" is a
        // row with one empty cell.
        wasQuoted = fieldStarted = false;
    };
    for (int i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one: "a""b" in the file becomes a"b.
                if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            row.append(ContactCsvWriter::cellText(current));
            current.clear();
            wasQuoted = fieldStarted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as a single break, so the line number rises once; a CR alone also ends
            // a row.
            if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
            ++line;
        } else if (c == QLatin1Char('"')) {
            if (fieldStarted || wasQuoted)
                return fail(QStringLiteral("line %1 has a quote inside a field").arg(line));
            quoted = true;
            fieldStarted = true;
        } else {
            if (wasQuoted)
                return fail(QStringLiteral("line %1 has text after a closing quote").arg(line));
            current += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        return fail(QStringLiteral("a quoted field is not closed at the end of the file"));
    // Ends a last row that has no line break after it. The row test covers a file ending in "a,",
    // whose second cell is empty and has set no flag.
    if (fieldStarted || wasQuoted || !row.isEmpty())
        endRow();
    if (rows->isEmpty())
        return fail(QStringLiteral("the file has no header row"));
    return true;
}

bool ContactCsvReader::readFile(const QString& path, QList<QStringList>* rows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return read(file.readAll(), rows);
}

// A successful read has at least one row, so first() has something to return.
bool ContactCsvReader::readHeader(const QString& path, QStringList* header)
{
    QList<QStringList> rows;
    if (!readFile(path, &rows))
        return false;
    *header = rows.first();
    return true;
}
