#pragma once

// Phone data of an iPhone (SMS, contacts, call list) and of the program's
// own phone-data backups. The layer reads the phone's databases; the program
// reaches them only through these objects.

#include <stdint.h>

#include "phonerecords.h"
#include "transferexport.h"

class phone_data_store;

// What one change of a contact's edit does.
enum ContactEditKind {
    ContactEditPerson = 0,      // field: ContactEditField; text replaces it (empty clears it)
    ContactEditValue = 1,       // the text of the multi-value entry valueId
    ContactEditPart = 2,        // the part key of the structured entry valueId (empty text removes the part)
    ContactEditAddValue = 3,    // field: ContactProperty; valueId (< 0) groups the changes of one new entry,
                                // the first of which carries the label; a key makes the text a part
    ContactEditRemoveValue = 4  // the entry valueId with its parts
};

enum ContactEditField {
    ContactFieldFirst = 0,
    ContactFieldLast,
    ContactFieldMiddle,
    ContactFieldNickname,
    ContactFieldOrganization,
    ContactFieldDepartment,
    ContactFieldJobTitle,
    ContactFieldNote,
    ContactFieldCount
};

// One change of a contact; texts are UTF-8 and stay the caller's.
struct contact_edit_st
{
    int32_t kind;  // ContactEditKind
    int32_t field;
    int64_t valueId;
    const char* label;
    const char* key;
    const char* text;
};

enum PhoneDataKind {
    PhoneDataSms = 0,
    PhoneDataContacts = 1,
    PhoneDataCallList = 2
};

// A contact of the object form; texts are owned by the object.
class TRANSFER_EXPORT IDeviceContact
{
public:
    virtual ~IDeviceContact() = default;
    virtual int64_t id() = 0;
    virtual const char* firstName() = 0;
    virtual const char* firstPhonetic() = 0;
    virtual const char* middleName() = 0;
    virtual const char* lastName() = 0;
    virtual const char* lastPhonetic() = 0;
    virtual const char* nickname() = 0;
    virtual const char* prefix() = 0;
    virtual const char* suffix() = 0;
    virtual const char* note() = 0;
    virtual const char* organization() = 0;
    virtual const char* department() = 0;
    virtual const char* jobTitle() = 0;
    virtual const char* birthday() = 0;
    virtual device_contact_photo_st* photo() = 0;
    virtual int addressCount() = 0;
    virtual int phoneCount() = 0;
    virtual int emailCount() = 0;
    virtual int messagingCount() = 0;
    virtual int urlCount() = 0;
    virtual int dateCount() = 0;
    virtual device_contact_value_st* address(int index) = 0;
    virtual device_contact_value_st* phone(int index) = 0;
    virtual device_contact_value_st* email(int index) = 0;
    virtual device_contact_value_st* messaging(int index) = 0;
    virtual device_contact_value_st* url(int index) = 0;
    virtual device_contact_value_st* date(int index) = 0;
    virtual const char* dateText(int index) = 0;
};

// The phone data of one device list (SMS, contacts or call list). Loading
// reads the databases; the store keeps what was read until it is released.
class TRANSFER_EXPORT phone_data_provider
{
public:
    virtual ~phone_data_provider() = default;
    virtual int kind() = 0;  // PhoneDataKind
    // Items the phone holds (conversations, contacts, calls), without loading them.
    virtual int itemCount() = 0;
    // Why there is nothing (an unreadable database, no paired phone); empty otherwise.
    virtual const char* message() = 0;
    // Loads when needed; the address of the store pointer, which is null when nothing could be read.
    virtual phone_data_store** storeHolder() = 0;
    // Contacts only: the loaded contacts in object form, null for none.
    virtual device_contact_node_st* objectList() = 0;
};

// The loaded data of one kind.
class TRANSFER_EXPORT phone_data_store
{
public:
    virtual ~phone_data_store() = default;
    virtual int kind() = 0;
    // sms_conversation_list_st*, contact_list_st* or call_list_st*; null = nothing.
    virtual void* list() = 0;
    // Gives the loaded data back; the next list() reads the database again.
    virtual void release() = 0;
    virtual bool deleteConversation(int conversationId, int flag) = 0;
    // Pairs of message id and attachment id (-1: the whole message).
    virtual bool deleteMessages(int* ids, int* secondIds, int count) = 0;
    // Contacts: removes the contacts of the ids.
    virtual bool deleteContacts(const int32_t* ids, int count) = 0;
    // Contacts: gives the multi-value entries of the ids (contact_value_st::id) the
    // texts, in one change kept after a copy of the address book; false when
    // the data cannot be written (a backup) or nothing changed.
    virtual bool changeContactValues(const int32_t* valueIds, const char* const* values, int count)
    {
        (void)valueIds;
        (void)values;
        (void)count;
        return false;
    }
    // Contacts: all changes of one contact (a new one when contactId < 0) in one change kept
    // after a copy of the address book; false with the reason in message() when nothing was written.
    virtual bool editContact(int64_t contactId, const contact_edit_st* edits, int count)
    {
        (void)contactId;
        (void)edits;
        (void)count;
        return false;
    }
    virtual contact_photo_st* contactPhoto(int contactId) = 0;
    virtual void releasePhoto(contact_photo_st* photo) = 0;
    // Writes the data as a backup into an existing folder (UTF-8 path).
    virtual bool backup(const char* folder) = 0;
    virtual const char* message() = 0;
};

// Reads the program's phone-data backups.
class TRANSFER_EXPORT backup_reader
{
public:
    virtual ~backup_reader() = default;
    // Opens the backup folder of the kind; *list receives the head (as phone_data_store::list).
    virtual bool open(const char* path, void** list, int kind) = 0;
    virtual void close() = 0;
    virtual void currentList(void** list) = 0;
    virtual bool deleteConversation(int conversationId, int flag) = 0;
    virtual bool deleteMessages(int* ids, int* secondIds, int count) = 0;
    virtual contact_photo_st* contactPhoto(int contactId) = 0;
    virtual void releasePhoto(contact_photo_st* photo) = 0;
    // Why the last open failed.
    virtual const char* message() = 0;
};

// The data of the kind in a backup made by the phone's backup service (a folder
// holding Manifest.db). The caller deletes the provider.
TRANSFER_EXPORT phone_data_provider* createPhoneBackupProvider(const char* folder, int kind);
// The data of the kind of a connected iPhone (its UDID): its first load makes an
// unencrypted backup through the phone's backup service (idevicebackup2) into
// the user's cache folder and reads it; progress (0-100) goes to the callback,
// which may be null. An encrypted backup, a refused pairing or no phone leaves
// the store null and says why in message(). The caller deletes the provider.
TRANSFER_EXPORT phone_data_provider*
createConnectedPhoneProvider(const char* udid, int kind, void (*progress)(int percent, void* user), void* user);

extern "C" {

TRANSFER_EXPORT void InitBackupContact(backup_reader** reader);
TRANSFER_EXPORT void UninitBackupContact(backup_reader** reader);

// Whether a folder holds a sound backup of the kind ("sms.db",
// "addressbook.db", "calllist.db" written by phone_data_store::backup); when
// not, the reason goes into the buffer (UTF-8, cut to its capacity).
TRANSFER_EXPORT bool checkPhoneDataBackup(const char* folder, int kind, char* reason, int capacity);

// The bytes of an SMS attachment (see sms_attachment_st), read from its file
// only now and only while it is still the file the list was loaded with, a
// regular file inside its device or backup folder: the records hold none of
// them, so a list costs the same whatever its attachments weigh. Fills up to
// capacity bytes and gives their count; -1 when the attachment has no file,
// the file is no longer what was loaded, or it holds more than capacity.
TRANSFER_EXPORT int64_t readSmsAttachment(const sms_attachment_st* attachment, void* buffer, int64_t capacity);

// Streams an SMS attachment's bytes into the file at target (UTF-8 path),
// whatever their size, replacing it only once the whole copy is written;
// false (and no file) when they cannot be read or written.
TRANSFER_EXPORT bool copySmsAttachment(const sms_attachment_st* attachment, const char* target);

// A name made from outside text for a backup folder or file: the last path
// component when lastComponent is set, without what no file name may hold,
// never "." or "..". UTF-8 in and out; false when it does not fit.
TRANSFER_EXPORT bool cleanPhoneDataName(const char* name, bool lastComponent, char* out, int capacity);

}  // extern "C"
