/*
 * Builds the vCard 2.1 text of one contact, and offers the same quoted-printable and address
 * formatting as free functions. card() walks the contact in a fixed order; each field gets its
 * parameters according to its bytes and the quoted-printable setting, is wrapped to the line
 * width, and is appended to the shared output buffer with CR LF. That buffer is cleared at the
 * start of each card, so one writer can be used for several contacts in turn. The setting forces
 * encoding for names, texts and addresses, but for phones and mail addresses only when they are
 * not ASCII.
 */
#include "phonedata/vcardwriter.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include "contactvcard.h"

namespace {

constexpr int foldWidth = 75;
// A multiple of four, so each full line holds whole Base64 groups.
constexpr int base64LineWidth = 64;

bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// A line break inside a value would end its line early, so such values must go out encoded. The
// cast matters where char is signed: without it bytes from 0x80 up would be negative and count as
// controls.
bool hasControl(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (uchar(c) < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

// Encodes line breaks too, so the result is a single line; property() does the wrapping. "é"
// becomes "=C3=A9" and "=" becomes "=3D", which leaves each "=" in the result as the start of a
// three-character escape.
QByteArray quotedPrintable(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if (b >= 0x80 || b < 0x20 || b == 0x7f || c == '=') {
            out += '=';
            out += hex[b >> 4];
            out += hex[b & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// A component of a compound value: its separators and escapes cannot shift the components after it.
QByteArray component(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Backslashes go first; otherwise the one added before a semicolon would itself be doubled.
    bytes.replace('\\', "\\\\");
    bytes.replace(';', "\\;");
    return bytes;
}

QByteArray joined(const QStringList& components)
{
    // A single text has no neighbours to be kept apart from and is written without escapes.
    if (components.size() == 1)
        return components.first().toUtf8();
    QByteArray out;
    for (int i = 0; i < components.size(); ++i) {
        if (i)
            out += ';';
        out += component(components[i]);
    }
    return out;
}

// Gives the ADR value in its fixed order, with the first two components left empty: street, city,
// state, ZIP and country come out like ";;Main St 1;Oslo;;0150;Norway". A value without parts, or
// whose first part has no key, gives nothing.
QByteArray structured(const ContactData::Value& value)
{
    if (value.parts.isEmpty() || value.parts.first().first.isEmpty())
        return {};
    const QStringList parts = {QString(),
                               QString(),
                               ContactData::part(value, QStringLiteral("Street")),
                               ContactData::part(value, QStringLiteral("City")),
                               ContactData::part(value, QStringLiteral("State")),
                               ContactData::part(value, QStringLiteral("ZIP")),
                               ContactData::part(value, QStringLiteral("Country"))};
    return joined(parts);
}

// A null list gives an empty result, as the loop does not run.
QByteArray structuredOf(const contact_value_part_st* first)
{
    ContactData::Value value;
    for (const contact_value_part_st* part = first; part; part = part->next)
        value.parts.append({QString::fromUtf8(part->key), QString::fromUtf8(part->value)});
    return structured(value);
}

}  // namespace

VCardWriter::VCardWriter(bool quotedPrintable)
    : m_quotedPrintable(quotedPrintable)
{
}

// An unknown label leaves *type empty. *extra is changed only by the fax rows, and card() relies
// on that: it presets VOICE for phones, which a fax label turns into FAX.
void VCardWriter::labelType(const QString& label, QString* type, QString* extra)
{
    static const struct
    {
        const char* label;
        const char* type;
        const char* extra;
    } table[] = {{"_$!<Mobile>!$_", "CELL", nullptr},
                 {"iPhone", "X-iPhone", nullptr},
                 {"_$!<Home>!$_", "HOME", nullptr},
                 {"_$!<Work>!$_", "WORK", nullptr},
                 {"_$!<Anniversary>!$_", "anniversary", nullptr},
                 {"_$!<Other>!$_", "X-OTHER", nullptr},
                 {"_$!<Main>!$_", "PREF", nullptr},
                 {"_$!<HomeFAX>!$_", "HOME", "FAX"},
                 {"_$!<WorkFAX>!$_", "WORK", "FAX"},
                 {"_$!<Pager>!$_", "PAGER", nullptr},
                 {"_$!<HomePage>!$_", "home page", nullptr}};
    type->clear();
    for (const auto& row : table) {
        if (label == QLatin1String(row.label)) {
            *type = QString::fromLatin1(row.type);
            if (row.extra)
                *extra = QString::fromLatin1(row.extra);
            return;
        }
    }
}

void VCardWriter::line(const QByteArray& text)
{
    m_out += text;
    m_out += "\r\n";
}

void VCardWriter::property(const QByteArray& nameAndParams, const QByteArray& value, bool encoded)
{
    if (encoded) {
        // Soft line breaks ("=" at the end) keep every line within the width, never inside an "=XX".
        QByteArray rest = nameAndParams + ':' + quotedPrintable(value);
        while (rest.size() > foldWidth) {
            // An escape must not be split. With "=" at index 74 the cut moves to 74; with "=" at
            // 73 the escape covers 73 to 75 and the cut moves to 73. The closing "=" makes a line
            // of 76 characters at most.
            int cut = foldWidth;
            if (rest[cut - 1] == '=')
                cut -= 1;
            else if (rest[cut - 2] == '=')
                cut -= 2;
            line(rest.left(cut) + '=');
            rest = rest.mid(cut);
        }
        line(rest);
        return;
    }
    // Folding: CR LF and a blank, never inside a UTF-8 sequence.
    QByteArray rest = nameAndParams + ':' + value;
    bool first = true;
    // The blank that marks a continuation counts towards the width, so the first piece takes 75
    // bytes and later ones 74.
    while (rest.size() > (first ? foldWidth : foldWidth - 1)) {
        int cut = first ? foldWidth : foldWidth - 1;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to where one
        // starts. Stopping at 1 makes sure each round takes something off rest.
        while (cut > 1 && (uchar(rest[cut]) & 0xc0) == 0x80)
            --cut;
        line((first ? QByteArray() : QByteArray(" ")) + rest.left(cut));
        rest = rest.mid(cut);
        first = false;
    }
    line((first ? QByteArray() : QByteArray(" ")) + rest);
}

void VCardWriter::text(const char* name, const QStringList& components)
{
    const QByteArray value = joined(components);
    QByteArray head(name);
    // Here the encoding and charset are stated even for plain ASCII. Without the setting each is
    // added only when the value needs it.
    if (m_quotedPrintable) {
        property(head + ";ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8", value, true);
        return;
    }
    const bool encoded = hasControl(value);
    if (encoded)
        head += ";ENCODING=QUOTED-PRINTABLE";
    if (!isAscii(value))
        head += ";CHARSET=UTF-8";
    property(head, value, encoded);
}

void VCardWriter::photo(const QByteArray& picture)
{
    if (picture.isEmpty())
        return;
    // The picture is decoded and saved again as JPEG, whatever its format was, because the line
    // below declares that type. One that cannot be read or saved is left out, and the card goes on
    // without it.
    const QImage image = QImage::fromData(picture);
    if (image.isNull())
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        return;
    const QByteArray base64 = jpeg.toBase64();
    // The data starts on the line after the colon. It contains no colon itself, so VCardReader
    // joins the lines until END:VCARD.
    line("PHOTO;TYPE=JPEG;ENCODING=BASE64:");
    for (int i = 0; i < base64.size(); i += base64LineWidth)
        line(base64.mid(i, base64LineWidth));
}

QByteArray VCardWriter::card(const ContactData& contact)
{
    m_out.clear();
    line("BEGIN:VCARD");
    line("VERSION:2.1");
    // Written even when all the names are empty, unlike the fields below.
    text("N", {contact.last, contact.first, contact.middle, contact.prefix, contact.suffix});
    if (!contact.nickname.isEmpty())
        text("NICKNAME", {contact.nickname});
    if (!contact.organization.isEmpty() || !contact.department.isEmpty())
        text("ORG", {contact.organization, contact.department});
    if (!contact.jobTitle.isEmpty())
        text("TITLE", {contact.jobTitle});
    if (!contact.birthday.isEmpty())
        line("BDAY:" + ContactData::birthdayText(contact.birthday, QStringLiteral("MM/dd/yyyy")).toLatin1());
    if (!contact.note.isEmpty())
        text("NOTE", {contact.note});
    for (const ContactData::Value& value : contact.values) {
        const char* name = nullptr;
        QString type;
        QString extra;
        switch (value.property) {
        case ContactPropertyPhone:
            name = "TEL";
            extra = QStringLiteral("VOICE");
            break;
        case ContactPropertyEmail:
            name = "EMAIL";
            break;
        case ContactPropertyAddress:
            name = "ADR";
            break;
        default:
            // Dates, messaging, ring tones, URLs and codes of no vCard property are not written.
            continue;
        }
        // Has to come after the switch, as it may replace the VOICE set there.
        labelType(value.label, &type, &extra);
        QByteArray params = ';' + type.toUtf8();
        if (!extra.isEmpty())
            params += ';' + extra.toUtf8();
        const QByteArray text = value.parts.isEmpty() ? value.value.toUtf8() : structured(value);
        // An address is encoded here even when it is plain ASCII, with the encoding placed before
        // the type.
        if (value.property == ContactPropertyAddress && m_quotedPrintable) {
            property(QByteArray(name) + ";ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8" + params, text, true);
            continue;
        }
        QByteArray head = name + params;
        // Control characters force encoding in either mode; other text outside ASCII is encoded
        // only with the setting on, and otherwise goes out as UTF-8 with its charset named.
        const bool encoded = hasControl(text) || (m_quotedPrintable && !isAscii(text));
        if (encoded)
            head += ";ENCODING=QUOTED-PRINTABLE";
        if (!isAscii(text))
            head += ";CHARSET=UTF-8";
        property(head, text, encoded);
    }
    photo(contact.photo);
    line("END:VCARD");
    // An empty line separates this card from one appended after it.
    line(QByteArray());
    return m_out;
}

// Null and empty input both give an empty string. The encoded text is pure ASCII, so reading it as
// Latin-1 loses nothing, and no soft line breaks are put in.
QString encodeQuotedPrintable(const char* utf8)
{
    if (!utf8 || !*utf8)
        return {};
    return QString::fromLatin1(quotedPrintable(QByteArray(utf8)));
}

QString formatStructuredValue(const contact_value_part_st* first)
{
    return QString::fromUtf8(structuredOf(first));
}

// Semicolons are escaped before the encoding, so undoing the quoted-printable gives the same text
// as formatStructuredValue().
QString formatStructuredValueQuotedPrintable(const contact_value_part_st* first)
{
    return QString::fromLatin1(quotedPrintable(structuredOf(first)));
}

QByteArray contactVCard(const contact_record_st* record, const contact_value_node_st* values, const QByteArray& photo,
                        bool quotedPrintable)
{
    ContactData contact = ContactData::fromRecord(record, values);
    // The record and its values are converted without the picture, so it is set here before the
    // card is written.
    contact.photo = photo;
    return VCardWriter(quotedPrintable).card(contact);
}
