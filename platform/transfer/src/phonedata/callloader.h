#pragma once

#include <QString>

#include "phonerecords.h"

class ContactLoader;
class RecordArena;

// Reads the phone's call history (the call table) into call records, newest
// first, each matched with the address-book contact of its number.
class CallLoader
{
public:
    CallLoader(RecordArena* arena, const ContactLoader* contacts);

    call_list_st* load(const QString& path);
    QString error() const { return m_error; }

private:
    RecordArena* m_arena;
    const ContactLoader* m_contacts;
    QString m_error;
};
