/*
 * Runs the save job on its own thread and keeps the result.
 */
#include "tracks/saveid3thread.h"

SaveID3Thread::SaveID3Thread(const ID3SaveJob& job, QObject* parent)
    : QThread(parent)
    , m_job(job)
{
}

SaveID3Thread::~SaveID3Thread()
{
    wait();
}

void SaveID3Thread::run()
{
    m_succeeded = m_job.run();
}
