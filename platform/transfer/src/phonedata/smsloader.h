#pragma once

#include <QString>

#include "phonedata/phonedatasources.h"
#include "phonerecords.h"

class ContactLoader;
class RecordArena;
class SqliteDatabase;

// Reads the phone's SMS database (message, chat, handle, attachment and the
// join tables) into conversation records. Attachments are named with their
// files and sizes; their bytes are read only when asked for (AttachmentFile).
class SmsLoader
{
public:
    // contacts may be null: the participants then name no contact.
    SmsLoader(RecordArena* arena, const ContactLoader* contacts);

    // Null with error() set when the database cannot be read.
    sms_conversation_list_st* load(const PhoneDataSources& sources);
    QString error() const { return m_error; }

    // Seconds since 1970 of a date of the SMS database (seconds or, since iOS 11,
    // nanoseconds since 2001).
    static qint64 unixTimeOf(qint64 stored);

private:
    bool loadMessages(SqliteDatabase& db, sms_conversation_list_st* list);
    bool loadAttachments(SqliteDatabase& db, const PhoneDataSources& sources);

    RecordArena* m_arena;
    const ContactLoader* m_contacts;
    QString m_error;
    struct Chat;
    struct State;
    State* m_state = nullptr;
};
