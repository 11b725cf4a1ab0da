/*
 * Builds contact names from their parts in a process-wide display order and turns photo bytes into
 * pixmaps, with a default picture where there are none. Backups and device stores share one
 * template that borrows the photo, decodes it and gives it back.
 */
#include "phonedata/model/contactnames.h"

#include <QAtomicInt>

#include "core/services/sharedhelpers.h"
#include "phonedata.h"
#include "zuresourcemgr.h"

namespace {

QAtomicInt s_order {1};

QString withBlank(const char* text)
{
    return text ? QString::fromUtf8(text) + QLatin1Char(' ') : QString();
}

QPixmap scaledPhoto(const QPixmap& picture, bool scaled)
{
    if (!scaled || picture.isNull())
        return picture;
    // The side follows the display zoom, so a factor of 1.5 gives 150 pixels; pictures that are
    // not square are stretched.
    const int side = int(100 * ZuResourceMgr::getZoomDPI());
    return picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The lender's photo, given back whatever the picture turned out to be.
template <class Lender> QPixmap photoOf(Lender* lender, int contactId, bool scaled, bool* hasPhoto)
{
    bool found = false;
    QPixmap result;
    contact_photo_st* photo = lender ? lender->contactPhoto(contactId) : nullptr;
    if (photo) {
        QPixmap picture;
        // Bytes that fail to decode leave the result empty and found false; the default picture is
        // for contacts with no photo at all.
        if (photo->data && photo->size > 0 && picture.loadFromData(photo->data, uint(photo->size))) {
            found = true;
            result = scaledPhoto(picture, scaled);
        }
        // The pixmap holds its own decoded copy by now, so the bytes can go back, whether decoding
        // worked or not.
        lender->releasePhoto(photo);
    } else {
        result = scaledPhoto(QPixmap(productResourceRoot() + QStringLiteral("/device_ico/contact_person.png")), scaled);
    }
    if (hasPhoto)
        *hasPhoto = found;
    return result;
}

}  // namespace

int contactDisplayOrder()
{
    return s_order.loadRelaxed();
}

bool setContactDisplayOrder(int order)
{
    if (s_order.loadRelaxed() == order)
        return false;
    s_order.storeRelaxed(order);
    return true;
}

QString contactDisplayName(const contact_record_st* record)
{
    if (!record)
        return {};
    return contactDisplayName(record->prefix, record->firstName, record->middleName, record->lastName, record->suffix);
}

QString contactDisplayName(const char* prefix, const char* first, const char* middle, const char* last,
                           const char* suffix)
{
    const QString firstText = withBlank(first);
    const QString lastText = withBlank(last);
    const QString middleText = withBlank(middle);
    // Any order other than 1 puts the last name first: "Dr.", "Ann" and "Lee" give "Dr. Ann Lee"
    // for 1 and "Dr. Lee Ann" for 2. Trimming removes the blank left after the final part.
    const QString name =
        contactDisplayOrder() == 1 ? firstText + middleText + lastText : lastText + firstText + middleText;
    return (withBlank(prefix) + name + withBlank(suffix)).trimmed();
}

QPixmap loadBackupContactPhoto(backup_reader* reader, int contactId, bool scaled, bool* hasPhoto)
{
    return photoOf(reader, contactId, scaled, hasPhoto);
}

QPixmap loadStoreContactPhoto(phone_data_store* store, int contactId, bool scaled, bool* hasPhoto)
{
    return photoOf(store, contactId, scaled, hasPhoto);
}

QPixmap contactPhotoFromBytes(const uchar* data, qint64 size)
{
    if (data && size != 0) {
        QPixmap picture;
        return picture.loadFromData(data, uint(size)) ? scaledPhoto(picture, true) : QPixmap();
    }
    return scaledPhoto(QPixmap(productResourceRoot() + QStringLiteral("/device_ico/contact_person.png")), true);
}
