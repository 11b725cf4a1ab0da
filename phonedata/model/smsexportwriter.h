#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

class SMSChartItem;
class SmsChartModel;
struct sms_attachment_st;
struct sms_conversation_list_st;
struct sms_conversation_st;
struct sms_message_st;

// Writes SMS to the PC: UTF-8 text files with a byte-order mark and one file
// per saved attachment. What goes out depends on the export type (1 texts,
// 2 attachments only and no text file, 3 both with a "URL: " line per saved
// attachment). Every file that could not be written is kept with its path, so
// that success is claimed only for what is really on disk.
class SmsExportWriter
{
public:
    enum ExportType {
        TextOnly = 1,
        MediaOnly = 2,
        Everything = 3
    };

    // What an export needs of one chat row. The records stay with the store;
    // the rows are copied on the GUI thread, so a worker never walks the chat
    // model, which the page may reload while its modal wait runs.
    struct ChatRow
    {
        const sms_message_st* message = nullptr;
        const sms_attachment_st* attachment = nullptr;
        bool alternative = false;
    };

    explicit SmsExportWriter(int exportType);

    // GUI thread: the message rows of the chat, in row order (separators left out).
    static QList<ChatRow> chatRows(const SmsChartModel* model);
    // The conversation the chat rows belong to, for the names of the parties.
    void setConversation(const sms_conversation_st* conversation) { m_conversation = conversation; }

    // The chat rows of one conversation, in row order.
    bool exportChatRows(const QList<ChatRow>& rows, const QString& textPath, const QString& title,
                        const QString& folder);
    // Every conversation of the list into one text file; attachments go into
    // the folder named like the text file without ".txt".
    bool exportConversations(const sms_conversation_list_st* list, const QString& textPath);
    // One text row, or one text part, as its own file.
    bool exportChatRowText(const SMSChartItem* row, const QString& textPath, const QString& title);
    // The part's bytes as "SMS_<title>_<stamp><extension>" in folder; the path
    // written, or empty.
    QString saveAttachmentFile(const sms_attachment_st* attachment, const QString& title, const QString& folder);

    QStringList failedPaths() const { return m_failed; }
    bool succeeded() const { return m_failed.isEmpty(); }

    // A title made fit for a file name: no separators, no "..", no control
    // characters, at most a bounded length.
    static QString fileNamePart(const QString& text);
    // ".ext" from the last "." of a part's file name; ".unknow" without one.
    static QString attachmentExtension(const char* fileName);
    // The minute stamp of export names, local time.
    static QString timeStamp();
    // A part with bytes and a MIME type, which an export writes.
    static bool hasData(const sms_attachment_st* attachment);
    // Such a part whose MIME type says text: its text goes into the text file.
    static bool isTextPart(const sms_attachment_st* attachment);
    // A text part's text: UTF-8 up to its size or its first zero byte.
    static QString partText(const sms_attachment_st* attachment);

private:
    bool wants(int type) const;
    // The text file of an export; out stays null when only attachments are written.
    struct TextFile
    {
        QFile file;
        QTextStream stream;
        QTextStream* out = nullptr;
    };
    bool openText(TextFile* text, const QString& path);
    void closeText(TextFile* text);
    void writePartText(QTextStream* out, const sms_attachment_st* attachment);
    void writeMessageBlock(QTextStream* out, const sms_message_st* message);
    void writeEntryHead(QTextStream* out, int number);
    void writeHeader(QTextStream* out, const sms_message_st* message);
    void writeTitle(QTextStream* out, const QString& title);
    // A part of a message without text: its text, or the saved file and its URL line.
    void writePart(QTextStream* out, const sms_message_st* message, const sms_attachment_st* attachment,
                   const QString& title, const QString& folder, int* number);

    int m_type;
    QStringList m_failed;
    const sms_conversation_st* m_conversation = nullptr;
    // Named in headers when a message carries no handle and no conversation is known.
    QString m_title;
    // Saved attachments are named relative to this, where the text file lies,
    // so that the export can be moved as a whole.
    QString m_textFolder;
};
