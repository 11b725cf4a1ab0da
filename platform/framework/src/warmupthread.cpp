/*
 * Starts the job at construction; destruction blocks until it has returned.
 */
#include "warmupthread.h"

#include <utility>

WarmupThread::WarmupThread(std::function<void()> job)
    : m_thread(std::move(job))
{
}

WarmupThread::~WarmupThread()
{
    m_thread.join();
}
