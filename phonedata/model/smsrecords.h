#pragma once

#include <QList>
#include <QString>

struct sms_attachment_st;
struct sms_conversation_st;
struct sms_message_st;

// The participants' names joined by ", ": a contact's display name, else the handle.
QString participantTitle(const sms_conversation_st* conversation);

// The contact name of the participant with that handle; empty when the
// handle has no contact or is not one of the conversation's.
QString participantName(const sms_conversation_st* conversation, const QString& handle);

// Who a message was from or to, as the export and the chat name them: the
// contact's name with the handle, or the handle alone; a message without a
// handle (one the phone sent) goes to the conversation's participants.
QString messageParty(const sms_conversation_st* conversation, const sms_message_st* message);

// The messages of a conversation, oldest first, up to the first empty node.
QList<sms_message_st*> conversationMessages(const sms_conversation_st* conversation);

// The parts of one message in ascending order key; of two parts with one key the later is kept.
QList<sms_attachment_st*> messageAttachments(const sms_conversation_st* conversation, const sms_message_st* message);
