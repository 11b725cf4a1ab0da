#include "tracks/trackpreviewdatathread.h"

#include "core/services/threadwait.h"
#include "tracks/trackpreviewreader.h"

TrackPreviewDataThread::TrackPreviewDataThread()
    : QThread(nullptr)
    , m_reader(nullptr)
{
    setObjectName(QStringLiteral("track-preview"));
}

TrackPreviewDataThread::~TrackPreviewDataThread()
{
    quit();
    wait();
    delete m_reader;
}

TrackPreviewReader* TrackPreviewDataThread::startReader()
{
    if (m_reader)
        return m_reader;
    m_reader = new TrackPreviewReader;
    m_reader->moveToThread(this);
    start(QThread::InheritPriority);
    return m_reader;
}

TrackPreviewReader* TrackPreviewDataThread::reader() const
{
    return m_reader;
}

void TrackPreviewDataThread::stop(QObject* served)
{
    quit();
    waitServingCalls(this, served);
}
