#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>

class backup_reader;
class phone_data_store;
struct contact_node_st;

// The contacts page's vCard files, written with the device layer's vCard writer.
// Rows are source-model indexes of the contact list (record form) whose
// pointer role holds a contact_node_st; onlyContact null means every row.
// Exactly one of reader and store is set: the source of the photos. Both
// return true only when at least one card was written.

// One file per contact into the folder, named after the contact (cleaned; a
// taken name gets "_0", "_1", ...); each file is written whole or not at all.
bool writeVCardPlain(backup_reader* reader, phone_data_store* store, const QList<QModelIndex>& rows,
                     const QString& folder, contact_node_st* onlyContact);
// All contacts, quoted-printable, into one file (its content replaced).
bool writeVCardQuotedPrintable(backup_reader* reader, phone_data_store* store, const QList<QModelIndex>& rows,
                               const QString& file, contact_node_st* onlyContact);
