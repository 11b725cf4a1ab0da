#pragma once

#include <functional>
#include <thread>

// Runs one job of the start-up on a thread of its own, such as filling a
// library's process-wide cache that the GUI thread would otherwise fill at its
// first use; the job must be safe beside the GUI thread's own first use.
// Joined when destroyed.
class WarmupThread
{
public:
    explicit WarmupThread(std::function<void()> job);
    ~WarmupThread();

    WarmupThread(const WarmupThread&) = delete;
    WarmupThread& operator=(const WarmupThread&) = delete;

private:
    std::thread m_thread;
};
