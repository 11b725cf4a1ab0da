#pragma once

#include <QThread>

class TrackPreviewReader;

// The thread of one track table's preview reads: an event loop on which its
// reader lives from the first request on, idle between requests. The reader
// is deleted only after the thread has been joined.
class TrackPreviewDataThread : public QThread
{
    Q_OBJECT

public:
    TrackPreviewDataThread();
    ~TrackPreviewDataThread() override;

    // GUI thread: the reader, made, moved onto this thread and started by the
    // first call.
    TrackPreviewReader* startReader();
    TrackPreviewReader* reader() const;
    // Ends the loop and joins the thread, serving meanwhile the queued calls
    // posted to `served`: a read may be blocked on one of them.
    void stop(QObject* served);

private:
    TrackPreviewReader* m_reader;
};
