/*
 * Names the chat's preview thread; its running is left to PreviewReaderThread.
 */
#include "phonedata/model/smspreviewdatathread.h"

#include "phonedata/model/smspreviewreader.h"

SmsPreviewDataThread::SmsPreviewDataThread()
    : PreviewReaderThread(QStringLiteral("sms-preview"))
{
}

SmsPreviewDataThread::~SmsPreviewDataThread() = default;
