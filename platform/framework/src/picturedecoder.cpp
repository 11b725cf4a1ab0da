#include "picturedecoder.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

namespace {

// Each byte of the value as it lies in memory, its low digit first, as Qt
// writes the numbers of its cache keys.
template <typename T> void appendHex(QString& key, T value)
{
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        key += QLatin1Char(digits[bytes[i] & 0xf]);
        key += QLatin1Char(digits[bytes[i] >> 4]);
    }
}

// The key QPixmap::load files a picture under: the file's name, time and
// size, and the kind of pixmap (a pixmap, not a bitmap).
QString filePixmapKey(const QString& path)
{
    const QFileInfo info(path);
    QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath();
    appendHex(key, uint(info.lastModified().toSecsSinceEpoch()));
    appendHex(key, quint64(info.size()));
    appendHex(key, uint(0));
    return key;
}

// The layout a raster pixmap takes a picture into, so that making the pixmap
// converts nothing on the GUI thread.
QImage decoded(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QImage picture = QImageReader(path).read();
    if (picture.isNull())
        return picture;
    const QImage::Format layout =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return std::move(picture).convertToFormat(layout);
}

}  // namespace

PictureDecoder::PictureDecoder(const QString& path)
    : m_path(path)
    , m_thread([this] { m_picture = decoded(m_path); })
{
}

PictureDecoder::~PictureDecoder()
{
    if (m_thread.joinable())
        m_thread.join();
}

QImage PictureDecoder::picture()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_picture;
}

QPixmap PictureDecoder::keepAsPixmapOfFile()
{
    const QPixmap pixmap = QPixmap::fromImage(picture());
    if (!pixmap.isNull())
        QPixmapCache::insert(filePixmapKey(m_path), pixmap);
    return pixmap;
}
