#include "phonedata/contactloader.h"

#include "phonedata/recordarena.h"
#include "phonedata/sqlitedatabase.h"

ContactLoader::ContactLoader(RecordArena* arena)
    : m_arena(arena)
{
}

contact_list_st* ContactLoader::load(const QString& path)
{
    SqliteDatabase db;
    if (!db.open(path, SqliteDatabase::ReadOnly)) {
        m_error = db.error();
        return nullptr;
    }
    return load(db);
}

contact_list_st* ContactLoader::load(SqliteDatabase& db)
{
    m_byNumber.clear();
    m_byAddress.clear();
    SqliteQuery people(db,
                       "SELECT ROWID, First, Last, Middle, FirstPhonetic, LastPhonetic, MiddlePhonetic, "
                       "Organization, Department, Note, Birthday, JobTitle, Nickname, Prefix, Suffix "
                       "FROM ABPerson ORDER BY ROWID");
    auto* list = m_arena->make<contact_list_st>();
    QHash<qint64, contact_node_st*> byId;
    contact_node_st** tail = &list->first;
    while (people.next()) {
        auto* record = m_arena->make<contact_record_st>();
        record->id = int32_t(people.integer(0));
        char** fields[] = {&record->firstName,     &record->lastName,     &record->middleName,
                           &record->firstPhonetic, &record->lastPhonetic, &record->middlePhonetic,
                           &record->organization,  &record->department,   &record->note,
                           &record->birthday,      &record->jobTitle,     &record->nickname,
                           &record->prefix,        &record->suffix};
        for (int i = 0; i < int(std::size(fields)); ++i)
            *fields[i] = m_arena->text(people.textView(i + 1));
        auto* node = m_arena->make<contact_node_st>();
        node->record = record;
        *tail = node;
        tail = &node->next;
        byId.insert(people.integer(0), node);
        ++list->count;
    }
    if (people.failed() || !loadValues(db, byId)) {
        m_error = db.error();
        return nullptr;
    }
    return list;
}

bool ContactLoader::loadValues(SqliteDatabase& db, const QHash<qint64, contact_node_st*>& people)
{
    SqliteQuery values(db,
                       "SELECT mv.UID, mv.record_id, mv.property, mv.identifier, l.value, mv.value "
                       "FROM ABMultiValue mv LEFT JOIN ABMultiValueLabel l ON l.ROWID = mv.label "
                       "ORDER BY mv.record_id, mv.UID");
    QHash<qint64, contact_value_st*> byUid;
    QHash<contact_node_st*, contact_value_node_st**> tails;
    while (values.next()) {
        contact_node_st* person = people.value(values.integer(1));
        if (!person)
            continue;
        auto* value = m_arena->make<contact_value_st>();
        value->id = int32_t(values.integer(0));
        value->property = int32_t(values.integer(2));
        value->identifier = int32_t(values.integer(3));
        value->label = m_arena->text(values.textView(4));
        // A copy: the address becomes a key of the lookup, which outlives the row.
        const QByteArray text = values.text(5);
        value->value = m_arena->text(text);
        auto* node = m_arena->make<contact_value_node_st>();
        node->value = value;
        contact_value_node_st**& tail = tails[person];
        if (!tail)
            tail = &person->values;
        *tail = node;
        tail = &node->next;
        byUid.insert(values.integer(0), value);
        if (value->property == ContactPropertyPhone) {
            const QByteArray key = numberKey(text);
            if (!key.isEmpty() && !m_byNumber.contains(key))
                m_byNumber.insert(key, person);
        } else if (value->property == ContactPropertyEmail && !text.isEmpty()) {
            m_byAddress.insert(text.toLower(), person);
        }
    }
    if (values.failed())
        return false;

    // Structured values (addresses, messaging accounts) keep their parts here.
    if (!db.hasTable("ABMultiValueEntry"))
        return true;
    const bool keyTable = db.hasTable("ABMultiValueEntryKey");
    SqliteQuery parts(db,
                      keyTable ? "SELECT e.parent_id, k.value, e.value FROM ABMultiValueEntry e "
                                 "LEFT JOIN ABMultiValueEntryKey k ON k.ROWID = e.key ORDER BY e.parent_id, e.ROWID"
                               : "SELECT parent_id, key, value FROM ABMultiValueEntry ORDER BY parent_id, ROWID");
    QHash<contact_value_st*, contact_value_part_st**> partTails;
    while (parts.next()) {
        contact_value_st* value = byUid.value(parts.integer(0));
        if (!value)
            continue;
        auto* part = m_arena->make<contact_value_part_st>();
        part->key = m_arena->text(parts.textView(1));
        part->value = m_arena->text(parts.textView(2));
        contact_value_part_st**& tail = partTails[value];
        if (!tail)
            tail = &value->parts;
        *tail = part;
        tail = &part->next;
    }
    return !parts.failed();
}

contact_node_st* ContactLoader::contactOfNumber(const QByteArray& number) const
{
    const QByteArray key = numberKey(number);
    return key.isEmpty() ? nullptr : m_byNumber.value(key);
}

contact_node_st* ContactLoader::contactOfHandle(const QByteArray& handle) const
{
    if (handle.contains('@'))
        return m_byAddress.value(handle.toLower());
    return contactOfNumber(handle);
}

QByteArray ContactLoader::numberKey(const QByteArray& number)
{
    QByteArray digits;
    digits.reserve(number.size());
    for (const char c : number) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    // Too short to be a number: a service code would match everything ending like it.
    if (digits.size() < 3)
        return {};
    return digits.right(10);
}
