// glib declares a member named "signals"; it must be read before Qt defines that word.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gpodphoto.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMutexLocker>

#include "devicecontext.h"
#include "devicepaths.h"
#include "widetext.h"

#include <cstdlib>
#include <cstring>

// The artwork stays a borrowed pointer, while both names are kept as strings of this object.
GpodPhoto::GpodPhoto(DeviceContext* context, Itdb_Artwork* artwork, const QString& albumName, const QString& name)
    : m_context(context)
    , m_artwork(artwork)
    , m_albumName(albumName)
    , m_name(name)
{
}

qint64 GpodPhoto::id()
{
    // The artwork belongs to the photo database that the whole device shares, so its fields are
    // read under the device's mutex.
    QMutexLocker l(m_context->mutex());
    return qint64(m_artwork->id);
}

bool GpodPhoto::name(wchar_t* buffer, int capacity)
{
    // No lock here or in albumName: the string was set at construction and doesn't touch the
    // database.
    return fillWide(buffer, capacity, m_name);
}

bool GpodPhoto::albumName(wchar_t* buffer, int capacity)
{
    return fillWide(buffer, capacity, m_albumName);
}

// Reads the artwork without locking, so the caller must hold the device's mutex, as filePath and
// getImageData do. An id of 1234 gives "Photos/Full Resolution/1234.jpg" below the root.
QString GpodPhoto::fullResolutionPath() const
{
    // Full-resolution copies, where a device keeps them, are named by id.
    const QString relative = QStringLiteral("Photos/Full Resolution/%1.jpg").arg(m_artwork->id);
    return DevicePaths::resolveRelative(m_context->root(), relative);
}

bool GpodPhoto::filePath(wchar_t* buffer, int capacity)
{
    QMutexLocker l(m_context->mutex());
    const QString path = fullResolutionPath();
    return fillWide(buffer, capacity, path, !path.isEmpty());
}

// Returns packed RGB rows that the caller gives back through releaseThumbnail. On a null result
// the fields of info are left as they were.
void* GpodPhoto::getThumbnail(PhotoThumbnailInfo* info)
{
    if (!info)
        return nullptr;
    QMutexLocker l(m_context->mutex());
    if (!m_context->gpodDevice() || !m_artwork->thumbnail)
        return nullptr;
    // Each side falls back by itself: a request of 200 by 0 asks for a box of 200 by 64.
    const int boxW = info->requestedWidth > 0 ? info->requestedWidth : 96;
    const int boxH = info->requestedHeight > 0 ? info->requestedHeight : 64;
    // libgpod picks the stored thumbnail nearest the box and scales it to fit.
    auto* pixbuf = static_cast<GdkPixbuf*>(itdb_artwork_get_pixbuf(m_context->gpodDevice(), m_artwork, boxW, boxH));
    if (!pixbuf)
        return nullptr;
    const int w = gdk_pixbuf_get_width(pixbuf);
    const int h = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Allocated with malloc to match the free in releaseThumbnail. The product is taken in size_t
    // so that it can't overflow an int.
    auto* out = static_cast<unsigned char*>(std::malloc(size_t(w) * size_t(h) * 3));
    if (out && channels >= 3) {
        for (int y = 0; y < h; ++y) {
            // A pixbuf row may be padded, the output is not: 43 RGB pixels take 129 bytes, though
            // the source rows may lie 132 apart.
            const guchar* src = pixels + size_t(y) * size_t(stride);
            unsigned char* dst = out + size_t(y) * size_t(w) * 3;
            // The source advances by its own channel count, which skips the alpha byte of a
            // four-channel pixbuf.
            for (int x = 0; x < w; ++x, src += channels) {
                *dst++ = src[0];
                *dst++ = src[1];
                *dst++ = src[2];
            }
        }
        info->format = 0;
        info->width = w;
        info->height = h;
        // Counted in bytes: 96 by 64 pixels give 18432.
        info->length = w * h * 3;
    } else {
        std::free(out);
        out = nullptr;
    }
    g_object_unref(pixbuf);
    return out;
}

void GpodPhoto::releaseThumbnail(void* data)
{
    std::free(data);
}

// Prefers the bytes of the full-resolution file as they are, and otherwise encodes the stored
// thumbnail as PNG. The caller gives the result back through releaseImageData.
void* GpodPhoto::getImageData(PhotoImageInfo* info)
{
    if (!info)
        return nullptr;
    // Cleared before anything can fail, so a null result leaves a length of 0 and an orientation
    // of 1.
    std::memset(info, 0, sizeof *info);
    info->orientation = 1;
    QByteArray bytes;
    QMutexLocker l(m_context->mutex());
    const QString full = fullResolutionPath();
    if (!full.isEmpty()) {
        QFile file(full);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // Also reached when the file exists but can't be opened or yields no bytes.
    if (bytes.isEmpty() && m_context->gpodDevice() && m_artwork->thumbnail) {
        // With -1 for both sides libgpod returns the largest stored size, unscaled.
        auto* pixbuf = static_cast<GdkPixbuf*>(itdb_artwork_get_pixbuf(m_context->gpodDevice(), m_artwork, -1, -1));
        if (pixbuf) {
            // QImage borrows the pixbuf's pixels without copying them, so the pixbuf may be
            // released only after the save.
            const QImage image(gdk_pixbuf_read_pixels(pixbuf), gdk_pixbuf_get_width(pixbuf),
                               gdk_pixbuf_get_height(pixbuf), gdk_pixbuf_get_rowstride(pixbuf),
                               gdk_pixbuf_get_n_channels(pixbuf) == 4 ? QImage::Format_RGBA8888
                                                                      : QImage::Format_RGB888);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            g_object_unref(pixbuf);
        }
    }
    if (bytes.isEmpty())
        return nullptr;
    // Copied out because the byte array's memory ends with this call.
    void* data = std::malloc(size_t(bytes.size()));
    if (!data)
        return nullptr;
    std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    info->length = int(bytes.size());
    return data;
}

void GpodPhoto::releaseImageData(void* data)
{
    std::free(data);
}
