/*
 * Collects what contact items want written and writes it in commit, grouped by target file and by
 * address book. The add methods touch no file; they record each item beside its data, so that a
 * failed write can be reported for every item that shared it. Separate order lists keep the
 * sequence of first use, which a QHash does not. Commit does not empty the batch, so it is meant
 * to run once.
 */
#include "contactbatch.h"

#include <QFileInfo>

#include "pcfilewriter.h"
#include "phonedata/phonedataedit.h"

void ContactBatch::addExport(taskitem_st* item, const QString& target, bool replace, const QByteArray& header,
                             const void* contact, const QByteArray& text)
{
    // The first item for a target settles its header and replace flag; later values are ignored.
    if (!m_exports.contains(target)) {
        m_exportOrder.append(target);
        m_exports[target].text = header;
        m_exports[target].replace = replace;
    }
    Export& file = m_exports[target];
    file.items.append(item);
    // The item is listed before this test, so a duplicate still fails with the file. A null
    // contact is never a duplicate.
    if (contact && file.contacts.contains(contact))
        return;
    file.contacts.insert(contact);
    file.text += text;
}

// The images path of the first call for a book stays. Use the reference before adding another
// book, since a QHash insertion may move its values.
ContactBatch::BookChange& ContactBatch::book(const QString& addressBook, const QString& images)
{
    if (!m_books.contains(addressBook)) {
        m_bookOrder.append(addressBook);
        m_books[addressBook].images = images;
    }
    return m_books[addressBook];
}

void ContactBatch::addDeletion(const QString& addressBook, const QString& images, taskitem_st* item, qint64 contactId)
{
    BookChange& change = book(addressBook, images);
    change.items.append(item);
    if (!change.deletions.contains(contactId))
        change.deletions.append(contactId);
}

void ContactBatch::addImport(const QString& addressBook, const QString& images, taskitem_st* item,
                             const QList<ContactData>& contacts)
{
    BookChange& change = book(addressBook, images);
    change.items.append(item);
    change.contacts += contacts;
}

void ContactBatch::addRestore(const QString& addressBook, const QString& images, taskitem_st* item,
                              const QList<ContactData>& contacts)
{
    BookChange& change = book(addressBook, images);
    change.items.append(item);
    // Assigned, not appended: contacts queued earlier for this book are dropped.
    change.contacts = contacts;
    change.replace = true;
}

void ContactBatch::commit(const Failure& failed)
{
    for (const QString& target : std::as_const(m_exportOrder)) {
        const Export& file = m_exports[target];
        PcFileWriter writer(target, file.replace);
        if (!writer.write(file.text)) {
            for (taskitem_st* item : file.items)
                failed(item, writer.reason());
        }
    }
    for (const QString& addressBook : std::as_const(m_bookOrder)) {
        const BookChange& change = m_books[addressBook];
        PhoneDataEdit edit;
        bool ok = false;
        // Checked again at write time, as the file may have gone since the item was queued.
        if (!QFileInfo(addressBook).isFile()) {
            for (taskitem_st* item : change.items)
                failed(item, QStringLiteral("the device has no address book"));
            continue;
        }
        // One edit runs for each book, a replacement before deletions and deletions before
        // additions, so a batch should hold one kind of change per book.
        if (change.replace)
            ok = edit.replaceContacts(addressBook, change.images, change.contacts);
        else if (!change.deletions.isEmpty())
            ok = edit.deleteContacts(addressBook, change.images,
                                     QVector<qint64>(change.deletions.begin(), change.deletions.end()));
        else
            ok = edit.addContacts(addressBook, change.images, change.contacts);
        if (!ok) {
            for (taskitem_st* item : change.items)
                failed(item, edit.error());
        }
    }
}
