#pragma once

// The phone's own databases in a virtual iPhone's folder, filled with
// generated conversations, contacts and calls in the phone's schemas:
//   Library/SMS/sms.db (+ Library/SMS/Attachments/xx/nn/<file>)
//   Library/AddressBook/AddressBook.sqlitedb, AddressBookImages.sqlitedb
//   Library/CallHistory/call_history.db

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vdevice {

struct PhoneContent
{
    int contacts = 24;
    int conversations = 8;  // every fourth one is a group chat of three
    int messagesPerConversation = 6;
    int calls = 12;
    QStringList pictures;  // attached one a conversation, from the first on, while they last
    QString video;         // attached to the first conversation
    QByteArray photo;      // an encoded picture: the photo of every third contact
    // One-to-one conversations are iMessage chats with the e-mail address of a
    // contact (mailContact) instead of a number; every third one is written
    // with capitals, as a phone may keep it.
    bool mailHandles = false;
};

// What the content turns into, for checks.
struct PhoneFacts
{
    int groupChats = 0;
    int failedSends = 0;
    int messages = 0;
    int attachments = 0;
    int photos = 0;
    int matchedCalls = 0;  // calls whose number is a contact's
    int missedCalls = 0;
    int mailHandles = 0;  // conversations whose handle is an e-mail address
};

// The digits of contact i's phone number; the address book writes it formatted
// ("+1 (555) 000-0007"), messages and calls as "+15550000007".
QString contactNumber(int index);
// The e-mail address of contact i (every even one has one).
QString contactMail(int index);
// The contact whose address names conversation c when the content has mail handles.
int mailContact(int conversation, int contacts);
// The call of index i: its flags and duration (a fixed cycle that holds 0:59,
// 1:00:00, 1:02:05, missed and outgoing calls of no duration).
void callShape(int index, int* flags, int* duration);

bool writePhoneDatabases(const QString& root, const PhoneContent& content, PhoneFacts* facts, QString* error);

}  // namespace vdevice
