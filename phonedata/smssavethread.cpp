/*
 * Runs one SMS export job on a thread of its own. One of the set methods stores the inputs before
 * start(), run() picks the writer call by mode, and the outcome is kept in members for the opener
 * to read once the thread has ended.
 */
#include "phonedata/smssavethread.h"

#include "phonedata/smsview.h"

SmsSaveThread::SmsSaveThread()
    : QThread(nullptr)
{
    setObjectName(QStringLiteral("sms-save"));
}

SmsSaveThread::~SmsSaveThread()
{
    // Destroying a QThread that is still running aborts the program, so the destructor blocks
    // until run() has returned.
    wait();
}

void SmsSaveThread::setJob(SmsView* page, const QString& textPath, const QString& title, const QString& folder,
                           int exportType, int mode)
{
    // The rows are copied here, on the caller's thread, so run() does not have to touch the page
    // or its model.
    m_chatRows = SmsExportWriter::chatRows(page ? page->chartModel() : nullptr);
    m_conversation = page ? page->selectedConversation() : nullptr;
    m_textPath = textPath;
    m_title = title;
    m_folder = folder;
    m_chatExportType = exportType;
    m_mode = mode;
}

void SmsSaveThread::setAttachmentJob(sms_attachment_st* attachment, IIPod* device, const QString& title,
                                     const QString& folder)
{
    m_attachment = attachment;
    m_device = device;
    m_title = title;
    m_folder = folder;
    m_mode = SaveAttachment;
}

void SmsSaveThread::setConversationsJob(sms_conversation_list_st* list, IIPod* device, const QString& textPath,
                                        int exportType)
{
    m_list = list;
    m_device = device;
    m_textPath = textPath;
    m_listExportType = exportType;
    m_mode = SaveConversations;
}

void SmsSaveThread::run()
{
    switch (m_mode) {
    case SaveAttachment: {
        SmsExportWriter writer(SmsExportWriter::MediaOnly);
        m_savedPath = writer.saveAttachmentFile(m_attachment, m_title, m_folder);
        m_succeeded = !m_savedPath.isEmpty();
        // The results are stored before the signal goes out, so they are complete when the dialog
        // it ends has closed.
        m_failedPaths = writer.failedPaths();
        emit SaveBFResult(m_savedPath);
        break;
    }
    case SaveChatRows: {
        SmsExportWriter writer(m_chatExportType);
        writer.setConversation(m_conversation);
        m_succeeded = writer.exportChatRows(m_chatRows, m_textPath, m_title, m_folder);
        m_failedPaths = writer.failedPaths();
        emit transferResult(m_succeeded);
        break;
    }
    default: {
        SmsExportWriter writer(m_listExportType);
        m_succeeded = writer.exportConversations(m_list, m_textPath);
        m_failedPaths = writer.failedPaths();
        emit transferResult(m_succeeded);
        break;
    }
    }
}
