#pragma once

#include <QString>

#include "phonedata/contactdata.h"

// What a contact holds under each device contact field name (the names of
// contactCsvDeviceFields), and how the labels of the address book read as
// the type words of the services' files.
class ContactFields
{
public:
    // The text of the field; with an index >= 0 the index-th entry of the
    // field's kind whatever its label. Empty when the contact has none.
    static QString value(const ContactData& contact, const char* field, int index);

    // The address-book label of a type word ("Mobile", "Work Fax", "HOME"), or the word itself.
    static QString labelOfType(const QString& type);
    // The type word of a label (the label itself when it is the user's own).
    static QString typeOfLabel(const QString& label);

    // The field a phone, e-mail or URL of the label fills ("mobile phone", "home email", "other url").
    static QString fieldOfLabel(int property, const QString& label);
    // "home", "business" or "other": the address fields a label fills.
    static QString addressGroupOfLabel(const QString& label);
    // The label of the fields of a group or of a phone, e-mail or URL field.
    static QString labelOfField(const QString& field);
    // The address part key of an address field ("Street", "ZIP", "State", ...) and its group; false for no address field.
    static bool addressField(const QString& field, QString* group, QString* key);
};
