#include "phonedata/model/smspreviewdatathread.h"

#include "core/services/threadwait.h"
#include "phonedata/model/smspreviewreader.h"

SmsPreviewDataThread::SmsPreviewDataThread()
    : QThread(nullptr)
{
    setObjectName(QStringLiteral("sms-preview"));
}

SmsPreviewDataThread::~SmsPreviewDataThread()
{
    quit();
    wait();
    delete m_reader;
}

SmsPreviewReader* SmsPreviewDataThread::startReader()
{
    if (m_reader)
        return m_reader;
    m_reader = new SmsPreviewReader;
    m_reader->moveToThread(this);
    start(QThread::InheritPriority);
    return m_reader;
}

void SmsPreviewDataThread::stop(QObject* served)
{
    quit();
    waitServingCalls(this, served);
}
