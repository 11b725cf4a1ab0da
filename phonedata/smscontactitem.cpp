/*
 * Fills a list row from a conversation record and switches its edit mode; a null record is refused
 * and leaves the row unchanged.
 */
#include "phonedata/smscontactitem.h"

#include "phonerecords.h"

SMSContactItem::SMSContactItem(QListWidget* list)
    : QListWidgetItem(list, QListWidgetItem::UserType)
{
}

bool SMSContactItem::setConversation(sms_conversation_st* conversation, bool editMode)
{
    if (!conversation)
        return false;
    m_conversation = conversation;
    if (conversation->group)
        m_key = conversation->group->key;
    if (conversation->latest)
        m_latestMessageId = conversation->latest->id;
    setEditMode(editMode);
    return true;
}

void SMSContactItem::setEditMode(bool on)
{
    if (on == m_editMode)
        return;
    m_editMode = on;
    // A real change of mode disarms Delete.
    m_deleteArmed = false;
}
