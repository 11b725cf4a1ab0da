#include "phonedata/model/smschartitem.h"

#include "codeclinememorysource.h"
#include "core/library/trackselectmsgdata.h"
#include "core/services/sharedhelpers.h"
#include "phonerecords.h"
#include "qffpreviewwrapper.h"

SMSChartItem::SMSChartItem()
{
    setEditable(false);
}

SMSChartItem::~SMSChartItem()
{
    delete m_thumbnail;
    if (m_memoryHandle)
        CodeclineMemorySource::releaseBuffer(m_memoryHandle);
}

int SMSChartItem::kindOfFlags(int flags)
{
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
    m_message = message;
    m_attachment = attachment;
    m_kind = kindOfFlags(message->flags);
    setEditMode(editMode);
    QString key = QStringLiteral("text");
    if (attachment) {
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
    if (!m_attachment || !m_attachment->data || m_attachment->size <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(m_attachment->data), m_attachment->size);
}

QString SMSChartItem::memorySource()
{
    const QString mime = mimeType();
    const int slash = mime.indexOf(QLatin1Char('/'));
    if (slash < 0 || !m_attachment || !m_attachment->data || m_attachment->size <= 0)
        return QString();
    // The engine reads only buffers registered with it, never a raw address.
    if (!m_memoryHandle)
        m_memoryHandle = CodeclineMemorySource::registerBuffer(attachmentBytes());
    return CodeclineMemorySource::sourceName(m_memoryHandle, mime.mid(slash + 1));
}

void SMSChartItem::loadThumbnail()
{
    if (m_thumbnailMade || !m_attachment)
        return;
    const QString mime = mimeType();
    if (!mime.contains(QLatin1String("audio"))) {
        const QString source = memorySource();
        if (!source.isEmpty()) {
            AVFileMediaInfo info {};
            QImage picture;
            bool valid = false;
            if (QFFPreviewWrapper::GetFileInfoAndThumbnail(source, &info, QSize(kThumbnailWidth, kThumbnailHeight),
                                                           picture, valid)
                && !picture.isNull())
                m_thumbnail = new QImage(picture);
        }
    }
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
    data->source = memorySource();
    data->keepPicture(m_thumbnail);
    data->pictureHeight = kThumbnailHeight;
    data->pictureWidth = kThumbnailWidth;
    return data;
}
