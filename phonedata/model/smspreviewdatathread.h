#pragma once

#include <QThread>

class SmsPreviewReader;

// The thread of the chat's preview reads: an event loop on which its reader
// lives from the first request on. The reader is deleted only after the
// thread has been joined.
class SmsPreviewDataThread : public QThread
{
    Q_OBJECT

public:
    SmsPreviewDataThread();
    ~SmsPreviewDataThread() override;

    // GUI thread: the reader, made, moved onto this thread and started by the first call.
    SmsPreviewReader* startReader();
    SmsPreviewReader* reader() const { return m_reader; }
    // Ends the loop and joins the thread, serving meanwhile the queued calls
    // posted to `served`: a read may be blocked on one of them.
    void stop(QObject* served);

private:
    SmsPreviewReader* m_reader = nullptr;
};
