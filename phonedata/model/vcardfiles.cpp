/*
 * Turns rows of the contact list into vCards and writes them as a file per contact or as one
 * joined file. Both ways reduce the rows to distinct contacts, build each card with its photo from
 * the reader or the store, and hand finished bytes to one writing helper. A card is therefore
 * complete in memory before its file is opened.
 */
#include "phonedata/model/vcardfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "contactvcard.h"
#include "filenames.h"
#include "phonedata.h"
#include "phonedata/model/contactmodel.h"
#include "phonedata/model/contactnames.h"

namespace {

// Copies the photo's bytes, because the photo itself goes back to its source before the return.
// The reader wins if both sources are set, and the same test chooses the release, so a photo
// returns to the source that lent it. No source or no photo gives an empty array.
QByteArray photoBytes(backup_reader* reader, phone_data_store* store, int contactId)
{
    contact_photo_st* photo = reader ? reader->contactPhoto(contactId)
        : store                      ? store->contactPhoto(contactId)
                                     : nullptr;
    if (!photo)
        return {};
    const QByteArray bytes(reinterpret_cast<const char*>(photo->data), photo->size);
    if (reader)
        reader->releasePhoto(photo);
    else
        store->releasePhoto(photo);
    return bytes;
}

// The rows' contacts in order, each once (a row both checked and selected comes twice).
QList<contact_node_st*> contactsOf(const QList<QModelIndex>& rows, contact_node_st* onlyContact)
{
    QList<contact_node_st*> contacts;
    QSet<contact_node_st*> seen;
    for (const QModelIndex& row : rows) {
        auto* node = reinterpret_cast<contact_node_st*>(row.data(ContactModel::ContactPointerRole).toLongLong());
        // The node is tested before its record is read; callers use node->record without a further
        // test.
        if (!node || !node->record || (onlyContact && node != onlyContact) || seen.contains(node))
            continue;
        seen.insert(node);
        contacts.append(node);
    }
    return contacts;
}

QByteArray cardOf(backup_reader* reader, phone_data_store* store, const contact_node_st* node, bool quotedPrintable)
{
    return contactVCard(node->record, node->values, photoBytes(reader, store, node->record->id), quotedPrintable);
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile replaces the target only at commit(). A failed open or a short write ends the
    // chain before that, and a file already at the path keeps its content.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

bool writeVCardPlain(backup_reader* reader, phone_data_store* store, const QList<QModelIndex>& rows,
                     const QString& folder, contact_node_st* onlyContact)
{
    if (rows.isEmpty())
        return false;
    QDir().mkpath(folder);
    int written = 0;
    for (contact_node_st* node : contactsOf(rows, onlyContact)) {
        // The contact's name is the phone's text: cleaned before the names are told apart.
        const QString name = FileNames::cleanFolderName(contactDisplayName(node->record), QStringLiteral("no_name"));
        QString path = folder + QLatin1Char('/') + FileNames::fitName(name, QStringLiteral(".vcf"));
        // exists() follows links and is false for a broken one, so isSymLink() makes such a name
        // count as taken too. With Ann.vcf and Ann_0.vcf present the next is Ann_1.vcf. Two
        // contacts of one name are told apart because the first is on disk before the second is
        // named.
        for (int n = 0; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
            path = folder + QLatin1Char('/')
                + FileNames::fitName(name, QLatin1Char('_') + QString::number(n) + QStringLiteral(".vcf"));
        // The first failure ends the export; files written before it stay in the folder.
        if (!writeWhole(path, cardOf(reader, store, node, false)))
            return false;
        ++written;
    }
    return written > 0;
}

bool writeVCardQuotedPrintable(backup_reader* reader, phone_data_store* store, const QList<QModelIndex>& rows,
                               const QString& file, contact_node_st* onlyContact)
{
    QByteArray cards;
    for (contact_node_st* node : contactsOf(rows, onlyContact))
        cards += cardOf(reader, store, node, true);
    // With no contact left after the filter the target file is not touched.
    return !cards.isEmpty() && writeWhole(file, cards);
}
