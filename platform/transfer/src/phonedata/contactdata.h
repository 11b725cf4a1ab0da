#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "phonerecords.h"

// One contact in the layer's own form, between the address book's records
// and the vCard and CSV files: what is written to a file and what is read
// from one before it goes into an address book.
struct ContactData
{
    struct Value
    {
        int property = 0;  // ContactProperty
        QString label;     // as the address book keeps it ("_$!<Mobile>!$_", a word of the user's)
        QString value;
        QList<QPair<QString, QString>> parts;  // key and text of a structured value
    };

    QString first;
    QString last;
    QString middle;
    QString prefix;
    QString suffix;
    QString nickname;
    QString organization;
    QString department;
    QString jobTitle;
    QString note;
    QString birthday;  // seconds since 2001-01-01 local time, as the address book keeps it
    QList<Value> values;
    QByteArray photo;  // an encoded picture, empty for none

    static ContactData fromRecord(const contact_record_st* record, const contact_value_node_st* values);
    bool isEmpty() const;
    // The value of a structured entry's part, empty when it has none.
    static QString part(const Value& value, const QString& key);

    // The birthday as a date of the calendar, and back.
    static QString birthdayText(const QString& seconds, const QString& format);
    static QString birthdaySeconds(const QString& date);
};
