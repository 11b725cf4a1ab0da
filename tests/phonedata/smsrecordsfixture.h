/*
 * Builds SMS records in memory, linked as the phone data layer links them, and lends them through
 * the backup_reader interface. A test first adds a conversation, then its messages, then their
 * attachments, since each step takes the record made by the one before. SmsRecords owns every
 * record and text, and the pointers between them stay valid only while it lives. SmsRecordsReader
 * owns nothing and hands out the list it was given.
 */
#pragma once

#include <deque>

#include <QByteArray>
#include <QList>

#include "phonedata.h"
#include "phonerecords.h"

// Hand-made SMS records as the layer hands them out, for shapes a phone
// database does not easily give.
struct SmsRecords
{
    // Deques, because adding at the end never moves the elements already there; in a vector,
    // growth would leave the records' pointers dangling.
    std::deque<QByteArray> texts;
    std::deque<sms_conversation_st> conversations;
    std::deque<sms_group_st> groups;
    std::deque<sms_participant_st> participants;
    std::deque<sms_message_st> messages;
    std::deque<sms_attachment_st> attachments;
    std::deque<sms_node_st> nodes;
    sms_conversation_list_st list {};

    char* text(const QByteArray& value)
    {
        texts.push_back(value);
        // Non-const data() gives the stored array a buffer of its own, so code that writes through
        // the pointer does not change the caller's value.
        return texts.back().data();
    }

    void append(sms_node_st** head, void* record)
    {
        // Walks the links themselves instead of the nodes, so an empty list needs no special case
        // and records keep the order in which they were added.
        while (*head)
            head = &(*head)->next;
        nodes.push_back(sms_node_st {record, nullptr});
        *head = &nodes.back();
    }

    sms_conversation_st* conversation(int key, const QByteArray& handle)
    {
        conversations.push_back(sms_conversation_st {});
        sms_conversation_st* c = &conversations.back();
        groups.push_back(sms_group_st {key, 0});
        c->group = &groups.back();
        participants.push_back(sms_participant_st {});
        participants.back().handle = text(handle);
        append(&c->participants, &participants.back());
        // Conversations are chained by their own next pointer, unlike the other records, which
        // hang on nodes.
        sms_conversation_st** tail = &list.first;
        while (*tail)
            tail = &(*tail)->next;
        *tail = c;
        ++list.count;
        return c;
    }

    sms_message_st* message(sms_conversation_st* c, int id, qint64 date, const char* body, int flags = SmsReceived)
    {
        messages.push_back(sms_message_st {});
        sms_message_st* m = &messages.back();
        m->id = id;
        m->date = date;
        m->text = body ? text(body) : nullptr;
        // Shares the text's pointer, so a null body leaves both null.
        m->preview = m->text;
        m->flags = flags;
        m->conversationKey = c->group->key;
        m->alternativeText = text("alternative");
        append(&c->messages, m);
        // The message added last becomes the latest whatever its date, so add messages in date
        // order.
        c->latest = m;
        return m;
    }

    sms_attachment_st* part(sms_conversation_st* c, sms_message_st* m, int id, int order, const char* mime,
                            const QByteArray& bytes)
    {
        attachments.push_back(sms_attachment_st {});
        sms_attachment_st* a = &attachments.back();
        a->id = id;
        a->order = order;
        a->messageId = m->id;
        a->mimeType = text(mime);
        // Stored directly, with the length kept in size, because the bytes may contain zeros.
        texts.push_back(bytes);
        a->data = reinterpret_cast<uint8_t*>(texts.back().data());
        a->size = int32_t(bytes.size());
        a->fileName = text("part" + QByteArray::number(id));
        // Attachments hang on the conversation, not on the message; messageId ties them to it.
        append(&c->attachments, a);
        return a;
    }
};

// Lends hand-made records as a backup would; deletes answer as told.
class SmsRecordsReader : public backup_reader
{
public:
    // Keeps only the pointer, so the list must outlive the reader.
    explicit SmsRecordsReader(sms_conversation_list_st* list)
        : m_list(list)
    {
    }
    // Succeeds for any folder and kind, since nothing is read from disk.
    bool open(const char*, void** list, int) override
    {
        *list = m_list;
        return true;
    }
    void close() override { }
    void currentList(void** list) override { *list = m_list; }
    // Only the answer changes; the records stay in the list even when it is true.
    bool deleteConversation(int, int) override { return deletes; }
    bool deleteMessages(int*, int*, int) override { return deletes; }
    contact_photo_st* contactPhoto(int) override { return nullptr; }
    void releasePhoto(contact_photo_st*) override { }
    const char* message() override { return "the database is locked"; }
    bool deletes = true;

private:
    sms_conversation_list_st* m_list;
};
