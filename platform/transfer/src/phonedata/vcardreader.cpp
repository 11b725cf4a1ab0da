/*
 * Turns vCard text into contacts in stages: physical lines are joined into logical ones, each is
 * split into name, parameters and raw value, and the value is then decoded and stored in the
 * contact being built. read() drives this and tracks whether a card is open; the first line that
 * breaks the structure ends the reading with a message and leaves the caller's list empty. The
 * version flag and the formatted name are state of the current card, reset at its BEGIN, so
 * VERSION affects only the properties that follow it. A contact is added only at its END line.
 */
#include "phonedata/vcardreader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

namespace {

// A logical line after joining; number is the physical line it started on, counted from 1, for the
// error messages.
struct Line
{
    QByteArray text;
    int number;
};

// Where the property's name and parameters end: the first colon outside quotes.
int headEnd(const QByteArray& line)
{
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        // Quotes only toggle a flag, so in TEL;X="a:b":123 the colon after the closing quote is
        // the one found.
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

QByteArray headOf(const QByteArray& line)
{
    const int end = headEnd(line);
    return (end < 0 ? line : line.left(end)).toUpper();
}

// Needs a colon, so a bare line that merely contains the word is not taken for an encoded
// property.
bool isQuotedPrintable(const QByteArray& line)
{
    return headEnd(line) >= 0 && headOf(line).contains("QUOTED-PRINTABLE");
}

bool isBase64(const QByteArray& line)
{
    const QByteArray head = headOf(line);
    return headEnd(line) >= 0 && (head.contains("BASE64") || head.contains("ENCODING=B"));
}

// Joins physical lines by three tests in order: a leading blank continues any property, a trailing
// "=" continues a quoted-printable one, and a line without a colon continues Base64. Whatever
// matches none of them closes the line held in current and starts a new one.
QList<Line> logicalLines(const QByteArray& input)
{
    QList<Line> lines;
    QByteArray current;
    int start = 0;
    int number = 0;
    bool base64 = false;
    auto push = [&] {
        if (!current.isEmpty())
            lines.append({current, start});
        current.clear();
    };
    for (QByteArray raw : input.split('\n')) {
        ++number;
        // Splitting at LF and dropping a CR here accepts both CR LF and plain LF files.
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Folding adds one blank, so exactly one character is removed; further blanks belong to
        // the value.
        if (!current.isEmpty() && !raw.isEmpty() && (raw[0] == ' ' || raw[0] == '\t')) {
            current += raw.mid(1);
            continue;
        }
        // The test looks at the joined text so far, so a value may run over many soft breaks:
        // "NOTE;QUOTED-PRINTABLE:ab=" and "cd" become "...:abcd". The encoding check matters,
        // since Base64 or plain text may also end in "=".
        if (!current.isEmpty() && current.endsWith('=') && isQuotedPrintable(current)) {
            current.chop(1);
            current += raw;
            continue;
        }
        // A 2.1 picture runs on over lines of Base64 alone, up to an empty line or the next property.
        if (base64 && !raw.isEmpty() && !raw.contains(':')) {
            current += raw.trimmed();
            continue;
        }
        push();
        current = raw;
        start = number;
        base64 = isBase64(raw);
    }
    // The last line has no successor to push it.
    push();
    return lines;
}

// The quotes stay in the parts, and parse() strips them. There is at least one part even for an
// empty text, so the caller may take first().
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator)
{
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

QByteArray quotedPrintableDecoded(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Needs two characters after the "=", so "=4" at the end stays as it is, as does "=ZZ",
        // which is no number. For "=41" one byte, "A", is added, and the two skipped here plus the
        // loop's own step pass the whole escape.
        if (text[i] == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int value = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Resolves escapes in one pass from left to right, so an escaped backslash is used up before the
// letter after it is seen: in version 3, \\n gives a backslash and an "n", not a line break. A
// backslash before any other character is kept, and in 2.1 that includes \n.
QString unescaped(const QString& text, bool version3)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == QLatin1Char('\\') || next == QLatin1Char(';') || next == QLatin1Char(',')) {
                out += next;
                ++i;
                continue;
            }
            if (version3 && (next == QLatin1Char('n') || next == QLatin1Char('N'))) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The order of the tests decides when several types are given, and the names must be in upper
// case, as parse() leaves them. FAX comes first because HOME or WORK only refines it; CELL with
// HOME is a mobile number; PREF comes last, so WORK with PREF stays Work.
QString phoneLabel(const QSet<QByteArray>& types)
{
    if (types.contains("FAX")) {
        return types.contains("HOME") ? QStringLiteral("_$!<HomeFAX>!$_")
            : types.contains("WORK")  ? QStringLiteral("_$!<WorkFAX>!$_")
                                      : QStringLiteral("_$!<OtherFAX>!$_");
    }
    if (types.contains("CELL"))
        return QStringLiteral("_$!<Mobile>!$_");
    if (types.contains("X-IPHONE"))
        return QStringLiteral("iPhone");
    if (types.contains("PAGER"))
        return QStringLiteral("_$!<Pager>!$_");
    if (types.contains("HOME"))
        return QStringLiteral("_$!<Home>!$_");
    if (types.contains("WORK"))
        return QStringLiteral("_$!<Work>!$_");
    if (types.contains("MAIN") || types.contains("PREF"))
        return QStringLiteral("_$!<Main>!$_");
    return QStringLiteral("_$!<Other>!$_");
}

QString placeLabel(const QSet<QByteArray>& types, bool url)
{
    if (types.contains("HOME"))
        return url ? QStringLiteral("_$!<HomePage>!$_") : QStringLiteral("_$!<Home>!$_");
    if (types.contains("WORK"))
        return QStringLiteral("_$!<Work>!$_");
    return QStringLiteral("_$!<Other>!$_");
}

}  // namespace

bool VCardReader::isPicture(const QByteArray& bytes)
{
    // The cheap limits come first, so the bytes are decoded only once both their count and the
    // picture's sides are in range.
    if (bytes.isEmpty() || bytes.size() > kMaxPhotoBytes)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The header tells the size before a pixel is decoded: a picture too large to be
    // a photo is not decoded at all.
    const QSize size = reader.size();
    // A side of exactly 4096 passes. A picture whose size cannot be told from its header is
    // refused too.
    if (!size.isValid() || size.width() > kMaxPhotoSide || size.height() > kMaxPhotoSide)
        return false;
    // A good header does not prove the pixel data, so the whole picture is decoded once; a failed
    // read gives a null image.
    return !reader.read().isNull();
}

// Returns false so that a caller can record the reason and leave in one statement.
bool VCardReader::fail(const QString& reason)
{
    m_error = reason;
    return false;
}

// When the file cannot be opened, the caller's list is left as it was; read() clears it.
bool VCardReader::readFile(const QString& path, QList<ContactData>* contacts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return read(file.readAll(), contacts);
}

// Splits a logical line into its parts but leaves the value as raw bytes, because decode() needs
// the encoding and charset first. *property is not touched unless a name was found.
bool VCardReader::parse(const QByteArray& line, int number, Property* property)
{
    const int end = headEnd(line);
    // Covers both a missing colon (-1) and a line that begins with one (0).
    if (end <= 0)
        return fail(QStringLiteral("line %1 is no vCard property").arg(number));
    const QList<QByteArray> head = splitOutsideQuotes(line.left(end), ';');
    QByteArray name = head.first().trimmed().toUpper();
    // A group ("item1.TEL") says nothing the address book keeps.
    const int dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    // Possible when only a group stands before the colon, as in "item1.:x".
    if (name.isEmpty())
        return fail(QStringLiteral("line %1 is no vCard property").arg(number));
    *property = Property();
    property->name = name;
    for (int i = 1; i < head.size(); ++i) {
        const QByteArray param = head[i].trimmed();
        if (param.isEmpty())
            continue;
        const int equals = param.indexOf('=');
        // A bare 2.1 parameter such as HOME gets an empty key; below it counts as an encoding if
        // it names one, otherwise as a type.
        const QByteArray key = equals < 0 ? QByteArray() : param.left(equals).trimmed().toUpper();
        QByteArray value = equals < 0 ? param : param.mid(equals + 1).trimmed();
        // The length check keeps a lone quote, which both starts and ends the value, from being
        // cut.
        if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        if (key == "ENCODING"
            || (key.isEmpty() && (value.toUpper() == "QUOTED-PRINTABLE" || value.toUpper() == "BASE64")))
            property->encoding = value.toUpper();
        else if (key == "CHARSET")
            property->charset = value;
        else if (key == "TYPE" || key.isEmpty()) {
            // TYPE=HOME,VOICE gives two types, the same as the bare form HOME;VOICE. The quotes
            // are already gone, so a quoted list splits too.
            for (const QByteArray& type : value.split(','))
                property->types.append(type.trimmed().toUpper());
        }
    }
    property->value = line.mid(end + 1);
    return true;
}

QString VCardReader::decode(const Property& property, const QByteArray& raw) const
{
    // Quoted-printable is undone before the charset is applied, because it spells out bytes, not
    // characters: "=C3=A9" is one UTF-8 letter.
    const QByteArray bytes = property.encoding == "QUOTED-PRINTABLE" ? quotedPrintableDecoded(raw) : raw;
    if (property.charset.isEmpty() || property.charset.toUpper() == "UTF-8") {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Has to be a QString here: the decoder converts when its result is turned into one, and
        // hasError() tells about a conversion only after it ran.
        const QString text = utf8(bytes);
        // Without a CHARSET an old file may hold its own 8-bit text.
        if (!utf8.hasError())
            return text;
        // Latin-1 has a character for each byte value, so this cannot fail: a lone E9 byte,
        // invalid as UTF-8, becomes "é".
        return QString::fromLatin1(bytes);
    }
    QStringDecoder decoder(property.charset.constData());
    return decoder.isValid() ? decoder(bytes) : QString::fromLatin1(bytes);
}

// Splits at unescaped semicolons after decoding, since in some charsets a byte of a longer
// character can equal a backslash. A text without semicolons gives one component.
QStringList VCardReader::components(const Property& property) const
{
    const QString text = decode(property, property.value);
    QStringList parts;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            // The pair is copied whole, so an escaped semicolon does not split, and unescaped()
            // resolves it once per component: "a\;b;c" gives "a;b" and "c".
            current += text[i];
            current += text[++i];
        } else if (text[i] == QLatin1Char(';')) {
            parts.append(unescaped(current, m_version3));
            current.clear();
        } else {
            current += text[i];
        }
    }
    parts.append(unescaped(current, m_version3));
    return parts;
}

// Stores one property in the contact. Phones, mail addresses, URLs and postal addresses are
// appended; a repeated NOTE or TITLE replaces the earlier one; names not listed are ignored.
void VCardReader::apply(const Property& property, ContactData* contact)
{
    const QByteArray& name = property.name;
    const QSet<QByteArray> types(property.types.cbegin(), property.types.cend());
    auto single = [&] { return unescaped(decode(property, property.value), m_version3); };
    auto addValue = [&](int code, const QString& label, const QString& text) {
        if (text.isEmpty())
            return;
        ContactData::Value value;
        value.property = code;
        value.label = label;
        value.value = text;
        contact->values.append(value);
    };
    if (name == "N") {
        const QStringList parts = components(property);
        QString* fields[] = {&contact->last, &contact->first, &contact->middle, &contact->prefix, &contact->suffix};
        // A short N is fine: "Doe;John" sets last and first and leaves the rest alone.
        for (int i = 0; i < int(std::size(fields)) && i < parts.size(); ++i)
            *fields[i] = parts[i].trimmed();
    } else if (name == "FN") {
        // Only remembered here, as N may still follow; read() decides at the end of the card.
        m_formattedName = single().trimmed();
    } else if (name == "NICKNAME") {
        contact->nickname = single().trimmed();
    } else if (name == "TITLE") {
        contact->jobTitle = single().trimmed();
    } else if (name == "ORG") {
        const QStringList parts = components(property);
        // value() gives an empty string for a missing component, so an ORG without a department
        // needs no check.
        contact->organization = parts.value(0).trimmed();
        contact->department = parts.value(1).trimmed();
    } else if (name == "NOTE") {
        contact->note = single();
    } else if (name == "BDAY") {
        contact->birthday = ContactData::birthdaySeconds(single());
    } else if (name == "TEL") {
        addValue(ContactPropertyPhone, phoneLabel(types), single().trimmed());
    } else if (name == "EMAIL") {
        addValue(ContactPropertyEmail, placeLabel(types, false), single().trimmed());
    } else if (name == "URL") {
        addValue(ContactPropertyUrl, placeLabel(types, true), single().trimmed());
    } else if (name == "ADR") {
        const QStringList parts = components(property);
        // The position in ADR picks the key; the first two components have none, so the loop
        // starts at 2. The keys are those VCardWriter looks up.
        static const char* const keys[] = {nullptr, nullptr, "Street", "City", "State", "ZIP", "Country"};
        ContactData::Value value;
        value.property = ContactPropertyAddress;
        value.label = placeLabel(types, false);
        for (int i = 2; i < int(std::size(keys)) && i < parts.size(); ++i) {
            if (!parts[i].trimmed().isEmpty())
                value.parts.append({QString::fromLatin1(keys[i]), parts[i].trimmed()});
        }
        if (!value.parts.isEmpty())
            contact->values.append(value);
    } else if (name == "PHOTO" && (property.encoding == "BASE64" || property.encoding == "B")) {
        QByteArray base64 = property.value;
        // The strict decoding below would fail on the blanks that folding can leave.
        base64.replace(' ', QByteArray()).replace('\t', QByteArray());
        // Base64 takes four characters for three bytes: a longer text holds more than a photo may.
        if (base64.size() / 4 * 3 > kMaxPhotoBytes)
            return;
        const auto decoded = QByteArray::fromBase64Encoding(
            base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        // Only a picture goes into the images database; anything else is left
        // out, and the contact still counts.
        if (decoded && isPicture(*decoded))
            contact->photo = *decoded;
    }
}

bool VCardReader::read(const QByteArray& input, QList<ContactData>* contacts)
{
    contacts->clear();
    m_error.clear();
    QByteArray bytes = input;
    // With the byte order mark left on, the first line would not equal BEGIN:VCARD and the file
    // would be refused.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    bool inCard = false;
    ContactData contact;
    // Collected apart from *contacts, so a failure in a later card does not hand out the earlier
    // ones.
    QList<ContactData> read;
    for (const Line& line : logicalLines(bytes)) {
        const QByteArray upper = line.text.trimmed().toUpper();
        if (upper == "BEGIN:VCARD") {
            if (inCard)
                return fail(QStringLiteral("line %1 begins a card inside another").arg(line.number));
            inCard = true;
            contact = ContactData();
            m_formattedName.clear();
            m_version3 = false;
            continue;
        }
        if (upper == "END:VCARD") {
            if (!inCard)
                return fail(QStringLiteral("line %1 ends a card that was not begun").arg(line.number));
            inCard = false;
            // FN fills in as the first name only when N gave no first, last or middle name; a
            // prefix or suffix alone does not count.
            if (contact.first.isEmpty() && contact.last.isEmpty() && contact.middle.isEmpty())
                contact.first = m_formattedName;
            if (!contact.isEmpty())
                read.append(contact);
            continue;
        }
        if (line.text.trimmed().isEmpty())
            continue;
        if (!inCard)
            return fail(QStringLiteral("line %1 is outside a card").arg(line.number));
        Property property;
        if (!parse(line.text, line.number, &property))
            return false;
        if (property.name == "VERSION") {
            // Anything that does not start with 2 is read by the version 3 rules, which only adds
            // \n as a line break.
            m_version3 = !property.value.trimmed().startsWith("2");
            continue;
        }
        apply(property, &contact);
    }
    if (inCard)
        return fail(QStringLiteral("the last card is not closed"));
    if (read.isEmpty())
        return fail(QStringLiteral("the file holds no contact"));
    *contacts = read;
    return true;
}
