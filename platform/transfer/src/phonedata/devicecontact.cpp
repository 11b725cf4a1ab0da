#include "phonedata/devicecontact.h"

#include <cstring>

DeviceContact::DeviceContact(const contact_node_st* node, phone_data_store* store)
    : m_record(node->record)
    , m_store(store)
{
    for (const contact_value_node_st* v = node->values; v; v = v->next) {
        const contact_value_st* value = v->value;
        if (!value)
            continue;
        device_contact_value_st entry {nullptr, value->label, value->value};
        switch (value->property) {
        case ContactPropertyPhone:
            m_values[Phones].append(entry);
            break;
        case ContactPropertyEmail:
            m_values[Emails].append(entry);
            break;
        case ContactPropertyUrl:
            m_values[Urls].append(entry);
            break;
        case ContactPropertyDate:
            m_values[Dates].append(entry);
            m_dateTexts.append(value->value);
            break;
        case ContactPropertyAddress:
            m_addresses.push_back({part(value, "Street"), part(value, "ZIP"), part(value, "City"),
                                   part(value, "Country"), part(value, "CountryCode"), part(value, "State")});
            entry.value = &m_addresses.back();
            m_values[Addresses].append(entry);
            break;
        case ContactPropertyMessaging:
            m_messaging.push_back({part(value, "service"), part(value, "username")});
            entry.value = &m_messaging.back();
            m_values[Messaging].append(entry);
            break;
        default:
            break;
        }
    }
}

DeviceContact::~DeviceContact()
{
    if (m_lentPhoto && m_store)
        m_store->releasePhoto(m_lentPhoto);
}

char* DeviceContact::part(const contact_value_st* value, const char* key)
{
    for (const contact_value_part_st* p = value->parts; p; p = p->next) {
        if (p->key && std::strcmp(p->key, key) == 0)
            return p->value;
    }
    return nullptr;
}

int64_t DeviceContact::id()
{
    return m_record ? m_record->id : 0;
}

#define RECORD_TEXT(getter, field)                                                                                     \
    const char* DeviceContact::getter()                                                                                \
    {                                                                                                                  \
        return m_record ? m_record->field : nullptr;                                                                   \
    }

RECORD_TEXT(firstName, firstName)
RECORD_TEXT(firstPhonetic, firstPhonetic)
RECORD_TEXT(middleName, middleName)
RECORD_TEXT(lastName, lastName)
RECORD_TEXT(lastPhonetic, lastPhonetic)
RECORD_TEXT(nickname, nickname)
RECORD_TEXT(prefix, prefix)
RECORD_TEXT(suffix, suffix)
RECORD_TEXT(note, note)
RECORD_TEXT(organization, organization)
RECORD_TEXT(department, department)
RECORD_TEXT(jobTitle, jobTitle)
RECORD_TEXT(birthday, birthday)

#undef RECORD_TEXT

device_contact_photo_st* DeviceContact::photo()
{
    if (!m_lentPhoto && m_store && m_record)
        m_lentPhoto = m_store->contactPhoto(m_record->id);
    if (!m_lentPhoto)
        return nullptr;
    m_photo = {m_lentPhoto->data, m_lentPhoto->size};
    return &m_photo;
}

int DeviceContact::addressCount()
{
    return int(m_values[Addresses].size());
}

int DeviceContact::phoneCount()
{
    return int(m_values[Phones].size());
}

int DeviceContact::emailCount()
{
    return int(m_values[Emails].size());
}

int DeviceContact::messagingCount()
{
    return int(m_values[Messaging].size());
}

int DeviceContact::urlCount()
{
    return int(m_values[Urls].size());
}

int DeviceContact::dateCount()
{
    return int(m_values[Dates].size());
}

device_contact_value_st* DeviceContact::entry(Group group, int index)
{
    QVector<device_contact_value_st>& values = m_values[group];
    return index >= 0 && index < values.size() ? &values[index] : nullptr;
}

device_contact_value_st* DeviceContact::address(int index)
{
    return entry(Addresses, index);
}

device_contact_value_st* DeviceContact::phone(int index)
{
    return entry(Phones, index);
}

device_contact_value_st* DeviceContact::email(int index)
{
    return entry(Emails, index);
}

device_contact_value_st* DeviceContact::messaging(int index)
{
    return entry(Messaging, index);
}

device_contact_value_st* DeviceContact::url(int index)
{
    return entry(Urls, index);
}

device_contact_value_st* DeviceContact::date(int index)
{
    return entry(Dates, index);
}

const char* DeviceContact::dateText(int index)
{
    return index >= 0 && index < m_dateTexts.size() ? m_dateTexts[index] : nullptr;
}
