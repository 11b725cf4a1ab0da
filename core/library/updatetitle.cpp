/*
 * Renames a track in two stages, the item first and the device database second, and undoes the
 * first when the second fails.
 */
#include "core/library/updatetitle.h"

#include <QVarLengthArray>

#include "iipod.h"
#include "ipodmediaitem.h"

UpdateTitle::UpdateTitle(const QString& title, IPodMediaItem* mediaItem, IIPod* device)
    : title(title)
    , mediaItem(mediaItem)
    , device(device)
{
}

bool UpdateTitle::run()
{
    if (!mediaItem || !device)
        return false;
    // One element more than the limit passed to title(), and zeroed, so text that fills the limit
    // still ends in a null.
    QVarLengthArray<wchar_t, 512> old(501);
    std::fill(old.begin(), old.end(), L'\0');
    const bool hadTitle = mediaItem->title(old.data(), 500);
    const QByteArray oldUtf8 = hadTitle ? QString::fromWCharArray(old.data()).toUtf8() : QByteArray();

    if (!mediaItem->setTitle(title.toUtf8().constData()))
        return false;
    mediaItem->commitItem();
    // Zero means success here, unlike the bool results of the item calls.
    if (device->commitChanges() == 0)
        return true;
    mediaItem->setTitle(oldUtf8.constData());
    mediaItem->endChanges();
    return false;
}
