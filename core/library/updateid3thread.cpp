/*
 * Moves a blocking job onto a worker thread: run() stores the job's answer, or false without a
 * job, and destruction waits for it.
 */
#include "core/library/updateid3thread.h"

#include "core/library/ithreadrunnabl.h"

UpdateID3Thread::UpdateID3Thread(IThreadRunnabl* job, QObject* parent)
    : QThread(parent)
    , result(false)
    , job(job)
{
}

UpdateID3Thread::~UpdateID3Thread()
{
    wait();
}

void UpdateID3Thread::run()
{
    result = job ? job->run() : false;
}
