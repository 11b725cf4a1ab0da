/*
 * Turns a date, a message or one part of a message into a chat row, and reads the part's bytes
 * only when something asks for them. setDate or setMessage fills the row; text, bubble picture and
 * thumbnail are then made on first use and kept. The media engine gets bytes through a
 * CodeclineMemorySource handle, which the row keeps once a preview needed it and gives back when
 * destroyed. Message and attachment records are borrowed and must outlive the row's use of them.
 */
#include "phonedata/model/smschartitem.h"

#include <QBuffer>
#include <QImageReader>

#include "codeclinememorysource.h"
#include "core/library/trackselectmsgdata.h"
#include "core/services/sharedhelpers.h"
#include "phonedata.h"
#include "phonerecords.h"
#include "qffpreviewwrapper.h"

SMSChartItem::SMSChartItem()
{
    setEditable(false);
}

SMSChartItem::~SMSChartItem()
{
    delete m_thumbnail;
    // A handle of 0 means that no buffer is registered for this row.
    if (m_memoryHandle)
        CodeclineMemorySource::releaseBuffer(m_memoryHandle);
}

int SMSChartItem::kindOfFlags(int flags)
{
    // The whole value is compared, not single bits: 0x3001 is a received iMessage, while an
    // unlisted mix such as 0x3005 counts as plain sent.
    switch (flags) {
    case 0:
    case 2:
        return KindReceived;
    case 0x21:
        return KindSendFailed;
    case 0x3001:
    case 0x13001:
        return KindReceivedIMessage;
    case 0x9005:
    case 0xB005:
    case 0x19005:
        return KindSentGroup;
    case 0x8005:
        return KindSentIMessage;
    default:
        return KindSent;
    }
}

bool SMSChartItem::setDate(const QDateTime& dt, bool editMode)
{
    m_kind = KindSeparator;
    m_date = dt;
    setEditMode(editMode);
    return true;
}

bool SMSChartItem::setMessage(sms_message_st* message, bool editMode, sms_attachment_st* attachment, bool alternative)
{
    if (!message)
        return false;
    // mimeType() below reads m_attachment, so the records are stored before the filter key is
    // chosen.
    m_message = message;
    m_attachment = attachment;
    m_kind = kindOfFlags(message->flags);
    setEditMode(editMode);
    QString key = QStringLiteral("text");
    if (attachment) {
        // "video/mp4" gives the key "media", "image/png" gives "image"; a text part keeps "text",
        // like a row without a part.
        const QString mime = mimeType();
        if (mime.contains(QLatin1String("image")))
            key = QStringLiteral("image");
        else if (mime.contains(QLatin1String("video")) || mime.contains(QLatin1String("audio")))
            key = QStringLiteral("media");
    }
    m_filterKey = key;
    setData(key, FilterRole);
    setData(QVariant::fromValue(qint64(quintptr(attachment))), AttachmentRole);
    m_alternative = alternative;
    m_variant = message->variant;
    return true;
}

void SMSChartItem::setEditMode(bool on)
{
    // Without a change of mode the check state survives; a real switch, on or off, clears it and
    // tells the view.
    if (on == m_editMode)
        return;
    m_editMode = on;
    m_checkState = 0;
    emitDataChanged();
}

void SMSChartItem::setCheckState(int state)
{
    m_checkState = state;
}

QString SMSChartItem::shownText() const
{
    if (!m_message)
        return QString();
    return QString::fromUtf8(m_alternative ? m_message->alternativeText : m_message->text);
}

QString SMSChartItem::mimeType() const
{
    return m_attachment && m_attachment->mimeType ? QString::fromUtf8(m_attachment->mimeType) : QString();
}

QByteArray SMSChartItem::attachmentBytes() const
{
    // Read from the file when shown; the list itself holds no attachment's bytes.
    if (!m_attachment || m_attachment->size <= 0 || m_attachment->size > kMaxShownBytes)
        return QByteArray();
    QByteArray bytes(m_attachment->size, Qt::Uninitialized);
    const qint64 read = readSmsAttachment(m_attachment, bytes.data(), bytes.size());
    if (read <= 0)
        return QByteArray();
    // Fewer bytes than asked for may arrive, and the uninitialised tail must not be handed out.
    bytes.truncate(read);
    return bytes;
}

QString SMSChartItem::partText()
{
    if (!m_partTextRead) {
        // Set before the read, so a part that cannot be read stays empty and is not tried again.
        m_partTextRead = true;
        m_partText = QString::fromUtf8(attachmentBytes());
    }
    return m_partText;
}

QImage SMSChartItem::bubblePicture(int side)
{
    if (!m_bubblePictureMade) {
        // The first call fixes the size: a later call with another side gets the same picture
        // back.
        m_bubblePictureMade = true;
        QByteArray bytes = attachmentBytes();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // Width and height are both set to side, whatever the picture's own proportions.
        reader.setScaledSize(QSize(side, side));
        m_bubblePicture = reader.read();
    }
    return m_bubblePicture;
}

QString SMSChartItem::memorySource(quint64* handle)
{
    const QString mime = mimeType();
    const int slash = mime.indexOf(QLatin1Char('/'));
    if (slash < 0 || !m_attachment || m_attachment->size <= 0)
        return QString();
    // The engine reads only buffers registered with it, never a raw address.
    if (!*handle) {
        const QByteArray bytes = attachmentBytes();
        // *handle is still 0 here, so the caller has nothing to release.
        if (bytes.isEmpty())
            return QString();
        *handle = CodeclineMemorySource::registerBuffer(bytes);
    }
    // In "video/mp4" the slash is at 5, so "mp4" goes into the source name.
    return CodeclineMemorySource::sourceName(*handle, mime.mid(slash + 1));
}

void SMSChartItem::loadThumbnail()
{
    if (m_thumbnailMade || !m_attachment)
        return;
    const QString mime = mimeType();
    if (!mime.contains(QLatin1String("audio"))) {
        // The bytes are held only while the picture is made, unless a preview holds them already.
        quint64 ownHandle = 0;
        quint64* handle = m_memoryHandle ? &m_memoryHandle : &ownHandle;
        const QString source = memorySource(handle);
        if (!source.isEmpty()) {
            AVFileMediaInfo info {};
            QImage picture;
            bool valid = false;
            if (QFFPreviewWrapper::GetFileInfoAndThumbnail(source, &info, QSize(kThumbnailWidth, kThumbnailHeight),
                                                           picture, valid)
                && !picture.isNull())
                m_thumbnail = new QImage(picture);
        }
        // Stays 0 when the row's own buffer was used, which must remain registered for the
        // preview.
        if (ownHandle)
            CodeclineMemorySource::releaseBuffer(ownHandle);
    }
    // Audio comes straight here; other types do so when reading or decoding gave no picture.
    // Artwork type 1 is audio, 2 video, 0 the rest.
    if (!m_thumbnail) {
        const int type = mime.contains(QLatin1String("audio")) ? 1 : (mime.contains(QLatin1String("video")) ? 2 : 0);
        m_thumbnail = artworkImage(type, nullptr, kThumbnailWidth, kThumbnailHeight);
    }
    m_thumbnailWidth = kThumbnailWidth;
    m_thumbnailHeight = kThumbnailHeight;
    m_thumbnailMade = true;
}

TrackSelectMsgData* SMSChartItem::previewData()
{
    loadThumbnail();
    auto* data = new TrackSelectMsgData;
    data->fromMemory = true;
    // Registered after loadThumbnail has released its temporary buffer, so the bytes are not held
    // twice. This handle stays with the row, and a second call reuses it.
    data->source = memorySource(&m_memoryHandle);
    data->keepPicture(m_thumbnail);
    data->pictureHeight = kThumbnailHeight;
    data->pictureWidth = kThumbnailWidth;
    return data;
}
