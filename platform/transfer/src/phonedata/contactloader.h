#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "phonerecords.h"

class RecordArena;
class SqliteDatabase;

// Reads an address book (ABPerson, ABMultiValue, ABMultiValueEntry and their
// label and key tables) into contact records.
class ContactLoader
{
public:
    explicit ContactLoader(RecordArena* arena);

    // Null with error() set when the database cannot be read.
    contact_list_st* load(const QString& path);
    // The same from an open database.
    contact_list_st* load(SqliteDatabase& db);
    QString error() const { return m_error; }

    // The contact whose phone number ends like the number, or null.
    contact_node_st* contactOfNumber(const QByteArray& number) const;
    // Contacts by e-mail address too, for messaging handles.
    contact_node_st* contactOfHandle(const QByteArray& handle) const;

    // The digits that identify a phone number whatever its formatting (the last ten).
    static QByteArray numberKey(const QByteArray& number);

private:
    bool loadValues(SqliteDatabase& db, const QHash<qint64, contact_node_st*>& people);

    RecordArena* m_arena;
    QString m_error;
    QHash<QByteArray, contact_node_st*> m_byNumber;
    QHash<QByteArray, contact_node_st*> m_byAddress;
};
