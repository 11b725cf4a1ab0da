/*
 * Gives C-style callers the steps of repairing a device's music library: scan for media files,
 * correct the found records, rebuild the database from them, and release what was handed out. Scan
 * and rebuild turn the IIPod into its root folder and go through the operations table of the
 * device module, returning 0 when either is missing. What a rebuild lost is kept per root folder
 * behind a mutex, so that getRestoreLosses can fetch it in a later call. Lists, texts and pictures
 * go back through the matching free function.
 */
#include "restoreitem.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include "device/devicemodule.h"
#include "device/deviceops.h"
#include "id3info.h"
#include "iipod.h"
#include "pcfiles/tagfile.h"
#include "repair/restorerecords.h"

#include <cstdlib>
#include <cstring>

namespace {

// A null iPod and a failed devicePath both give an empty string, which is the one case the callers
// have to test.
QString rootOf(IIPod* iPod)
{
    char buffer[4096] = {};
    return iPod && iPod->devicePath(buffer, sizeof buffer) ? QString::fromUtf8(buffer) : QString();
}

unsigned char* heapCopy(const void* data, size_t length)
{
    // malloc(0) may return null, so at least one byte is asked for and null is left to mean that
    // memory ran out.
    auto* copy = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (copy)
        std::memcpy(copy, data, length);
    return copy;
}

// What the last rebuild of each device folder could not take over, until its result is shown.
QMutex lossesMutex;
QHash<QString, QStringList> lossesByRoot;

// The member pointer picks the text field, so the public setters share one null check and one way
// of replacing text. Null or empty text clears the field and still counts as success; 0 means
// there was no item.
int setField(RestoreItem* item, char* RestoreItem::*field, const char* text)
{
    if (!item)
        return 0;
    RestoreRecords::setText(&(item->*field), text);
    return 1;
}

}  // namespace

int getMediaFromDevice(IIPod* iPod, RestoreItemList** list, RestoreProgressCallback callback, void* user)
{
    return getMediaFromDeviceUntil(iPod, list, callback, user, nullptr);
}

int getMediaFromDeviceUntil(IIPod* iPod, RestoreItemList** list, RestoreProgressCallback callback, void* user,
                            const int* stop)
{
    // Without a place for the list nothing is scanned. Otherwise *list is null from here on, so
    // the early return below leaves no stray pointer with the caller.
    if (!list)
        return 0;
    *list = nullptr;
    const QString root = rootOf(iPod);
    // The scan reads the databases with libgpod, in the device module.
    const TransferDeviceOps* ops = DeviceModule::ops();
    if (root.isEmpty() || !ops)
        return 0;
    bool stopped = false;
    *list = ops->scanDevice(root, callback, user, stop, &stopped);
    // A stopped scan returns 0, yet *list keeps whatever scanDevice returned, so the caller has to
    // free the list in both cases.
    return stopped ? 0 : 1;
}

int restoreDatebase(IIPod* iPod, RestoreItemList* list, RestoreProgressCallback callback, void* user, const int* stop)
{
    const QString root = rootOf(iPod);
    const TransferDeviceOps* ops = DeviceModule::ops();
    // A call refused here leaves the losses of an earlier rebuild in place.
    if (root.isEmpty() || !ops)
        return 0;
    QStringList lost;
    const bool rebuilt = ops->rebuildDatabase(root, list, callback, user, stop, &lost);
    // Locked only after the rebuild, so a long run does not hold up getRestoreLosses. Success
    // replaces the root's entry, even by an empty list, and failure removes it, so old losses are
    // not taken for those of this run.
    const QMutexLocker locker(&lossesMutex);
    if (rebuilt)
        lossesByRoot.insert(root, lost);
    else
        lossesByRoot.remove(root);
    return rebuilt ? 1 : 0;
}

char* getRestoreLosses(IIPod* iPod)
{
    const QString root = rootOf(iPod);
    const QMutexLocker locker(&lossesMutex);
    // The entry is read without being removed: asking again gives the same text until the next
    // rebuild of this root. Null stands for an unknown root as well as for a rebuild without
    // losses.
    const QStringList lost = lossesByRoot.value(root);
    return lost.isEmpty() ? nullptr : strdup(lost.join(QLatin1Char('\n')).toUtf8().constData());
}

void freeRestoreLosses(char* text)
{
    std::free(text);
}

void freeRestoreItemList(RestoreItemList* list)
{
    while (list) {
        // The link is read before its node is freed. The item goes with the node, so an item still
        // in a list must not be passed to freeRestoreItem as well.
        RestoreItemList* next = list->next;
        RestoreRecords::free(list->item);
        std::free(list);
        list = next;
    }
}

void freeRestoreItem(RestoreItem* item)
{
    RestoreRecords::free(item);
}

int getMediaType(RestoreItem* item)
{
    // A type of zero or less counts as 1: a record with 0 gives 1, one with 6 stays 6, and so does
    // a null item give 1.
    return item && item->mediaType > 0 ? item->mediaType : 1;
}

int getRestoreItemArtwork(IIPod*, RestoreItem* item, unsigned char** data, int* width, int* height, int* length,
                          int* format)
{
    if (!data || !width || !height || !length || !format)
        return 0;
    *data = nullptr;
    *width = *height = *length = *format = 0;
    if (!item || item->size <= 0 || !item->path || !QFileInfo(QString::fromUtf8(item->path)).isFile())
        return 0;
    const QByteArray picture = TagFile(item->path).picture();
    if (!picture.isEmpty()) {
        const QImage image = QImage::fromData(picture);
        // An embedded picture that cannot be decoded ends the search; the video frame below is
        // tried only when there is no picture at all.
        if (image.isNull())
            return 0;
        *width = image.width();
        *height = image.height();
        // Without transparency the caller gets the file's own encoded bytes, so length is the size
        // of that data and not width times height.
        if (!image.hasAlphaChannel()) {
            *data = heapCopy(picture.constData(), size_t(picture.size()));
            *length = int(picture.size());
            *format = RestoreArtworkEncoded;
            return 1;
        }
        // A picture with transparency is handed over as pixels, laid over black as the device shows it.
        const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Premultiplied colours already equal the picture laid over black: white at alpha 128 is
        // stored as 128, 128, 128. Copying the rows as RGB32 is therefore enough, at four bytes a
        // pixel, so 300 x 300 gives 360000 bytes.
        QImage packed(pixels.width(), pixels.height(), QImage::Format_RGB32);
        for (int y = 0; y < packed.height(); ++y)
            std::memcpy(packed.scanLine(y), pixels.constScanLine(y), size_t(packed.width()) * 4);
        *length = int(packed.sizeInBytes());
        *data = heapCopy(packed.constBits(), size_t(*length));
        *format = RestoreArtworkRgb32;
        return 1;
    }
    if (getMediaType(item) == 2 || getMediaType(item) == 6 || getMediaType(item) == 11) {
        // A video without a cover shows a frame of itself.
        unsigned char* frame = nullptr;
        int size = 0, w = 0, h = 0;
        // The frame is used only if it holds three bytes for each pixel, for instance 230400 for
        // 320 x 240. It is copied because the caller releases the result with free, while the
        // frame itself belongs to freeVideoArtwork.
        if (getartworkForVideoMeta(item->path, &frame, &size, &w, &h) && frame && size >= w * h * 3) {
            *data = heapCopy(frame, size_t(w) * size_t(h) * 3);
            *width = w;
            *height = h;
            *length = w * h * 3;
            *format = RestoreArtworkRgb24;
        }
        freeVideoArtwork(frame);
        return *data ? 1 : 0;
    }
    return 0;
}

void freeRestoreItemArtwork(unsigned char* data)
{
    std::free(data);
}

int setTitle(RestoreItem* item, const char* text)
{
    return setField(item, &RestoreItem::title, text);
}

int setArtist(RestoreItem* item, const char* text)
{
    return setField(item, &RestoreItem::artist, text);
}

int setAlbum(RestoreItem* item, const char* text)
{
    return setField(item, &RestoreItem::album, text);
}

int setGenre(RestoreItem* item, const char* text)
{
    return setField(item, &RestoreItem::genre, text);
}

int setComposer(RestoreItem* item, const char* text)
{
    return setField(item, &RestoreItem::composer, text);
}

int setAlbumartist(RestoreItem* item, const char* text)
{
    return setField(item, &RestoreItem::albumArtist, text);
}

int setComments(RestoreItem* item, const char* text)
{
    return setField(item, &RestoreItem::comments, text);
}

int setGrouping(RestoreItem* item, const char* text)
{
    return setField(item, &RestoreItem::grouping, text);
}
