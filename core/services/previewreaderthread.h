#pragma once

#include <QThread>

#include "core/services/threadwait.h"

// The thread of one list's preview reads: an event loop on which its reader
// lives from the first request on, idle between requests. The reader is
// deleted only after the thread has been joined.
template <class Reader> class PreviewReaderThread : public QThread
{
public:
    explicit PreviewReaderThread(const QString& name)
        : QThread(nullptr)
    {
        setObjectName(name);
    }

    ~PreviewReaderThread() override
    {
        quit();
        wait();
        delete m_reader;
    }

    // GUI thread: the reader, made, moved onto this thread and started by the first call.
    Reader* startReader()
    {
        if (m_reader)
            return m_reader;
        m_reader = new Reader;
        m_reader->moveToThread(this);
        start(QThread::InheritPriority);
        return m_reader;
    }

    Reader* reader() const { return m_reader; }

    // Ends the loop and joins the thread, serving meanwhile the queued calls
    // posted to `served`: a read may be blocked on one of them.
    void stop(QObject* served)
    {
        quit();
        waitServingCalls(this, served);
    }

private:
    Reader* m_reader = nullptr;
};
