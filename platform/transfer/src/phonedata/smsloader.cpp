/*
 * Turns the phone's message database into a tree of conversation records that live in the arena.
 * load() reads handles, chats and members first, then loadMessages() hangs messages on the chats
 * and loadAttachments() hangs attachments on both. Each stage looks up what earlier ones stored,
 * so the order is fixed. The chains grow at their tail and thus keep the order of the SQL rows.
 * Rows that refer to a chat or message not read are skipped, while a failed query makes the whole
 * load return null.
 */
#include "phonedata/smsloader.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdint>

#include "phonedata/contactloader.h"
#include "phonedata/recordarena.h"
#include "phonedata/sqlitedatabase.h"

namespace {

constexpr qint64 kSecondsFrom1970To2001 = 978307200;

// Goes by the prefix of the MIME type, case-sensitively; a NULL type or another one such as
// "application/pdf" gives SmsNoAttachment, although the attachment record itself is still made.
int32_t attachmentKindOf(const QByteArray& mime)
{
    if (mime.startsWith("image/"))
        return SmsImage;
    if (mime.startsWith("audio/"))
        return SmsAudio;
    if (mime.startsWith("video/"))
        return SmsVideo;
    return SmsNoAttachment;
}

// The error column counts only for messages sent from the phone, and a failed one is reported as
// failed whichever service it used.
int32_t flagsOf(bool fromMe, bool failed, bool iMessage)
{
    if (!fromMe)
        return iMessage ? SmsReceivedIMessage : SmsReceived;
    if (failed)
        return SmsSendFailed;
    return iMessage ? SmsSentIMessage : SmsSent;
}

// Appends a record to a node chain through its tail.
void append(RecordArena* arena, sms_node_st*** tail, void* record)
{
    // The arena zeroes the node, so its next is null and the chain is properly ended after each
    // append.
    auto* node = arena->make<sms_node_st>();
    node->record = record;
    **tail = node;
    *tail = &node->next;
}

}  // namespace

// The tails hold the address where the next node goes: the conversation's own pointer while a
// chain is empty, then the last node's next. These addresses lie in arena records and not in the
// Chat, so a Chat can be copied into the hash.
struct SmsLoader::Chat
{
    sms_conversation_st* conversation = nullptr;
    sms_node_st** participantTail = nullptr;
    sms_node_st** messageTail = nullptr;
    sms_node_st** attachmentTail = nullptr;
};

// Lookup tables of one load, keyed by the ROWID of the chat or message.
struct SmsLoader::State
{
    QHash<qint64, Chat> chats;
    QHash<qint64, sms_message_st*> messages;
    // Points at values inside chats, so nothing may be inserted into chats once messages are being
    // read: a growing hash may move its values.
    QHash<qint64, Chat*> chatOfMessage;
};

SmsLoader::SmsLoader(RecordArena* arena, const ContactLoader* contacts)
    : m_arena(arena)
    , m_contacts(contacts)
{
}

// Both units give the same result: 700000000 seconds and 700000000000000000 nanoseconds each
// become 1678307200. The fraction of a second is dropped.
qint64 SmsLoader::unixTimeOf(qint64 stored)
{
    // Nanoseconds: any plausible date in seconds stays far below this.
    if (stored > 100000000000LL || stored < -100000000000LL)
        stored /= 1000000000;
    return stored + kSecondsFrom1970To2001;
}

sms_conversation_list_st* SmsLoader::load(const PhoneDataSources& sources)
{
    // Declared before the queries, so it is destroyed after them; they need it to finalize their
    // statements.
    SqliteDatabase db;
    if (!db.open(sources.sms, SqliteDatabase::ReadOnly)) {
        m_error = db.error();
        return nullptr;
    }
    State state;
    // Lends the local state to the two load methods; the pointer is cleared below before the state
    // goes out of scope.
    m_state = &state;
    auto* list = m_arena->make<sms_conversation_list_st>();

    // Filled with text(), which copies, because the map is used after the rows are gone.
    QHash<qint64, QPair<QByteArray, QByteArray>> handles;
    SqliteQuery handleRows(db, "SELECT ROWID, id, service FROM handle");
    while (handleRows.next())
        handles.insert(handleRows.integer(0), {handleRows.text(1), handleRows.text(2)});

    SqliteQuery chats(db, "SELECT ROWID, chat_identifier, display_name FROM chat ORDER BY ROWID");
    sms_conversation_st** tail = &list->first;
    while (chats.next()) {
        Chat chat;
        chat.conversation = m_arena->make<sms_conversation_st>();
        chat.conversation->group = m_arena->make<sms_group_st>();
        // Conversation keys are the chat's row, which fits the page's int.
        chat.conversation->group->key = int32_t(chats.integer(0));
        // textView() is enough here, as the arena copies the bytes before the next step.
        chat.conversation->chatIdentifier = m_arena->text(chats.textView(1));
        chat.conversation->displayName = m_arena->text(chats.textView(2));
        chat.participantTail = &chat.conversation->participants;
        chat.messageTail = &chat.conversation->messages;
        chat.attachmentTail = &chat.conversation->attachments;
        *tail = chat.conversation;
        tail = &chat.conversation->next;
        state.chats.insert(chats.integer(0), chat);
        ++list->count;
    }

    SqliteQuery members(db, "SELECT chat_id, handle_id FROM chat_handle_join ORDER BY chat_id, ROWID");
    while (members.next()) {
        auto chat = state.chats.find(members.integer(0));
        const auto handle = handles.constFind(members.integer(1));
        // A join row may name a chat or handle that has no row of its own; it adds no participant
        // and is not an error.
        if (chat == state.chats.end() || handle == handles.cend())
            continue;
        auto* participant = m_arena->make<sms_participant_st>();
        participant->id = int32_t(members.integer(1));
        participant->handle = m_arena->text(handle->first);
        participant->service = m_arena->text(handle->second);
        participant->contact = m_contacts ? m_contacts->contactOfHandle(handle->first) : nullptr;
        append(m_arena, &chat->participantTail, participant);
    }

    // The loops end in the same way on an error as at the last row, so failed() has to be asked.
    // The && stops at the first failure, which keeps the later stages from running on a partial
    // set.
    const bool read = !handleRows.failed() && !chats.failed() && !members.failed() && loadMessages(db, list)
        && loadAttachments(db, sources);
    m_state = nullptr;
    if (!read) {
        m_error = db.error();
        // Records made so far stay in the arena until its owner clears it.
        return nullptr;
    }
    return list;
}

bool SmsLoader::loadMessages(SqliteDatabase& db, sms_conversation_list_st* list)
{
    // The join row decides the conversation. The LEFT JOIN keeps messages without a matching
    // handle; their address is then null. Within a chat the rows run by date and then ROWID, which
    // index and latest below rely on.
    SqliteQuery rows(db,
                     "SELECT m.ROWID, m.guid, m.text, h.id, m.service, m.date, m.is_from_me, m.error, "
                     "m.subject, j.chat_id FROM chat_message_join j JOIN message m ON m.ROWID = j.message_id "
                     "LEFT JOIN handle h ON h.ROWID = m.handle_id ORDER BY j.chat_id, m.date, m.ROWID");
    while (rows.next()) {
        auto chat = m_state->chats.find(rows.integer(9));
        if (chat == m_state->chats.end())
            continue;
        sms_conversation_st* conversation = chat->conversation;
        auto* message = m_arena->make<sms_message_st>();
        // Counts from 0 within the conversation: the third message gets index 2 and leaves
        // messageCount at 3.
        message->index = conversation->messageCount++;
        message->id = int32_t(rows.integer(0));
        // Every text goes into the arena before the next step.
        message->guid = m_arena->text(rows.textView(1));
        // An empty text is stored as null like a missing one, so a message has either some text or
        // none.
        const QByteArray text = rows.textView(2);
        message->text = text.isEmpty() ? nullptr : m_arena->text(text);
        message->address = m_arena->text(rows.textView(3));
        message->service = m_arena->text(rows.textView(4));
        message->date = unixTimeOf(rows.integer(5));
        const bool iMessage = rows.textView(4) == "iMessage";
        message->flags = flagsOf(rows.integer(6) != 0, rows.integer(7) != 0, iMessage);
        message->variant = iMessage ? 1 : 0;
        message->subject = m_arena->text(rows.textView(8));
        message->conversationKey = conversation->group->key;
        // Shares the pointer with text; both belong to the arena.
        message->preview = message->text;
        append(m_arena, &chat->messageTail, message);
        // Overwritten by each row, so the newest message by date is left at the end.
        conversation->latest = message;
        m_state->messages.insert(rows.integer(0), message);
        m_state->chatOfMessage.insert(rows.integer(0), &chat.value());
        ++list->messageCount;
    }
    return !rows.failed();
}

bool SmsLoader::loadAttachments(SqliteDatabase& db, const PhoneDataSources& sources)
{
    SqliteQuery rows(db,
                     "SELECT j.message_id, a.ROWID, a.filename, a.mime_type, a.transfer_name "
                     "FROM message_attachment_join j JOIN attachment a ON a.ROWID = j.attachment_id "
                     "ORDER BY j.message_id, a.ROWID");
    // Shared by the whole load and not kept per conversation, because the names must be unique
    // across all attachments.
    QSet<QString> taken;
    while (rows.next()) {
        sms_message_st* message = m_state->messages.value(rows.integer(0));
        Chat* chat = m_state->chatOfMessage.value(rows.integer(0));
        if (!message || !chat)
            continue;
        auto* attachment = m_arena->make<sms_attachment_st>();
        attachment->id = int32_t(rows.integer(1));
        // Taken before the increment: the first attachment has order 0, and attachmentCount is 1
        // when it is tested below.
        attachment->order = message->attachmentCount++;
        attachment->messageId = message->id;
        const QByteArray stored = rows.text(2);
        const QByteArray mime = rows.text(3);
        attachment->mimeType = m_arena->text(mime.isNull() ? QByteArray("application/octet-stream") : mime);
        // A backup of the program's own already names its files as they are stored.
        const QByteArray shown = sources.backupFolder || rows.text(4).isEmpty() ? stored : rows.text(4);
        // The name becomes a file in a backup folder: a bare, cleaned name, one per attachment.
        const QString name =
            PhoneDataNames::uniqueName(PhoneDataNames::cleanFileName(QString::fromUtf8(shown)), &taken);
        attachment->fileName = m_arena->text(name.toUtf8());
        // A backup folder is asked for the cleaned name and a phone's database for the stored
        // path. Without a lookup function or a stored path the attachment keeps a null source and
        // size 0.
        const QString file = sources.attachmentFile && !stored.isEmpty()
            ? sources.attachmentFile(sources.backupFolder ? name.toUtf8() : stored)
            : QString();
        // The bytes stay in the file until they are shown, exported or backed up; the
        // size is what the file holds, whatever the database claims.
        if (!file.isEmpty()) {
            attachment->sourcePath = m_arena->text(file.toUtf8());
            // Capped to fit the field: a file of 3 GB is given as 2147483647 bytes. QFileInfo
            // gives 0 for a file that does not exist.
            attachment->size = int32_t(std::min<qint64>(QFileInfo(file).size(), INT32_MAX));
        }
        // Only the first attachment sets the message's kind and alternative text; later ones are
        // just added to the chain.
        if (message->attachmentCount == 1) {
            message->attachmentKind = attachmentKindOf(mime);
            message->alternativeText = message->subject ? message->subject : attachment->fileName;
        }
        append(m_arena, &chat->attachmentTail, attachment);
    }
    return !rows.failed();
}
