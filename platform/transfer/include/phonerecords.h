#pragma once

// Phone-data records the layer hands out: SMS conversations, contacts and
// calls. Every record, list and text is the layer's; it frees them when the
// store is released or the backup reader closed. Texts are NUL-terminated
// UTF-8 (null = absent). Dates of contacts are decimal seconds since
// 2001-01-01 00:00:00 local time; other times are seconds since 1970 UTC.

#include <stdint.h>

class IDeviceContact;

extern "C" {

// Property codes of a contact's multi-value entries.
enum ContactProperty {
    ContactPropertyPhone = 3,
    ContactPropertyEmail = 4,
    ContactPropertyAddress = 5,
    ContactPropertyDate = 12,
    ContactPropertyMessaging = 13,
    ContactPropertyRingtone = 16,
    ContactPropertyUrl = 22
};

struct contact_value_part_st
{
    int32_t id;
    char* key;    // "Street", "City", "State", "ZIP", "Country", "service", "username", ...
    char* value;  //
    contact_value_part_st* next;
};

struct contact_value_st
{
    int32_t id;          // the entry's row in the address book
    int32_t identifier;  // its position among the contact's entries of the property
    int32_t property;    // ContactProperty
    int32_t reserved;
    char* label;  // "_$!<Mobile>!$_", a plain word or the user's text
    char* value;  // used when parts is null
    char* reserved2;
    contact_value_part_st* parts;  // structured value (addresses, messaging)
};

struct contact_value_node_st
{
    contact_value_st* value;
    contact_value_node_st* next;
};

struct contact_record_st
{
    int32_t id;  // also the key of the contact's photo
    char* firstName;
    char* lastName;
    char* middleName;
    char* firstPhonetic;
    char* lastPhonetic;
    char* middlePhonetic;
    char* organization;
    char* department;
    char* note;
    char* birthday;  // decimal seconds since 2001-01-01
    char* jobTitle;
    char* nickname;
    char* prefix;
    char* suffix;
    char* reserved1;
    char* reserved2;
    int32_t restoreFlag;  // set by the program to pick a contact for a restore
};

struct contact_node_st
{
    contact_record_st* record;
    contact_value_node_st* values;
    contact_node_st* next;
};

struct contact_list_st
{
    int32_t count;
    contact_node_st* first;
    char* source;  // the backup folder (UTF-8), null for a device
};

struct contact_photo_st
{
    int32_t contactId;
    int32_t width;
    int32_t height;
    uint8_t* data;  // an encoded picture
    int32_t size;
};

// The object form of a device's contacts.
struct device_contact_node_st
{
    IDeviceContact* contact;
    device_contact_node_st* next;
};

struct device_contact_photo_st
{
    uint8_t* data;
    int32_t size;
};

struct device_contact_address_st
{
    char* street;
    char* postalCode;
    char* city;
    char* country;
    char* countryCode;
    char* state;
};

struct device_contact_messaging_st
{
    char* service;
    char* userName;
};

struct device_contact_value_st
{
    char* labelText;
    char* labelKey;  // takes precedence over the text when set
    void* value;     // text, device_contact_address_st* or device_contact_messaging_st*
};

// Calls. Flags: bit 0 and bit 2 set = outgoing; bit 2 alone = incoming; a call
// of no duration that is not outgoing was missed.
struct call_contact_ref_st
{
    contact_record_st* record;
};

struct call_record_st
{
    int32_t id;
    char* number;
    int64_t startTime;  // seconds since 1970 UTC
    int32_t duration;   // seconds
    int32_t flags;
    int32_t reserved;
    call_contact_ref_st* contact;  // null when the number matches no contact
};

struct call_node_st
{
    call_record_st* record;
    call_node_st* next;
};

struct call_list_st
{
    int32_t count;
    int32_t reserved;
    call_node_st* first;
};

// SMS. Every list is a chain of sms_node_st whose record is the element.
struct sms_node_st
{
    void* record;
    sms_node_st* next;
};

struct sms_group_st
{
    int32_t key;  // the conversation's id towards the delete operations
    int32_t reserved;
};

struct sms_participant_st
{
    int32_t id;
    int32_t reserved;
    char* handle;   // phone number or address
    char* service;  // "SMS", "iMessage"
    int32_t reserved2;
    contact_node_st* contact;  // the address-book contact of the handle, or null
};

// Message flags: 2 received SMS, 0x3001 received iMessage, 3 sent SMS,
// 0x8005 sent iMessage, 0x21 a send that failed.
enum SmsMessageFlags {
    SmsReceived = 2,
    SmsReceivedIMessage = 0x3001,
    SmsSent = 3,
    SmsSentIMessage = 0x8005,
    SmsSendFailed = 0x21
};

enum SmsAttachmentKind {
    SmsNoAttachment = 0,
    SmsImage = 1,
    SmsAudio = 2,
    SmsVideo = 3
};

struct sms_message_st
{
    int32_t index;  // position within its conversation
    int32_t id;
    char* address;  // the other party
    int64_t date;   // seconds since 1970 UTC
    char* text;     // null for a message of attachments only
    int32_t flags;  // SmsMessageFlags
    int32_t attachmentCount;
    char* service;
    int32_t conversationKey;
    int32_t reserved;
    char* guid;
    char* subject;
    char* alternativeText;  // shown when there is no text
    char* reserved2;
    int32_t attachmentKind;  // SmsAttachmentKind of its first attachment
    char* preview;           // text of the conversation row
    int32_t variant;         // 1 for iMessage
};

struct sms_attachment_st
{
    int32_t id;         // <= 0: none
    int32_t order;      // position within its message
    int32_t messageId;  // the sms_message_st id it belongs to
    uint8_t* data;      // null: the bytes are in the file, read with readSmsAttachment
    int32_t size;       // the bytes the file holds; 0 when it is missing
    char* mimeType;
    char* fileName;    // a bare, cleaned file name, unique within its store
    char* sourcePath;  // the file's real path inside its device or backup; null when it has none
};

struct sms_conversation_st
{
    sms_node_st* participants;  // sms_participant_st
    sms_group_st* group;
    sms_node_st* messages;     // sms_message_st, oldest first
    sms_node_st* attachments;  // sms_attachment_st of all its messages
    sms_message_st* latest;
    sms_conversation_st* next;
    char* chatIdentifier;
    char* displayName;  // the name of a group chat
    int32_t messageCount;
};

// What a store or a reader gives for SMS.
struct sms_conversation_list_st
{
    sms_conversation_st* first;
    int32_t count;
    int32_t messageCount;
};

}  // extern "C"
