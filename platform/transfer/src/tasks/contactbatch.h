#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "phonedata/contactdata.h"
#include "tasklist.h"

// What the items of a contact task produced, written when the list has
// ended: each export file once, whole (a temporary file renamed), with every
// contact in it once; each device's address book in one transaction after a
// copy of it was kept. An item whose part could not be written fails then.
class ContactBatch
{
public:
    using Failure = std::function<void(taskitem_st* item, const QString& reason)>;

    // The text of one contact for a target file. The header is written once, at
    // the start of the file; a contact the file already holds is not added again.
    void addExport(taskitem_st* item, const QString& target, bool replace, const QByteArray& header,
                   const void* contact, const QByteArray& text);
    void addDeletion(const QString& addressBook, const QString& images, taskitem_st* item, qint64 contactId);
    void addImport(const QString& addressBook, const QString& images, taskitem_st* item,
                   const QList<ContactData>& contacts);
    // Replaces every contact of the address book by these.
    void addRestore(const QString& addressBook, const QString& images, taskitem_st* item,
                    const QList<ContactData>& contacts);

    void commit(const Failure& failed);

private:
    struct Export
    {
        bool replace = false;
        QByteArray text;
        QSet<const void*> contacts;
        QList<taskitem_st*> items;
    };
    struct BookChange
    {
        QString images;
        QList<qint64> deletions;
        QList<ContactData> contacts;
        bool replace = false;
        QList<taskitem_st*> items;
    };

    BookChange& book(const QString& addressBook, const QString& images);

    QStringList m_exportOrder;
    QHash<QString, Export> m_exports;
    QStringList m_bookOrder;
    QHash<QString, BookChange> m_books;
};
