#pragma once

#include <QHash>
#include <QString>

#include "phonedata/contactdata.h"

// Builds one contact from the columns of a CSV row, column by column in the
// file's order: a type column names the label of the typed value that
// follows it.
class ContactFieldFill
{
public:
    // The text of a column matched to a device field; empty texts are skipped.
    void set(const QString& field, const QString& text);
    ContactData take();

private:
    void addValue(int property, const QString& label, const QString& text);
    ContactData::Value& address(const QString& group);

    ContactData m_contact;
    QString m_phoneType;
    QString m_emailType;
    QString m_urlType;
    QString m_addressType;
    QString m_dateType;
    QHash<QString, int> m_addresses;  // group -> position in the values
};
