#pragma once

#include <QString>

class IDeviceContact;
struct contact_value_part_st;
struct device_contact_value_st;

// The display word of a built-in label key ("_$!<Mobile>!$_" gives "mobile"),
// translated when asked; any other key comes back as it is.
QString contactLabelText(const QString& key, bool translate);
// The key the address book keeps for a built-in label's word ("mobile" gives "_$!<Mobile>!$_"); others unchanged.
QString contactLabelKey(const QString& word);
// "Google" for a service naming Google anywhere in it, and so on; others unchanged.
QString messagingServiceName(const QString& service);

// A social profile's user and service, which travel apart from the text.
struct ContactSocialProfile
{
    QString user;
    QString service;
};

// The text of a structured value of the record form: a postal address or a
// messaging account. For a social profile *isSocial becomes true, the text is
// empty and the profile goes to *profile (when given); *isSocial is left alone otherwise.
QString formatContactParts(const contact_value_part_st* first, bool* isSocial, ContactSocialProfile* profile = nullptr);
// The text of an object-form address (value kind 3), messaging account (5) or text value (4).
QString formatDeviceContactValue(const device_contact_value_st* entry, int valueKind);
// The label of an object-form entry: its key's display word (untranslated) when it has a key, else its text.
QString deviceContactLabel(const device_contact_value_st* entry);
// The phone number (value kind 0) or e-mail address (1) that best stands for the contact.
QString preferredContactValue(IDeviceContact* contact, int valueKind);
