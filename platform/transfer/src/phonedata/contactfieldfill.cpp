/*
 * Assembles one contact from field names and texts handed over one at a time. Simple fields go
 * straight to members, while phones, emails, links, dates and addresses become entries in the
 * contact's value list. A type field is remembered until its value arrives, so for phones, emails,
 * links and dates the type has to be set first. Address parts are gathered by group into one entry
 * each, and take() hands over the result and starts afresh.
 */
#include "phonedata/contactfieldfill.h"

#include "phonedata/contactfields.h"

void ContactFieldFill::addValue(int property, const QString& label, const QString& text)
{
    ContactData::Value value;
    value.property = property;
    value.label = label.isEmpty() ? QStringLiteral("_$!<Other>!$_") : label;
    value.value = text;
    m_contact.values.append(value);
}

// Finds the group's address entry or creates it. The returned reference points into the value
// list, so it must be used before anything else is appended.
ContactData::Value& ContactFieldFill::address(const QString& group)
{
    auto found = m_addresses.constFind(group);
    if (found == m_addresses.constEnd()) {
        ContactData::Value value;
        value.property = ContactPropertyAddress;
        value.label = group == QLatin1String("other") && !m_addressType.isEmpty() ? m_addressType
                                                                                  : ContactFields::labelOfField(group);
        m_contact.values.append(value);
        // The position is stored rather than a pointer because the list may move its entries when
        // it grows.
        found = m_addresses.insert(group, int(m_contact.values.size()) - 1);
    }
    return m_contact.values[*found];
}

void ContactFieldFill::set(const QString& field, const QString& input)
{
    const QString text = input.trimmed() == input ? input : input.trimmed();
    // A blank cell changes nothing, so it cannot wipe out a member set earlier.
    if (text.isEmpty())
        return;
    const struct
    {
        const char* name;
        QString* member;
    } simple[] = {{"first name", &m_contact.first},
                  {"middle name", &m_contact.middle},
                  {"last name", &m_contact.last},
                  {"title", &m_contact.prefix},
                  {"name suffix", &m_contact.suffix},
                  {"nick name", &m_contact.nickname},
                  {"notes", &m_contact.note},
                  {"company name", &m_contact.organization},
                  {"department", &m_contact.department},
                  {"job title", &m_contact.jobTitle}};
    // A simple field given twice keeps the later text.
    for (const auto& row : simple) {
        if (field == QLatin1String(row.name)) {
            // A note keeps its own blanks and line breaks.
            *row.member = field == QLatin1String("notes") ? input : text;
            return;
        }
    }
    if (field == QLatin1String("birthday")) {
        m_contact.birthday = ContactData::birthdaySeconds(text);
        return;
    }
    if (field == QLatin1String("phone type")) {
        m_phoneType = ContactFields::labelOfType(text);
    } else if (field == QLatin1String("email type")) {
        m_emailType = ContactFields::labelOfType(text);
    } else if (field == QLatin1String("url type")) {
        m_urlType = ContactFields::labelOfType(text);
    } else if (field == QLatin1String("date type")) {
        m_dateType = ContactFields::labelOfType(text);
    } else if (field == QLatin1String("address type")) {
        // Unlike the other types, this one may come after its value: if the "other" address
        // already exists it is relabelled here, otherwise address() uses the type when it creates
        // the entry.
        m_addressType = ContactFields::labelOfType(text);
        if (m_addresses.contains(QStringLiteral("other")))
            address(QStringLiteral("other")).label = m_addressType;
    } else if (field == QLatin1String("other phone value")) {
        // With "phone type" set first, this number takes that label, and clearing it keeps the
        // label from passing to the next number. Without a type, addValue falls back to the Other
        // label.
        addValue(ContactPropertyPhone, m_phoneType, text);
        m_phoneType.clear();
    } else if (field == QLatin1String("other email value")) {
        addValue(ContactPropertyEmail, m_emailType, text);
        m_emailType.clear();
    } else if (field == QLatin1String("other url")) {
        addValue(ContactPropertyUrl, m_urlType.isEmpty() ? ContactFields::labelOfField(field) : m_urlType, text);
        m_urlType.clear();
    } else if (field == QLatin1String("date") || field == QLatin1String("Anniversary")) {
        // Dates are kept as seconds like the birthday; text that cannot be read as a date adds no
        // entry.
        const QString seconds = ContactData::birthdaySeconds(text);
        if (!seconds.isEmpty()) {
            addValue(ContactPropertyDate,
                     field == QLatin1String("date") && !m_dateType.isEmpty() ? m_dateType
                                                                             : QStringLiteral("_$!<Anniversary>!$_"),
                     seconds);
        }
        m_dateType.clear();
    } else {
        QString group;
        QString key;
        if (ContactFields::addressField(field, &group, &key)) {
            // An address entry holds only parts and no text of its own. A repeated key is appended
            // again, and ContactData::part then returns the later one.
            address(group).parts.append({key, text});
        } else if (field.endsWith(QLatin1String("phone")) || field.endsWith(QLatin1String("fax"))
                   || field == QLatin1String("pager")) {
            // The ending covers names such as "home phone" and "mobile phone"; "other phone value"
            // does not end this way and has its own branch above.
            addValue(ContactPropertyPhone, ContactFields::labelOfField(field), text);
        } else if (field.endsWith(QLatin1String("email"))) {
            addValue(ContactPropertyEmail, ContactFields::labelOfField(field), text);
        } else if (field.endsWith(QLatin1String("url"))) {
            addValue(ContactPropertyUrl, ContactFields::labelOfField(field), text);
        }
        // Messaging accounts and phonetic names have no place in the imported records.
    }
}

ContactData ContactFieldFill::take()
{
    // Copied before the reset, which also drops remembered types and address positions. Positions
    // left over would point into the previous contact's value list.
    ContactData contact = m_contact;
    *this = ContactFieldFill();
    return contact;
}
