/*
 * Copies one scan record into Qt values for display, writes text edits back to the record and
 * loads its artwork on request. The text, size and duration getters serve the copies, so a record
 * changed elsewhere needs another readItem(). m_lock keeps edits, artwork loading and the freeing
 * of the record apart, as loading may run on another thread. The record is freed here only after
 * takeItemOwnership(); until then the list must keep it alive.
 */
#include "repair/model/drtrack.h"

#include <QMutexLocker>
#include <QTime>

#include <cstring>

#include "core/library/trackselectmsgdata.h"
#include "core/services/sharedhelpers.h"

namespace {

const char* const typeIcons[] = {
    "/device_ico/music_ico.png",      "/device_ico/movie_ico.png",       "/device_ico/ringtone_ico.png",
    "/device_ico/itunes_ico.png",     "/device_ico/podcasts_ico.png",    "/device_ico/tv_shows_ico.png",
    "/device_ico/record_ico.png",     "/device_ico/epub_ico.png",        "/device_ico/pdf_ico.png",
    "/device_ico/audio_book_ico.png", "/device_ico/music_video_ico.png", "/device_ico/picture_ico.png"};

QString textOf(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

}  // namespace

DRTrack::DRTrack(IIPod* device, RestoreItem* item, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_item(item)
{
    readItem();
}

DRTrack::~DRTrack()
{
    QMutexLocker locker(&m_lock);
    if (m_ownsItem && m_item)
        freeRestoreItem(m_item);
}

void DRTrack::readItem()
{
    if (!m_item)
        return;
    m_mediaType = getMediaType(m_item);
    m_title = textOf(m_item->title);
    m_artist = textOf(m_item->artist);
    m_album = textOf(m_item->album);
    m_genre = textOf(m_item->genre);
    m_size = m_item->size;
    m_duration = m_item->duration;
    updateTexts();
}

void DRTrack::updateTexts()
{
    m_durationText.clear();
    if (m_duration > 0) {
        // The time is rounded to the nearest second: 215,500 ms is 3:35.5 and shows as 00:03:36,
        // while 215,499 ms shows as 00:03:35. QTime wraps at 24 hours.
        QTime time = QTime(0, 0).addMSecs(int(quint32(m_duration)));
        if (time.msec() >= 500)
            time = time.addSecs(1);
        m_durationText = time.toString(QStringLiteral("hh:mm:ss"));
    }
    // Bytes become units of 1024 x 1024 with two decimals, so 5,242,880 reads "5.00M".
    m_sizeText = QString::number(double(m_size) / 1024.0 / 1024.0, 'f', 2) + QLatin1Char('M');
}

bool DRTrack::isArtworkLoaded() const
{
    QMutexLocker locker(&m_lock);
    return m_artworkLoaded;
}

bool DRTrack::inITunesDatabase() const
{
    return m_item && m_item->inITunesDatabase != 0;
}

bool DRTrack::inDeviceDatabase() const
{
    return m_item && m_item->inDeviceDatabase != 0;
}

void DRTrack::setText(QString* stored, const QString& text, int (*setter)(RestoreItem*, const char*))
{
    if (*stored == text)
        return;
    *stored = text;
    // The record is shared with loadArtwork(), so an edit waits here until a load in progress has
    // ended.
    QMutexLocker locker(&m_lock);
    if (m_item)
        setter(m_item, text.toUtf8().constData());
}

void DRTrack::setTitle(const QString& text)
{
    // The leading :: selects the record's setter rather than this method of the same name.
    setText(&m_title, text, ::setTitle);
}

void DRTrack::setArtist(const QString& text)
{
    setText(&m_artist, text, ::setArtist);
}

void DRTrack::setAlbum(const QString& text)
{
    setText(&m_album, text, ::setAlbum);
}

void DRTrack::setGenre(const QString& text)
{
    setText(&m_genre, text, ::setGenre);
}

QString DRTrack::typeIconPath() const
{
    // Types count from 1 and the array from 0, so type 8 picks epub_ico.png at index 7. Type 0,
    // the value without a record, has no icon.
    if (m_mediaType < 1 || m_mediaType > int(std::size(typeIcons)))
        return QString();
    return productResourceRoot() + QLatin1String(typeIcons[m_mediaType - 1]);
}

TrackSelectMsgData* DRTrack::previewData() const
{
    auto* data = new TrackSelectMsgData;
    data->mediaType = m_mediaType;
    data->source = m_item ? textOf(m_item->path) : QString();
    data->deviceId = 0;
    if (isArtworkLoaded() && !m_artwork.isNull()) {
        // The picture is lent, not copied: the track must outlive every use of it through this
        // request.
        data->picture = const_cast<QImage*>(&m_artwork);
        data->pictureWidth = m_artwork.width();
        data->pictureHeight = m_artwork.height();
    }
    return data;
}

QImage DRTrack::decodeArtwork(const unsigned char* data, int width, int height, int length, int format)
{
    if (!data || length <= 0)
        return QImage();
    if (format == RestoreArtworkEncoded)
        return QImage::fromData(data, length);
    if (format != RestoreArtworkRgb24 && format != RestoreArtworkRgb32)
        return QImage();
    // The needed size is computed in 64 bits so that large dimensions cannot overflow: 320 x 240
    // at 3 bytes needs 230,400 bytes.
    const qint64 depth = format == RestoreArtworkRgb24 ? 3 : 4;
    // The library's sizes are checked before a byte is copied: a short buffer gives no picture.
    if (width <= 0 || height <= 0 || qint64(width) * height * depth > length)
        return QImage();
    QImage image(width, height, format == RestoreArtworkRgb24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    const size_t row = size_t(width) * size_t(depth);
    // Rows are copied one by one because QImage pads its lines to 4 bytes: 5 RGB24 pixels take 15
    // bytes in the source but 16 in the image.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), data + size_t(y) * row, row);
    return image;
}

void DRTrack::loadArtwork()
{
    QMutexLocker locker(&m_lock);
    if (m_artworkLoaded)
        return;
    if (m_size > 0 && m_item) {
        unsigned char* data = nullptr;
        int width = 0, height = 0, length = 0, format = 0;
        getRestoreItemArtwork(m_device, m_item, &data, &width, &height, &length, &format);
        if (data) {
            const QImage image = decodeArtwork(data, width, height, length, format);
            if (!image.isNull())
                m_artwork = image;
            freeRestoreItemArtwork(data);
        }
    }
    // Set even when no picture came out, so that a failed load is not repeated on every request.
    m_artworkLoaded = true;
}
