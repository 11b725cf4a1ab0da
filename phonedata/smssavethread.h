#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include "phonedata/model/smsexportwriter.h"

class IIPod;
class SmsView;
struct sms_attachment_st;
struct sms_conversation_list_st;
struct sms_conversation_st;

// Writes an SMS export off the GUI thread while the page waits in its modal
// "Processing" dialog: one attachment (mode 0), the chat shown (mode 1) or a
// conversation list (mode 2). The chat's rows are copied when the job is set;
// the records they point at stay with the store meanwhile, since the GUI
// thread only runs the dialog until the result signal arrives.
class SmsSaveThread : public QThread
{
    Q_OBJECT

public:
    enum Mode {
        SaveAttachment = 0,
        SaveChatRows = 1,
        SaveConversations = 2
    };

    SmsSaveThread();
    ~SmsSaveThread() override;

    // GUI thread: copies the rows of the page's chat.
    void setJob(SmsView* page, const QString& textPath, const QString& title, const QString& folder, int exportType,
                int mode);
    void setAttachmentJob(sms_attachment_st* attachment, IIPod* device, const QString& title, const QString& folder);
    void setConversationsJob(sms_conversation_list_st* list, IIPod* device, const QString& textPath, int exportType);

    // After the thread has finished.
    bool succeeded() const { return m_succeeded; }
    QString savedPath() const { return m_savedPath; }
    QStringList failedPaths() const { return m_failedPaths; }

signals:
    void transferResult(bool ok);
    void SaveBFResult(const QString& path);

protected:
    void run() override;

private:
    QList<SmsExportWriter::ChatRow> m_chatRows;
    // The shown conversation's records, read while the page waits for the job.
    const sms_conversation_st* m_conversation = nullptr;
    sms_conversation_list_st* m_list = nullptr;
    IIPod* m_device = nullptr;
    QString m_textPath;
    int m_listExportType = 0;
    sms_attachment_st* m_attachment = nullptr;
    QString m_title;
    QString m_folder;
    int m_chatExportType = 0;
    int m_mode = SaveConversations;

    bool m_succeeded = false;
    QString m_savedPath;
    QStringList m_failedPaths;
};
