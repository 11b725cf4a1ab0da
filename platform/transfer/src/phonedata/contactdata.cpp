/*
 * Builds a ContactData from the address book's C records and converts birthdays between stored
 * seconds and calendar dates. Text is copied into QStrings, so the result does not depend on the
 * records afterwards. Both date conversions count whole days from the same epoch, which makes them
 * inverses for whole-day values.
 */
#include "phonedata/contactdata.h"

#include <QDate>

#include <cmath>

namespace {

QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// A plain calendar date without a time zone, so day counts are not affected by clock changes.
QDate epoch()
{
    return QDate(2001, 1, 1);
}

}  // namespace

// Either argument may be null; the matching part of the contact then stays empty. The photo is not
// filled here.
ContactData ContactData::fromRecord(const contact_record_st* record, const contact_value_node_st* values)
{
    ContactData contact;
    if (record) {
        contact.first = text(record->firstName);
        contact.last = text(record->lastName);
        contact.middle = text(record->middleName);
        contact.prefix = text(record->prefix);
        contact.suffix = text(record->suffix);
        contact.nickname = text(record->nickname);
        contact.organization = text(record->organization);
        contact.department = text(record->department);
        contact.jobTitle = text(record->jobTitle);
        contact.note = text(record->note);
        contact.birthday = text(record->birthday);
    }
    for (const contact_value_node_st* node = values; node; node = node->next) {
        // A node without a value is skipped, so the contact's list can be shorter than the linked
        // one.
        if (!node->value)
            continue;
        Value value;
        value.property = node->value->property;
        value.label = text(node->value->label);
        value.value = text(node->value->value);
        for (const contact_value_part_st* part = node->value->parts; part; part = part->next)
            value.parts.append({text(part->key), text(part->value)});
        contact.values.append(value);
    }
    return contact;
}

bool ContactData::isEmpty() const
{
    return first.isEmpty() && last.isEmpty() && middle.isEmpty() && prefix.isEmpty() && suffix.isEmpty()
        && nickname.isEmpty() && organization.isEmpty() && department.isEmpty() && jobTitle.isEmpty() && note.isEmpty()
        && birthday.isEmpty() && values.isEmpty() && photo.isEmpty();
}

QString ContactData::part(const Value& value, const QString& key)
{
    QString found;
    // A key given twice: the later part wins.
    for (const auto& [k, v] : value.parts) {
        if (k == key)
            found = v;
    }
    return found;
}

QString ContactData::birthdayText(const QString& seconds, const QString& format)
{
    if (seconds.isEmpty())
        return {};
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    // For example, 172800 seconds is 2 days and gives 2001-01-03, and -86400 gives 2000-12-31.
    const qint64 days = ok ? qint64(std::trunc(value / 86400.0)) : 0;
    return epoch().addDays(days).toString(format);
}

QString ContactData::birthdaySeconds(const QString& date)
{
    const QString trimmed = date.trimmed();
    QDate day;
    for (const char* format : {"yyyy-MM-dd", "MM/dd/yyyy", "M/d/yyyy", "yyyyMMdd", "yyyy-MM-ddThh:mm:ss"}) {
        // The text is cut to the length of the format, so a time after the date does no harm:
        // "2001-01-03T08:00:00" is tried as "2001-01-03" and gives 172800. The first format that
        // yields a valid date wins.
        day = QDate::fromString(trimmed.left(QString::fromLatin1(format).size()), QString::fromLatin1(format));
        if (day.isValid())
            break;
    }
    // Empty means no readable date; ContactFieldFill tests for it before adding a dated value.
    if (!day.isValid())
        return {};
    // Whole days: a summer-time shift must not move the date back when it is read again.
    return QString::number(epoch().daysTo(day) * 86400);
}
