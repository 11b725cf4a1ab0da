/*
 * Keeps a conversation record beside copies of its key and latest message id, so a row can be
 * found by key without following the pointer.
 */
#pragma once

#include <QListWidgetItem>

struct sms_conversation_st;

// One conversation in the SMS page's list.
class SMSContactItem : public QListWidgetItem
{
public:
    explicit SMSContactItem(QListWidget* list = nullptr);

    bool setConversation(sms_conversation_st* conversation, bool editMode);
    sms_conversation_st* conversation() const { return m_conversation; }
    int conversationKey() const { return m_key; }
    int latestMessageId() const { return m_latestMessageId; }
    bool editMode() const { return m_editMode; }
    void setEditMode(bool on);
    bool isDeleteArmed() const { return m_deleteArmed; }
    void setDeleteArmed(bool armed) { m_deleteArmed = armed; }

private:
    // Not owned; SmsView clears the rows before it closes or releases their source.
    sms_conversation_st* m_conversation = nullptr;
    int m_key = 0;
    int m_latestMessageId = 0;
    bool m_editMode = false;
    bool m_deleteArmed = false;
};
