#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include "phonedata/contactdata.h"

class SqliteDatabase;
struct contact_edit_st;

// Deletes and changes in the phone's databases: each batch is one transaction, run after
// a copy of the database was kept beside it ("<file>.harborline-backup").
class PhoneDataEdit
{
public:
    // The whole conversation: its messages, their attachments and the chat.
    bool deleteConversation(const QString& smsPath, qint64 chatId);
    // (message id, attachment id): the attachment alone, or the whole message when the second is < 0.
    bool deleteMessages(const QString& smsPath, const QVector<QPair<qint64, qint64>>& items);
    // The contacts with their values and pictures.
    bool deleteContacts(const QString& addressBook, const QString& images, const QVector<qint64>& ids);
    // (multi-value entry id, new text) of the address book's entries.
    bool changeContactValues(const QString& addressBook, const QVector<QPair<qint64, QByteArray>>& changes);
    // The changes of one contact, a new one when the id is < 0; every change must find what it changes.
    bool editContact(const QString& addressBook, qint64 contactId, const contact_edit_st* edits, int count);
    // New contacts with their values; their photos go into the images database afterwards.
    bool addContacts(const QString& addressBook, const QString& images, const QList<ContactData>& contacts);
    // Every contact of the address book (values and pictures too) replaced by the given ones.
    bool replaceContacts(const QString& addressBook, const QString& images, const QList<ContactData>& contacts);
    QString error() const { return m_error; }

    static QString copyPathOf(const QString& path);
    // Writes a compact copy of the open database to the path: under a name of its own
    // first, then, once it reads back whole and is on the disk, in place of a file there.
    // Until then a file at the path stays as it was.
    static bool copyTo(SqliteDatabase& db, const QString& path, QString* error);
    // Whether the file is a database that reads back whole.
    static bool isSound(const QString& path, QString* reason);

private:
    bool begin(SqliteDatabase& db, const QString& path);
    bool finish(SqliteDatabase& db, bool ok);
    bool writeContacts(const QString& addressBook, const QString& images, const QList<ContactData>& contacts,
                       bool replace);

    QString m_error;
};
