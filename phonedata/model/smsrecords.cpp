/*
 * Walks the linked lists hung on a conversation record and turns them into titles, names and
 * ordered lists. A message's party is looked up by its handle first, and the participants' title
 * serves when there is no handle. A null conversation is read as one without nodes in each walk.
 * The returned lists hold pointers to the conversation's own records, so they are good only while
 * those records live.
 */
#include "phonedata/model/smsrecords.h"

#include <QMap>

#include "phonedata/model/contactnames.h"
#include "phonerecords.h"

QString participantTitle(const sms_conversation_st* conversation)
{
    QString title;
    for (const sms_node_st* node = conversation ? conversation->participants : nullptr; node; node = node->next) {
        const auto* participant = static_cast<const sms_participant_st*>(node->record);
        if (!participant)
            continue;
        QString text;
        if (participant->contact && participant->contact->record)
            text = contactDisplayName(participant->contact->record);
        else if (participant->handle)
            text = QString::fromUtf8(participant->handle);
        if (!title.isEmpty())
            title += QStringLiteral(", ");
        title += text;
    }
    return title;
}

QString participantName(const sms_conversation_st* conversation, const QString& handle)
{
    for (const sms_node_st* node = conversation ? conversation->participants : nullptr; node; node = node->next) {
        const auto* participant = static_cast<const sms_participant_st*>(node->record);
        // The handles must match exactly. A match without a contact does not end the walk; a later
        // participant with the same handle may still supply the name.
        if (participant && participant->handle && QString::fromUtf8(participant->handle) == handle
            && participant->contact && participant->contact->record)
            return contactDisplayName(participant->contact->record);
    }
    return QString();
}

QString messageParty(const sms_conversation_st* conversation, const sms_message_st* message)
{
    const QString handle = message && message->address ? QString::fromUtf8(message->address) : QString();
    if (handle.isEmpty())
        return participantTitle(conversation);
    const QString name = participantName(conversation, handle);
    // "Ann" with handle "555" gives "Ann (555)". Both values go in through one arg() call, so a
    // "%2" inside a contact's name stays plain text.
    return name.isEmpty() || name == handle ? handle : QStringLiteral("%1 (%2)").arg(name, handle);
}

QList<sms_message_st*> conversationMessages(const sms_conversation_st* conversation)
{
    QList<sms_message_st*> messages;
    for (const sms_node_st* node = conversation ? conversation->messages : nullptr; node && node->record;
         node = node->next)
        messages.append(static_cast<sms_message_st*>(node->record));
    return messages;
}

QList<sms_attachment_st*> messageAttachments(const sms_conversation_st* conversation, const sms_message_st* message)
{
    QMap<int, sms_attachment_st*> byOrder;
    if (!message)
        return {};
    for (const sms_node_st* node = conversation ? conversation->attachments : nullptr; node; node = node->next) {
        auto* attachment = static_cast<sms_attachment_st*>(node->record);
        // The attachment list belongs to the whole conversation, hence the test on the message id.
        // The map sorts by key: parts met as 2, 0, 1 come out as 0, 1, 2.
        if (attachment && attachment->messageId == message->id)
            byOrder.insert(attachment->order, attachment);
    }
    return byOrder.values();
}
