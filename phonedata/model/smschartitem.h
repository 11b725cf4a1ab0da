#pragma once

#include <QDateTime>
#include <QImage>
#include <QStandardItem>
#include <QString>

class TrackSelectMsgData;
struct sms_attachment_st;
struct sms_message_st;

// One row of the chat: a day separator, or a message or one part of a multimedia message.
class SMSChartItem : public QStandardItem
{
public:
    enum ChatRowKind {
        KindNone = 0,
        KindSeparator = 1,
        KindReceived = 2,
        KindSent = 3,
        KindSendFailed = 4,
        KindReceivedIMessage = 5,
        KindSentGroup = 6,
        KindSentIMessage = 7
    };
    enum Roles {
        AttachmentRole = 33,
        FilterRole = 43
    };
    static constexpr int kThumbnailWidth = 160;
    static constexpr int kThumbnailHeight = 120;
    // A larger part is listed without a picture or a preview.
    static constexpr qint64 kMaxShownBytes = 64 * 1024 * 1024;

    SMSChartItem();
    ~SMSChartItem() override;

    bool setDate(const QDateTime& dt, bool editMode);
    bool setMessage(sms_message_st* message, bool editMode, sms_attachment_st* attachment, bool alternative);
    void setEditMode(bool on);
    void setCheckState(int state);

    int kind() const { return m_kind; }
    bool isSeparator() const { return m_kind == KindSeparator; }
    // Received rows are drawn on the left.
    bool isReceived() const { return m_kind == KindReceived || m_kind == KindReceivedIMessage; }
    bool editMode() const { return m_editMode; }
    QDateTime date() const { return m_date; }
    sms_message_st* message() const { return m_message; }
    sms_attachment_st* attachment() const { return m_attachment; }
    int checkState() const { return m_checkState; }
    QString filterKey() const { return m_filterKey; }
    bool usesAlternativeText() const { return m_alternative; }
    int variant() const { return m_variant; }
    int textFlags() const { return m_textFlags; }
    void setTextFlags(int flags) { m_textFlags = flags; }
    // What the bubble shows as text: the message text or, for an alternative row, its alternative text.
    QString shownText() const;
    // The part's MIME type, empty without a part.
    QString mimeType() const;
    // The part's bytes, read from its file now; empty without them or beyond kMaxShownBytes.
    QByteArray attachmentBytes() const;

    // A text part's text, read from its file once.
    QString partText();
    // A picture part as its bubble shows it, side by side pixels, decoded from its file once.
    QImage bubblePicture(int side);

    static int kindOfFlags(int flags);

    // Worker-thread work of the preview steering, for media rows.
    void loadThumbnail();
    TrackSelectMsgData* previewData();
    const QImage* thumbnail() const { return m_thumbnail; }

private:
    // The engine's name for the part's bytes, registering them under *handle when it holds none.
    QString memorySource(quint64* handle);

    int m_kind = KindNone;
    QDateTime m_date;
    sms_message_st* m_message = nullptr;
    sms_attachment_st* m_attachment = nullptr;
    bool m_editMode = false;
    int m_checkState = 0;
    QString m_filterKey;
    int m_textFlags = 0x1000;
    int m_variant = 0;
    bool m_thumbnailMade = false;
    QImage* m_thumbnail = nullptr;
    int m_thumbnailHeight = 0;
    int m_thumbnailWidth = 0;
    bool m_alternative = false;
    quint64 m_memoryHandle = 0;
    bool m_partTextRead = false;
    QString m_partText;
    bool m_bubblePictureMade = false;
    QImage m_bubblePicture;
};
