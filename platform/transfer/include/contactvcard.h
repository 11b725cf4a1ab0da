#pragma once

// The vCard 2.1 writer of the whole program: the device layer's contact
// export and the contacts page both write their cards through it. Lines end
// with CR LF; a value never breaks a line of its own: line breaks, "=" and
// bytes outside ASCII are quoted-printable, components are escaped, and long
// lines are folded, so no text of a contact can start a property or a card.

#include <QByteArray>
#include <QString>

#include "phonerecords.h"
#include "transferexport.h"

// Every byte at or above 0x80, "=", and every control character as "=XX"
// (upper-case hexadecimal); the UTF-8 bytes C3 A9 become "=C3=A9". Null or
// empty gives an empty text.
TRANSFER_EXPORT QString encodeQuotedPrintable(const char* utf8);

// An address's parts as the vCard value ";;street;city;state;ZIP;country"
// (empty post-office box and extended address); empty without a first part
// or when the first part has no key. A key given twice: the later part wins.
TRANSFER_EXPORT QString formatStructuredValue(const contact_value_part_st* first);
// The same with every part through encodeQuotedPrintable.
TRANSFER_EXPORT QString formatStructuredValueQuotedPrintable(const contact_value_part_st* first);

// The card of one contact, "BEGIN:VCARD" to "END:VCARD" and one empty line.
// The plain form writes UTF-8 and names the CHARSET where a value is not
// ASCII; the quoted-printable form encodes every text. The photo is an
// encoded picture (empty for none), written again as JPEG in Base64 lines of
// 64 characters; one that does not decode is left out.
TRANSFER_EXPORT QByteArray contactVCard(const contact_record_st* record, const contact_value_node_st* values,
                                        const QByteArray& photo, bool quotedPrintable);
