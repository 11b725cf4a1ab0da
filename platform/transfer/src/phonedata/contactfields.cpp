#include "phonedata/contactfields.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const struct
{
    const char* label;
    const char* type;
} labelTypes[] = {{"_$!<Mobile>!$_", "Mobile"},      {"iPhone", "iPhone"},
                  {"_$!<Home>!$_", "Home"},          {"_$!<Work>!$_", "Work"},
                  {"_$!<Other>!$_", "Other"},        {"_$!<Main>!$_", "Main"},
                  {"_$!<HomeFAX>!$_", "Home Fax"},   {"_$!<WorkFAX>!$_", "Work Fax"},
                  {"_$!<OtherFAX>!$_", "Other Fax"}, {"_$!<Pager>!$_", "Pager"},
                  {"_$!<HomePage>!$_", "Home Page"}, {"_$!<Anniversary>!$_", "Anniversary"}};

const struct
{
    const char* field;
    const char* label;
} fieldLabels[] = {
    {"mobile phone", "_$!<Mobile>!$_"}, {"home phone", "_$!<Home>!$_"},      {"business phone", "_$!<Work>!$_"},
    {"home fax", "_$!<HomeFAX>!$_"},    {"business fax", "_$!<WorkFAX>!$_"}, {"other fax", "_$!<OtherFAX>!$_"},
    {"pager", "_$!<Pager>!$_"},         {"other phone", "_$!<Other>!$_"},    {"home email", "_$!<Home>!$_"},
    {"business email", "_$!<Work>!$_"}, {"other email", "_$!<Other>!$_"},    {"home url", "_$!<HomePage>!$_"},
    {"business url", "_$!<Work>!$_"},   {"other url", "_$!<Other>!$_"},      {"home", "_$!<Home>!$_"},
    {"business", "_$!<Work>!$_"},       {"other", "_$!<Other>!$_"}};

const ContactData::Value* nth(const ContactData& contact, int property, int index)
{
    int seen = 0;
    for (const ContactData::Value& value : contact.values) {
        if (value.property == property && seen++ == index)
            return &value;
    }
    return nullptr;
}

int propertyOfField(const QString& field)
{
    if (field.endsWith(QLatin1String("phone")) || field.endsWith(QLatin1String("fax"))
        || field == QLatin1String("pager") || field == QLatin1String("phone type")
        || field == QLatin1String("other phone value"))
        return ContactPropertyPhone;
    if (field.contains(QLatin1String("email")))
        return ContactPropertyEmail;
    if (field.contains(QLatin1String("url")))
        return ContactPropertyUrl;
    return 0;
}

}  // namespace

QString ContactFields::labelOfType(const QString& type)
{
    QString word = type.trimmed();
    // Some services mark the preferred entry with a leading "* ".
    if (word.startsWith(QLatin1String("* ")))
        word = word.mid(2);
    for (const auto& row : labelTypes) {
        if (word.compare(QLatin1String(row.type), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(row.label);
    }
    if (word.compare(QLatin1String("cell"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("_$!<Mobile>!$_");
    if (word.compare(QLatin1String("business"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("_$!<Work>!$_");
    return word;
}

QString ContactFields::typeOfLabel(const QString& label)
{
    for (const auto& row : labelTypes) {
        if (label == QLatin1String(row.label))
            return QString::fromLatin1(row.type);
    }
    return label;
}

QString ContactFields::fieldOfLabel(int property, const QString& label)
{
    switch (property) {
    case ContactPropertyPhone:
        if (label == QLatin1String("_$!<Mobile>!$_") || label == QLatin1String("iPhone"))
            return QStringLiteral("mobile phone");
        for (const auto& row : fieldLabels) {
            const QString field = QString::fromLatin1(row.field);
            if (label == QLatin1String(row.label) && propertyOfField(field) == ContactPropertyPhone)
                return field;
        }
        return QStringLiteral("other phone");
    case ContactPropertyEmail:
        return label == QLatin1String("_$!<Home>!$_") ? QStringLiteral("home email")
            : label == QLatin1String("_$!<Work>!$_")  ? QStringLiteral("business email")
                                                      : QStringLiteral("other email");
    case ContactPropertyUrl:
        return label == QLatin1String("_$!<HomePage>!$_") || label == QLatin1String("_$!<Home>!$_")
            ? QStringLiteral("home url")
            : label == QLatin1String("_$!<Work>!$_") ? QStringLiteral("business url")
                                                     : QStringLiteral("other url");
    default:
        return {};
    }
}

QString ContactFields::addressGroupOfLabel(const QString& label)
{
    return label == QLatin1String("_$!<Home>!$_") ? QStringLiteral("home")
        : label == QLatin1String("_$!<Work>!$_")  ? QStringLiteral("business")
                                                  : QStringLiteral("other");
}

QString ContactFields::labelOfField(const QString& field)
{
    for (const auto& row : fieldLabels) {
        if (field == QLatin1String(row.field))
            return QString::fromLatin1(row.label);
    }
    return QStringLiteral("_$!<Other>!$_");
}

bool ContactFields::addressField(const QString& field, QString* group, QString* key)
{
    static const struct
    {
        const char* suffix;
        const char* key;
    } parts[] = {{" address Street", "Street"},   {" address postal code", "ZIP"},
                 {" address city", "City"},       {" address country code", "CountryCode"},
                 {" address country", "Country"}, {" state", "State"}};
    for (const auto& part : parts) {
        if (field.endsWith(QLatin1String(part.suffix))) {
            *group = field.left(field.size() - int(qstrlen(part.suffix)));
            *key = QString::fromLatin1(part.key);
            return *group == QLatin1String("home") || *group == QLatin1String("business")
                || *group == QLatin1String("other");
        }
    }
    return false;
}

QString ContactFields::value(const ContactData& contact, const char* fieldName, int index)
{
    if (!fieldName)
        return QStringList({contact.prefix, contact.first, contact.middle, contact.last, contact.suffix})
            .filter(QRegularExpression(QStringLiteral("\\S")))
            .join(QLatin1Char(' '));
    const QString field = QString::fromUtf8(fieldName);
    const struct
    {
        const char* name;
        const QString* text;
    } simple[] = {
        {"first name", &contact.first},  {"middle name", &contact.middle},        {"last name", &contact.last},
        {"title", &contact.prefix},      {"name suffix", &contact.suffix},        {"nick name", &contact.nickname},
        {"notes", &contact.note},        {"company name", &contact.organization}, {"department", &contact.department},
        {"job title", &contact.jobTitle}};
    for (const auto& row : simple) {
        if (field == QLatin1String(row.name))
            return *row.text;
    }
    if (field == QLatin1String("birthday"))
        return ContactData::birthdayText(contact.birthday, QStringLiteral("yyyy-MM-dd"));

    QString group;
    QString key;
    const bool address = addressField(field, &group, &key) || field == QLatin1String("address type");
    if (index >= 0) {
        const int property = address ? int(ContactPropertyAddress) : propertyOfField(field);
        const ContactData::Value* value = nth(contact, property, index);
        if (!value)
            return {};
        if (field.endsWith(QLatin1String(" type")))
            return typeOfLabel(value->label);
        return address ? ContactData::part(*value, key) : value->value;
    }
    for (const ContactData::Value& value : contact.values) {
        if (address && value.property == ContactPropertyAddress && addressGroupOfLabel(value.label) == group)
            return ContactData::part(value, key);
        if (!address && value.property != ContactPropertyAddress && fieldOfLabel(value.property, value.label) == field)
            return value.value;
    }
    return {};
}
