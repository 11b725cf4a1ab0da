/*
 * Writes chat rows or whole conversations into a numbered text file and saves attachments as
 * separate files. Each export opens the text file, writes title and entries, closes it and reports
 * through succeeded(). The write helpers accept a null stream, which is how an export of
 * attachments alone runs through the same code. A failed file is added to m_failed and the export
 * goes on with the next entry. That list is not emptied between exports, so a writer used again
 * still reports earlier failures.
 */
#include "phonedata/model/smsexportwriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include "filenames.h"
#include "phonedata.h"
#include "phonedata/model/smschartitem.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/model/smsrecords.h"
#include "phonerecords.h"

namespace {

// Long enough for names and numbers of a group chat, short enough that
// "SMS_<title>_<stamp>_<n><extension>" stays within a file name's limit.
constexpr int kMaxTitleLength = 80;
// 80 characters of three UTF-8 bytes each would take 240 bytes, so the character limit alone is
// not enough.
constexpr int kMaxTitleBytes = 160;
constexpr int kMaxExtensionLength = 16;
// A text part goes into the text file; a larger one is no message text.
constexpr qint64 kMaxPartTextBytes = 1024 * 1024;

QString translated(const char* text)
{
    // The lookup uses the "SmsView" context; a text without a translation there comes back
    // unchanged.
    return QCoreApplication::translate("SmsView", text);
}

bool hasText(const char* text)
{
    // A null pointer and an empty string both count as no text.
    return text && *text;
}

bool isReceived(int flags)
{
    return flags == 2 || flags == 0x3001 || flags == 0x13001;
}

}  // namespace

bool SmsExportWriter::hasData(const sms_attachment_st* attachment)
{
    return attachment && attachment->size > 0 && hasText(attachment->mimeType);
}

bool SmsExportWriter::isTextPart(const sms_attachment_st* attachment)
{
    return hasData(attachment) && QString::fromUtf8(attachment->mimeType).contains(QLatin1String("text"));
}

SmsExportWriter::SmsExportWriter(int exportType)
    : m_type(exportType)
{
}

QString SmsExportWriter::fileNamePart(const QString& text)
{
    static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
    // The rules of every name made from outside text first; a run of dots then
    // reads as one mark, not as a step up in the name.
    QString name = FileNames::cleanFolderName(text, QString());
    // Runs after the general cleaning, on what that left: a single dot stays, two or more in a row
    // become one underscore.
    name.replace(dots, QStringLiteral("_"));
    if (name.size() > kMaxTitleLength) {
        name.truncate(kMaxTitleLength);
        // Never leave half of a surrogate pair behind.
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    // Characters, not bytes, were counted: a title of wide ones is cut to its share of the limit.
    return FileNames::cutToBytes(name, kMaxTitleBytes);
}

QString SmsExportWriter::attachmentExtension(const char* fileName)
{
    const QString name = fileName ? QString::fromUtf8(fileName) : QString();
    // The last dot counts: "clip.tar.gz" gives ".gz". A name without a dot, or a suffix longer
    // than 16 characters, gives ".unknow".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot >= 0 ? fileNamePart(name.mid(dot + 1)).remove(QLatin1Char('.')) : QString();
    if (suffix.isEmpty() || suffix.size() > kMaxExtensionLength)
        return QStringLiteral(".unknow");
    return QLatin1Char('.') + suffix;
}

QString SmsExportWriter::timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"));
}

QString SmsExportWriter::partText(const sms_attachment_st* attachment)
{
    // The size is checked before the buffer is allocated, so an oversized part costs no memory.
    if (!attachment || attachment->size <= 0 || attachment->size > kMaxPartTextBytes)
        return QString();
    QByteArray bytes(attachment->size, Qt::Uninitialized);
    const qint64 read = readSmsAttachment(attachment, bytes.data(), bytes.size());
    if (read <= 0)
        return QString();
    bytes.truncate(read);
    // Ten bytes with a zero at index 4 give the first four; without a zero the byte count is the
    // limit, as the data need not be terminated.
    return QString::fromUtf8(bytes.constData(), qstrnlen(bytes.constData(), uint(bytes.size())));
}

bool SmsExportWriter::wants(int type) const
{
    // An export of type 3 wants both texts and attachments; types 1 and 2 want only their own
    // kind.
    return m_type == type || m_type == Everything;
}

bool SmsExportWriter::openText(TextFile* text, const QString& path)
{
    // Success without a file: text->out stays null, and the write helpers and closeText then skip
    // their output.
    if (m_type == MediaOnly)
        return true;
    // writePart needs this folder later to turn saved paths into relative ones.
    m_textFolder = QFileInfo(path).absolutePath();
    text->file.setFileName(path);
    if (!text->file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_failed << path;
        return false;
    }
    text->stream.setDevice(&text->file);
    text->stream.setEncoding(QStringConverter::Utf8);
    // Has to be set before the first write, because the mark belongs at the very start of the
    // file.
    text->stream.setGenerateByteOrderMark(true);
    text->out = &text->stream;
    return true;
}

void SmsExportWriter::closeText(TextFile* text)
{
    if (!text->out)
        return;
    text->stream.flush();
    // The stream holds text back in its own buffer, so it is flushed first and the file after it.
    // A full disk may show only now, and must be noticed before the file is closed.
    const bool ok = text->stream.status() == QTextStream::Ok && text->file.flush();
    text->file.close();
    if (!ok)
        m_failed << text->file.fileName();
}

void SmsExportWriter::writeTitle(QTextStream* out, const QString& title)
{
    if (out)
        *out << title << ":\n";
}

void SmsExportWriter::writeEntryHead(QTextStream* out, int number)
{
    if (out)
        *out << translated("\tMessage %1:\n").arg(number);
}

void SmsExportWriter::writeHeader(QTextStream* out, const sms_message_st* message)
{
    if (!out)
        return;
    const QString date = QDateTime::fromSecsSinceEpoch(message->date).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    // The message's own party is preferred; the title stands in when none is found, so the line
    // always has its place filled from one of the two.
    QString party = messageParty(m_conversation, message);
    if (party.isEmpty())
        party = m_title;
    *out << "\t" << (isReceived(message->flags) ? translated("From ") : translated("To ")) << party
         << translated(" At %1\n").arg(date);
}

void SmsExportWriter::writePartText(QTextStream* out, const sms_attachment_st* attachment)
{
    if (out)
        *out << "\t" << partText(attachment) << "\n\n";
}

void SmsExportWriter::writeMessageBlock(QTextStream* out, const sms_message_st* message)
{
    // Without either text there is no header line either. When both exist, the normal text is
    // written.
    if (!message || (!hasText(message->text) && !hasText(message->alternativeText)))
        return;
    writeHeader(out, message);
    if (out)
        *out << "\t" << QString::fromUtf8(hasText(message->text) ? message->text : message->alternativeText) << "\n\n";
}

void SmsExportWriter::writePart(QTextStream* out, const sms_message_st* message, const sms_attachment_st* attachment,
                                const QString& title, const QString& folder, int* number)
{
    // Text parts are handled first and never become files of their own here, so an export of
    // attachments alone leaves them out.
    if (isTextPart(attachment)) {
        if (!wants(TextOnly))
            return;
        writeEntryHead(out, *number);
        writeHeader(out, message);
        writePartText(out, attachment);
        ++*number;
        return;
    }
    if (!wants(MediaOnly))
        return;
    // The folder is made only once there is a part to save, so a chat without attachments leaves
    // no empty folder.
    QDir().mkpath(folder);
    writeEntryHead(out, *number);
    writeHeader(out, message);
    const QString path = saveAttachmentFile(attachment, title, folder);
    // The path is relative to the text file's folder: with the text in "/out/chat.txt" and the
    // part in "/out/chat", the line starts with "chat" and the file name. A failed save leaves the
    // entry without this line.
    if (!path.isEmpty() && m_type != MediaOnly && out)
        *out << "\t"
             << "URL: " << QDir::toNativeSeparators(QDir(m_textFolder).relativeFilePath(path)) << "\n\n";
    // Advances after a failed save too, so later entries keep their numbers.
    ++*number;
}

QString SmsExportWriter::saveAttachmentFile(const sms_attachment_st* attachment, const QString& title,
                                            const QString& folder)
{
    if (!attachment)
        return QString();
    // The stamp goes down to the minute only, so several parts of one chat often share this base.
    const QString base = folder + QStringLiteral("/SMS_") + fileNamePart(title) + QLatin1Char('_') + timeStamp();
    const QString extension = attachmentExtension(attachment->fileName);
    QString path = base + extension;
    // The first free name is taken: after "base.jpg" come "base_1.jpg" and "base_2.jpg", so
    // existing files are not overwritten.
    for (int k = 1; QFile::exists(path); ++k)
        path = base + QLatin1Char('_') + QString::number(k) + extension;

    // Streamed, and there whole or not at all: a cut file would pass for the attachment.
    if (!copySmsAttachment(attachment, QFile::encodeName(path).constData())) {
        m_failed << path;
        return QString();
    }
    return path;
}

QList<SmsExportWriter::ChatRow> SmsExportWriter::chatRows(const SmsChartModel* model)
{
    QList<ChatRow> rows;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const SMSChartItem* item = model->item(row);
        // Separators have no message and are skipped; exportChatRows relies on this when it reads
        // row.message without a check.
        if (item && item->message())
            rows.append({item->message(), item->attachment(), item->usesAlternativeText()});
    }
    return rows;
}

bool SmsExportWriter::exportChatRows(const QList<ChatRow>& rows, const QString& textPath, const QString& title,
                                     const QString& folder)
{
    TextFile text;
    if (!openText(&text, textPath))
        return false;
    m_title = title;
    QTextStream* out = text.out;
    writeTitle(out, title);
    int number = 1;
    for (const ChatRow& row : rows) {
        // An alternative row counts as text even when it has an attachment. A row with message
        // text and an attachment goes on to writePart for the attachment.
        if (row.alternative || (row.message->text && !row.attachment)) {
            if (wants(TextOnly)) {
                writeEntryHead(out, number++);
                writeMessageBlock(out, row.message);
            }
            continue;
        }
        if (hasData(row.attachment))
            writePart(out, row.message, row.attachment, title, folder, &number);
    }
    closeText(&text);
    return succeeded();
}

bool SmsExportWriter::exportConversations(const sms_conversation_list_st* list, const QString& textPath)
{
    // False without an entry in failedPaths(), since no file was tried.
    if (!list || !list->first)
        return false;
    TextFile text;
    if (!openText(&text, textPath))
        return false;
    QTextStream* out = text.out;
    QString folder = textPath;
    // "/out/chat.txt" gives the attachment folder "/out/chat".
    folder.remove(QStringLiteral(".txt"));
    for (const sms_conversation_st* conversation = list->first; conversation; conversation = conversation->next) {
        const QString title = participantTitle(conversation);
        // writeHeader looks up the party through these two, so they must change with each
        // conversation, before its messages are written.
        m_conversation = conversation;
        m_title = title;
        if (conversation->participants)
            writeTitle(out, title);
        // Entries are numbered afresh in each conversation, and texts and parts share the one
        // count.
        int number = 1;
        for (const sms_message_st* message : conversationMessages(conversation)) {
            if (wants(TextOnly)) {
                writeEntryHead(out, number++);
                writeMessageBlock(out, message);
            }
            // The attachments of a conversation are in one list, so it is searched by message id
            // for each message whose text pointer is null. A message with text skips the search.
            for (const sms_node_st* node = message->text ? nullptr : conversation->attachments; node;
                 node = node->next) {
                const auto* attachment = static_cast<const sms_attachment_st*>(node->record);
                if (attachment && attachment->messageId == message->id && hasData(attachment))
                    writePart(out, message, attachment, title, folder, &number);
            }
        }
    }
    closeText(&text);
    return succeeded();
}

bool SmsExportWriter::exportChatRowText(const SMSChartItem* row, const QString& textPath, const QString& title)
{
    const sms_message_st* message = row ? row->message() : nullptr;
    if (!message)
        return false;
    TextFile text;
    if (!openText(&text, textPath))
        return false;
    m_title = title;
    writeTitle(text.out, title);
    writeEntryHead(text.out, 1);
    // Message text comes before the part, so a text part is read from its file only when the
    // message has no text of its own.
    if (message->text || row->usesAlternativeText()) {
        writeMessageBlock(text.out, message);
    } else if (isTextPart(row->attachment())) {
        writeHeader(text.out, message);
        writePartText(text.out, row->attachment());
    }
    closeText(&text);
    return succeeded();
}
