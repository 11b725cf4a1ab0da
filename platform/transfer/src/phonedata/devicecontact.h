#pragma once

#include <QByteArray>
#include <QVector>

#include <deque>

#include "phonedata.h"

// The object form of one loaded contact, over its record. Valid while the
// record's list is loaded.
class DeviceContact : public IDeviceContact
{
public:
    DeviceContact(const contact_node_st* node, phone_data_store* store);
    ~DeviceContact() override;

    int64_t id() override;
    const char* firstName() override;
    const char* firstPhonetic() override;
    const char* middleName() override;
    const char* lastName() override;
    const char* lastPhonetic() override;
    const char* nickname() override;
    const char* prefix() override;
    const char* suffix() override;
    const char* note() override;
    const char* organization() override;
    const char* department() override;
    const char* jobTitle() override;
    const char* birthday() override;
    device_contact_photo_st* photo() override;
    int addressCount() override;
    int phoneCount() override;
    int emailCount() override;
    int messagingCount() override;
    int urlCount() override;
    int dateCount() override;
    device_contact_value_st* address(int index) override;
    device_contact_value_st* phone(int index) override;
    device_contact_value_st* email(int index) override;
    device_contact_value_st* messaging(int index) override;
    device_contact_value_st* url(int index) override;
    device_contact_value_st* date(int index) override;
    const char* dateText(int index) override;

private:
    enum Group {
        Phones,
        Emails,
        Urls,
        Addresses,
        Dates,
        Messaging,
        GroupCount
    };
    device_contact_value_st* entry(Group group, int index);
    static char* part(const contact_value_st* value, const char* key);

    const contact_record_st* m_record;
    phone_data_store* m_store;
    QVector<device_contact_value_st> m_values[GroupCount];
    QVector<const char*> m_dateTexts;
    std::deque<device_contact_address_st> m_addresses;
    std::deque<device_contact_messaging_st> m_messaging;
    contact_photo_st* m_lentPhoto = nullptr;
    device_contact_photo_st m_photo {};
};
