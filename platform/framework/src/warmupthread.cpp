#include "warmupthread.h"

#include <utility>

#include "besidecaller.h"

WarmupThread::WarmupThread(std::function<void()> job)
    : m_thread(startBesideCaller(std::move(job)))
{
}

WarmupThread::~WarmupThread()
{
    m_thread.join();
}
