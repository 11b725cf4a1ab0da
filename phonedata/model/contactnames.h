#pragma once

#include <QPixmap>
#include <QString>

class backup_reader;
class phone_data_store;
struct contact_record_st;

// How contacts are named everywhere: 1 first name first, 2 last name first.
int contactDisplayOrder();
// False without a change when the order is already that.
bool setContactDisplayOrder(int order);

// Prefix, the names in the display order, suffix; empty for a null record.
QString contactDisplayName(const contact_record_st* record);
// The same from the parts (UTF-8, null = absent).
QString contactDisplayName(const char* prefix, const char* first, const char* middle, const char* last,
                           const char* suffix);

// A contact's photo from a backup or a device's store, or the default picture
// (*hasPhoto false) when there is none; scaled to the contact-photo square when asked.
QPixmap loadBackupContactPhoto(backup_reader* reader, int contactId, bool scaled, bool* hasPhoto);
QPixmap loadStoreContactPhoto(phone_data_store* store, int contactId, bool scaled, bool* hasPhoto);
// An object-form contact's photo bytes, scaled; the default picture without bytes, empty when they do not decode.
QPixmap contactPhotoFromBytes(const uchar* data, qint64 size);
