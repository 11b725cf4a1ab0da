#pragma once

#include <QList>
#include <QString>

struct sms_attachment_st;
struct sms_conversation_st;
struct sms_message_st;

// The participants' names joined by ", ": a contact's display name, else the handle.
QString participantTitle(const sms_conversation_st* conversation);

// The messages of a conversation, oldest first, up to the first empty node.
QList<sms_message_st*> conversationMessages(const sms_conversation_st* conversation);

// The parts of one message in ascending order key; of two parts with one key the later is kept.
QList<sms_attachment_st*> messageAttachments(const sms_conversation_st* conversation, const sms_message_st* message);
