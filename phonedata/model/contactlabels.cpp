/*
 * Turns a contact's raw labels, service names and structured values into text, from two input
 * shapes: a linked list of key/value parts, and typed entries whose value pointer is cast by kind.
 * Small static tables drive the lookups, scanned from the top with the first match winning. Labels
 * go from key to untranslated word to an id in the label table, and that id ranks the candidates
 * when one phone number or e-mail address must stand for the contact.
 */
#include "phonedata/model/contactlabels.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>

#include <algorithm>

#include "phonedata.h"
#include "phonedata/model/contactlabeltable.h"

namespace {

struct KeyWord
{
    const char* key;
    const char* word;
};

// QT_TRANSLATE_NOOP leaves the plain literal here and marks it for translation; its context must
// equal the one contactLabelText passes to translate(), or the translation is not found. Apart
// from case, the words must also match contactLabelTable, because preferredContactValue goes from
// word to id.
const KeyWord kLabelWords[] = {
    {"_$!<Mobile>!$_", QT_TRANSLATE_NOOP("Contact_Text", "mobile")},
    {"iPhone", QT_TRANSLATE_NOOP("Contact_Text", "iPhone")},
    {"_$!<Home>!$_", QT_TRANSLATE_NOOP("Contact_Text", "home")},
    {"_$!<Work>!$_", QT_TRANSLATE_NOOP("Contact_Text", "work")},
    {"_$!<Anniversary>!$_", QT_TRANSLATE_NOOP("Contact_Text", "anniversary")},
    {"_$!<Other>!$_", QT_TRANSLATE_NOOP("Contact_Text", "other")},
    {"_$!<Main>!$_", QT_TRANSLATE_NOOP("Contact_Text", "main")},
    {"_$!<OtherFAX>!$_", QT_TRANSLATE_NOOP("Contact_Text", "other fax")},
    {"_$!<HomeFAX>!$_", QT_TRANSLATE_NOOP("Contact_Text", "home fax")},
    {"_$!<WorkFAX>!$_", QT_TRANSLATE_NOOP("Contact_Text", "work fax")},
    {"_$!<Pager>!$_", QT_TRANSLATE_NOOP("Contact_Text", "pager")},
    {"_$!<HomePage>!$_", QT_TRANSLATE_NOOP("Contact_Text", "home page")},
    {"_$!<Mother>!$_", QT_TRANSLATE_NOOP("Contact_Text", "mother")},
    {"_$!<Father>!$_", QT_TRANSLATE_NOOP("Contact_Text", "father")},
    {"_$!<Parent>!$_", QT_TRANSLATE_NOOP("Contact_Text", "parent")},
    {"_$!<Brother>!$_", QT_TRANSLATE_NOOP("Contact_Text", "brother")},
    {"_$!<Sister>!$_", QT_TRANSLATE_NOOP("Contact_Text", "sister")},
    {"_$!<Child>!$_", QT_TRANSLATE_NOOP("Contact_Text", "child")},
    {"_$!<Friend>!$_", QT_TRANSLATE_NOOP("Contact_Text", "friend")},
    {"_$!<Spouse>!$_", QT_TRANSLATE_NOOP("Contact_Text", "spouse")},
    {"_$!<Partner>!$_", QT_TRANSLATE_NOOP("Contact_Text", "partner")},
    {"_$!<Assistant>!$_", QT_TRANSLATE_NOOP("Contact_Text", "assistant")},
    {"_$!<Manager>!$_", QT_TRANSLATE_NOOP("Contact_Text", "manager")},
    {"twitter", QT_TRANSLATE_NOOP("Contact_Text", "Twitter")},
    {"facebook", QT_TRANSLATE_NOOP("Contact_Text", "Facebook")},
    {"flickr", QT_TRANSLATE_NOOP("Contact_Text", "Flickr")},
    {"linkedIn", QT_TRANSLATE_NOOP("Contact_Text", "LinkedIn")},
    {"myspace", QT_TRANSLATE_NOOP("Contact_Text", "Myspace")},
};

// Order matters, since the first key contained in the service name wins: a name holding both
// "yahoo" and "msn" becomes "Yahoo!".
const KeyWord kServiceNames[] = {
    {"google", "Google"}, {"yahoo", "Yahoo!"}, {"msn", "MSN"},           {"icq", "ICQ"},       {"jabber", "Jabber"},
    {"skype", "Skype"},   {"qq", "QQ"},        {"facebook", "Facebook"}, {"gadu", "GaduGadu"}, {"aim", "AIM"},
};

const char* const kSocialServices[] = {"facebook", "flickr", "linkedin", "myspace", "twitter", "sinaweibo"};

QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

bool isSocialService(const QString& service)
{
    // Whole names are compared, unlike in messagingServiceName: "LinkedIn" matches, a longer name
    // containing it does not.
    return std::any_of(std::begin(kSocialServices), std::end(kSocialServices), [&](const char* known) {
        return service.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    });
}

QString accountText(const QString& user, const QString& service)
{
    return user + QStringLiteral(" (") + messagingServiceName(service) + QLatin1Char(')');
}

}  // namespace

QString contactLabelKey(const QString& word)
{
    for (const KeyWord& entry : kLabelWords) {
        if (word.compare(QLatin1String(entry.word), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.key);
    }
    return word;
}

QString contactLabelText(const QString& key, bool translate)
{
    for (const KeyWord& pair : kLabelWords) {
        if (key.compare(QLatin1String(pair.key), Qt::CaseInsensitive) == 0)
            return translate ? QCoreApplication::translate("Contact_Text", pair.word) : QString::fromLatin1(pair.word);
    }
    return key;
}

QString messagingServiceName(const QString& service)
{
    for (const KeyWord& pair : kServiceNames) {
        if (service.contains(QLatin1String(pair.key), Qt::CaseInsensitive))
            return QString::fromLatin1(pair.word);
    }
    return service;
}

QString formatContactParts(const contact_value_part_st* first, bool* isSocial, ContactSocialProfile* profile)
{
    if (!first || !first->key)
        return {};
    const QByteArray firstKey(first->key);
    // The first part's key alone picks the form, so a list starting with another key is read as an
    // address even if a username follows.
    if (firstKey == "service" || firstKey == "username") {
        QString user;
        QString service;
        for (const contact_value_part_st* part = first; part; part = part->next) {
            const QByteArray key(part->key ? part->key : "");
            if (key == "username") {
                user = text(part->value);
                // A username part without text becomes one blank; if the part is absent
                // altogether, user stays empty.
                if (user.isEmpty())
                    user = QStringLiteral(" ");
            } else if (key == "service") {
                service = text(part->value);
            }
        }
        if (isSocialService(service)) {
            if (isSocial)
                *isSocial = true;
            if (profile)
                *profile = {user, service};
            return {};
        }
        return accountText(user, service);
    }
    QString street, city, state, zip, country;
    // Separators travel with the parts, so a null value adds no blank or line break. If a key
    // repeats, the last part wins.
    for (const contact_value_part_st* part = first; part; part = part->next) {
        const QByteArray key(part->key ? part->key : "");
        const bool has = part->value != nullptr;
        if (key == "Street")
            street = has ? text(part->value) + QLatin1Char('\n') : QString();
        else if (key == "City")
            city = has ? text(part->value) + QLatin1Char(' ') : QString();
        else if (key == "State")
            state = text(part->value);
        else if (key == "ZIP")
            zip = has ? QLatin1Char(' ') + text(part->value) : QString();
        else if (key == "Country")
            country = text(part->value);
    }
    // With no city, state or ZIP, "1 Main St" and "USA" give two lines. Adding "Springfield", "IL"
    // and "62701" gives four: the street, the city, "IL 62701" and the country.
    if (zip.isEmpty() && city.isEmpty() && state.isEmpty())
        return street + country;
    return street + city + QLatin1Char('\n') + state + zip + QLatin1Char('\n') + country;
}

QString formatDeviceContactValue(const device_contact_value_st* entry, int valueKind)
{
    if (!entry)
        return {};
    // valueKind must fit what entry->value points to, since the casts are unchecked: a C string
    // for 4, an address struct for 3, a messaging struct for 5.
    if (valueKind == 4)
        return text(static_cast<const char*>(entry->value));
    if (valueKind == 3) {
        const auto* address = static_cast<const device_contact_address_st*>(entry->value);
        if (!address)
            return {};
        // A null field vanishes with its separator, but the two line breaks between the groups
        // stay, so an address with no fields set gives just those two.
        const auto piece = [](const char* field, QLatin1Char end) { return field ? text(field) + end : QString(); };
        return piece(address->street, QLatin1Char('\n')) + piece(address->city, QLatin1Char(' ')) + QLatin1Char('\n')
            + piece(address->state, QLatin1Char(' ')) + piece(address->postalCode, QLatin1Char(' ')) + QLatin1Char('\n')
            + piece(address->country, QLatin1Char(' '));
    }
    if (valueKind == 5) {
        const auto* account = static_cast<const device_contact_messaging_st*>(entry->value);
        if (!account)
            return {};
        const QString user = text(account->userName);
        return account->service ? accountText(user, text(account->service)) : user;
    }
    return {};
}

QString deviceContactLabel(const device_contact_value_st* entry)
{
    if (!entry)
        return {};
    // A non-empty key beats the free text. Its word stays untranslated because
    // preferredContactValue looks it up among the English labels of contactLabelTable.
    if (entry->labelKey && *entry->labelKey)
        return contactLabelText(text(entry->labelKey), false);
    return text(entry->labelText);
}

QString preferredContactValue(IDeviceContact* contact, int valueKind)
{
    if (!contact || (valueKind != 0 && valueKind != 1))
        return {};
    const int count = valueKind == 0 ? contact->phoneCount() : contact->emailCount();
    QList<QPair<int, QString>> remembered;
    for (int i = 0; i < count; ++i) {
        device_contact_value_st* entry = valueKind == 0 ? contact->phone(i) : contact->email(i);
        const QString value = entry ? text(static_cast<const char*>(entry->value)) : QString();
        const int id = contactLabelIdOf(valueKind, deviceContactLabel(entry));
        // These ids are "mobile" for phones and "home" for e-mail, the lowest of their groups, so
        // the search ends here, even if the value is empty.
        if (id == 1 || id == 100)
            return value;
        // Unlisted labels get a rank above the highest table id, 901, and so come last.
        remembered.append({id == -1 ? 99999 : id, value});
    }
    if (remembered.isEmpty())
        return {};
    // A stable sort keeps the contact's own order among equal ids. Phones labelled work (4), home
    // (3) and something unlisted (99999) give the home number.
    std::stable_sort(remembered.begin(), remembered.end(),
                     [](const QPair<int, QString>& a, const QPair<int, QString>& b) { return a.first < b.first; });
    return remembered.first().second;
}
