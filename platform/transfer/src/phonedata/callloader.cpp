/*
 * Builds a linked list of calls in the caller's arena from one pass over the call table, attaching
 * the contact found for each number. An empty table gives an empty list; null means failure, with
 * the reason in error().
 */
#include "phonedata/callloader.h"

#include "phonedata/contactloader.h"
#include "phonedata/recordarena.h"
#include "phonedata/sqlitedatabase.h"

CallLoader::CallLoader(RecordArena* arena, const ContactLoader* contacts)
    : m_arena(arena)
    , m_contacts(contacts)
{
}

call_list_st* CallLoader::load(const QString& path)
{
    SqliteDatabase db;
    if (!db.open(path, SqliteDatabase::ReadOnly)) {
        m_error = db.error();
        return nullptr;
    }
    // ROWID settles the order of calls with the same date.
    SqliteQuery rows(db, "SELECT ROWID, address, date, duration, flags FROM call ORDER BY date DESC, ROWID DESC");
    auto* list = m_arena->make<call_list_st>();
    // Points at the link to fill next, first the list's head and then the last node's next, so
    // appending keeps the query's order.
    call_node_st** tail = &list->first;
    while (rows.next()) {
        auto* record = m_arena->make<call_record_st>();
        record->id = int32_t(rows.integer(0));
        const QByteArray number = rows.textView(1);
        record->number = m_arena->text(number);
        record->startTime = rows.integer(2);
        // A negative or absurd duration is no call length; it counts as none.
        const qint64 duration = rows.integer(3);
        record->duration = duration > 0 && duration < (qint64(1) << 31) ? int32_t(duration) : 0;
        record->flags = int32_t(rows.integer(4));
        if (contact_node_st* contact = m_contacts ? m_contacts->contactOfNumber(number) : nullptr) {
            record->contact = m_arena->make<call_contact_ref_st>();
            record->contact->record = contact->record;
        }
        auto* node = m_arena->make<call_node_st>();
        node->record = record;
        *tail = node;
        tail = &node->next;
        ++list->count;
    }
    // The loop also ends when a step fails, so a partly read history is dropped here.
    if (rows.failed()) {
        m_error = db.error();
        return nullptr;
    }
    return list;
}
